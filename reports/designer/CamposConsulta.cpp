#include "reports/designer/CamposConsulta.h"

#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/NomesDistintos.h"
#include "core/ui/UiService.h"

namespace CamposConsulta {

QStringList nomes(Database& banco, const QString& sql) {
    QString texto = sql;
    texto.remove(QLatin1Char('\r'));
    const QString expandido =
        FuncDB::SubstituiParametros(texto.split(QLatin1Char('\n')), true).join(QLatin1Char('\n'));
    // A statement with no columns is no query; one with columns is only described, never run.
    const QList<CampoTabela> campos = ConsultaLeitura::descreve(banco, expandido);
    if (campos.isEmpty())
        throw AppError(ConsultaLeitura::naoConsulta);
    QStringList nomes;
    for (const CampoTabela& campo : campos)
        nomes << campo.nome.toUpper();
    // Named as the report's rows name them, so that a repeated name leads to its own column.
    return NomesDistintos::distintos(nomes);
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
