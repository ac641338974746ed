/*
 * Checks the version service, then downloads, unpacks and installs the next version of the
 * program. VerificaVersao posts the check through pergunta and reads the JSON reply's CodErro,
 * Versao and Tamanho. It keeps the newest version in DM1::UltimaVersao and the announced size in
 * the file-level anunciado, and on the user's yes calls BaixaNovaVersao(atual + 1). That call
 * downloads through Descarga, capped by limiteDownload, then has PacoteVersao unpack and
 * AtualizacaoPrograma install, and ends the program on success. OfereceVersao relies on
 * DM1::UltimaVersao having been set by an earlier check in the same run.
 */
#include "core/app/AtualizaVersao.h"

#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/app/LinhaLog.h"
#include "core/app/PacoteVersao.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Descarga.h"
#include "core/base/Funcoes.h"
#include "core/base/IniFile.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/security/Acesso.h"
#include "core/security/Assinatura.h"
#include "core/security/AtualizacaoPrograma.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace AtualizaVersao {

namespace {

// Two line breaks, which put a blank line between the paragraphs of the questions' texts.
const QString quebra = QStringLiteral("\r\n\r\n");

QString endereco() {
    QString valor = IniFile(DM1::arquivoIni())
                        .readString(QStringLiteral("Config"), QStringLiteral("EnderecoVersoes"), {})
                        .trimmed();
    while (valor.endsWith(QLatin1Char('/')))
        valor.chop(1);
    return valor;
}

constexpr qint64 megabyte = 1024 * 1024;
const QString chaveLimite = QStringLiteral("LimiteVersaoMB");

// The size the service announced for a version (member "Tamanho" of its reply, in bytes), with the
// version it was for.
struct Anunciado {
    int versao = 0;
    qint64 bytes = 0;
};
// Filled only by VerificaVersao and read by limiteDownload. Until a check has run it holds version
// 0, so a download then is capped by the setting alone.
Anunciado anunciado;

// The most bytes the download of version numero may bring: the setting LimiteVersaoMB (megabytes) of
// section Config, 512 when it is missing or not a positive number, and never more than the size the
// service announced for that version.
qint64 limiteDownload(int numero) {
    bool ok = false;
    const qint64 configurado = IniFile(DM1::arquivoIni())
                                   .readString(QStringLiteral("Config"), chaveLimite, {})
                                   .trimmed()
                                   .toLongLong(&ok);
    // A setting of "100" gives 100 × 1048576 = 104857600 bytes; "abc", "0" or "-5" fall back to
    // 512 MB, that is 536870912 bytes.
    qint64 limite = (ok && configurado > 0 ? configurado : 512) * megabyte;
    // The announced size counts only for the version it was announced for, and only when positive.
    // For example, 2000000 bytes announced for 10036 caps the download of 10036 at 2000000 bytes,
    // but not the download of any other number.
    if (anunciado.versao == numero && anunciado.bytes > 0)
        limite = qMin(limite, anunciado.bytes);
    return limite;
}

int versaoAtual() {
    // A result of zero or less is taken by the callers as a version that could not be read.
    return AtualizacaoPrograma::numeroJunto(DM1::Versao);
}

// The reason of a failed exchange goes to the error log, not to the user.
void registra(const QString& motivo) {
    LinhaLog::registra(QStringLiteral("Atualização de versão: ") + motivo);
}

// The service's reply to the check; nothing (after its message) when it could not be asked.
std::optional<QByteArray> pergunta(const QString& base) {
    QJsonObject dados;
    // Without the data module or its settings table, the CNPJ goes as an empty string rather than
    // failing.
    dados.insert(QStringLiteral("CNPJ"), DM && DM->TConfiguracoes
                                             ? DM->TConfiguracoes->value(QStringLiteral("CNPJ")).toString()
                                             : QString());
    dados.insert(QStringLiteral("Sistema"), DM1::Modulo);
    QHttpMultiPart formulario(QHttpMultiPart::FormDataType);
    QHttpPart campo;
    campo.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"dados\""));
    campo.setBody(QJsonDocument(dados).toJson(QJsonDocument::Compact));
    formulario.append(campo);
    QNetworkRequest pedido{QUrl(base + QStringLiteral("/ws.asmx/VerVersao"))};
    pedido.setRawHeader("Accept", "text/javascript");
    pedido.setRawHeader("Content-Encoding", "utf-8");
    // The transfer is aborted when no data moves for 5 seconds, so a silent server cannot hold the
    // wait below forever.
    pedido.setTransferTimeout(5000);
    // Redirects are followed unless they go from HTTPS to HTTP.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkAccessManager rede;
    // The reply is declared after the manager and the form, so it is deleted before them when the
    // function returns.
    const std::unique_ptr<QNetworkReply> resposta(rede.post(pedido, &formulario));
    QEventLoop espera;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // A reply that already finished has sent its signal before the connect, and the loop would
    // then never quit.
    if (!resposta->isFinished())
        espera.exec();
    // Only the reason is logged; the user gets the generic message, and the caller, given nothing,
    // shows no other.
    if (resposta->error() != QNetworkReply::NoError) {
        registra(resposta->errorString());
        UiService::instance().informacao(QStringLiteral("Erro ao realizar comunicação!"));
        return std::nullopt;
    }
    return resposta->readAll();
}

bool perguntaAtualizacao(const QString& texto) {
    return UiService::instance().pergunta(QStringLiteral("Confirmação"), texto, UiService::Icone::Atencao,
                                          UiService::Resposta::Sim) == UiService::Resposta::Sim;
}

// Returns null when the program has no progress window. processEvents lets the window paint before
// the blocking work that follows.
TFrmEvolucao* progresso(int passo, int passos, const QString& texto) {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (!janelas.existe(QStringLiteral("FrmEvolucao")))
        return nullptr;
    auto& evolucao = janelas.get<TFrmEvolucao>(QStringLiteral("FrmEvolucao"));
    evolucao.Barra1->setMaximum(passos);
    evolucao.Barra1->setValue(passo);
    evolucao.Barra2->setValue(0);
    evolucao.Label1->setText(texto);
    evolucao.show();
    QCoreApplication::processEvents();
    return &evolucao;
}

} // namespace

void VerificaVersao() {
    UiService& ui = UiService::instance();
    const QString base = endereco();
    if (base.isEmpty()) {
        registra(QStringLiteral("o endereço do serviço de versões (EnderecoVersoes) não foi configurado."));
        ui.informacao(QStringLiteral("Erro ao realizar comunicação!"));
        return;
    }
    const auto lida = pergunta(base);
    if (!lida)
        return;
    // Data that is not JSON gives a null document, whose object() is empty. The isObject check
    // catches that, and CodErro must also be a JSON number.
    const QJsonDocument documento = QJsonDocument::fromJson(*lida);
    const QJsonObject resposta = documento.object();
    const QJsonValue erro = resposta.value(QStringLiteral("CodErro"));
    const QJsonValue versao = resposta.value(QStringLiteral("Versao"));
    if (!documento.isObject() || !erro.isDouble()) {
        ui.informacao(QStringLiteral(
            "Houve um erro não identificado ao consultar a versão mais recente do sistema no site!"));
        return;
    }
    // A positive code is the service refusing, and its own Mensagem is shown as is.
    if (erro.toInt() > 0) {
        ui.mensagem(TAplicacao::titulo(), resposta.value(QStringLiteral("Mensagem")).toString(),
                    UiService::Icone::Nenhum);
        return;
    }
    const int atual = versaoAtual();
    if (atual <= 0) {
        ui.informacao(QStringLiteral("Não foram encontradas informções sobre versões atual do sistema!"));
        return;
    }
    if (!versao.isDouble()) {
        ui.informacao(QStringLiteral(
            "Houve um erro não identificado ao consultar a versão mais recente do sistema no site!"));
        return;
    }
    const int nova = versao.toInt();
    // Set before the question, so a later OfereceVersao in this run can still offer the version
    // even when the user says no here.
    DM1::UltimaVersao = nova;
    const QJsonValue tamanho = resposta.value(QStringLiteral("Tamanho"));
    // A Tamanho that is not a number stores 0, which leaves only the configured limit in force.
    anunciado = {nova, tamanho.isDouble() ? qint64(tamanho.toDouble()) : 0};
    const QString atencao =
        QStringLiteral("ATENÇÃO:") + quebra +
        QStringLiteral("Existe uma nova versão do sistema disponível no servidor, no entanto, ");
    // Only the next number is ever downloaded. With atual 10035 and nova 10037, the user is warned
    // about the versions in between, and 10036 is fetched. A nova not above atual means the
    // program is up to date.
    if (nova == atual + 1) {
        if (perguntaAtualizacao(
                atencao +
                QStringLiteral(
                    "é extremamente aconselhável que durante o processo de atualização somente o "
                    "terminal (computador) atual, responsável pela atualização do sistema, permaneça "
                    "logado! Certifique-se de que os demais usuários tenham abandonado o sistema "
                    "antes de prosseguir. Faça a atualização preferencialmente no \"SERVIDOR\"!") +
                quebra + QStringLiteral("Gostaria de atualizar a versão agora?")))
            BaixaNovaVersao(atual + 1);
    } else if (nova > atual + 1) {
        if (perguntaAtualizacao(
                atencao +
                QStringLiteral("existem versões intermediarias entre a sua versão e a versão disponível no "
                               "servidor! Sua versão atual é a \"%1\" e a versão disponível é a \"%2\"!")
                    .arg(atual)
                    .arg(nova) +
                quebra +
                QStringLiteral(
                    "As versões anteriores devem ser atualizadas antes de ser utilizada a versão mais "
                    "recente. Após a próxima atualização busque a versão mais recente novamente. ") +
                quebra + QStringLiteral("Gostaria de atualizar a versão agora?")))
            BaixaNovaVersao(atual + 1);
    } else {
        ui.informacao(QStringLiteral("Você já está utilizando a versão mais recente do sistema."));
    }
}

void BaixaNovaVersao(int numero, const QString& arquivoPrograma) {
    UiService& ui = UiService::instance();
    const QString programa =
        arquivoPrograma.isEmpty() ? QCoreApplication::applicationFilePath() : arquivoPrograma;
    // For module M and numero 10036, the package is "M_10036.zip" in the program's folder, and it
    // is fetched from base + "/versoes/M_10036.zip".
    const QString nome = DM1::Modulo + QLatin1Char('_') + QString::number(numero) + QStringLiteral(".zip");
    const QString pacote = DM1::Caminho + nome;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmEvolucao* evolucao = progresso(1, 3, QStringLiteral("Aguarde, baixando nova versão..."));
    // Runs on every way out, including success and any exception: it deletes the package, turns
    // off cancelling, hides the progress window and undoes the wait cursor set just above.
    const auto fim = qScopeGuard([evolucao, pacote] {
        QFile::remove(pacote);
        if (evolucao) {
            evolucao->permiteCancelar(false);
            evolucao->hide();
        }
        QApplication::restoreOverrideCursor();
    });
    const qint64 limite = limiteDownload(numero);
    Descarga descarga(limite);
    if (evolucao) {
        evolucao->permiteCancelar(true);
        // The window's cancel reaches the download only while baixa runs; it is disconnected and
        // turned off right after.
        QObject::connect(evolucao, &TFrmEvolucao::Cancelado, &descarga, &Descarga::cancela);
    }
    const Descarga::Resultado baixado =
        descarga.baixa(endereco() + QStringLiteral("/versoes/") + nome, pacote);
    if (evolucao) {
        QObject::disconnect(evolucao, &TFrmEvolucao::Cancelado, &descarga, nullptr);
        evolucao->permiteCancelar(false);
    }
    if (baixado == Descarga::Resultado::Cancelado) {
        registra(QStringLiteral("o download de ") + nome + QStringLiteral(" foi cancelado pelo usuário."));
        ui.informacao(QStringLiteral("O download da nova versão foi cancelado."));
        return;
    }
    if (baixado == Descarga::Resultado::Excedeu) {
        registra(nome + QStringLiteral(" passou de %1 bytes (o limite da configuração %2 ou o tamanho "
                                       "anunciado pelo serviço) e foi descartado.")
                            .arg(limite)
                            .arg(chaveLimite));
        ui.informacao(QStringLiteral("O pacote da nova versão passou do tamanho permitido (%1) e foi "
                                     "descartado!")
                          .arg(Funcoes::TamanhoLegivel(limite)));
        return;
    }
    // Any result other than Baixado, Cancelado or Excedeu is logged with Descarga's own reason,
    // and the user is told the version was not found.
    if (baixado != Descarga::Resultado::Baixado) {
        registra(descarga.motivo());
        ui.informacao(QStringLiteral("A nova versão não foi encontrada no servidor!"));
        return;
    }
    progresso(2, 2, QStringLiteral("Descompactando arquivos..."));
    // Gone from the folder once downloaded (taken away meanwhile): nothing of the program is touched.
    if (!QFile::exists(pacote)) {
        registra(nome + QStringLiteral(" foi baixado, mas não está na pasta do programa."));
        ui.informacao(QStringLiteral("Aparentemente houve uma falha ao fazer o download da nova versão!"));
        return;
    }
    bool instalada = false;
    try {
        // The working folder and everything unpacked into it are removed when the try block ends,
        // whether the installation succeeded or not.
        QTemporaryDir preparo(DM1::Caminho + QStringLiteral("versao_XXXXXX"));
        if (!preparo.isValid())
            throw AppError(preparo.errorString());
        const QByteArray chave = Assinatura::chaveDoPrograma();
        // Unpacking receives the program file's name, the module, both version numbers and the
        // program's key. An AppError it raises skips the installation, leaving instalada false.
        PacoteVersao::desempacota(pacote, preparo.path(), QFileInfo(programa).fileName(), DM1::Modulo, numero,
                                  versaoAtual(), chave);
        instalada =
            AtualizacaoPrograma::instala(preparo.path(), programa, DM1::Modulo, numero, versaoAtual(), chave);
    } catch (const AppError& erro) {
        registra(erro.message());
    }
    if (!instalada) {
        ui.informacao(QStringLiteral("Houve uma falha desconhecida na atualização do sistema!"));
        return;
    }
    // The access is recorded only after a successful installation. The window is hidden before the
    // final message so it does not sit behind the message box.
    Acesso::GravaAcesso(QStringLiteral("Atualizou versão"));
    if (evolucao)
        evolucao->hide();
    ui.informacao(QStringLiteral("Reinicie o aplicativo."));
    // Ends the program, so the installed file runs on the next start.
    TAplicacao::termina();
}

void OfereceVersao() {
    const int atual = versaoAtual();
    // Nothing is offered when the running version is unknown, or when no check in this run found a
    // version above it (UltimaVersao stays at or below atual).
    if (atual <= 0 || DM1::UltimaVersao <= atual)
        return;
    if (UiService::instance().pergunta(
            QStringLiteral("Confirmação"),
            QStringLiteral("ATENÇÃO: existe uma versão mais recente do sistema disponível "
                           "para download! Gostaria de atualizar a versão agora"),
            UiService::Icone::Informacao, UiService::Resposta::Sim) == UiService::Resposta::Sim)
        BaixaNovaVersao(atual + 1);
}

} // namespace AtualizaVersao
