/*
 * Downloads one URL into a file by running a local event loop until the reply finishes. Lambdas
 * inside baixa share the state of the call: the result, the byte count and the output file. The
 * first reason to stop is kept, and it aborts the reply, which ends the loop. The file is
 * committed only when nothing stopped the download and the reply reports no error.
 */
#include "core/base/Descarga.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

#include <memory>

Descarga::Descarga(qint64 limite, int silencioMs, QObject* parent)
    : QObject(parent), limite_(limite), silencioMs_(silencioMs) {
}

void Descarga::cancela() {
    Q_EMIT cancelar();
}

Descarga::Resultado Descarga::baixa(const QString& url, const QString& arquivo) {
    motivo_.clear();
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly)) {
        motivo_ = saida.errorString();
        return Resultado::Falhou;
    }
    QNetworkAccessManager rede;
    QNetworkRequest pedido{QUrl(url)};
    pedido.setTransferTimeout(silencioMs_);
    // Connections that use the reply as sender or context end when it is deleted at the end of the
    // call, so the captures by reference never outlive it.
    const std::unique_ptr<QNetworkReply> resposta(rede.get(pedido));
    Resultado resultado = Resultado::Baixado;
    qint64 total = 0;
    // Keeps only the first reason, so a cancel after an overflow still reports Excedeu.
    const auto para = [&](Resultado motivo) {
        if (resultado == Resultado::Baixado)
            resultado = motivo;
        resposta->abort();
    };
    const auto excede = [&](qint64 bytes) { return limite_ > 0 && bytes > limite_; };
    const auto guarda = [&] {
        if (resultado != Resultado::Baixado)
            return;
        const QByteArray bloco = resposta->readAll();
        total += bloco.size();
        if (excede(total))
            return para(Resultado::Excedeu);
        if (saida.write(bloco) != bloco.size()) {
            motivo_ = saida.errorString();
            return para(Resultado::Falhou);
        }
        Q_EMIT recebidos(total);
    };
    // A size announced past the limit is refused before its first byte.
    QObject::connect(resposta.get(), &QNetworkReply::metaDataChanged, this, [&] {
        if (excede(resposta->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
            para(Resultado::Excedeu);
    });
    QObject::connect(resposta.get(), &QNetworkReply::readyRead, this, guarda);
    QObject::connect(this, &Descarga::cancelar, resposta.get(), [&] { para(Resultado::Cancelado); });
    QEventLoop espera;
    QObject::connect(resposta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    if (!resposta->isFinished())
        espera.exec();
    // Takes data still unread when the loop ended, or when the reply had finished before the loop
    // could start.
    guarda();
    // Early returns skip the commit, so the save file discards the partial data and the target
    // stays as it was.
    if (resultado != Resultado::Baixado)
        return resultado;
    if (resposta->error() != QNetworkReply::NoError) {
        motivo_ = resposta->errorString();
        return Resultado::Falhou;
    }
    if (!saida.commit()) {
        motivo_ = saida.errorString();
        return Resultado::Falhou;
    }
    return Resultado::Baixado;
}
