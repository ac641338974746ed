#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// The keys a window handles before its controls, wherever the focus is inside it: its function keys
// and Esc. While a menu or a drop-down list is open the key is theirs (Esc closes only that), and a
// window of its own inside it (a box shown over it) keeps its keys.
class TeclasJanela : public QObject {
    Q_OBJECT

public:
    // Answers whether the window took the key.
    using Tratador = std::function<bool(QKeyEvent* tecla)>;

    // Lives as long as the window; covers the controls it has and those it gets later.
    static void instala(QWidget* janela, Tratador tratador);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TeclasJanela(QWidget* janela, Tratador tratador);
    void observa(QObject* objeto);

    QWidget* janela_;
    Tratador tratador_;
    // The key being pressed was asked for while a menu or a list was open.
    bool doPopup_ = false;
};
