#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
struct ConnectionSettings;
struct Programa;

// The splash window of start-up: the program's picture and a bar that advances with every window
// created. Creating it runs the single-instance test.
class TFrmInicial : public QWidget {
    Q_OBJECT

public:
    explicit TFrmInicial(const Programa& programa, QWidget* parent = nullptr);

    // Another instance of the program runs for this user: the message is shown and the application is
    // asked to end. Otherwise the caption becomes the application title and the program folder the
    // working folder.
    void FormCreate(const Programa& programa);
    // One window of the form list: the bar advances (it stays full past its maximum), the splash
    // repaints, then cria makes the window.
    void CriaForm(const std::function<void()>& cria = {});
    // An attachment of the start that keeps it waiting (see EsperaAnexo): what it waits for covers the
    // picture until the attachment answers.
    void EsperaBanco(bool esperando, const ConnectionSettings& conexao);

    QLabel* Image1;
    QProgressBar* Barra;
    QLabel* Espera;

private:
    static QPixmap imagem(const QString& titulo);
};
