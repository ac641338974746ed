#include "core/app/FrmBackupRestaura.h"

#include "core/app/Backup.h"
#include "core/app/FuncDB.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/FbService.h"
#include "core/platform/Escalonamento.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QStringList fasesBackup{QStringLiteral("gbak:writing domains"),
                              QStringLiteral("gbak:writing shadow files"),
                              QStringLiteral("gbak:writing character"),
                              QStringLiteral("gbak:writing collations"),
                              QStringLiteral("gbak:writing functions"),
                              QStringLiteral("gbak:writing tables"),
                              QStringLiteral("gbak:writing types"),
                              QStringLiteral("gbak:writing filters"),
                              QStringLiteral("gbak:writing id generators"),
                              QStringLiteral("gbak:writing stored procedures"),
                              QStringLiteral("gbak:writing exceptions"),
                              QStringLiteral("gbak:writing triggers"),
                              QStringLiteral("gbak:writing table constraints")};

// How long the server's lines wait before the memo shows them.
constexpr int intervaloLog = 100;

QString agora() {
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace

TFrmBackupRestaura::TFrmBackupRestaura(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmBackupRestaura"));
    setWindowTitle(QStringLiteral("Backup / Restauração"));
    setModal(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setRange(0, 14);
    barra->setTextVisible(false);
    Button1 = new QPushButton(QStringLiteral("Fechar"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    Timer1->setSingleShot(true);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(barra, 1);
    rodape->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(rodape);
    setFixedSize(520, 360);

    connect(Timer1, &QTimer::timeout, this, &TFrmBackupRestaura::Timer1Timer);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

TFrmBackupRestaura::~TFrmBackupRestaura() {
    if (tarefa_)
        tarefa_->wait();
}

QString TFrmBackupRestaura::LinhaDoLog(const QString& linha, const QString& usuario) {
    if (linha.contains(QStringLiteral("SQL role: ")))
        return {};
    QString texto = linha;
    if (!usuario.isEmpty())
        texto.replace(usuario, QStringLiteral("SYSDBA"), Qt::CaseInsensitive);
    return texto;
}

void TFrmBackupRestaura::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setWindowTitle(Operacao == Restaurar ? QStringLiteral("Restaurando backup...")
                                         : QStringLiteral("Gerando backup..."));
    barra->setValue(0);
    Button1->setEnabled(false);
    Memo1->clear();
    Sucesso = false;
    Erro.clear();
    Timer1->start();
}

void TFrmBackupRestaura::closeEvent(QCloseEvent* event) {
    // A job under way cannot be left: the database would be half backed up or half restored.
    if (!Button1->isEnabled()) {
        event->ignore();
        return;
    }
    Timer1->stop();
    FecharAoConcluir = false;
    QDialog::closeEvent(event);
}

void TFrmBackupRestaura::reject() {
    if (Button1->isEnabled())
        QDialog::reject();
}

void TFrmBackupRestaura::Timer1Timer() {
    Timer1->stop();
    const ConnectionSettings conexao = FuncDB::ConexaoDono();
    usuario_ = conexao.user;
    const bool restauracao = Operacao == Restaurar;
    const QString banco = Banco;
    const QString arquivo = Arquivo;
    if (tarefa_)
        tarefa_->wait();
    // The server's lines come back to the window through its event queue, in order.
    tarefa_.reset(QThread::create([this, conexao, restauracao, banco, arquivo] {
        // This thread waits on the server's job, and the engine wakes it thousands of times a job: it
        // would take the processor from the job at each wake-up wherever both share one. (The engine in
        // this process starts the job's thread from this one, which gets the same treatment.)
        Escalonamento::threadDeEspera();
        const auto posta = [this](auto&& acao) {
            QMetaObject::invokeMethod(this, std::forward<decltype(acao)>(acao), Qt::QueuedConnection);
        };
        std::unique_ptr<FbService> servico;
        try {
            servico = std::make_unique<FbService>(conexao);
        } catch (const AppError& erro) {
            posta([this, m = erro.message()] { terminou(m, true); });
            return;
        }
        posta([this] { iniciado(); });
        // Lines wait in a list that the window empties a few times a second: the server writes
        // thousands of them, and each showing lays out and paints the memo again.
        const auto aoLer = [&](const QString& linha) {
            if (guardaLinha(linha))
                posta([this] { QTimer::singleShot(intervaloLog, this, [this] { entregaLinhas(); }); });
        };
        QString falha;
        try {
            if (restauracao)
                servico->restore(arquivo, banco, aoLer);
            else
                servico->backup(banco, arquivo, aoLer);
        } catch (const AppError& erro) {
            falha = erro.message();
            if (falha.isEmpty())
                falha = QStringLiteral("Falha no serviço do servidor.");
        }
        posta([this, falha] { terminou(falha, false); });
    }));
    tarefa_->start();
}

void TFrmBackupRestaura::iniciado() {
    adiciona(QStringLiteral("Processo iniciado em ") + agora());
    adiciona(QString());
}

bool TFrmBackupRestaura::guardaLinha(const QString& linha) {
    const QMutexLocker trava(&linhasTrava_);
    linhas_ << linha;
    return linhas_.size() == 1;
}

void TFrmBackupRestaura::entregaLinhas() {
    QStringList linhas;
    {
        const QMutexLocker trava(&linhasTrava_);
        linhas.swap(linhas_);
    }
    for (QString& linha : linhas) {
        linha = LinhaDoLog(linha, usuario_);
        avancaFase(linha);
    }
    if (!linhas.isEmpty())
        adiciona(linhas.join(QLatin1Char('\n')));
}

void TFrmBackupRestaura::avancaFase(const QString& texto) {
    if (Operacao != Gerar || barra->value() >= barra->maximum() - 1)
        return;
    for (const QString& fase : fasesBackup)
        if (texto.contains(fase)) {
            barra->setValue(barra->value() + 1);
            break;
        }
}

void TFrmBackupRestaura::terminou(const QString& erro, bool semServico) {
    if (tarefa_)
        tarefa_->wait();
    entregaLinhas();
    if (semServico)
        adiciona(QStringLiteral("Impossível executar a ação! Talvez algumas dependências estejam faltando!"));
    QString falha = erro;
    // A job that never reached the server failed all the same.
    if (AoConcluir)
        falha = AoConcluir(falha.isEmpty() && semServico
                               ? QStringLiteral("O serviço do servidor não pôde ser iniciado.")
                               : falha);
    if (!falha.isEmpty())
        adiciona(falha);
    Erro = falha;
    Sucesso = falha.isEmpty();
    // A backup holds every row of the database: only the account that made it may read it.
    if (Sucesso && Operacao == Gerar && Backup::NoServidor(DM1::Servidor))
        QFile::setPermissions(Arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    barra->setValue(barra->maximum());
    Button1->setEnabled(true);
    Button1->setFocus();
    if (!semServico)
        adiciona(QStringLiteral("Processo concluido em ") + agora());
    if (FecharAoConcluir)
        done(Sucesso ? QDialog::Accepted : QDialog::Rejected);
}

void TFrmBackupRestaura::adiciona(const QString& texto) {
    Memo1->appendPlainText(texto);
}
