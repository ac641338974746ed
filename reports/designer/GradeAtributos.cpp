/*
 * Lists one report's rows of one type in a grid that sits on a filter over a list model. abre
 * loads the rows and places the cursor. idAtual maps the cursor through the filter back to the
 * model to read the row's id. atualiza reloads the report given to the last abre.
 */
#include "reports/designer/GradeAtributos.h"

#include "core/data/Database.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/ui/DialogoPadrao.h"

#include <QTableView>

GradeAtributos::GradeAtributos(const QString& nome, int tipo, QList<ListWindow::Column> colunas, QWidget* pai)
    : QObject(pai), tipo_(tipo), colunas_(std::move(colunas)), modelo_(new ListModel(this)),
      filtro_(new FiltroLista(this)) {
    filtro_->setLista(modelo_);
    grade_ = DialogoPadrao::grade(pai, *filtro_);
    grade_->setObjectName(nome);
}

void GradeAtributos::abre(qint64 idRelatorio, qint64 id) {
    idRelatorio_ = idRelatorio;
    modelo_->open(
        Database::principal(),
        QStringLiteral("select id, ordem, valor from relatributorelatorio where idrelatorio = ? and "
                       "idtipo = ? order by ordem, id"),
        {idRelatorio, tipo_});
    ListWindow::layColumns(*grade_, *modelo_, colunas_);
    // An id of 0, or one not found, falls back to the first row; with no rows nothing is selected.
    const int linha = id > 0 ? modelo_->locate(QStringLiteral("id"), id) : -1;
    if (linha >= 0)
        grade_->selectRow(linha);
    else if (modelo_->hasRows())
        grade_->selectRow(0);
}

void GradeAtributos::atualiza(qint64 id) {
    abre(idRelatorio_, id);
}

qint64 GradeAtributos::idAtual() const {
    const QModelIndex atual = grade_->currentIndex();
    if (!atual.isValid())
        return 0;
    return modelo_->value(filtro_->mapToSource(atual).row(), QStringLiteral("id")).toLongLong();
}
