#include "core/app/FrmAlteraBanco.h"

#include "core/app/DM.h"
#include "core/app/FuncDB.h"
#include "core/app/LinhaLog.h"
#include "core/app/Manutencao.h"
#include "core/app/ManutencaoPendente.h"
#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/base/Win1252.h"
#include "core/data/ContagemLeitura.h"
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

// The SHA-256 of bytes, in hex.
QString digesto(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString digestoDoArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return arquivo.open(QIODevice::ReadOnly) && hash.addData(&arquivo)
               ? QString::fromLatin1(hash.result().toHex())
               : QString();
}

// Said and logged: a script that runs nothing would otherwise leave without a word.
void avisa(const QString& texto) {
    LinhaLog::registra(texto);
    UiService::instance().informacao(texto);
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

bool TFrmAlteraBanco::AplicaPacote(const QString& pacote) {
    TFrmAlteraBanco janela;
    janela.Arquivo = pacote;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        janela.CarregaScript();
    } catch (const AppError&) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (janela.script_.blocos.isEmpty()) {
        avisa(QStringLiteral("O script de alteração do banco de dados não tem nenhum COMMIT: nenhum "
                             "comando dele foi executado."));
        return true;
    }
    UiService::instance().executaModal(janela);
    return janela.Executou;
}

void TFrmAlteraBanco::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (DM1::Terminando || podeFechar_)
        return;
    Executou = false;
    if (!carregado_) {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            CarregaScript();
            QApplication::restoreOverrideCursor();
        } catch (const AppError&) {
            // Nothing to run: the user closes the window.
            QApplication::restoreOverrideCursor();
            podeFechar_ = true;
            setWindowFlag(Qt::WindowCloseButtonHint, true);
            show();
            return;
        }
    }
    Label1->setText(aguardando);
    UiService::instance().informacao(QStringLiteral("Algumas alterações no banco de dados são necessárias!"));
    Timer1->setInterval(1000);
    Timer1->start();
}

void TFrmAlteraBanco::CarregaScript() {
    carregado_ = false;
    Button1->setEnabled(false);
    // The package stays where it is until the script has run.
    QString motivo;
    nomeScript_ = Pacotes::DescompactaArquivo(Arquivo, false, &motivo);
    if (nomeScript_.isEmpty())
        throw AppError(motivo);
    QFile arquivo(DM1::Caminho + nomeScript_);
    // The script in clear text is for this account only while it lies in the folder.
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool aberto = arquivo.open(QIODevice::ReadOnly);
    const QByteArray conteudo = aberto ? arquivo.readAll() : QByteArray();
    arquivo.close();
    // Read whole into memory: the copy in the folder is not needed any more.
    QFile::remove(DM1::Caminho + nomeScript_);
    if (!aberto) {
        motivo = QStringLiteral("O script \"") + nomeScript_ + QStringLiteral("\" não pôde ser lido: ") +
                 arquivo.errorString();
        UiService::instance().informacao(motivo);
        throw AppError(motivo);
    }
    digesto_ = digesto(conteudo);
    digestoPacote_ = digestoDoArquivo(Arquivo);
    // An editor's byte order mark says the script is in UTF-8, and is no part of its first line.
    static const QByteArray marcaUtf8("\xEF\xBB\xBF");
    const QString texto = conteudo.startsWith(marcaUtf8) ? QString::fromUtf8(conteudo.mid(marcaUtf8.size()))
                                                         : Win1252::toUnicode(conteudo);
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& linha : linhas)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    script_ = ScriptAlteracao::le(linhas);
    if (!script_.erro.isEmpty()) {
        motivo = QStringLiteral("O script de alteração do banco de dados não pôde ser lido: ") + script_.erro;
        UiService::instance().informacao(motivo);
        throw AppError(motivo);
    }
    CheckBox1->setChecked(script_.espera != ScriptAlteracao::Espera::Nenhuma);
    CheckBox1->setEnabled(script_.espera != ScriptAlteracao::Espera::Obrigatoria);
    Button1->setEnabled(true);
    carregado_ = true;
}

void TFrmAlteraBanco::Timer1Timer() {
    Timer1->setInterval(5000);
    if (!carregado_) {
        Timer1->stop();
        return;
    }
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
    // The program's own read-only attachment, and its counts of "Exibir dados", would hold the objects a
    // block alters.
    DM->ZConnection1.fechaLeitura();
    ContagemLeitura::cancelaTodas();
    AlteraBanco();
    if (script_.espera == ScriptAlteracao::Espera::Obrigatoria) {
        DM->ZConnection1.close();
        FuncDB::ConectaBanco();
    }
}

void TFrmAlteraBanco::Button1Click() {
    // Nobody is shut out for a script that is not there to run.
    if (!carregado_)
        return;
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
    const bool desligado = marca && Manutencao::DesligaBanco(*marca);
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
    if (!carregado_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    barra->setMaximum(script_.linhas);
    int falhas = 0;
    int porOutro = 0;
    QStringList emUso;
    bool chegouAoFim = false;
    {
        Database db(QStringLiteral("AlteraBanco"));
        RegistroScript registro(digesto_, digestoPacote_);
        std::optional<RegistroScript::Inicio> inicio;
        try {
            conecta(db);
            inicio = registro.inicia(db);
        } catch (const AppError& erro) {
            // Where the script stands cannot be known: nothing runs, the package waits for the next start.
            registra(QStringLiteral("O script de alteração do banco de dados não foi executado:\n") +
                     erro.message());
            UiService::instance().informacao(
                QStringLiteral("O script de alteração do banco de dados não pôde ser executado: ") +
                erro.message());
        }
        if (inicio == RegistroScript::Inicio::JaExecutado) {
            chegouAoFim = true;
            avisa(QStringLiteral("O script deste pacote já foi executado em ") +
                  registro.concluido().toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
                  QStringLiteral("; nenhum bloco foi executado de novo."));
        } else if (inicio) {
            bool encerrada = false;
            for (int numero = registro.posicao().bloco; numero < script_.blocos.size(); ++numero) {
                const ScriptAlteracao::Bloco& bloco = script_.blocos.at(numero);
                if (encerrada) {
                    ++porOutro;
                    continue;
                }
                barra->setValue(bloco.linha + 1);
                Label1->setText(TextoDoBloco(bloco.texto));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                // Run whole already: before a cut, or by another program taking the script at once.
                const RegistroScript::Posicao posicao = registro.posicao();
                if (posicao.bloco > numero) {
                    ++porOutro;
                    continue;
                }
                if (posicao.bloco == numero && posicao.comandos >= bloco.comandos.size())
                    continue;
                if (bloco.protegido && !senhaConfere()) {
                    UiService::instance().informacao(
                        QStringLiteral("Senha incorreta! O script não será executado!"));
                    continue;
                }
                switch (executaBloco(db, registro, numero)) {
                case Falha::Nenhuma:
                    break;
                case Falha::ObjetoEmUso:
                    emUso << TextoDoBloco(bloco.texto);
                    ++falhas;
                    break;
                case Falha::Outra:
                    ++falhas;
                    break;
                case Falha::OutroPrograma:
                    ++porOutro;
                    break;
                case Falha::Encerrada:
                    ++porOutro;
                    encerrada = true;
                    break;
                }
            }
            try {
                if (!db.isOpen())
                    conecta(db);
                // Ended here, or by another program first: either way it ran to its end.
                if (!encerrada)
                    registro.conclui(db);
                chegouAoFim = true;
            } catch (const AppError& erro) {
                // Not written as ended: the next start takes the script again where it stands.
                registra(erro.message());
            }
        }
        concedeDireitos(db);
    }
    Executou = chegouAoFim;
    QApplication::restoreOverrideCursor();
    informaFim(falhas, emUso, porOutro);
    termina();
}

void TFrmAlteraBanco::informaFim(int falhas, const QStringList& emUso, int porOutro) {
    QStringList partes;
    if (falhas > 0) {
        QString texto = QString::number(falhas) +
                        QStringLiteral(" bloco(s) do script não foram executados. Verifique o log de erros.");
        for (const QString& bloco : emUso)
            texto +=
                QStringLiteral("\r\n\r\nUm objeto do banco de dados está em uso por outro usuário; o bloco "
                               "\"") +
                bloco + QStringLiteral("\" não foi executado.");
        partes << texto;
    }
    if (porOutro > 0)
        partes << QString::number(porOutro) +
                      QStringLiteral(" bloco(s) do script foram executados por outro programa conectado ao "
                                     "banco de dados.");
    if (!partes.isEmpty())
        UiService::instance().informacao(partes.join(QStringLiteral("\r\n\r\n")));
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

TFrmAlteraBanco::Falha TFrmAlteraBanco::executaBloco(Database& db, RegistroScript& registro, int numero) {
    const QStringList& comandos = script_.blocos.at(numero).comandos;
    QString motivo;
    Falha falha = Falha::Outra;
    for (int tentativa = 0; tentativa <= tentativasExtras;) {
        // A new attempt goes on after what committed.
        const RegistroScript::Posicao posicao = registro.posicao();
        if (posicao.bloco > numero || (posicao.bloco == numero && posicao.comandos >= comandos.size()))
            return Falha::OutroPrograma;
        const int feitos = posicao.bloco == numero ? posicao.comandos : 0;
        FuncDB::Marcas marcas;
        marcas.abre = [&registro](LockingTransaction& transacao) { registro.confere(transacao); };
        marcas.grava = [&registro, numero, feitos](LockingTransaction& transacao, int mais) {
            registro.grava(transacao, {numero, feitos + mais});
        };
        marcas.gravou = [&registro, numero, feitos](int mais) { registro.gravou({numero, feitos + mais}); };
        if (tentativa > 0)
            QThread::msleep(100);
        try {
            if (!db.isOpen())
                conecta(db);
            FuncDB::ExecutaComandos(comandos.mid(feitos), db, marcas);
            return Falha::Nenhuma;
        } catch (const RegistroScript::OutroPrograma&) {
            // Another program runs the same script: it goes on where that one left it.
            try {
                if (!registro.retoma(db))
                    return Falha::Encerrada;
            } catch (const AppError& erro) {
                motivo = erro.message();
                ++tentativa;
            }
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            continue;
        } catch (const AppError& erro) {
            motivo = erro.message();
        }
        ++tentativa;
        // An object another attachment uses stays in use for longer than the pauses between attempts,
        // and each attempt would wait the whole lock time-out again.
        if (ObjetoEmUso(motivo)) {
            falha = Falha::ObjetoEmUso;
            break;
        }
    }
    registra(QStringLiteral("Bloco do script de alteração do banco de dados não executado:\n") +
             script_.blocos.at(numero).texto + QStringLiteral("\n") + motivo);
    return falha;
}

bool TFrmAlteraBanco::ObjetoEmUso(const QString& mensagem) {
    return mensagem.contains(QStringLiteral("is in use"), Qt::CaseInsensitive) ||
           mensagem.contains(QStringLiteral("lock time-out"), Qt::CaseInsensitive);
}

void TFrmAlteraBanco::termina() {
    Timer1->stop();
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
