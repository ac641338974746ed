#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks the logged-in user's password again before a destructive action.
class TFrmConfirmaSenha : public QDialog {
    Q_OBJECT

public:
    explicit TFrmConfirmaSenha(QWidget* parent = nullptr);

    // The callers' protocol: Cancelou is set, the window asks (only when ConfirmaAcao is on; otherwise
    // Cancelou is cleared unseen), and the action goes on when Cancelou is false afterwards.
    static bool Confirma();

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;
};
