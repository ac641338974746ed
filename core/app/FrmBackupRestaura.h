#pragma once

#include <QDialog>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

// The window of a backup or restore made by the database server: the job's log as the server writes it,
// a bar over the backup's phases, and "Fechar" once the job has ended. The caller sets the fields and shows
// it modally; 200 ms after the show the job starts, on a thread of its own so that the window keeps
// painting, and the window cannot be closed until it ends. The job attaches as the installation's owner
// account, the only one that may read or replace the whole database. Reused for every job.
class TFrmBackupRestaura : public QDialog {
    Q_OBJECT

public:
    enum : short { Gerar = 0, Restaurar = 1 };

    explicit TFrmBackupRestaura(QWidget* parent = nullptr);
    ~TFrmBackupRestaura() override;

    QPlainTextEdit* Memo1;
    QProgressBar* barra;
    QPushButton* Button1;
    QTimer* Timer1;

    short Operacao = Gerar;
    // The database and the backup file, paths on the database server.
    QString Banco;
    QString Arquivo;
    // Close by itself when the job ends, also on failure (the caller logs it).
    bool FecharAoConcluir = false;
    // Runs once the job ended, before the window can be closed, with the reason when it failed (empty when
    // it succeeded): what the job left is mended at once, not when the user closes the log. A message back
    // makes it a failure.
    std::function<QString(const QString& falha)> AoConcluir;
    // Out: the job ended without an error and with the server's closing line.
    bool Sucesso = false;
    // Out: the server's message when the job failed.
    QString Erro;

    // The line as the log shows it: a role line empty, the account's name (any case) as "SYSDBA".
    static QString LinhaDoLog(const QString& linha, const QString& usuario);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Timer1Timer();
    // Called by the job's thread; true when the window must be told that lines are waiting.
    bool guardaLinha(const QString& linha);
    void entregaLinhas();
    void avancaFase(const QString& texto);
    void iniciado();
    void terminou(const QString& erro, bool semServico);
    void adiciona(const QString& texto);

    QString usuario_;
    QMutex linhasTrava_;
    QStringList linhas_;
    std::unique_ptr<QThread> tarefa_;
};
