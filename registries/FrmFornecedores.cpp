/*
 * Lists the suppliers, or another registry described by a PerfilFornecedor, from the profile's
 * view with no institution filter. The profile supplies the window names, the type column, the
 * table used for codes and the refusal text for new rows. New rows get the next code over the
 * whole table and today's date.
 */
#include "registries/FrmFornecedores.h"

#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/windows/EditWindow.h"

#include <QDate>

TFrmFornecedores::TFrmFornecedores(QWidget* parent)
    : TFrmFornecedores(PerfilFornecedor::fornecedores(), parent) {
}

// The profile is copied into perfil_, since query() and newRowDefaults() read it after
// construction.
TFrmFornecedores::TFrmFornecedores(const PerfilFornecedor& perfil, QWidget* parent)
    : ListWindow(perfil.lista, perfil.tituloLista, perfil.relatorios, parent), perfil_(perfil) {
    setEditWindow(perfil.janela);
    setColumns({{QStringLiteral("Razão social"), QStringLiteral("razao"), 250},
                {QStringLiteral("Nome fantasia"), QStringLiteral("nome"), 200},
                {QStringLiteral("Tipo de fornecedor"), perfil.campoTipo, 150},
                {QStringLiteral("Cidade"), QStringLiteral("cidade"), 150},
                {QStringLiteral("CPF/CNPJ"), QStringLiteral("cnpj"), 130},
                {QStringLiteral("Telefone"), QStringLiteral("telefone"), 110}});
    // Only a profile that provides a place for the current id gets one.
    if (perfil.idAtual != nullptr)
        setCurrentIdTarget(*perfil.idAtual);
    setRefusal(Acesso::SemAcessoNivel);
    // The ToolButton1 refusal text comes from the profile, so each registry words it its own way.
    setRefusal(QStringLiteral("ToolButton1"), perfil.recusaNovo);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do ") + perfil.entidade + QLatin1Char(' ');
    deletion.nameField = QStringLiteral("nome");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionThenPassword;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [entidade = perfil.entidade](const QString& nome) {
        return QStringLiteral("Excluiu ") + entidade + QStringLiteral(" \"") + nome + QLatin1Char('"');
    };
    deletion.auditBefore = true;
    deletion.accessFirst = true;
    setDeletion(deletion);
    // A title click lists the rows by that column alone; nothing is remembered.
    setTitleSortAlone(true);
}

ListWindow::Query TFrmFornecedores::query() const {
    // Names of code only (the profile's view and column) reach the statement's text.
    return {QStringLiteral("select id, nome, cnpj, telefone, cidade, ") + perfil_.campoTipo +
                QStringLiteral(", razao, uf, cidaderesponsavel, ufresponsavel from ") + perfil_.visao,
            {},
            QStringLiteral("razao")};
}

void TFrmFornecedores::newRowDefaults() {
    RecordEditor& novo = editWindow().editor();
    // Deleted rows keep their codes: the next one is above them all.
    novo.setValue(QStringLiteral("codigo"),
                  Database::principal()
                      .scalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from ") + perfil_.tabela)
                      .toLongLong());
    // The registration date is the local date on this machine.
    novo.setValue(QStringLiteral("datacadastro"), QDate::currentDate());
}
