/*
 * Checks a driver's licence before an employee is saved, on top of the checks of
 * TFrmCadFuncionario.
 */
#include "fleet/FrmCadFuncionarioTavon.h"

#include "core/base/Funcoes.h"
#include "core/data/RecordEditor.h"
#include "core/ui/UiService.h"

#include <QLineEdit>
#include <QTabWidget>

TFrmCadFuncionarioTavon::TFrmCadFuncionarioTavon(QWidget* parent)
    : TFrmCadFuncionario(QStringLiteral("Cadastro de condutores (funcionários)"), parent) {
}

bool TFrmCadFuncionarioTavon::validaCondutor() {
    // A cnh value that is not blank needs both a category and a validity date.
    if (!trimmed(QStringLiteral("cnh")).isEmpty()) {
        if (trimmed(QStringLiteral("categoriacnh")).isEmpty())
            return falha(QStringLiteral("Informe a categoria da CNH!"), DBEdit8);
        // The box as typed: a date the box does not hold whole is no validity.
        if (!Funcoes::ValidaData(DBEdit9->text()))
            return falha(QStringLiteral("Informe a validade da CNH!"), DBEdit9);
        return true;
    }
    // Without a number the user is asked, with Não as the default; only Sim lets the save go on.
    if (UiService::instance().confirmacao(
            QStringLiteral("ATENÇÃO: a informação de número de CNH é importante caso o funcionário seja um "
                           "\"motorista / condutor\"! Constinuar sem esta informação?"),
            UiService::Resposta::Nao) == UiService::Resposta::Sim)
        return true;
    // A refusal brings back the first page and puts the focus on DBEdit7.
    PageControl1->setCurrentIndex(0);
    DBEdit7->setFocus();
    return false;
}
