#include "core/data/CampoLista.h"

#include "core/base/DM1.h"
#include "core/base/ValueText.h"

namespace CampoLista {

bool numerico(const QSqlField& campo) {
    switch (campo.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool data(const QSqlField& campo) {
    const int tipo = campo.metaType().id();
    return tipo == QMetaType::QDate || tipo == QMetaType::QDateTime;
}

bool memo(const QSqlField& campo) {
    // The driver reports a blob's character set where other columns have their scale.
    return campo.metaType().id() == QMetaType::QByteArray && campo.precision() > 0;
}

bool texto(const QSqlField& campo) {
    return campo.metaType().id() == QMetaType::QString || memo(campo);
}

QString textoValor(const QSqlField& campo, const QVariant& valor) {
    if (valor.isNull())
        return {};
    if (memo(campo))
        return QString::fromUtf8(valor.toByteArray());
    const bool decimal = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float;
    // A double precision column has no scale: print as many places as the value needs.
    return ValueText::of(valor, decimal && campo.precision() > 0 ? campo.precision() : -1);
}

QString moeda(double valor) {
    const int casas = qMax(0, DM1::DecimaisMoeda);
    QString numero = QString::number(qAbs(valor), 'f', casas);
    const qsizetype ponto = numero.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? numero : numero.left(ponto);
    const QString fracao = ponto < 0 ? QString() : numero.mid(ponto + 1);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    QString texto = fracao.isEmpty() ? inteiro : inteiro + QLatin1Char(',') + fracao;
    if (valor < 0 && numero != QString::number(0.0, 'f', casas))
        texto.prepend(QLatin1Char('-'));
    return texto;
}

} // namespace CampoLista
