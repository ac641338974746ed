#include "reports/designer/ExibeConsulta.h"

#include "core/base/AppError.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/ResultadoLeitura.h"
#include "core/dialogs/FrmExibeDados.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace ExibeConsulta {

namespace {

// The query's number of rows, counted by the database; -1 when it cannot count it so.
int conta(Database& db, const QString& sql) {
    try {
        ConsultaLeitura contagem(db, QStringLiteral("select count(*) from (") + sql + QStringLiteral("\n)"),
                                 ConsultaLeitura::Comandos::SoConsultas);
        return contagem.proxima() ? contagem.valor(0).toInt() : -1;
    } catch (const AppError&) {
        return -1;
    }
}

} // namespace

void exibe(Database& db, const QString& sql) {
    std::unique_ptr<ConsultaLeitura> consulta;
    try {
        consulta = std::make_unique<ConsultaLeitura>(db, sql, ConsultaLeitura::Comandos::SoConsultas);
    } catch (const AppError& erro) {
        UiService::instance().atencao(QStringLiteral("Consulta inválida!\r\n\r\n") + erro.message());
        return;
    }
    // The rows come as the grid scrolls, each read once.
    ListModel dados;
    dados.setQuery(QSqlQuery(new ResultadoLeitura(db.handle().driver(), std::move(consulta))));
    int registros = conta(db, sql);
    if (registros < 0) {
        while (dados.canFetchMore())
            dados.fetchMore();
        registros = dados.rowCount();
    }
    auto& janela = WindowRegistry::instance().get<TFrmExibeDados>(QStringLiteral("FrmExibeDados"));
    janela.setDataSet(&dados, registros);
    UiService::instance().executaModal(janela);
    janela.setDataSet(nullptr);
}

} // namespace ExibeConsulta
