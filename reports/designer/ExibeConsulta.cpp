#include "reports/designer/ExibeConsulta.h"

#include "core/base/AppError.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/ConsultaLeitura.h"
#include "core/ui/UiService.h"
#include "transfer/BaseTemporaria.h"

namespace ExibeConsulta {

void exibe(Database& db, const QString& sql) {
    ArquivoTabela tabela;
    try {
        ConsultaLeitura consulta(db, sql, ConsultaLeitura::Comandos::SoConsultas);
        tabela = ArquivoTabela(consulta.campos());
        while (consulta.proxima())
            tabela.adiciona(consulta.linha());
    } catch (const AppError& erro) {
        UiService::instance().atencao(QStringLiteral("Consulta inválida!\r\n\r\n") + erro.message());
        return;
    }
    // The rows stay readable after the read-only transaction ended.
    BaseTemporaria::exibe(tabela);
}

} // namespace ExibeConsulta
