/*
 * Sets up the item list window: the grid's columns, the edit window it opens, the session value
 * that follows its current row, and how an item is deleted. The list reads its rows through query,
 * and newRowDefaults fills the edit window's editor before a new item is shown.
 */
#include "registries/FrmItens.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/DelegateValor.h"
#include "core/windows/EditWindow.h"

#include <QTableView>

TFrmItens::TFrmItens(QWidget* parent)
    : ListWindow(QStringLiteral("FrmItens"), QStringLiteral("Itens"), QStringLiteral("Itens"), parent) {
    setEditWindow(QStringLiteral("FrmCadItem"));
    // Each column is a caption, the field of the query it shows and its width; id and localizacao
    // are selected but not shown.
    setColumns({{QStringLiteral("Código"), QStringLiteral("codigo"), 60},
                {QStringLiteral("Descrição"), QStringLiteral("descricao"), 300},
                {QStringLiteral("Unidade/medida"), QStringLiteral("unidade"), 90},
                {QStringLiteral("Tipo"), QStringLiteral("tipo"), 160},
                {QStringLiteral("Grupo"), QStringLiteral("grupo"), 150},
                {QStringLiteral("Aplicação"), QStringLiteral("aplicacao"), 150},
                {QStringLiteral("Código de barras"), QStringLiteral("codigobarras"), 120},
                {QStringLiteral("Estoque max."), QStringLiteral("estoquemax"), 90},
                {QStringLiteral("Estoque min."), QStringLiteral("estoquemin"), 90}});
    // The id of the list's current row is tied to DM1::IDItem.
    setCurrentIdTarget(DM1::IDItem);
    // The stock limits are decimals: shown with ",".
    grid()->setItemDelegate(new DelegateValor(grid()));
    // Deletion asks for the password, then asks the question ending with the item's descricao,
    // with No as the default answer; the item is removed through its status, so a deleted item
    // stays in itens with a status other than 1, as the code query below assumes.
    Deletion deletion;
    deletion.question = QStringLiteral("Confirma a exclusão do item ");
    deletion.nameField = QStringLiteral("descricao");
    deletion.yesIsDefault = false;
    deletion.steps = Deletion::Steps::PasswordThenQuestion;
    deletion.removal = Deletion::Removal::Status;
    // For an item "Parafuso" the audit row reads Excluiu item "Parafuso".
    deletion.auditText = [](const QString& descricao) {
        return QStringLiteral("Excluiu item \"") + descricao + QLatin1Char('"');
    };
    deletion.auditBefore = false;
    setDeletion(deletion);
}

// The two empty members leave the Query's other parts at their defaults.
ListWindow::Query TFrmItens::query() const {
    // No order of its own: the first screen comes as soon as the database gives it.
    return {QStringLiteral("select id, codigo, codigobarras, descricao, tipo, grupo, unidade, localizacao, "
                           "aplicacao, estoquemax, estoquemin from citens"),
            {},
            {}};
}

void TFrmItens::newRowDefaults() {
    // The editor of FrmCadItem, the edit window set in the constructor.
    RecordEditor& item = editWindow().editor();
    // The highest code among the active items plus one: a deleted item's code above it is given again.
    item.setValue(QStringLiteral("codigo"),
                  Database::principal()
                      .scalar(QStringLiteral("select coalesce(max(codigo), 0) + 1 from itens where status = 1"))
                      .toLongLong());
    // 0 unless a window has called setTipoNovo first.
    item.setValue(QStringLiteral("idtipo"), tipoNovo_);
    item.setValue(QStringLiteral("estoquemin"), 0);
    item.setValue(QStringLiteral("estoquemax"), 0);
    // Status 1 marks the item active, which this code query and the item pick list both filter on.
    item.setValue(QStringLiteral("status"), 1);
}
