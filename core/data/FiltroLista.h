#pragma once

#include "core/base/Decimal.h"
#include "core/data/ListModel.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSqlField>
#include <QStringList>
#include <optional>

// Between a list query and its grid: shows the values as the user reads them, and filters and sorts on
// the client, so that what the user types never becomes part of a statement. Rows arrive lazily; a
// filter or a sort first reads them all.
class FiltroLista : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FiltroLista(QObject* parent = nullptr);

    // The list shown (null: none).
    void setLista(ListModel* lista);
    ListModel* lista() const { return lista_; }
    QSqlField campo(int coluna) const;

    // The pick list's filter on one column: a number column shows the rows equal to the number typed,
    // a date column the rows of the date typed when it is a valid date, any other the rows whose text
    // contains the text typed ("*" standing for any run of characters), case ignored. A text that does
    // not fit the column (letters for a number) leaves the filter as it was and gives false.
    bool filtra(int coluna, const QString& texto);
    void semFiltro();
    bool filtrando() const { return criterio_.has_value(); }

    // Ascending by the column; -1 takes the sort away.
    void ordena(int coluna);
    // Shows the column's numbers in the money form.
    void setMoeda(int coluna, bool moeda);
    void leTudo();

    // The value of a cell as text (the list's own form, never money).
    QString texto(int linha, int coluna) const;

    // The first row of modelo, in its order, whose value in the column begins with texto, case
    // ignored; rows are read further as needed. -1 when none.
    static int localiza(QAbstractItemModel& modelo, int coluna, const QSqlField& campo, const QString& texto);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int linhaOrigem, const QModelIndex& paiOrigem) const override;
    // Exact numbers in their order (the base class would compare their text); texts in Portuguese order
    // ("São João" before "São José"), case ignored; other values by value.
    bool lessThan(const QModelIndex& esquerda, const QModelIndex& direita) const override;

private:
    struct Criterio {
        enum class Tipo { Inteiro, Decimal, Data, Contem } tipo = Tipo::Contem;
        int coluna = 0;
        QSqlField campo;
        qlonglong inteiro = 0;
        double decimal = 0;
        std::optional<Decimal> exato;
        QDateTime data;
        QStringList partes;
    };

    void refiltra();
    std::optional<Criterio> criterio(int coluna, const QString& texto) const;
    static bool aceita(const Criterio& criterio, const QVariant& valor);
    static bool contem(const QString& texto, const QStringList& partes);

    QPointer<ListModel> lista_;
    std::optional<Criterio> criterio_;
    QSet<int> moeda_;
};
