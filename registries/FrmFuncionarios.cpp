/*
 * Lists the employees of the current institution from cfuncionarios. A protected constructor lets
 * another list reuse it under its own caption. New rows take the current institution and the code
 * that TFrmCadFuncionario::proximoCodigo returns for it.
 */
#include "registries/FrmFuncionarios.h"

#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "registries/FrmCadFuncionario.h"

TFrmFuncionarios::TFrmFuncionarios(QWidget* parent)
    : TFrmFuncionarios(QStringLiteral("Funcionários"), parent) {
}

TFrmFuncionarios::TFrmFuncionarios(const QString& caption, QWidget* parent)
    : ListWindow(QStringLiteral("FrmFuncionarios"), caption, QStringLiteral("Funcionarios"), parent) {
    setEditWindow(QStringLiteral("FrmCadFuncionario"));
    setColumns({{QStringLiteral("Código"), QStringLiteral("ccodigo"), 60},
                {QStringLiteral("Nome"), QStringLiteral("nome"), 250},
                {QStringLiteral("Departamento"), QStringLiteral("departamento"), 180},
                {QStringLiteral("Cargo"), QStringLiteral("cargo"), 150},
                {QStringLiteral("CPF"), QStringLiteral("cpf"), 110},
                {QStringLiteral("Telefone"), QStringLiteral("telefone"), 110}});
    // The sort choice is remembered under OrdemFuncionarios, starting from codigo. query() gives
    // no sort of its own.
    setRememberedSort(QStringLiteral("OrdemFuncionarios"), QStringLiteral("codigo"));
    setCurrentIdTarget(DM1::IDFuncionario);
    setInstitutionBound(
        QStringLiteral("É necessário definir uma instituição ativa antes de fazer novos cadastros!"));
    Deletion deletion;
    deletion.question = QStringLiteral("ATENÇÃO: confirma a exclusão do funcionário ");
    deletion.nameField = QStringLiteral("nome");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionThenPassword;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [](const QString& nome) {
        return QStringLiteral("Excluiu funcionário [") + nome + QLatin1Char(']');
    };
    deletion.auditBefore = true;
    setDeletion(deletion);
}

ListWindow::Query TFrmFuncionarios::query() const {
    // Only employees of the institution current when the query is built are listed.
    return {QStringLiteral("select id, nome, departamento, cargo, cpf, telefone, ccodigo from cfuncionarios "
                           "where idinstituicao = ?"),
            {DM1::IDInstituicao},
            QString()};
}

void TFrmFuncionarios::newRowDefaults() {
    RecordEditor& editor = editWindow().editor();
    editor.setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
    // The code is asked for the same institution id the row was just tied to.
    editor.setValue(QStringLiteral("codigo"), TFrmCadFuncionario::proximoCodigo(DM1::IDInstituicao));
}
