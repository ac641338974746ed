#pragma once

#include <QDialog>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress window of long tasks, shown without blocking. The caller sets Label1's text and the
// bars (Barra1 the outer count, Barra2 the inner one), shows the window, advances the bars after each
// step and pumps the event queue; at the end it closes the window. A status text too wide for the
// window keeps its beginning and its end.
class TFrmEvolucao : public QDialog {
    Q_OBJECT

public:
    explicit TFrmEvolucao(QWidget* parent = nullptr);

    QFrame* Panel3;
    QLabel* Label1;
    QProgressBar* Barra1;
    QProgressBar* Barra2;
    QTimer* Timer1;
    // "Cancelar", shown only for a task that can stop (permiteCancelar).
    QPushButton* BtnCancelar;

    // Shows "Cancelar" for a task that can stop, and keeps the user off the other windows meanwhile
    // (the task runs the event queue while it waits); the button and closing the window emit
    // Cancelado. False hides the button again.
    void permiteCancelar(bool permite);

    // Shows the window and returns once it is on the screen and painted (a second at most): for a task
    // that holds the event queue as soon as it starts.
    void mostraAgora();

    // The text as it fits largura: its first 30 characters, "..." and as much of its end as fits.
    // mede gives a text's width.
    static QString encurta(const QString& texto, int largura, const std::function<int(const QString&)>& mede);

Q_SIGNALS:
    void Cancelado();

protected:
    // Esc and closing the window cancel a task that can stop (the window stays until it has stopped),
    // and otherwise close as a dialog does.
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void posiciona();
    void encurtaLabel();
};
