#include "registries/FrmFornecedores.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/windows/EditWindow.h"

#include <QDate>

TFrmFornecedores::TFrmFornecedores(QWidget* parent)
    : ListWindow(QStringLiteral("FrmFornecedores"), QStringLiteral("Fornecedores"),
                 QStringLiteral("Fornecedores"), parent) {
    setEditWindow(QStringLiteral("FrmCadFornecedor"));
    setColumns({{QStringLiteral("Razão social"), QStringLiteral("razao"), 250},
                {QStringLiteral("Nome fantasia"), QStringLiteral("nome"), 200},
                {QStringLiteral("Tipo de fornecedor"), QStringLiteral("tipofornecedor"), 150},
                {QStringLiteral("Cidade"), QStringLiteral("cidade"), 150},
                {QStringLiteral("CPF/CNPJ"), QStringLiteral("cnpj"), 130},
                {QStringLiteral("Telefone"), QStringLiteral("telefone"), 110}});
    setCurrentIdTarget(DM1::IDFornecedor);
    setRefusal(Acesso::SemAcessoNivel);
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do fornecedor ");
    deletion.nameField = QStringLiteral("nome");
    deletion.yesIsDefault = true;
    deletion.steps = Deletion::Steps::QuestionThenPassword;
    deletion.removal = Deletion::Removal::Status;
    deletion.auditText = [](const QString& nome) {
        return QStringLiteral("Excluiu fornecedor \"") + nome + QLatin1Char('"');
    };
    deletion.auditBefore = true;
    deletion.accessFirst = true;
    setDeletion(deletion);
    // A title click lists the suppliers by that column alone; nothing is remembered.
    setTitleSortAlone(true);
}

ListWindow::Query TFrmFornecedores::query() const {
    return {QStringLiteral("select id, nome, cnpj, telefone, cidade, tipofornecedor, razao, uf, "
                           "cidaderesponsavel, ufresponsavel from cfornecedores"),
            {},
            QStringLiteral("razao")};
}

void TFrmFornecedores::newRowDefaults() {
    RecordEditor& fornecedor = editWindow().editor();
    // Deleted suppliers keep their codes: the next one is above them all.
    fornecedor.setValue(QStringLiteral("codigo"),
                        Database::principal()
                            .scalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from fornecedores"))
                            .toLongLong());
    fornecedor.setValue(QStringLiteral("datacadastro"), QDate::currentDate());
}
