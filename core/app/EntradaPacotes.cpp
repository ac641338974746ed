#include "core/app/EntradaPacotes.h"

#include "core/app/LinhaLog.h"
#include "core/app/Pacotes.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Win1252.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/security/Assinatura.h"
#include "core/security/ManifestoPacote.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QCoreApplication>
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

void registra(const QString& nome, const QString& motivo) {
    LinhaLog::registra(QStringLiteral("Pacote \"") + nome + QStringLiteral("\" não recebido: ") + motivo);
}

QByteArray conteudo(const QString& arquivo) {
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Why the package may not be taken in; empty when the release key signed it for this module.
QString recusa(const QString& pacote, const QByteArray& chave) {
    const QByteArray manifesto = conteudo(pacote + QStringLiteral(".manifesto"));
    const QByteArray assinatura = conteudo(pacote + QStringLiteral(".sig"));
    if (manifesto.isEmpty() || assinatura.isEmpty())
        return QStringLiteral("falta o manifesto ou a assinatura.");
    if (!Assinatura::confere(manifesto, assinatura, chave))
        return QStringLiteral("a assinatura não confere.");
    const auto lido = ManifestoPacote::le(manifesto);
    if (!lido || !lido->descreve(DM1::Modulo, QFileInfo(pacote).fileName(), conteudo(pacote)))
        return QStringLiteral("o manifesto não descreve este pacote para este módulo.");
    return {};
}

void apaga(const QString& pacote) {
    QFile::remove(pacote);
    QFile::remove(pacote + QStringLiteral(".manifesto"));
    QFile::remove(pacote + QStringLiteral(".sig"));
}

// UTF-8 when the bytes read so, Windows-1252 otherwise.
QString texto(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString lido = utf8(bytes);
    return utf8.hasError() ? Win1252::toUnicode(bytes) : lido;
}

bool mostraMensagem(const QString& pacote) {
    const QString nome = Pacotes::DescompactaArquivo(pacote, false);
    if (nome.isEmpty())
        return false;
    const QString arquivo = QDir(DM1::Caminho).filePath(nome);
    const QByteArray bytes = conteudo(arquivo);
    QFile::remove(arquivo);
    UiService::instance().informacao(texto(bytes));
    return true;
}

void recebe(const QString& pacote, const QByteArray& chave) {
    const QString nome = QFileInfo(pacote).fileName();
    if (const QString motivo = recusa(pacote, chave); !motivo.isEmpty()) {
        registra(nome, motivo);
        return;
    }
    // A zip whose file is in clear is no package.
    if (!Pacotes::PrimeiroCifrado(pacote))
        return;
    const QString extensao =
        QLatin1Char('.') + QFileInfo(Pacotes::PrimeiroArquivoZip(pacote)).suffix().toLower();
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
        registra(nome, QStringLiteral("o leitor de ") + extensao + QStringLiteral(" não o recebeu."));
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
            registra(nome, erro.message());
        }
    }
    if (evolucao)
        evolucao->hide();
}

} // namespace EntradaPacotes
