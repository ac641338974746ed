/*
 * Runs a user's query on the read-only attachment and shows its rows in the data window, read as
 * the grid scrolls. Any failure, at the start or on the first rows, shows as an invalid query and
 * opens no window.
 */
#include "reports/designer/ExibeConsulta.h"

#include "core/base/AppError.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/ContagemLeitura.h"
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

const QString invalida = QStringLiteral("Consulta inválida!\r\n\r\n");

} // namespace

void exibe(Database& db, const QString& sql) {
    std::unique_ptr<ConsultaLeitura> consulta;
    Database* leitura = nullptr;
    try {
        // Both getting the reading attachment and starting the query can throw AppError, and
        // either ends with the warning.
        leitura = &db.leitura();
        consulta = std::make_unique<ConsultaLeitura>(*leitura, sql, ConsultaLeitura::Comandos::SoConsultas);
    } catch (const AppError& erro) {
        UiService::instance().atencao(invalida + erro.message());
        return;
    }
    // The rows come as the grid scrolls, each read once; the first screen of them is read now.
    ListModel dados;
    dados.setQuery(QSqlQuery(new ResultadoLeitura(leitura->handle().driver(), std::move(consulta))));
    if (!dados.readError().isEmpty()) {
        UiService::instance().atencao(invalida + dados.readError());
        return;
    }
    auto& janela = WindowRegistry::instance().get<TFrmExibeDados>(QStringLiteral("FrmExibeDados"));
    const ConnectionSettings settings = leitura->settings();
    // The counter is made from copies of the settings and the text, not from this function's
    // locals.
    janela.setDataSet(&dados, [settings, sql] { return std::make_unique<ContagemLeitura>(settings, sql); });
    UiService::instance().executaModal(janela);
    // The window lets go of the model before `dados` goes out of scope.
    janela.setDataSet(nullptr);
}

} // namespace ExibeConsulta
