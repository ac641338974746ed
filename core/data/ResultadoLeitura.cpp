/*
 * Serves the rows of a read-only query to a QSqlQuery without a known size. The record is built
 * once from the query's columns. fetch pulls rows forward through le() only as far as the asked
 * index. Every row read stays in linhas_, so fetching an earlier row never touches the query
 * again. A read error ends the rows and is kept as the last error.
 */
#include "core/data/ResultadoLeitura.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/data/ConsultaLeitura.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>

namespace {

// Every whole-number kind reports as qint64, and any kind not listed reports as text.
QMetaType tipoDe(const CampoTabela& campo) {
    using Tipo = CampoTabela::Tipo;
    switch (campo.tipo) {
    case Tipo::Inteiro16:
    case Tipo::Inteiro32:
    case Tipo::Inteiro64:
        return QMetaType::fromType<qint64>();
    case Tipo::Real:
        return QMetaType::fromType<double>();
    case Tipo::Decimal:
        return QMetaType::fromType<Decimal>();
    case Tipo::Data:
        return QMetaType::fromType<QDate>();
    case Tipo::Hora:
        return QMetaType::fromType<QTime>();
    case Tipo::DataHora:
        return QMetaType::fromType<QDateTime>();
    case Tipo::Booleano:
        return QMetaType::fromType<bool>();
    case Tipo::Blob:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

} // namespace

ResultadoLeitura::ResultadoLeitura(const QSqlDriver* driver, std::unique_ptr<ConsultaLeitura> consulta)
    : QSqlResult(driver), consulta_(std::move(consulta)) {
    for (const CampoTabela& campo : consulta_->campos()) {
        QSqlField field(campo.nome, tipoDe(campo));
        // Only Decimal fields carry precision: their decimal places.
        if (campo.tipo == CampoTabela::Tipo::Decimal)
            field.setPrecision(campo.decimais);
        registro_.append(field);
    }
    setSelect(true);
    // Not forward-only, so the grid may fetch rows it has already passed.
    setForwardOnly(false);
    setActive(true);
    setAt(QSql::BeforeFirstRow);
}

ResultadoLeitura::~ResultadoLeitura() = default;

bool ResultadoLeitura::le() {
    if (fim_)
        return false;
    try {
        if (consulta_->proxima()) {
            linhas_.append(consulta_->linha());
            return true;
        }
    } catch (const AppError& erro) {
        // A row the database cannot give ends the rows; the error stays on the result.
        setLastError(QSqlError(erro.message(), {}, QSqlError::StatementError));
    }
    fim_ = true;
    return false;
}

bool ResultadoLeitura::fetch(int linha) {
    if (linha < 0)
        return false;
    // Asking for row 5 with 2 rows held reads up to 4 more, and stops early if the query ends.
    while (linha >= linhas_.size() && le()) {
    }
    if (linha >= linhas_.size()) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    setAt(linha);
    return true;
}

bool ResultadoLeitura::fetchLast() {
    while (le()) {
    }
    // Reads every remaining row first; with no rows it gives false.
    return linhas_.isEmpty() ? false : fetch(int(linhas_.size()) - 1);
}

QVariant ResultadoLeitura::data(int coluna) {
    return at() >= 0 && at() < linhas_.size() ? linhas_.at(at()).value(coluna) : QVariant();
}

bool ResultadoLeitura::isNull(int coluna) {
    return data(coluna).isNull();
}

bool ResultadoLeitura::reset(const QString&) {
    return false;
}
