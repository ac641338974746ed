#pragma once

#include <QFrame>

class QLabel;

// The white heading strip at the top of the dialogs, with the window's title in bold.
class PainelTitulo : public QFrame {
    Q_OBJECT

public:
    explicit PainelTitulo(const QString& texto, QWidget* parent = nullptr);
    void setTexto(const QString& texto);
    QString texto() const;

private:
    QLabel* label_;
};
