#pragma once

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

// Applies a database alteration script that arrived in a package (Arquivo, its full path): on show it
// unpacks the script, then waits for the other users to leave (the list of who is still attached refreshed
// at each tick), runs the script block by block as the installation's owner and closes itself. The user may
// stop waiting when the script allows it, or shut the others out with "Desconectar usuários". The package
// itself stays: Executou tells its reader whether the script ran, and a package whose script did not run is
// taken again at the next start.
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
    // Out: the script ran (some of its blocks may have failed: the error log names them).
    bool Executou = false;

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
    bool carregaScript();
    bool senhaConfere();
    enum class Falha { Nenhuma, ObjetoEmUso, Outra };
    // Runs the block, three more times after a pause when it fails (not when an object it needs is in
    // use); a failure is logged. The block is known by its number in the script,
    // and it is written down as run in the transaction of its last statement.
    Falha executaBloco(Database& db, const QString& texto, int numero);
    // Whether the block numero of this script committed in an earlier run.
    bool jaExecutado(Database& db, int numero);
    void termina();

    ScriptAlteracao script_;
    QString nomeScript_;
    // The SHA-256 of the script file, in hex: with a block's number it names the block in the database.
    QString digesto_;
    bool podeFechar_ = false;
};
