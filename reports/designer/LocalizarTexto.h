#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTextEdit;

// The find box of the text editor: it stays open beside the text and each search looks, with case,
// from the end of the selection (from the start when nothing is selected) to the end of the text and
// selects what it finds. The text looked for is kept for the whole run of the program.
class LocalizarTexto : public QDialog {
    Q_OBJECT

public:
    explicit LocalizarTexto(QTextEdit& texto);

    inline static QString UltimoTexto;

    // Finds texto and selects it; "Texto não encontrado." when it is not there.
    static bool localiza(QTextEdit& editor, const QString& texto);

    QLineEdit* EditLocalizar;
    QPushButton* ButtonLocalizar; // "Localizar próxima"
    QPushButton* ButtonFechar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit& texto_;
};
