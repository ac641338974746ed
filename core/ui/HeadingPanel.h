#pragma once

#include <QFrame>

class QLabel;

// The white heading strip at the top of the dialogs, with the window's title in bold.
class HeadingPanel : public QFrame {
    Q_OBJECT

public:
    explicit HeadingPanel(const QString& texto, QWidget* parent = nullptr);
    void setText(const QString& texto);
    QString text() const;

private:
    QLabel* label_;
};
