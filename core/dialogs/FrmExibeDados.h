#pragma once

#include "core/data/ListModel.h"

class ContagemLeitura;

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class FiltroLista;
class QLabel;
class QPushButton;
class QTableView;

// Shows the rows of an open query (the query tests of the report, import and export editors): the
// caller sets the data set, shows the window modally and sets the data set to none afterwards (the
// window also lets go of it when it closes). The first rows show at once and the count follows them. A row
// that the database cannot give, whenever it is read, shows "Consulta inválida!" with the reason and
// closes the window: the rows before it are not the query's result.
class TFrmExibeDados : public QDialog {
    Q_OBJECT

public:
    explicit TFrmExibeDados(QWidget* parent = nullptr);
    ~TFrmExibeDados() override;

    QTableView* DBGrid1;
    FiltroLista* DataSource1;
    QLabel* Label1;       // the row count
    QPushButton* Button1; // Fechar

    // Starts the count of the data set's rows (rows read as the grid scrolls) away from the window.
    using Contador = std::function<std::unique_ptr<ContagemLeitura>()>;
    // DataSource1's data set: the open query shown, or null. contador: starts the count of its rows
    // when the first ones are on screen; "Fechar" stops it. When it cannot count, the window says so and
    // shows the rows it has. Without one the window counts the rows itself.
    void setDataSet(ListModel* consulta, Contador contador = {});
    ListModel* dataSet() const { return consulta_; }

public Q_SLOTS:
    void done(int resultado) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ordena(int coluna);
    void conta();
    void contou(qint64 registros);
    // The rows counted in the window's own thread; -1 when they cannot be.
    qint64 contaAqui();
    void paraContagem();
    void falhou(const QString& mensagem);

    QPointer<ListModel> consulta_;
    Contador contador_;
    std::unique_ptr<ContagemLeitura> contando_;
    // The count runs once the first rows are painted: its attachment would take the processor from that
    // first screen. A grid that is not painted gets its count a moment after the window shows.
    QTimer contagem_;
    bool aguardaPintura_ = false;
    QMetaObject::Connection falha_;
};
