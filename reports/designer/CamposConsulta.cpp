#include "reports/designer/CamposConsulta.h"

#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/data/Database.h"
#include "core/data/StatusFirebird.h"
#include "core/ui/UiService.h"

#include <QSqlQuery>
#include <QSqlResult>

#include <ibase.h>
#include <vector>

namespace {

// The columns of the statement as the database described it when preparing it: the driver keeps them
// only once the statement has run.
QStringList colunas(const QSqlQuery& preparada) {
    const QVariant handle = preparada.result() ? preparada.result()->handle() : QVariant();
    if (handle.typeId() != QMetaType::UInt)
        throw AppError(QStringLiteral("A consulta não pôde ser descrita."));
    isc_stmt_handle comando = handle.toUInt();
    for (short espaco = 32;;) {
        std::vector<char> memoria(XSQLDA_LENGTH(espaco));
        auto* descricao = reinterpret_cast<XSQLDA*>(memoria.data());
        descricao->version = SQLDA_VERSION1;
        descricao->sqln = espaco;
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_describe(status, &comando, SQLDA_VERSION1, descricao))
            throw AppError(StatusFirebird::texto(status));
        if (descricao->sqld > descricao->sqln) {
            espaco = descricao->sqld;
            continue;
        }
        QStringList nomes;
        for (short i = 0; i < descricao->sqld; ++i)
            nomes << QString::fromUtf8(descricao->sqlvar[i].aliasname, descricao->sqlvar[i].aliasname_length);
        return nomes;
    }
}

} // namespace

namespace CamposConsulta {

QStringList nomes(Database& banco, const QString& sql) {
    QString texto = sql;
    texto.remove(QLatin1Char('\r'));
    const QString expandido =
        FuncDB::SubstituiParametros(texto.split(QLatin1Char('\n')), true).join(QLatin1Char('\n'));
    QSqlQuery consulta = banco.prepare(expandido);
    if (!consulta.isSelect())
        throw AppError(QStringLiteral("Apenas consultas (SELECT) podem ser abertas."));
    QStringList nomes = colunas(consulta);
    for (QString& nome : nomes)
        nome = nome.toUpper();
    return nomes;
}

QStringList nomesOuAviso(Database& banco, const QString& sql) {
    try {
        return nomes(banco, sql);
    } catch (const AppError& erro) {
        UiService::instance().mensagem(QStringLiteral("Atenção"),
                                       QStringLiteral("Consulta inválida!\r\n\r\n") + erro.message(),
                                       UiService::Icone::Atencao);
        return {};
    }
}

} // namespace CamposConsulta
