#pragma once

#include "core/app/RegistroScript.h"
#include "core/app/ScriptAlteracao.h"

#include <QDialog>
#include <QString>

class Database;
class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

// Applies a database alteration script that arrived in a package (Arquivo, its full path): the script is
// unpacked and read before the window opens, then the window waits for the other users to leave (the list
// of who is still attached refreshed at each tick), runs the script block by block as the installation's
// owner and closes itself. The user may stop waiting when the script allows it, or shut the others out
// with "Desconectar usuários". The package itself stays: Executou tells its reader whether the script ran
// to its end, and a package whose script did not is taken again at the next start, where the script goes
// on after its last committed statement (see RegistroScript).
class TFrmAlteraBanco : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAlteraBanco(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QLabel* Label1;
    QProgressBar* barra;
    QTimer* Timer1;

    QString Arquivo;
    // Out: the script ran to its end, here or in another program (some of its blocks may have failed:
    // the error log names them).
    bool Executou = false;

    // The reader of script packages at start-up: reads the script, and only when it has blocks to run
    // shows the window. A package whose script cannot be read raises AppError with the reason (the user
    // was told); one without any COMMIT is said to run nothing and counts as read.
    static bool AplicaPacote(const QString& pacote);

    // Unpacks and reads the script of Arquivo; raises AppError with the reason, which the user was shown.
    void CarregaScript();

    // The waiting: the first tick a second after the show, then every 5 s.
    void Timer1Timer();
    // "Desconectar usuários".
    void Button1Click();
    // Runs the script's blocks on one connection of the owner and closes the window.
    void AlteraBanco();

    // The status line of a block: its text on one line, cut to 50 characters and "..." when longer than 53.
    static QString TextoDoBloco(const QString& texto);
    // Whether the database's message says the block met an object or row another attachment holds.
    static bool ObjetoEmUso(const QString& mensagem);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool senhaConfere();
    enum class Falha { Nenhuma, ObjetoEmUso, Outra, OutroPrograma, Encerrada };
    // Runs what did not commit yet of the block, three more times after a pause when it fails (not when
    // an object it needs is in use); a failure is logged. Each commit of its work writes where the script
    // stands in the same transaction.
    Falha executaBloco(Database& db, RegistroScript& registro, int numero);
    // The message at the end of the run: blocks that failed, and blocks another program ran.
    void informaFim(int falhas, const QStringList& emUso, int porOutro);
    void termina();

    ScriptAlteracao script_;
    bool carregado_ = false;
    QString nomeScript_;
    // The SHA-256 of the script file and of its package, in hex.
    QString digesto_;
    QString digestoPacote_;
    bool podeFechar_ = false;
};
