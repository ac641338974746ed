#pragma once

#include "reports/engine/ReportNode.h"

#include <QList>
#include <QRectF>
#include <QString>

// The bars of a barcode, drawn by the barcode library and scaled to a box of 1 by 1.
class Barcode {
public:
    struct Symbol {
        QList<QRectF> bars;
        QString error; // why the data cannot be written in this kind of code; empty when it can
    };

    static Symbol encode(BarcodeKind kind, const QString& data);
    // The name of the kind, as a barcode's text shows it.
    static QString typeName(BarcodeKind kind);
};
