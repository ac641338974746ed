#include "core/data/ContagemLeitura.h"

#include "core/base/AppError.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"

#include <QSet>
#include <QStringList>
#include <QThread>

#include <atomic>

#include <ibase.h>

namespace {

// The count of a query's rows. Its columns are named anew: a derived table refuses names given twice,
// as a join's "select *" or "a.nome, b.nome" gives them.
QString sqlContagem(const QString& sql, qsizetype colunas) {
    QStringList nomes;
    for (qsizetype i = 1; i <= colunas; ++i)
        nomes << QStringLiteral("c") + QString::number(i);
    const QString lista = nomes.isEmpty()
                              ? QString()
                              : QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
    // A statement that ends in ";" runs alone, but not inside another.
    QString consulta = sql.trimmed();
    while (consulta.endsWith(QLatin1Char(';')))
        consulta = consulta.chopped(1).trimmed();
    return QStringLiteral("select count(*) from (") + consulta + QStringLiteral("\n) contagem") + lista;
}

// The counts of this process, for cancelaTodas().
QMutex& guardaContagens() {
    static QMutex guarda;
    return guarda;
}

QSet<ContagemLeitura*>& contagens() {
    static QSet<ContagemLeitura*> todas;
    return todas;
}

} // namespace

ContagemLeitura::ContagemLeitura(const ConnectionSettings& settings, const QString& sql, QObject* parent)
    : QObject(parent) {
    {
        const QMutexLocker trava(&guardaContagens());
        contagens().insert(this);
    }
    tarefa_.reset(QThread::create([this, settings, sql] { conta(settings, sql); }));
    tarefa_->start();
}

ContagemLeitura::~ContagemLeitura() {
    cancela();
    const QMutexLocker trava(&guardaContagens());
    contagens().remove(this);
}

void ContagemLeitura::cancelaTodas() {
    const QMutexLocker trava(&guardaContagens());
    for (ContagemLeitura* contagem : std::as_const(contagens()))
        contagem->cancela();
}

void ContagemLeitura::conta(const ConnectionSettings& settings, const QString& sql) {
    // A connection of the thread's own, attached straight under LEITURA: each attachment is a round of
    // its own with the engine, and the count needs no other.
    static std::atomic<int> numero{0};
    Database base(QStringLiteral("vorn_contagem_") + QString::number(++numero));
    const qint64 registros = contaEm(base, settings, sql);
    // Sent under the lock: once cancela() has marked the count, nothing more is sent. The attachment
    // goes after the count is out, and the thread touches nothing of this object from here on.
    const QMutexLocker trava(&guarda_);
    anexo_ = 0;
    if (!cancelada_)
        Q_EMIT contou(registros);
}

qint64 ContagemLeitura::contaEm(Database& base, const ConnectionSettings& settings, const QString& sql) {
    try {
        base.abreLeitura(settings);
        {
            const QMutexLocker trava(&guarda_);
            if (cancelada_)
                return -1;
            anexo_ = base.attachment();
        }
        ConsultaLeitura contagem(base, sqlContagem(sql, ConsultaLeitura::descreve(base, sql).size()),
                                 ConsultaLeitura::Comandos::SoConsultas);
        return contagem.proxima() ? contagem.valor(0).toLongLong() : -1;
    } catch (const AppError&) {
        return -1;
    }
}

void ContagemLeitura::terminaSozinha(QObject* dono) {
    setParent(dono);
    connect(tarefa_.get(), &QThread::finished, this, &QObject::deleteLater);
    if (tarefa_->isFinished())
        deleteLater();
}

void ContagemLeitura::cancela() {
    {
        const QMutexLocker trava(&guarda_);
        cancelada_ = true;
    }
    // The engine looks at a cancellation only while it works on a request: one sent as the count
    // starts may come too early, so it is sent again until the thread has ended.
    while (tarefa_ && !tarefa_->wait(QDeadlineTimer(20))) {
        const QMutexLocker trava(&guarda_);
        if (anexo_ != 0) {
            ISC_STATUS_ARRAY status{};
            isc_db_handle anexo = anexo_;
            fb_cancel_operation(status, &anexo, fb_cancel_raise);
        }
    }
}
