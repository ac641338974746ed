/*
 * Writes rows into an XML data packet: a DATAPACKET root whose METADATA/FIELDS lists each
 * CampoTabela, then ROWDATA with one ROW element per adiciona call, carrying the values as
 * attributes named after the fields. The constructor checks the names, opens the file and writes
 * everything up to the opening of ROWDATA. adiciona may then be called for each row, and fecha
 * must come last: it ends the document and commits the file.
 */
#include "core/data/GravadorTabela.h"

#include "core/base/AppError.h"
#include "core/base/Decimal.h"
#include "core/base/TextoXml.h"
#include "core/base/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSet>

namespace {

// Only Memo and Blob get a SUBTYPE. The empty result tells the constructor to write none.
QString subtipo(CampoTabela::Tipo tipo) {
    if (tipo == CampoTabela::Tipo::Memo)
        return QStringLiteral("Text");
    if (tipo == CampoTabela::Tipo::Blob)
        return QStringLiteral("Binary");
    return {};
}

// Each field names an attribute of the rows: a name XML admits, and no two alike.
void confereNomes(const QList<CampoTabela>& campos) {
    // The names are checked before the file is opened, so a bad name throws without creating it.
    // The second occurrence of a name is the one that throws.
    QSet<QString> vistos;
    for (const CampoTabela& campo : campos) {
        if (!TextoXml::nomeValido(campo.nome))
            throw AppError(
                QStringLiteral("O campo \"") + campo.nome +
                QStringLiteral("\" não pode dar nome a um atributo XML: dê-lhe na consulta um nome só de "
                               "letras, algarismos e \"_\"."));
        if (vistos.contains(campo.nome))
            throw AppError(QStringLiteral("A consulta tem mais de um campo de nome \"") + campo.nome +
                           QStringLiteral("\": dê a cada um o seu nome."));
        vistos.insert(campo.nome);
    }
}

} // namespace

GravadorTabela::GravadorTabela(const QString& arquivo, QList<CampoTabela> campos)
    : arquivo_(arquivo), campos_(std::move(campos)) {
    confereNomes(campos_);
    if (!arquivo_.open(QIODevice::WriteOnly))
        throw AppError(arquivo_.errorString());
    xml_.setDevice(&arquivo_);
    // The second argument marks the document standalone.
    xml_.writeStartDocument(QStringLiteral("1.0"), true);
    xml_.writeStartElement(QStringLiteral("DATAPACKET"));
    xml_.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml_.writeStartElement(QStringLiteral("METADATA"));
    xml_.writeStartElement(QStringLiteral("FIELDS"));
    for (const CampoTabela& campo : campos_) {
        xml_.writeEmptyElement(QStringLiteral("FIELD"));
        xml_.writeAttribute(QStringLiteral("attrname"), campo.nome);
        xml_.writeAttribute(QStringLiteral("fieldtype"), campo.tipoArquivo());
        // DECIMALS goes only on Decimal fields, WIDTH only on Texto and Decimal fields with a
        // positive size, and required only on fields that are obligatory.
        if (!subtipo(campo.tipo).isEmpty())
            xml_.writeAttribute(QStringLiteral("SUBTYPE"), subtipo(campo.tipo));
        if (campo.tipo == CampoTabela::Tipo::Decimal)
            xml_.writeAttribute(QStringLiteral("DECIMALS"), QString::number(campo.decimais));
        if ((campo.tipo == CampoTabela::Tipo::Texto || campo.tipo == CampoTabela::Tipo::Decimal) &&
            campo.tamanho > 0)
            xml_.writeAttribute(QStringLiteral("WIDTH"), QString::number(campo.tamanho));
        if (campo.obrigatorio)
            xml_.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
    }
    // Closes FIELDS, and the writeEndElement after PARAMS closes METADATA. ROWDATA stays open for
    // the rows until writeEndDocument in fecha.
    xml_.writeEndElement();
    xml_.writeEmptyElement(QStringLiteral("PARAMS"));
    xml_.writeEndElement();
    xml_.writeStartElement(QStringLiteral("ROWDATA"));
}

void GravadorTabela::adiciona(const QVariantList& valores) {
    QStringList textos;
    // Walks only as far as the shorter of fields and values, so extra values or extra fields are
    // ignored.
    for (qsizetype i = 0; i < campos_.size() && i < valores.size(); ++i) {
        textos << (valores.at(i).isNull() ? QString() : texto(campos_.at(i), valores.at(i)));
        // Every value is converted and checked before ROW is written, so a row with a character
        // XML forbids throws and leaves no partial element in the file.
        if (const qint64 proibido = TextoXml::primeiroProibido(textos.last()); proibido >= 0)
            throw AppError(
                QStringLiteral("O campo \"%1\" tem o caractere de código %2, que um arquivo XML não "
                               "admite; a linha não foi gravada.")
                    .arg(campos_.at(i).nome)
                    .arg(proibido));
    }
    xml_.writeEmptyElement(QStringLiteral("ROW"));
    for (qsizetype i = 0; i < textos.size(); ++i)
        if (!valores.at(i).isNull())
            xml_.writeAttribute(campos_.at(i).nome, textos.at(i));
}

void GravadorTabela::fecha() {
    xml_.writeEndDocument();
    // Either the writer's error or a failed commit throws with the file's error text.
    if (xml_.hasError() || !arquivo_.commit())
        throw AppError(arquivo_.errorString());
}

QString GravadorTabela::texto(const CampoTabela& campo, const QVariant& valor) {
    using Tipo = CampoTabela::Tipo;
    switch (campo.tipo) {
    case Tipo::Inteiro16:
    case Tipo::Inteiro32:
    case Tipo::Inteiro64:
        return QString::number(valor.toLongLong());
    case Tipo::Real:
        // The shortest form that reads back as the same double.
        return QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
    case Tipo::Decimal: {
        const auto numero = Decimal::fromVariant(valor);
        // Falls back to the variant's own text when it cannot be read as a Decimal.
        return numero ? numero->toText() : valor.toString();
    }
    case Tipo::Data:
        return valor.toDate().toString(QStringLiteral("yyyyMMdd"));
    case Tipo::Hora:
        // Milliseconds follow the seconds with no separator: 13:05:09.250 is written
        // "13:05:09250".
        return valor.toTime().toString(QStringLiteral("hh:mm:sszzz"));
    case Tipo::DataHora:
        return valor.toDateTime().toString(QStringLiteral("yyyyMMddThh:mm:sszzz"));
    case Tipo::Booleano:
        return valor.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Tipo::Memo:
        // Memo text is encoded in Windows-1252 and then in Base64, while Blob bytes go to Base64
        // unchanged.
        return QString::fromLatin1(Win1252::fromUnicode(valor.toString()).toBase64());
    case Tipo::Blob:
        return QString::fromLatin1(valor.toByteArray().toBase64());
    case Tipo::Texto:
        break;
    }
    return valor.toString();
}
