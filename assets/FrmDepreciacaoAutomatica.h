#pragma once

#include <QDialog>

#include <memory>

class DepreciacaoAutomatica;
class QListWidget;
class QPushButton;
class QTimer;

// "Gerando depreciação autormática...": shown after login while the monthly depreciation runs, one line
// per entry written. It cannot be closed until "OK" is enabled, at the end of the run, also of a run that
// failed (its error is the last line, and what it wrote stays).
class TFrmDepreciacaoAutomatica : public QDialog {
    Q_OBJECT

public:
    explicit TFrmDepreciacaoAutomatica(QWidget* parent = nullptr);
    ~TFrmDepreciacaoAutomatica() override;

    // The login's step: when an asset is due, this window writes every due entry and returns after "OK".
    static void DepreciacaoPendente();

    // The run that starts half a second after the window shows.
    void setExecucao(std::unique_ptr<DepreciacaoAutomatica> execucao);
    void Deprecia();

    QListWidget* ListBox1;
    QPushButton* Button1;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void acrescenta(const QStringList& linhas);

    std::unique_ptr<DepreciacaoAutomatica> execucao_;
};
