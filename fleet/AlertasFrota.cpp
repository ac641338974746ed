#include "fleet/AlertasFrota.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmOcorrencias.h"

#include <QStringList>
#include <utility>

namespace AlertasFrota {

namespace {

// Each select as the text before the institution's id and the text after it.
const std::pair<const char*, const char*> selects[] = {
    // Licence due within 30 days.
    {"SELECT 'A validade da CNH do condutor ' || nome || ' vence no próximo dia ' || "
     "FORMATDATETIME('dd/mm/yyyy',VALIDADECNH) AS DESCRICAO FROM FUNCIONARIOS WHERE STATUS=1 AND "
     "IDINSTITUICAO=",
     " AND VALIDADECNH>CURRENT_DATE AND VALIDADECNH<CURRENT_DATE+30 "},
    // Licence expired, today included.
    {"SELECT 'A validade da CNH do condutor ' || nome || ' esta vencida!' AS DESCRICAO FROM FUNCIONARIOS "
     "WHERE STATUS=1 AND IDINSTITUICAO=",
     " AND VALIDADECNH<=CURRENT_DATE "},
    // Schedule due by date within 30 days.
    {"SELECT 'Existe um agendamento de ' || TIPOHISTORICO || ' para o veículo ' || VEICULO || ' com "
     "vencimento no próximo dia ' || FORMATDATETIME('dd/mm/yyyy',DATA) AS DESCRICAO FROM CHISTORICO_VEICULO "
     "WHERE STATUS=2 AND IDINSTITUICAO=",
     " AND DATA>CURRENT_DATE AND DATA<CURRENT_DATE+30 "},
    // Schedule overdue by date.
    {"SELECT 'Existe um agendamento de ' || TIPOHISTORICO || ' para o veículo ' || VEICULO || ' vencido no "
     "dia ' || FORMATDATETIME('dd/mm/yyyy',DATA) AS DESCRICAO FROM CHISTORICO_VEICULO WHERE STATUS=2 AND "
     "IDINSTITUICAO=",
     " AND DATA<=CURRENT_DATE "},
    // Schedule near by marking: at most 100 above the vehicle's marking.
    {"SELECT 'Existe um agendamento de ' || TIPOHISTORICO || ' para o veículo ' || VEICULO || ' próximo do "
     "vencimento. Marcação atual do veículo: ' || TRIM(DMARCACAOVEICULO) || ', marcação agendada: ' || "
     "TRIM(DMARCACAO) AS DESCRICAO FROM CHISTORICO_VEICULO WHERE STATUS=2 AND IDINSTITUICAO=",
     " AND MARCACAO>=MARCACAOVEICULO AND MARCACAO<=MARCACAOVEICULO+100 AND MARCACAO>0 "},
    // Schedule overdue by marking.
    {"SELECT 'Existe um agendamento de ' || TIPOHISTORICO || ' para o veículo ' || VEICULO || ' já vencido! "
     "Marcação atual do veículo: ' || TRIM(DMARCACAOVEICULO) || ', marcação agendada: ' || TRIM(DMARCACAO) "
     "AS DESCRICAO FROM CHISTORICO_VEICULO WHERE STATUS=2 AND IDINSTITUICAO=",
     " AND MARCACAO<MARCACAOVEICULO AND MARCACAO>0 "},
};

} // namespace

QString SQL(int idInstituicao) {
    QStringList linhas;
    for (const auto& [cabeca, cauda] : selects) {
        if (!linhas.isEmpty())
            linhas << QStringLiteral("UNION ALL ");
        linhas << QString::fromUtf8(cabeca) + QString::number(idInstituicao) + QString::fromUtf8(cauda);
    }
    return linhas.join(QLatin1Char('\n'));
}

void aposLogin() {
    DM1::SQLTemp = SQL(DM1::IDInstituicao);
    bool haAlertas = false;
    try {
        haAlertas = DM->ZConnection1.exec(DM1::SQLTemp).next();
    } catch (const std::exception& erro) {
        // The error handler would only log it in this program: the user must know the alerts are missing.
        DM->RegistraErro(nullptr, erro);
        UiService::instance().erro(QStringLiteral("Não foi possível verificar as ocorrências: ") +
                                   QString::fromUtf8(erro.what()));
        return;
    }
    if (!haAlertas)
        return;
    auto& ocorrencias = WindowRegistry::instance().get<TFrmOcorrencias>(QStringLiteral("FrmOcorrencias"));
    ocorrencias.SQL = DM1::SQLTemp;
    UiService::instance().executaModal(ocorrencias);
}

} // namespace AlertasFrota
