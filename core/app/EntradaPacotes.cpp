#include "core/app/EntradaPacotes.h"

#include "core/app/FuncDB.h"
#include "core/app/LeitorPacote.h"
#include "core/app/LinhaLog.h"
#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/base/Win1252.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/security/Assinatura.h"
#include "core/security/ManifestoPacote.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QStringDecoder>

namespace EntradaPacotes {

namespace {

QHash<QString, Leitor>& leitores() {
    static QHash<QString, Leitor> registrados;
    return registrados;
}

// Kinds a program without their reader leaves waiting in the folder instead of deleting them.
const QStringList aguardados{QStringLiteral(".sql"), QStringLiteral(".rel")};

// Where a package that failed goes, with its manifest and signature, so that it is not taken again
// at every start.
const QString recusados = QStringLiteral("RECUSADOS");

// The kinds of file, as the log names them.
QString tipo(const QString& extensao) {
    static const QHash<QString, QString> tipos{
        {QStringLiteral(".rel"), QStringLiteral("o arquivo de relatório")},
        {QStringLiteral(".imp"), QStringLiteral("a definição de importação")},
        {QStringLiteral(".gim"), QStringLiteral("o grupo de importações")},
        {QStringLiteral(".exp"), QStringLiteral("a definição de exportação")},
        {QStringLiteral(".gex"), QStringLiteral("o grupo de exportação")},
        {QStringLiteral(".sql"), QStringLiteral("o script de alteração do banco de dados")},
        {QStringLiteral(".msg"), QStringLiteral("a mensagem")}};
    return tipos.value(extensao, QStringLiteral("o arquivo ") + extensao);
}

// The kind after "de", contracted as Portuguese writes it: "da mensagem", "do grupo de importações".
QString doTipo(const QString& extensao) {
    const QString nome = tipo(extensao);
    return (nome.startsWith(QStringLiteral("a ")) ? QStringLiteral("da ") : QStringLiteral("do ")) +
           nome.mid(2);
}

// "lido" or "lida", agreeing with the kind.
QString lidoTipo(const QString& extensao) {
    return tipo(extensao).startsWith(QStringLiteral("a ")) ? QStringLiteral("lida") : QStringLiteral("lido");
}

void registra(const QString& nome, const QString& motivo) {
    LinhaLog::registra(QStringLiteral("Pacote \"") + nome + QStringLiteral("\" não recebido: ") + motivo);
}

QByteArray conteudo(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The SHA-256 of the file, read in pieces; empty when it cannot be read.
QByteArray resumo(const QString& arquivo) {
    QFile file(arquivo);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

bool assinado(const QString& pacote) {
    return QFileInfo::exists(pacote + QStringLiteral(".manifesto")) &&
           QFileInfo::exists(pacote + QStringLiteral(".sig"));
}

// Why the signed package may not be taken in; empty when the release key signed it for this module.
QString recusa(const QString& pacote, const QByteArray& chave) {
    // The manifest and the signature are a few lines; anything larger is not one.
    const qint64 limiteManifesto = 64 * 1024;
    if (QFileInfo(pacote + QStringLiteral(".manifesto")).size() > limiteManifesto ||
        QFileInfo(pacote + QStringLiteral(".sig")).size() > limiteManifesto)
        return QStringLiteral("o manifesto ou a assinatura passa do tamanho permitido.");
    const QByteArray manifesto = conteudo(pacote + QStringLiteral(".manifesto"));
    const QByteArray assinatura = conteudo(pacote + QStringLiteral(".sig"));
    if (!Assinatura::confere(manifesto, assinatura, chave))
        return QStringLiteral("a assinatura não confere.");
    const auto lido = ManifestoPacote::le(manifesto);
    if (!lido || !lido->descreve(DM1::Modulo, QFileInfo(pacote).fileName(), resumo(pacote)))
        return QStringLiteral("o manifesto não descreve este pacote para este módulo.");
    return {};
}

void apaga(const QString& pacote) {
    QFile::remove(pacote);
    QFile::remove(pacote + QStringLiteral(".manifesto"));
    QFile::remove(pacote + QStringLiteral(".sig"));
}

// Moves the package and its two files into the folder of refused packages, replacing older ones of
// the same name, with the reason in the log.
void recusaPacote(const QString& pacote, const QString& motivo) {
    const QString nome = QFileInfo(pacote).fileName();
    QDir pasta(DM1::Caminho);
    bool movido = pasta.mkpath(recusados);
    for (const QString& sufixo : {QString(), QStringLiteral(".manifesto"), QStringLiteral(".sig")}) {
        if (!QFileInfo::exists(pacote + sufixo))
            continue;
        const QString destino = pasta.filePath(recusados + QLatin1Char('/') + nome + sufixo);
        QFile::remove(destino);
        movido = QFile::rename(pacote + sufixo, destino) && movido;
    }
    registra(nome, motivo + (movido ? QStringLiteral(" O pacote foi movido para a pasta ") + recusados +
                                          QLatin1Char('.')
                                    : QStringLiteral(" O pacote não pôde ser movido para a pasta ") +
                                          recusados + QLatin1Char('.')));
}

// UTF-8 when the bytes read so, Windows-1252 otherwise.
QString texto(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString lido = utf8(bytes);
    return utf8.hasError() ? Win1252::toUnicode(bytes) : lido;
}

// A message that cannot be unpacked raises the reason shown, for the log.
bool mostraMensagem(const QString& pacote) {
    QString motivo;
    const QString nome = Pacotes::DescompactaArquivo(pacote, false, &motivo);
    if (nome.isEmpty())
        throw AppError(motivo);
    const QString arquivo = QDir(DM1::Caminho).filePath(nome);
    const QByteArray bytes = conteudo(arquivo);
    QFile::remove(arquivo);
    UiService::instance().informacao(texto(bytes));
    return true;
}

// The extension of the package's file, in lower case with its dot, once the file has been read whole
// within the size limit; empty for a zip whose file is in clear, which is no package.
QString examina(const QString& pacote) {
    LeitorPacote leitor(pacote);
    if (leitor.entradas().isEmpty())
        throw AppError(QStringLiteral("o pacote está vazio."));
    const LeitorPacote::Entrada& primeira = leitor.entradas().constFirst();
    if (!primeira.cifrada)
        return {};
    const QString extensao = QLatin1Char('.') + QFileInfo(primeira.nome).suffix().toLower();
    try {
        leitor.confere(0, Pacotes::LimiteArquivo, Pacotes::SenhaPacote());
    } catch (const AppError& erro) {
        throw AppError(tipo(extensao) + QStringLiteral(" \"") + primeira.nome +
                       QStringLiteral("\" não pôde ser ") + lidoTipo(extensao) + QStringLiteral(": ") +
                       erro.message());
    }
    return extensao;
}

void recebe(const QString& pacote, const QByteArray& chave) {
    const QString nome = QFileInfo(pacote).fileName();
    // Without its manifest and signature the package stays: they may still be on their way.
    if (!assinado(pacote)) {
        registra(nome, QStringLiteral("falta o manifesto ou a assinatura."));
        return;
    }
    if (const QString motivo = recusa(pacote, chave); !motivo.isEmpty()) {
        recusaPacote(pacote, motivo);
        return;
    }
    QString extensao;
    try {
        extensao = examina(pacote);
    } catch (const AppError& erro) {
        recusaPacote(pacote, erro.message());
        return;
    }
    if (extensao.isEmpty())
        return;
    // A script runs as the owner: without that account it waits for the server.
    if (extensao == QStringLiteral(".sql") && !Seguranca::temContaDono()) {
        registra(nome, FuncDB::MensagemSemContaDono());
        UiService::instance().informacao(FuncDB::MensagemSemContaDono());
        return;
    }
    bool lido = false;
    if (extensao == QStringLiteral(".msg")) {
        lido = mostraMensagem(pacote);
    } else if (leitores().contains(extensao)) {
        lido = leitores().value(extensao)(pacote);
    } else if (aguardados.contains(extensao)) {
        return;
    } else {
        apaga(pacote);
        return;
    }
    if (!lido) {
        recusaPacote(pacote,
                     QStringLiteral("o leitor ") + doTipo(extensao) + QStringLiteral(" não o recebeu."));
        return;
    }
    apaga(pacote);
}

TFrmEvolucao* progresso() {
    WindowRegistry& janelas = WindowRegistry::instance();
    return janelas.existe(QStringLiteral("FrmEvolucao"))
               ? &janelas.get<TFrmEvolucao>(QStringLiteral("FrmEvolucao"))
               : nullptr;
}

} // namespace

void registraLeitor(const QString& extensao, Leitor leitor) {
    if (!leitor) {
        leitores().remove(extensao.toLower());
        return;
    }
    leitores().insert(extensao.toLower(), std::move(leitor));
}

void ProcessaPacotes() {
    if (DM1::Terminando)
        return;
    const QStringList zips =
        QDir(DM1::Caminho)
            .entryList({QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (zips.isEmpty())
        return;
    const QByteArray chave = Assinatura::chaveDoPrograma();
    if (chave.isEmpty()) {
        registra(zips.join(QStringLiteral(", ")),
                 QStringLiteral("nenhuma chave pública (VORN_CHAVE_PUBLICA) foi configurada."));
        return;
    }
    TFrmEvolucao* evolucao = progresso();
    for (const QString& nome : zips) {
        if (evolucao) {
            evolucao->Barra1->setValue(0);
            evolucao->Barra2->setValue(0);
            evolucao->Label1->setText(QStringLiteral("Importando ") + nome);
            evolucao->show();
            QCoreApplication::processEvents();
        }
        try {
            recebe(QDir(DM1::Caminho).filePath(nome), chave);
        } catch (const AppError& erro) {
            recusaPacote(QDir(DM1::Caminho).filePath(nome), erro.message());
        }
    }
    if (evolucao)
        evolucao->hide();
}

} // namespace EntradaPacotes
