#pragma once

#include <QHash>
#include <QObject>

class ListModel;
class QKeyEvent;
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
    // While the box shows on this grid, a key typed in the grid is the box's: text and Backspace go on in
    // its search box, Enter closes it. The keyboard may stay with the grid's window where the platform
    // does not hand it to the box (no window manager). True when the key was the box's.
    bool continua(QTableView* grade, const QKeyEvent* tecla);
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
