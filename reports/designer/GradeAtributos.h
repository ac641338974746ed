#pragma once

#include "core/windows/ListWindow.h"

#include <QObject>

class FiltroLista;
class ListModel;
class QTableView;

// The grid of one tab of the query wizard: the report's rows of one type in their order, painted as
// the generic grids are (the cursor's row white on blue, a long text on one line cut with "...").
class GradeAtributos : public QObject {
    Q_OBJECT

public:
    GradeAtributos(const QString& nome, int tipo, QList<ListWindow::Column> colunas, QWidget* pai);

    // Lists the report's rows, the row with this id current (0: the first).
    void abre(qint64 idRelatorio, qint64 id = 0);
    void atualiza(qint64 id = 0);
    // The id of the cursor's row; 0 when there is none.
    qint64 idAtual() const;

    QTableView* grade() const { return grade_; }

private:
    int tipo_;
    QList<ListWindow::Column> colunas_;
    ListModel* modelo_;
    FiltroLista* filtro_;
    QTableView* grade_;
    qint64 idRelatorio_ = 0;
};
