#pragma once

#include <QObject>

class QWidget;

// The keyboard of the data-entry windows: Enter and Down move to the next control, Up to the previous
// one, as in every window of the programs. Grids, lists and multi-line texts keep their own keys, and
// buttons keep Enter (it presses them).
class KeyNavigation : public QObject {
    Q_OBJECT

public:
    // Installs the behaviour on the window; it lives as long as the window.
    static void install(QWidget* janela);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyNavigation(QWidget* janela);
};
