#pragma once

#include "core/data/CampoTabela.h"

#include <QList>
#include <QSaveFile>
#include <QVariant>
#include <QXmlStreamWriter>

// Writes a table file row by row, so that a large one never sits whole in memory: the XML data-packet
// layout, UTF-8 with its declaration.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//   <FIELD attrname="ID" fieldtype="i4" required="true"/> ... </FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW ID="1" NOME="Caneta"/> ... </ROWDATA></DATAPACKET>
//
// A null value is an absent attribute. Decimals are written with ".", dates "yyyymmdd", times
// "hh:nn:sszzz", timestamps "yyyymmddThh:nn:sszzz", Booleans "TRUE"/"FALSE"; memos (as Windows-1252
// bytes) and binary blobs in base64. The file appears under its name only when fecha() succeeds; until
// then an existing file of that name stays as it was.
class GravadorTabela {
public:
    // Raises AppError when the file cannot be created, or when a field's name cannot name an attribute.
    GravadorTabela(const QString& arquivo, QList<CampoTabela> campos);
    GravadorTabela(const GravadorTabela&) = delete;
    GravadorTabela& operator=(const GravadorTabela&) = delete;

    // One value per field, in field order. A value that XML cannot hold raises AppError naming its field,
    // and the row is left out whole.
    void adiciona(const QVariantList& valores);
    // Completes the file; raises AppError when it cannot be written.
    void fecha();

    // A value as a row attribute holds it (null values are not written at all).
    static QString texto(const CampoTabela& campo, const QVariant& valor);

private:
    QSaveFile arquivo_;
    QXmlStreamWriter xml_;
    QList<CampoTabela> campos_;
};
