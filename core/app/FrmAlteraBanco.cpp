#include "core/app/FrmAlteraBanco.h"

#include "core/app/DM.h"
#include "core/app/FuncDB.h"
#include "core/app/Manutencao.h"
#include "core/app/ManutencaoPendente.h"
#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/base/Win1252.h"
#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"
#include "core/platform/Libcrypto.h"
#include "core/ui/UiService.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString aguardando = QStringLiteral("Aguardando que outros usuários desconectem...");
constexpr int tentativasExtras = 3;

void registra(const QString& mensagem) {
    if (DM != nullptr)
        DM->RegistraErro(nullptr, AppError(mensagem));
}

// The owner's connection the blocks run on, with the session key for the commit trigger.
void conecta(Database& db) {
    db.open(FuncDB::ConexaoDono());
    db.setSessionKey(Seguranca::chaveSessao());
}

// What the blocks made reaches the programs' role, also after a failed block.
void concedeDireitos(Database& db) {
    try {
        if (!db.isOpen())
            conecta(db);
        FuncDB::ConcedeDireitos(db);
    } catch (const AppError& erro) {
        registra(erro.message());
    }
}

// Each block of a script that committed is written down in the same transaction as its last statement, by
// the script's digest and the block's number: a script cut off (the program killed, the server gone) and
// taken again at the next start goes on after its last committed block, and none runs twice.
const QString tabelaBlocos = QStringLiteral("BLOCOS_SCRIPT");

// A database made before the table came gets it here, as the owner that runs the scripts.
void garanteTabelaBlocos(Database& db) {
    if (db.scalar(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = ?"),
                  {tabelaBlocos})
            .toInt() > 0)
        return;
    db.exec(QStringLiteral("CREATE TABLE BLOCOS_SCRIPT (DIGESTO CHAR(64) NOT NULL, BLOCO INTEGER NOT NULL, "
                           "EXECUTADO TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                           "CONSTRAINT PK_BLOCOS_SCRIPT PRIMARY KEY (DIGESTO, BLOCO))"));
}

bool blocoExecutado(Database& db, const QString& digesto, int bloco) {
    return db.scalar(QStringLiteral("select count(*) from BLOCOS_SCRIPT where DIGESTO = ? and BLOCO = ?"),
                     {digesto, bloco})
               .toInt() > 0;
}

FuncDB::FimScript registraBloco(const QString& digesto, int bloco) {
    return [digesto, bloco](LockingTransaction& transacao) {
        transacao.exec(QStringLiteral("insert into BLOCOS_SCRIPT (DIGESTO, BLOCO) values (?, ?)"),
                       {digesto, bloco});
    };
}

} // namespace

TFrmAlteraBanco::TFrmAlteraBanco(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmAlteraBanco"));
    setWindowTitle(QStringLiteral("Alterações do banco de dados..."));
    setModal(true);
    auto* rotulo = new QLabel(QStringLiteral("Usuários conectados:"), this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    CheckBox1 = new QCheckBox(QStringLiteral("aguardar até que outros usuários desconectem"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("Desconectar usuários"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Label1 = new QLabel(aguardando, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("Courier New")));
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setTextVisible(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(CheckBox1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    layout->addWidget(Label1);
    layout->addWidget(barra);
    setFixedSize(440, 300);

    connect(Timer1, &QTimer::timeout, this, &TFrmAlteraBanco::Timer1Timer);
    connect(Button1, &QPushButton::clicked, this, &TFrmAlteraBanco::Button1Click);
}

QString TFrmAlteraBanco::TextoDoBloco(const QString& texto) {
    QString linha = texto;
    linha.replace(QRegularExpression(QStringLiteral("[\\r\\n]")), QString());
    return linha.size() > 53 ? linha.left(50) + QStringLiteral("...") : linha;
}

void TFrmAlteraBanco::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (DM1::Terminando || podeFechar_)
        return;
    Executou = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool carregado = carregaScript();
    QApplication::restoreOverrideCursor();
    if (!carregado) {
        // Nothing to run: the user closes the window.
        podeFechar_ = true;
        setWindowFlag(Qt::WindowCloseButtonHint, true);
        show();
        return;
    }
    Label1->setText(aguardando);
    UiService::instance().informacao(QStringLiteral("Algumas alterações no banco de dados são necessárias!"));
    Timer1->setInterval(1000);
    Timer1->start();
}

bool TFrmAlteraBanco::carregaScript() {
    // The package stays where it is until the script has run.
    nomeScript_ = Pacotes::DescompactaArquivo(Arquivo, false);
    if (nomeScript_.isEmpty())
        return false;
    QFile arquivo(DM1::Caminho + nomeScript_);
    // The script in clear text is for this account only while it lies in the folder.
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    const QByteArray conteudo = arquivo.readAll();
    digesto_ = QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
    const QString texto = Win1252::toUnicode(conteudo);
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& linha : linhas)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    script_ = ScriptAlteracao::le(linhas);
    CheckBox1->setChecked(script_.espera != ScriptAlteracao::Espera::Nenhuma);
    CheckBox1->setEnabled(script_.espera != ScriptAlteracao::Espera::Obrigatoria);
    return true;
}

void TFrmAlteraBanco::Timer1Timer() {
    Timer1->setInterval(5000);
    // Only a closed connection is made again: the whole connection routine each tick would redo its
    // start-up work every few seconds.
    if (!DM->ZConnection1.isOpen() && !FuncDB::ConectaBanco()) {
        termina();
        return;
    }
    int usuarios = 0;
    try {
        const QStringList outros = Manutencao::ListaUsuarios();
        ListBox1->clear();
        ListBox1->addItems(outros);
        usuarios = Manutencao::UsuariosConectados();
    } catch (const AppError& erro) {
        registra(erro.message());
        // Another user's work kept the list from being read: said, and asked again at the next tick.
        if (erro.className() == Manutencao::ListaEsgotada) {
            Label1->setText(erro.message());
            return;
        }
        // The database cannot be reached: the script waits for the next start, its package kept.
        termina();
        return;
    }
    if (usuarios > 1 && CheckBox1->isChecked())
        return;
    Timer1->stop();
    // The program's own read-only attachment would hold the objects a block alters.
    DM->ZConnection1.fechaLeitura();
    AlteraBanco();
    if (script_.espera == ScriptAlteracao::Espera::Obrigatoria) {
        DM->ZConnection1.close();
        FuncDB::ConectaBanco();
    }
}

void TFrmAlteraBanco::Button1Click() {
    Timer1->stop();
    DM->ZConnection1.close();
    // Written down before the shutdown: should this program die before the database is back online, the
    // next start of a program on any terminal brings it back.
    std::optional<ManutencaoPendente> marca;
    try {
        marca.emplace();
    } catch (const AppError& erro) {
        UiService::instance().informacao(erro.message());
    }
    const bool desligado = marca && Manutencao::DesligaBanco();
    // The others are out; the database is back online before the script runs, so that nothing this
    // program waits for (the script's password, a block) keeps everyone out.
    if (marca && (!desligado || Manutencao::ReativaBanco())) {
        try {
            marca->apaga();
        } catch (const AppError&) {
            // The next start removes it.
        }
    }
    marca.reset();
    FuncDB::ConectaBanco();
    if (!desligado) {
        // Declined or refused: back to waiting.
        Timer1->start();
        return;
    }
    AlteraBanco();
    DM->ZConnection1.close();
    FuncDB::ConectaBanco();
}

void TFrmAlteraBanco::AlteraBanco() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    barra->setMaximum(script_.linhas);
    int falhas = 0;
    QStringList emUso;
    {
        Database db(QStringLiteral("AlteraBanco"));
        for (int numero = 0; numero < script_.blocos.size(); ++numero) {
            const ScriptAlteracao::Bloco& bloco = script_.blocos.at(numero);
            barra->setValue(bloco.linha + 1);
            Label1->setText(TextoDoBloco(bloco.texto));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (bloco.texto.isEmpty() || jaExecutado(db, numero))
                continue;
            if (bloco.protegido && !senhaConfere()) {
                UiService::instance().informacao(
                    QStringLiteral("Senha incorreta! O script não será executado!"));
                continue;
            }
            const Falha falha = executaBloco(db, bloco.texto, numero);
            if (falha != Falha::Nenhuma)
                ++falhas;
            if (falha == Falha::ObjetoEmUso)
                emUso << TextoDoBloco(bloco.texto);
        }
        concedeDireitos(db);
    }
    Executou = true;
    QApplication::restoreOverrideCursor();
    if (falhas > 0) {
        QString texto = QString::number(falhas) +
                        QStringLiteral(" bloco(s) do script não foram executados. Verifique o log de erros.");
        for (const QString& bloco : emUso)
            texto +=
                QStringLiteral("\r\n\r\nUm objeto do banco de dados está em uso por outro usuário; o bloco "
                               "\"") +
                bloco + QStringLiteral("\" não foi executado.");
        UiService::instance().informacao(texto);
    }
    termina();
}

bool TFrmAlteraBanco::senhaConfere() {
    const QString senha = Seguranca::senhaScript();
    const std::optional<QString> digitada = UiService::instance().inputSenha(
        QStringLiteral("Informe a senha"),
        QStringLiteral("Recurso protegido! Informe a senha para execução do script:"));
    // Without the installation's password nothing opens the protected blocks.
    if (senha.isEmpty() || !digitada)
        return false;
    const QByteArray esperado = QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray dado = QCryptographicHash::hash(digitada->toUtf8(), QCryptographicHash::Sha256);
    return libcrypto().CRYPTO_memcmp(esperado.constData(), dado.constData(), size_t(esperado.size())) == 0;
}

bool TFrmAlteraBanco::jaExecutado(Database& db, int numero) {
    try {
        if (!db.isOpen()) {
            conecta(db);
            garanteTabelaBlocos(db);
        }
        return blocoExecutado(db, digesto_, numero);
    } catch (const AppError& erro) {
        // Not known to have run: the block runs, and its own record decides whether it commits.
        registra(erro.message());
        return false;
    }
}

TFrmAlteraBanco::Falha TFrmAlteraBanco::executaBloco(Database& db, const QString& texto, int numero) {
    QString motivo;
    Falha falha = Falha::Outra;
    for (int tentativa = 0; tentativa <= tentativasExtras; ++tentativa) {
        if (tentativa > 0)
            QThread::msleep(100);
        try {
            if (!db.isOpen())
                conecta(db);
            FuncDB::ExecutaScript(texto, db, registraBloco(digesto_, numero));
            return Falha::Nenhuma;
        } catch (const AppError& erro) {
            motivo = erro.message();
        }
        // An object another attachment uses stays in use for longer than the pauses between attempts,
        // and each attempt would wait the whole lock time-out again.
        if (ObjetoEmUso(motivo)) {
            falha = Falha::ObjetoEmUso;
            break;
        }
    }
    registra(QStringLiteral("Bloco do script de alteração do banco de dados não executado:\n") + texto +
             QStringLiteral("\n") + motivo);
    return falha;
}

bool TFrmAlteraBanco::ObjetoEmUso(const QString& mensagem) {
    return mensagem.contains(QStringLiteral("is in use"), Qt::CaseInsensitive) ||
           mensagem.contains(QStringLiteral("lock time-out"), Qt::CaseInsensitive);
}

void TFrmAlteraBanco::termina() {
    Timer1->stop();
    // The unpacked script goes either way: a script that did not run is unpacked again from its package.
    if (!nomeScript_.isEmpty())
        QFile::remove(DM1::Caminho + nomeScript_);
    podeFechar_ = true;
    done(Executou ? QDialog::Accepted : QDialog::Rejected);
    podeFechar_ = false;
}

void TFrmAlteraBanco::closeEvent(QCloseEvent* event) {
    if (!podeFechar_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmAlteraBanco::reject() {
    if (podeFechar_)
        QDialog::reject();
}
