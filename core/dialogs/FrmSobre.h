#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box, shown modally from the main window's menu: the program's title and version, and links
// to the maker's web site and support e-mail.
class TFrmSobre : public QDialog {
    Q_OBJECT

public:
    explicit TFrmSobre(QWidget* parent = nullptr);

    static const QString site;
    static const QString emailSuporte;

    QLabel* Image1;
    QLabel* Label1; // the program's title
    QLabel* Label4; // the version line
    QLabel* Label5; // the web site
    QLabel* Label6; // the support e-mail
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLabel* link(const QString& nome, const QString& texto);
};
