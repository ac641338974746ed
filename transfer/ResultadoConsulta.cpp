/*
 * Copies a query's result into an ArquivoTabela. Before any row is read, it takes field names and
 * lengths from the record and maps each type through tipoDe. Each row is then added as the
 * driver's values, in column order. An error found after the last row is raised through Database.
 */
#include "transfer/ResultadoConsulta.h"

#include "core/data/Database.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

CampoTabela::Tipo tipoDe(const QMetaType& tipo) {
    using Tipo = CampoTabela::Tipo;
    switch (tipo.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return Tipo::Inteiro16;
    case QMetaType::Int:
    case QMetaType::UInt:
        return Tipo::Inteiro32;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Tipo::Inteiro64;
    case QMetaType::Double:
    case QMetaType::Float:
        return Tipo::Real;
    case QMetaType::QDate:
        return Tipo::Data;
    case QMetaType::QTime:
        return Tipo::Hora;
    case QMetaType::QDateTime:
        return Tipo::DataHora;
    case QMetaType::Bool:
        return Tipo::Booleano;
    case QMetaType::QByteArray:
        return Tipo::Blob;
    default:
        return Tipo::Texto;
    }
}

} // namespace

namespace ResultadoConsulta {

ArquivoTabela le(QSqlQuery& consulta) {
    const QSqlRecord registro = consulta.record();
    QList<CampoTabela> campos;
    for (int i = 0; i < registro.count(); ++i) {
        CampoTabela campo;
        campo.nome = registro.fieldName(i);
        campo.tipo = tipoDe(registro.field(i).metaType());
        // A length the driver does not know (negative) becomes 0, which the size check of
        // PacoteTabela treats as unlimited.
        campo.tamanho = qMax(0, registro.field(i).length());
        campos << campo;
    }
    ArquivoTabela tabela(campos);
    while (consulta.next()) {
        QVariantList linha;
        linha.reserve(registro.count());
        for (int i = 0; i < registro.count(); ++i)
            linha << consulta.value(i);
        tabela.adiciona(std::move(linha));
    }
    // next() returns false both at the end and on failure; only lastError tells them apart.
    if (consulta.lastError().isValid())
        Database::raise(consulta.lastError());
    return tabela;
}

} // namespace ResultadoConsulta
