/*
 * A sort and filter proxy that sits between a ListModel and its grid. filtra turns the typed text
 * into a Criterio (integer, decimal, date, or a list of parts to find), reads every pending row
 * with leTudo, stores it in criterio_ and invalidates the proxy. filterAcceptsRow then tests each
 * source row's EditRole value in that column through aceita. Sorting compares EditRole values in
 * lessThan. data builds DisplayRole text from the EditRole value, in money form for the columns in
 * moeda_.
 */
#include "core/data/FiltroLista.h"

#include "core/base/Funcoes.h"
#include "core/data/CampoLista.h"
#include "core/data/ListModel.h"

#include <QCollator>
#include <QSqlRecord>

namespace {

// The forms Funcoes::ValidaData accepts.
QDateTime dataDoTexto(const QString& texto) {
    // The formats are tried in order and the first valid one wins: a text with hours and minutes
    // fails the first form and matches the second. An invalid QDateTime comes back when none fits,
    // and criterio then falls back to a text search.
    const QString limpo = texto.trimmed();
    for (const QString& formato :
         {QStringLiteral("d/M/yyyy"), QStringLiteral("d/M/yyyy h:m"), QStringLiteral("d/M/yyyy h:m:s")}) {
        const QDateTime data = QDateTime::fromString(limpo, formato);
        if (data.isValid())
            return data;
    }
    return {};
}

// aceita uses this to compare integer cells exactly as qlonglong, rather than through double.
bool inteiro(const QVariant& valor) {
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

FiltroLista::FiltroLista(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorted by the values themselves: dates and numbers in their order, not in their text's.
    setSortRole(Qt::EditRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void FiltroLista::setLista(ListModel* lista) {
    // The criterion and the money columns hold column numbers of the previous list, so they are
    // cleared with it. sort(-1) shows the rows in the query's own order.
    criterio_.reset();
    moeda_.clear();
    lista_ = lista;
    setSourceModel(lista);
    sort(-1);
}

QSqlField FiltroLista::campo(int coluna) const {
    // lista_ is a QPointer, so a destroyed list reads as none here.
    return lista_ ? lista_->field(coluna) : QSqlField();
}

void FiltroLista::leTudo() {
    if (!lista_)
        return;
    // Fetches batch after batch until the list has none left, so that a filter or sort sees every
    // row and not just the loaded ones.
    while (lista_->canFetchMore())
        lista_->fetchMore();
}

std::optional<FiltroLista::Criterio> FiltroLista::criterio(int coluna, const QString& texto) const {
    Criterio c;
    c.coluna = coluna;
    c.campo = campo(coluna);
    // A comma becomes a period, so "1,5" reads as 1.5. The text is tried first as a whole number
    // and then as a double. Letters fail both and give nullopt. exato is set on its own and is
    // used only when a cell holds a Decimal.
    if (CampoLista::numerico(c.campo)) {
        QString numero = texto.trimmed();
        numero.replace(QLatin1Char(','), QLatin1Char('.'));
        c.exato = Decimal::fromText(numero);
        bool ok = false;
        c.inteiro = numero.toLongLong(&ok);
        c.tipo = Criterio::Tipo::Inteiro;
        if (!ok) {
            c.decimal = numero.toDouble(&ok);
            c.tipo = Criterio::Tipo::Decimal;
        }
        if (!ok)
            return std::nullopt;
        return c;
    }
    // A date is used only when ValidaData accepts the text and one of the forms parses it.
    // Otherwise the text search below is used.
    if (CampoLista::data(c.campo) && Funcoes::ValidaData(texto)) {
        c.tipo = Criterio::Tipo::Data;
        c.data = dataDoTexto(texto);
        if (c.data.isValid())
            return c;
    }
    c.tipo = Criterio::Tipo::Contem;
    // Splitting on "*" with empty parts skipped: "a**b" gives ["a","b"], and an empty text gives
    // no parts, which contem accepts for every row.
    c.partes = texto.split(QLatin1Char('*'), Qt::SkipEmptyParts);
    return c;
}

bool FiltroLista::filtra(int coluna, const QString& texto) {
    // Bad input is rejected before any state changes, so a failed call keeps the current filter.
    if (!lista_ || coluna < 0 || coluna >= lista_->columnCount())
        return false;
    std::optional<Criterio> novo = criterio(coluna, texto);
    if (!novo)
        return false;
    leTudo();
    criterio_ = std::move(novo);
    refiltra();
    return true;
}

void FiltroLista::semFiltro() {
    // With no filter there is nothing to undo, and the relayout is skipped.
    if (!criterio_)
        return;
    criterio_.reset();
    refiltra();
}

void FiltroLista::refiltra() {
    // One new layout rather than the removal of each run of rows the filter hides: with many rows the
    // grid's header pays for every removal.
    invalidate();
}

void FiltroLista::ordena(int coluna) {
    // Only a real column needs every row read. -1 just takes the sort away.
    if (coluna >= 0)
        leTudo();
    sort(coluna, Qt::AscendingOrder);
}

void FiltroLista::setMoeda(int coluna, bool moeda) {
    if (moeda)
        moeda_.insert(coluna);
    else
        moeda_.remove(coluna);
}

QString FiltroLista::texto(int linha, int coluna) const {
    return CampoLista::textoValor(campo(coluna), index(linha, coluna).data(Qt::EditRole));
}

bool FiltroLista::contem(const QString& texto, const QStringList& partes) {
    // Each part must appear after the end of the one before, case ignored. For "Rua Azul",
    // ["ru","zu"] finds "ru" at 0, then "zu" at 5, so the result is true. ["zu","ru"] finds "zu"
    // at 5, searches from 7 and fails.
    qsizetype desde = 0;
    for (const QString& parte : partes) {
        desde = texto.indexOf(parte, desde, Qt::CaseInsensitive);
        if (desde < 0)
            return false;
        desde += parte.size();
    }
    return true;
}

bool FiltroLista::aceita(const Criterio& criterio, const QVariant& valor) {
    // Empty cells never match a number or a date. A Decimal cell is compared exactly, and when the
    // typed text was no valid Decimal it matches nothing.
    if (criterio.tipo != Criterio::Tipo::Contem && valor.isNull())
        return false;
    if (criterio.tipo != Criterio::Tipo::Contem && Decimal::holds(valor))
        return criterio.exato && valor.value<Decimal>() == *criterio.exato;
    switch (criterio.tipo) {
    case Criterio::Tipo::Inteiro:
        if (inteiro(valor))
            return valor.toLongLong() == criterio.inteiro;
        // A whole number typed against a non-integer cell matches within 1e-9.
        return qAbs(valor.toDouble() - double(criterio.inteiro)) < 1e-9;
    case Criterio::Tipo::Decimal:
        // The tolerance is relative: for 1000.5 it is about 1.0005e-6.
        return qAbs(valor.toDouble() - criterio.decimal) < 1e-9 * qMax(1.0, qAbs(criterio.decimal));
    case Criterio::Tipo::Data:
        if (valor.typeId() == QMetaType::QDate)
            return QDateTime(valor.toDate(), QTime(0, 0)) == criterio.data;
        return valor.toDateTime() == criterio.data;
    case Criterio::Tipo::Contem:
        return contem(CampoLista::textoValor(criterio.campo, valor), criterio.partes);
    }
    return false;
}

bool FiltroLista::lessThan(const QModelIndex& esquerda, const QModelIndex& direita) const {
    const QVariant a = esquerda.data(sortRole());
    const QVariant b = direita.data(sortRole());
    // Two exact numbers are compared as Decimal. A null one goes before a filled one, and two
    // nulls are equal.
    if (Decimal::holds(a) && Decimal::holds(b)) {
        // Empty cells first, as the other kinds of column sort them.
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        return a.value<Decimal>() < b.value<Decimal>();
    }
    // Anything other than two strings is left to the base class.
    if (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString)
        return QSortFilterProxyModel::lessThan(esquerda, direita);
    // Built once and shared by every comparison: Brazilian Portuguese collation, case ignored.
    static const QCollator portugues = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return portugues.compare(a.toString(), b.toString()) < 0;
}

bool FiltroLista::filterAcceptsRow(int linhaOrigem, const QModelIndex& paiOrigem) const {
    if (!criterio_)
        return true;
    // Only the criterion's column of the source row is tested.
    const QModelIndex celula = sourceModel()->index(linhaOrigem, criterio_->coluna, paiOrigem);
    return aceita(*criterio_, celula.data(Qt::EditRole));
}

QVariant FiltroLista::data(const QModelIndex& index, int role) const {
    if (!lista_ || !index.isValid())
        return QSortFilterProxyModel::data(index, role);
    if (role == Qt::DisplayRole) {
        const QVariant valor = QSortFilterProxyModel::data(index, Qt::EditRole);
        // The money form is used only for non-null values, so an empty cell stays blank.
        if (moeda_.contains(index.column()) && !valor.isNull())
            return CampoLista::moeda(valor);
        return CampoLista::textoValor(campo(index.column()), valor);
    }
    // Number columns align right whatever their display text.
    if (role == Qt::TextAlignmentRole && CampoLista::numerico(campo(index.column())))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return QSortFilterProxyModel::data(index, role);
}

int FiltroLista::localiza(QAbstractItemModel& modelo, int coluna, const QSqlField& campo,
                          const QString& texto) {
    for (int linha = 0;; ++linha) {
        // Rows are fetched only when the next one is not loaded yet, so the search stops at the
        // first match without reading the rest. -1 comes once the rows end and nothing more can be
        // fetched.
        while (linha >= modelo.rowCount() && modelo.canFetchMore({}))
            modelo.fetchMore({});
        if (linha >= modelo.rowCount())
            return -1;
        const QVariant valor = modelo.index(linha, coluna).data(Qt::EditRole);
        if (CampoLista::textoValor(campo, valor).startsWith(texto, Qt::CaseInsensitive))
            return linha;
    }
}
