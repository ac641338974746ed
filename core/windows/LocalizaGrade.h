#pragma once

#include <QHash>
#include <QObject>

class ListModel;
class QTableView;
class QWidget;
class TFrmLocReg;

// The type-to-locate box of a window's grids: a letter or digit typed in a grid opens the box
// FrmLocReg, not modal, on that grid and its list, with the key typed as its first text. The box is
// the window's while it shows (a modal window would block it otherwise) and goes when the window hides.
class LocalizaGrade : public QObject {
    Q_OBJECT

public:
    // Lives as long as the window.
    explicit LocalizaGrade(QWidget* janela);
    ~LocalizaGrade() override;

    // Letters and digits typed in this grid open the box on it and its list; Ctrl+Delete does nothing.
    void observa(QTableView* grade, ListModel* lista);
    void abre(QTableView* grade, ListModel* lista, const QString& texto);
    // Closes the box when it shows; true when it did.
    bool fecha();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box while it is this window's; null otherwise.
    TFrmLocReg* caixa() const;
    void solta();

    QWidget* janela_;
    QHash<QTableView*, ListModel*> grades_;
};
