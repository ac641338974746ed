/*
 * Writes one stored property value, picked by its property number, into a report object and says
 * whether it was applied, skipped or failed with a message. apply takes the two picture properties
 * as raw bytes, checked by decoding them as images, and skips the parent property. Every other
 * value is decoded as UTF-8 and passed to applyText, whose switch sends each number to a small
 * setter. Most setters test the node's kind first and then parse the text, and a skipped value
 * leaves the node as it was. The Context supplies the program folder for file paths and the
 * currency symbol and decimals for money masks.
 */
#include "reports/engine/ReportProperties.h"

#include "core/base/Win1252.h"
#include "reports/engine/ReportNode.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QStringDecoder>

#include <initializer_list>
#include <utility>

namespace {

using Outcome = ReportProperties::Outcome;
using Result = ReportProperties::Result;

// Shared results for the two outcomes that carry no message.
const Result applied{Outcome::Applied, {}};
const Result skipped{Outcome::Skipped, {}};

// The test ignores case: "true", "TRUE" and "True" are on, while "1", "yes" or an empty value are
// off.
bool isFlagOn(const QString& value) {
    return value.toUpper() == QStringLiteral("TRUE");
}

// The ordinary string-to-integer conversion: blanks around the digits allowed, nothing else.
std::optional<int> toInt(const QString& value) {
    bool ok = false;
    // " 42 " gives 42 and "-7" gives -7. "42px", "4.5", a blank value or a number beyond the int
    // range give nothing.
    const int number = value.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

bool kindIn(const ReportNode& node, std::initializer_list<ObjectKind> kinds) {
    for (const ObjectKind kind : kinds) {
        if (node.kind() == kind)
            return true;
    }
    return false;
}

// These are the kinds that take margins, and with Panel added, a background picture.
bool isOuterContainer(const ReportNode& node) {
    return kindIn(node, {ObjectKind::Report, ObjectKind::Band, ObjectKind::DetailGrid, ObjectKind::Group,
                         ObjectKind::SubDetail});
}

// Looks an enumeration name up, with case.
template <typename T>
std::optional<T> named(const QString& value, std::initializer_list<std::pair<const char*, T>> names) {
    for (const auto& [name, item] : names) {
        // The match is exact, case included, so "taCenter" is found and "tacenter" is not.
        if (value == QLatin1String(name))
            return item;
    }
    return std::nullopt;
}

template <typename T>
Result setNamed(T& target, const QString& value, std::initializer_list<std::pair<const char*, T>> names) {
    const std::optional<T> found = named(value, names);
    // An unknown name is skipped, and the target keeps its earlier value.
    if (!found)
        return skipped;
    target = *found;
    return applied;
}

Result setInt(int& target, const QString& value) {
    const std::optional<int> number = toInt(value);
    if (!number)
        return skipped;
    target = *number;
    return applied;
}

Result setMargin(ReportNode& node, double Margins::*side, const QString& value) {
    if (!isOuterContainer(node))
        return skipped;
    const std::optional<int> number = toInt(value);
    if (!number)
        return skipped;
    // The margin arrives as a whole number in the text and is kept as a double.
    node.margins.*side = *number;
    return applied;
}

Result setSize(ReportNode& node, int& target, const QString& value) {
    const std::optional<int> number = toInt(value);
    if (!number)
        return skipped;
    target = *number;
    // Any height or width given to a report marks its paper as custom, even a number equal to the
    // size it already had.
    if (node.kind() == ObjectKind::Report)
        node.customPaper = true;
    return applied;
}

Result setPicture(QByteArray& target, const QByteArray& value, const QString& failure) {
    QBuffer buffer;
    buffer.setData(value);
    QImageReader reader(&buffer);
    // The bytes are decoded in full only as a check. What is kept is the original bytes, not the
    // decoded image.
    if (reader.read().isNull()) {
        // The reader's own error text follows the fixed message after a blank line.
        return {Outcome::Failed, failure + QStringLiteral("\r\n\r\n") + reader.errorString()};
    }
    target = value;
    return applied;
}

// A text file as written by hand on either system: UTF-8 when it reads as such, Windows-1252 otherwise.
QString fileText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Valid UTF-8, plain ASCII included, is kept as decoded. A single invalid sequence sends the
    // whole file through Windows-1252 instead.
    return utf8.hasError() ? Win1252::toUnicode(bytes) : text;
}

Result loadLines(ReportNode& node, const QString& value, const ReportProperties::Context& context) {
    // Only plain memos and rich texts load their lines from a file.
    if (!kindIn(node, {ObjectKind::Memo, ObjectKind::RichText}))
        return skipped;
    QString path = value;
    // A "<PATH>" marker, in any case, stands for the program folder. With folder "/opt/app",
    // "<path>/notes.txt" becomes "/opt/app/notes.txt".
    path.replace(QStringLiteral("<PATH>"), context.programFolder, Qt::CaseInsensitive);
    QFile file(path);
    // A missing or unreadable file fails with a message naming the expanded path, and the lines
    // keep their earlier text.
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return {Outcome::Failed,
                QStringLiteral("O arquivo de origem \"") + path + QStringLiteral("\" não foi encontrado!")};
    }
    node.lines = fileText(file.readAll());
    return applied;
}

Result setColumnCount(ReportNode& node, const QString& value) {
    if (node.kind() != ObjectKind::DetailGrid || value.isEmpty())
        return skipped;
    return setInt(node.columnCount, value);
}

Result setCarbonCopies(ReportNode& node, const QString& value) {
    if (!node.isBandLike())
        return skipped;
    // A value that is not a whole number, an empty one included, sets one copy and still counts as
    // applied.
    node.carbonCopies = toInt(value).value_or(1);
    return applied;
}

Result setAngle(ReportNode& node, const QString& value) {
    if (node.kind() != ObjectKind::AngleLabel)
        return skipped;
    // A blank angle means no rotation and is applied, while a non-number is skipped with the angle
    // unchanged.
    if (value.trimmed().isEmpty()) {
        node.angle = 0;
        return applied;
    }
    const std::optional<int> number = toInt(value);
    if (!number)
        return skipped;
    node.angle = *number;
    return applied;
}

Result setAutoSize(ReportNode& node, const QString& value) {
    // Unlike the flags read by isFlagOn, only true or false in any case are taken here. Any other
    // value is skipped, so the size rule chosen by the constructor or an earlier property stays.
    const QString upper = value.toUpper();
    if (upper == QStringLiteral("TRUE"))
        node.autoSize = true;
    else if (upper == QStringLiteral("FALSE"))
        node.autoSize = false;
    else
        return skipped;
    return applied;
}

Result setDataField(ReportNode& node, const QString& value) {
    // Groups take a field list as well as the data-aware controls.
    if (!node.isDataAware() && node.kind() != ObjectKind::Group)
        return skipped;
    node.dataField = value;
    return applied;
}

Result setInfo(ReportNode& node, const QString& value) {
    // One property number names an information kind for SystemInfo and a result kind for
    // DataResult, and each is looked up in its own table.
    if (node.kind() == ObjectKind::SystemInfo) {
        return setNamed(node.info, value,
                        {{"itDate", InfoKind::Date},
                         {"itFullDate", InfoKind::FullDate},
                         {"itHour", InfoKind::Hour},
                         {"itLastPageNumber", InfoKind::LastPageNumber},
                         {"itPageNumber", InfoKind::PageNumber},
                         {"itPagePreview", InfoKind::PagePreview},
                         {"itRecNo", InfoKind::RecNo},
                         {"itCarbonCopy", InfoKind::CarbonCopy},
                         {"itCopyNo", InfoKind::CopyNo}});
    }
    if (node.kind() == ObjectKind::DataResult) {
        return setNamed(node.result, value,
                        {{"riAverage", ResultKind::Average},
                         {"riCount", ResultKind::Count},
                         {"riFirst", ResultKind::First},
                         {"riFirstText", ResultKind::FirstText},
                         {"riLast", ResultKind::Last},
                         {"riLastText", ResultKind::LastText},
                         {"riMax", ResultKind::Max},
                         {"riMin", ResultKind::Min},
                         {"riSimple", ResultKind::Simple},
                         {"riSum", ResultKind::Sum}});
    }
    return skipped;
}

Result setMoneyMask(ReportNode& node, const ReportProperties::Context& context) {
    // The mask comes from the context alone. Symbol "$" with 2 decimals gives "$ ,0.00", and a
    // negative decimal count is held at 0, giving "$ ,0.".
    node.displayMask = context.currencySymbol + QStringLiteral(" ,0.") +
                       QString(qMax(0, context.moneyDecimals), QLatin1Char('0'));
    return applied;
}

// Properties that only some kinds take; the others skip them as a setter that fails would.
Result setFor(ReportNode& node, std::initializer_list<ObjectKind> kinds, QString& target,
              const QString& value) {
    if (!kindIn(node, kinds))
        return skipped;
    target = value;
    return applied;
}

Result setFlag(bool& target, const QString& value) {
    // A flag is always applied: any value that is not true in some case turns it off rather than
    // being skipped.
    target = isFlagOn(value);
    return applied;
}

Result applyText(ReportNode& node, int property, const QString& value,
                 const ReportProperties::Context& context) {
    using K = ObjectKind;
    // The cases are the stored property numbers. A number without a case, such as 33, reaches
    // default and is skipped, not failed.
    switch (property) {
    case 1:
        // The whole alignment value is replaced by one of the three horizontal ones.
        return setNamed<Qt::Alignment>(node.alignment, value,
                                       {{"taLeftJustify", Qt::AlignLeft},
                                        {"taCenter", Qt::AlignHCenter},
                                        {"taRightJustify", Qt::AlignRight}});
    case 2:
        return setFlag(node.anchorBottom, value);
    case 3:
        return setFlag(node.anchorLeft, value);
    case 4:
        return setFlag(node.anchorRight, value);
    case 5:
        return setFlag(node.anchorTop, value);
    case 6:
        return setAutoSize(node, value);
    case 7:
        if (node.kind() != K::Band)
            return skipped;
        return setNamed(node.bandType, value,
                        {{"btHeader", BandType::Header},
                         {"btTitle", BandType::Title},
                         {"btColumnHeader", BandType::ColumnHeader},
                         {"btDetail", BandType::Detail},
                         {"btColumnFooter", BandType::ColumnFooter},
                         {"btSummary", BandType::Summary},
                         {"btFooter", BandType::Footer}});
    case 8:
        return setMargin(node, &Margins::bottom, value);
    case 9:
        // Every kind of object takes a caption.
        node.caption = value;
        return applied;
    case 10:
        return setDataField(node, value);
    case 11:
        return setFlag(node.borderBottom, value);
    case 12:
        return setFlag(node.borderLeft, value);
    case 13:
        return setFlag(node.borderRight, value);
    case 14:
        return setFlag(node.borderTop, value);
    case 15:
        // Font attributes are stored even when off, so a false here overrides a bold parent in
        // ReportNode::font().
        node.fontSettings.bold = isFlagOn(value);
        return applied;
    case 16:
        node.fontSettings.italic = isFlagOn(value);
        return applied;
    case 17:
        node.fontSettings.family = value;
        return applied;
    case 18: {
        const std::optional<int> size = toInt(value);
        // Zero, negative or unreadable sizes are skipped, which leaves the size set earlier or
        // inherited from the parent.
        if (!size || *size <= 0)
            return skipped;
        node.fontSettings.pointSize = *size;
        return applied;
    }
    case 19:
        node.fontSettings.underline = isFlagOn(value);
        return applied;
    case 20:
        return setSize(node, node.height, value);
    case 21:
        // Integral height applies to bands, detail grids and the four memo and rich-text kinds.
        if (!node.isBandLike() && !kindIn(node, {K::Memo, K::DataMemo, K::RichText, K::DataRichText}))
            return skipped;
        return setFlag(node.integralHeight, value);
    case 22:
        return setInt(node.left, value);
    case 23:
        return setMargin(node, &Margins::left, value);
    case 24:
        if (!node.isBandLike())
            return skipped;
        return setFlag(node.alternateColor, value);
    case 25:
        if (!kindIn(node, {K::Band, K::DetailGrid, K::Group, K::SubDetail}))
            return skipped;
        // Only the two break names are known. Any other name is skipped, and the break stays as it
        // was.
        return setNamed(node.pageBreak, value,
                        {{"pbBeforePrint", PageBreak::Before}, {"pbAfterPrint", PageBreak::After}});
    case 26:
        return setMargin(node, &Margins::right, value);
    case 27:
        return setFor(node, {K::DataText, K::SystemInfo, K::DataResult}, node.text, value);
    case 28:
        return setInt(node.top, value);
    case 29:
        return setMargin(node, &Margins::top, value);
    case 30:
        return setFlag(node.visible, value);
    case 31:
        return setSize(node, node.width, value);
    case 32:
        return setFor(node, {K::DataText, K::DataResult}, node.displayMask, value);
    case 34:
        return setNamed(node.dock, value,
                        {{"faLeft", Dock::Left},
                         {"faTop", Dock::Top},
                         {"faRight", Dock::Right},
                         {"faBottom", Dock::Bottom}});
    case 35:
        return setFor(node, {K::SubDetail}, node.sql, value);
    case 36:
        return setAngle(node, value);
    case 37:
        return setFor(node, {K::Memo, K::RichText}, node.lines, value);
    case 39:
        return setInfo(node, value);
    case 40:
        if (!kindIn(node, {K::Barcode, K::DataBarcode}))
            return skipped;
        return setNamed(node.barcode, value,
                        {{"bcCodaBar", BarcodeKind::CodaBar},
                         {"bcCode128A", BarcodeKind::Code128A},
                         {"bcCode2OF5Industry", BarcodeKind::Code2Of5Industry},
                         {"bcCode39", BarcodeKind::Code39},
                         {"bcEAN128A", BarcodeKind::Ean128A},
                         {"bcEAN13", BarcodeKind::Ean13}});
    case 41:
        return setColumnCount(node, value);
    case 42:
        if (node.kind() != K::SubDetail)
            return skipped;
        node.masterFields = value;
        // The link is marked as given even when the field list is empty.
        node.masterLink = true;
        return applied;
    case 43:
        if (node.kind() != K::Report)
            return skipped;
        // The orientation is kept as a bool: poLandscape sets landscape and poPortrait clears it.
        return setNamed(node.landscape, value, {{"poLandscape", true}, {"poPortrait", false}});
    case 45: {
        bool ok = false;
        // The colour is stored as a whole number, with blanks around it allowed. Anything else is
        // skipped.
        const qint64 stored = value.trimmed().toLongLong(&ok);
        if (!ok)
            return skipped;
        // A number outside 0 to 0xFFFFFF becomes black here and is still applied.
        node.fontSettings.color = ReportProperties::colorFromStored(stored);
        return applied;
    }
    case 46:
        if (!kindIn(node, {K::Barcode, K::DataBarcode}))
            return skipped;
        return setNamed(node.barcodeText, value,
                        {{"boNone", BarcodeText::None},
                         {"boCode", BarcodeText::Code},
                         {"boType", BarcodeText::Type},
                         {"boBoth", BarcodeText::Both}});
    case 47:
        if (node.kind() != K::Draw)
            return skipped;
        return setNamed(node.drawKind, value,
                        {{"dkRectangle", DrawKind::Rectangle},
                         {"dkLine", DrawKind::Line},
                         {"dkTriangle", DrawKind::Triangle},
                         {"dkElipse", DrawKind::Ellipse},
                         {"dkArrow", DrawKind::Arrow},
                         {"dkCustom", DrawKind::Custom}});
    case 48:
        if (node.kind() != K::DetailGrid)
            return skipped;
        return setNamed(
            node.organization, value,
            {{"goInColumns", GridOrganization::InColumns}, {"goInRows", GridOrganization::InRows}});
    case 49:
        if (!kindIn(node, {K::DataText, K::DataResult}))
            return skipped;
        // The value itself plays no part: the mask is built from the context.
        return setMoneyMask(node, context);
    case 50:
        return setFor(node, {K::Report}, node.savedReportFile, value);
    case 51:
        return setFor(node, {K::Report}, node.savedReportColumn, value);
    case 52:
        return setFor(node, {K::DataText, K::DataMemo, K::DataRichText, K::DataResult}, node.dataFormula,
                      value);
    case 53:
        node.holder = value;
        // An object held by another loses automatic sizing. A later property 6 of true turns it
        // back on, so the order in which properties are applied matters.
        node.autoSize = false;
        return applied;
    case 54:
        return setNamed(node.holdStyle, value,
                        {{"hsAsColumn", HoldStyle::AsColumn},
                         {"hsHorizontally", HoldStyle::Horizontally},
                         {"hsVertically", HoldStyle::Vertically},
                         {"hsRelatively", HoldStyle::Relatively},
                         {"hsCopyWidth", HoldStyle::CopyWidth},
                         {"hsCopyHeight", HoldStyle::CopyHeight},
                         {"hsCopySize", HoldStyle::CopySize}});
    case 55:
        return setCarbonCopies(node, value);
    case 56:
        return setFor(node, {K::Report}, node.nextReport, value);
    case 57:
        return setFor(node, {K::SubDetail}, node.linkedFields, value);
    case 58:
        if (node.kind() != K::Report)
            return skipped;
        return setFlag(node.showProgress, value);
    case 59:
        return loadLines(node, value, context);
    default:
        return skipped;
    }
}

} // namespace

ReportProperties::Result ReportProperties::apply(ReportNode& node, int property, const QByteArray& value,
                                                 const Context& context) {
    // Pictures are bytes; every other value is text.
    switch (property) {
    case 38:
        if (node.kind() != ObjectKind::Image)
            return skipped;
        return setPicture(node.picture, value, QStringLiteral("Erro ao carregar a imagem!"));
    case 44:
        if (!isOuterContainer(node) && node.kind() != ObjectKind::Panel)
            return skipped;
        return setPicture(node.background, value, QStringLiteral("Erro ao carregar a imagem de background!"));
    // The parent property is always skipped without touching the node.
    case ParentProperty:
        return skipped;
    default:
        // Text values are decoded as UTF-8 before any setter sees them.
        return applyText(node, property, QString::fromUtf8(value), context);
    }
}

ReportProperties::Result ReportProperties::apply(ReportNode& node, int property, const QByteArray& value) {
    // This overload uses a default-constructed Context, so properties 49 and 59 build their mask
    // and path from its default members.
    return apply(node, property, value, Context());
}

// Red sits in the low byte, then green, then blue. 255 gives pure red and 0xFF0000 pure blue,
// while a negative number or one above 0xFFFFFF gives black.
QColor ReportProperties::colorFromStored(qint64 stored) {
    if (stored < 0 || stored > 0xFFFFFF)
        return QColor(Qt::black);
    return QColor(int(stored & 0xFF), int((stored >> 8) & 0xFF), int((stored >> 16) & 0xFF));
}

qint64 ReportProperties::storedFromColor(const QColor& color) {
    // This is the inverse packing, and alpha is dropped. QColor(0, 128, 255) gives 128 << 8 | 255
    // << 16 = 16744448.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}
