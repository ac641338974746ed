#pragma once

#include "core/data/ListModel.h"

#include <QDialog>
#include <QPointer>

class FiltroLista;
class QLabel;
class QPushButton;
class QTableView;

// Shows the rows of an open query (the query tests of the report, import and export editors): the
// caller sets the data set, shows the window modally and sets the data set to none afterwards (the
// window also lets go of it when it closes).
class TFrmExibeDados : public QDialog {
    Q_OBJECT

public:
    explicit TFrmExibeDados(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    FiltroLista* DataSource1;
    QLabel* Label1;       // the row count
    QPushButton* Button1; // Fechar

    // DataSource1's data set: the open query shown, or null. registros: its number of rows when the
    // caller knows it (rows read as the grid scrolls); otherwise the window counts them.
    void setDataSet(ListModel* consulta, int registros = -1);
    ListModel* dataSet() const { return consulta_; }

public Q_SLOTS:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ordena(int coluna);

    QPointer<ListModel> consulta_;
    int registros_ = -1;
};
