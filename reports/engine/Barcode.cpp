/*
 * Turns a barcode kind and its data into dark bar rectangles through the zint library. symbologyOf
 * picks the zint symbology, and encode asks zint for a vector rendering and keeps the non-white
 * rectangles scaled to a 1-by-1 box. typeName supplies the kind's name for the error text. Each
 * call creates its own zint symbol and frees it before returning, so calls share no state.
 */
#include "reports/engine/Barcode.h"

#include <zint.h>

#include <memory>

namespace {

// Code128A and Ean128A map to zint's general Code 128 and GS1-128 symbologies; a value outside the
// enum falls back to Code 39.
int symbologyOf(BarcodeKind kind) {
    switch (kind) {
    case BarcodeKind::CodaBar:
        return BARCODE_CODABAR;
    case BarcodeKind::Code128A:
        return BARCODE_CODE128;
    case BarcodeKind::Code2Of5Industry:
        return BARCODE_C25IND;
    case BarcodeKind::Code39:
        return BARCODE_CODE39;
    case BarcodeKind::Ean128A:
        return BARCODE_GS1_128;
    case BarcodeKind::Ean13:
        return BARCODE_EANX;
    }
    return BARCODE_CODE39;
}

// Codabar needs its start and stop letters; data without them gets A at both ends.
QString withStartStop(const QString& data) {
    static const QString letters = QStringLiteral("ABCDabcd");
    // The first and the last characters must both be one of the letters, in either case: "A1234B"
    // is kept, "1234" becomes "A1234A", and an empty string would become "AA".
    if (!data.isEmpty() && letters.contains(data.front()) && letters.contains(data.back()))
        return data;
    return QLatin1Char('A') + data + QLatin1Char('A');
}

// Lets unique_ptr free the symbol with ZBarcode_Delete on every return path of encode, the error
// return included.
struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

Barcode::Symbol Barcode::encode(BarcodeKind kind, const QString& data) {
    Symbol result;
    // Empty data gives no bars and no error text.
    if (data.isEmpty())
        return result;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbologyOf(kind);
    symbol->show_hrt = 0;
    // GS1 mode makes zint read EAN 128 data as GS1 application identifiers; the other kinds pass
    // their bytes through unchanged.
    symbol->input_mode = kind == BarcodeKind::Ean128A ? GS1_MODE : DATA_MODE;
    const QByteArray bytes = (kind == BarcodeKind::CodaBar ? withStartStop(data) : data).toUtf8();
    // The final 0 is the rotation angle, so the vector is built unrotated.
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), 0);
    // Warnings below ZINT_ERROR still give bars. The message quotes the caller's data, without any
    // letters added for Codabar, together with zint's own error text.
    if (status >= ZINT_ERROR || symbol->vector == nullptr) {
        result.error = QStringLiteral("O código de barras \"%1\" não pode ser escrito como %2: %3")
                           .arg(data, typeName(kind), QString::fromUtf8(symbol->errtxt));
        return result;
    }
    // Dividing by the whole symbol's size scales the bars to the unit box: in a symbol 100 wide, a
    // bar at x 10 with width 2 becomes 0.1 and 0.02.
    const double width = symbol->vector->width;
    const double height = symbol->vector->height;
    constexpr int white = 8;
    for (const zint_vector_rect* rect = symbol->vector->rectangles; rect != nullptr; rect = rect->next) {
        if (rect->colour == white)
            continue;
        result.bars.append(
            QRectF(rect->x / width, rect->y / height, rect->width / width, rect->height / height));
    }
    return result;
}

QString Barcode::typeName(BarcodeKind kind) {
    switch (kind) {
    case BarcodeKind::CodaBar:
        return QStringLiteral("Codabar");
    case BarcodeKind::Code128A:
        return QStringLiteral("Code 128");
    case BarcodeKind::Code2Of5Industry:
        return QStringLiteral("Code 2 of 5 Industrial");
    case BarcodeKind::Code39:
        return QStringLiteral("Code 39");
    case BarcodeKind::Ean128A:
        return QStringLiteral("EAN 128");
    case BarcodeKind::Ean13:
        return QStringLiteral("EAN 13");
    }
    // A value outside the enum gives an empty name.
    return {};
}
