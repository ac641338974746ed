/*
 * Checks ReportProperties::apply, which sets one numbered property on a ReportNode from its stored
 * text or bytes and reports whether the value was Applied or Failed. A data-driven table applies
 * one property to a fresh node of a given kind and renders the affected part of the node as text
 * through stateOf, so each row compares a short string. The other tests cover money-mask decimals,
 * bad pictures, memo lines read from a source file, a run of failing values, font inheritance from
 * the parent and the stored colour format.
 */
#include "reports/engine/ReportNode.h"
#include "reports/engine/ReportProperties.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Encodes an 8 by 6 red image in the named Qt image format, giving real picture bytes whose size a
// row can expect back unchanged.
QByteArray imageBytes(const char* format) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Spells a bool the way stateOf output and the table rows do.
QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The part of an object's state that a row of the table looks at, as text.
QString stateOf(const ReportNode& node, const QString& what) {
    // These lists are indexed by the int value of the node's enums, so each must keep its enum's
    // order; otherwise a row would read the wrong name.
    static const QStringList bandTypes = {"Header",       "Title",   "ColumnHeader", "Detail",
                                          "ColumnFooter", "Summary", "Footer"};
    static const QStringList breaks = {"None", "Before", "After"};
    static const QStringList docks = {"None", "Left", "Top", "Right", "Bottom"};
    static const QStringList holds = {"AsColumn",  "Horizontally", "Vertically", "Relatively",
                                      "CopyWidth", "CopyHeight",   "CopySize"};
    static const QStringList infos = {"Date",        "FullDate", "Hour",       "LastPageNumber", "PageNumber",
                                      "PagePreview", "RecNo",    "CarbonCopy", "CopyNo"};
    static const QStringList results = {"Average",  "Count", "First", "FirstText", "Last",
                                        "LastText", "Max",   "Min",   "Simple",    "Sum"};
    static const QStringList barcodes = {"CodaBar", "Code128A", "Code2Of5Industry",
                                         "Code39",  "Ean128A",  "Ean13"};
    static const QStringList barcodeTexts = {"None", "Code", "Type", "Both"};
    static const QStringList draws = {"Rectangle", "Line", "Triangle", "Ellipse", "Arrow", "Custom"};
    // Right is tested before centre, and anything else reads as left, so a rejected alignment
    // shows the "left" default.
    if (what == "alignment")
        return node.alignment & Qt::AlignRight ? "right"
                                               : (node.alignment & Qt::AlignHCenter ? "center" : "left");
    // One letter per side, in left, top, right, bottom order, with - for an unset side; "---B"
    // means only the bottom.
    if (what == "anchors")
        return QStringLiteral("%1%2%3%4")
            .arg(node.anchorLeft ? "L" : "-", node.anchorTop ? "T" : "-", node.anchorRight ? "R" : "-",
                 node.anchorBottom ? "B" : "-");
    if (what == "autoSize")
        return flag(node.autoSize);
    if (what == "bandType")
        return bandTypes[int(node.bandType)];
    if (what == "margins")
        return QStringLiteral("%1 %2 %3 %4")
            .arg(node.margins.left)
            .arg(node.margins.top)
            .arg(node.margins.right)
            .arg(node.margins.bottom);
    if (what == "caption")
        return node.caption;
    if (what == "dataField")
        return node.dataField;
    if (what == "borders")
        return QStringLiteral("%1%2%3%4")
            .arg(node.borderLeft ? "L" : "-", node.borderTop ? "T" : "-", node.borderRight ? "R" : "-",
                 node.borderBottom ? "B" : "-");
    // An unset optional prints as -, so a row can tell a font field never set from one set to
    // false; the slots go family, size, bold, italic, underline, colour.
    if (what == "font") {
        const FontSettings& f = node.fontSettings;
        return QStringLiteral("%1/%2/%3/%4/%5/%6")
            .arg(f.family.value_or("-"))
            .arg(f.pointSize ? QString::number(*f.pointSize) : "-")
            .arg(f.bold ? flag(*f.bold) : "-")
            .arg(f.italic ? flag(*f.italic) : "-")
            .arg(f.underline ? flag(*f.underline) : "-")
            .arg(f.color ? f.color->name() : "-");
    }
    if (what == "geometry")
        return QStringLiteral("%1,%2 %3x%4").arg(node.left).arg(node.top).arg(node.width).arg(node.height);
    // Width and height are printed as stored, beside the custom flag and orientation; a report
    // fresh from newReport reads "A4 0x0 landscape" in the rows below.
    if (what == "paper")
        return QStringLiteral("%1 %2x%3 %4")
            .arg(node.customPaper ? "custom" : "A4")
            .arg(node.width)
            .arg(node.height)
            .arg(node.landscape ? "landscape" : "portrait");
    if (what == "integralHeight")
        return flag(node.integralHeight);
    if (what == "alternateColor")
        return flag(node.alternateColor);
    if (what == "pageBreak")
        return breaks[int(node.pageBreak)];
    if (what == "text")
        return node.text;
    if (what == "visible")
        return flag(node.visible);
    if (what == "displayMask")
        return node.displayMask;
    if (what == "dock")
        return docks[int(node.dock)];
    if (what == "sql")
        return node.sql;
    if (what == "angle")
        return QString::number(node.angle);
    if (what == "lines")
        return node.lines;
    // Pictures are compared by byte count only, which tells stored bytes from none.
    if (what == "picture")
        return QString::number(node.picture.size());
    if (what == "background")
        return QString::number(node.background.size());
    if (what == "info")
        return infos[int(node.info)];
    if (what == "result")
        return results[int(node.result)];
    if (what == "barcode")
        return barcodes[int(node.barcode)] + "/" + barcodeTexts[int(node.barcodeText)];
    if (what == "columns")
        return QStringLiteral("%1 %2")
            .arg(node.columnCount)
            .arg(node.organization == GridOrganization::InRows ? "rows" : "columns");
    // Link flag, then master fields, then linked fields; the 42 row shows master fields switch the
    // flag on, while the 57 row shows linked fields alone leave it off.
    if (what == "master")
        return QStringLiteral("%1|%2|%3").arg(flag(node.masterLink), node.masterFields, node.linkedFields);
    if (what == "draw")
        return draws[int(node.drawKind)];
    if (what == "saved")
        return node.savedReportFile + "|" + node.savedReportColumn;
    if (what == "formula")
        return node.dataFormula;
    // Includes autoSize because setting a holder turns fitting off, as the 53 row checks.
    if (what == "holder")
        return node.holder + "/" + holds[int(node.holdStyle)] + "/" + flag(node.autoSize);
    if (what == "copies")
        return QString::number(node.carbonCopies);
    if (what == "next")
        return node.nextReport;
    if (what == "progress")
        return flag(node.showProgress);
    // An unknown key gives "?", which matches no expected text, so a mistyped what column fails
    // instead of passing.
    return QStringLiteral("?");
}

} // namespace

class TestReportProperties : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a node kind, a property number, the raw value, the stateOf key to read, the
    // text expected there and whether apply should report Applied; row names start with the
    // property number.
    void appliesOneProperty_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("property");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("applied");

        // Kinds go into the table as ints; appliesOneProperty treats 0 as a report, so rows using
        // report rely on int(ObjectKind::Report) being 0.
        const int report = int(ObjectKind::Report);
        const int band = int(ObjectKind::Band);
        const int grid = int(ObjectKind::DetailGrid);
        const int group = int(ObjectKind::Group);
        const int sub = int(ObjectKind::SubDetail);
        const int label = int(ObjectKind::Label);
        const int angle = int(ObjectKind::AngleLabel);
        const int text = int(ObjectKind::DataText);
        const int memo = int(ObjectKind::Memo);
        const int image = int(ObjectKind::Image);
        const int info = int(ObjectKind::SystemInfo);
        const int draw = int(ObjectKind::Draw);
        const int result = int(ObjectKind::DataResult);
        const int barcode = int(ObjectKind::Barcode);

        // Enumeration names must match exactly: "tacenter" differs only in case, is rejected, and
        // the alignment stays at its left default.
        QTest::newRow("1 centre") << label << 1 << QByteArray("taCenter") << "alignment"
                                  << "center" << true;
        QTest::newRow("1 right") << label << 1 << QByteArray("taRightJustify") << "alignment"
                                 << "right" << true;
        QTest::newRow("1 names keep their case") << label << 1 << QByteArray("tacenter") << "alignment"
                                                 << "left" << false;
        // Anchors accept true in any casing; other text such as "x" clears the side and still
        // counts as applied.
        QTest::newRow("2 bottom True") << label << 2 << QByteArray("True") << "anchors"
                                       << "---B" << true;
        QTest::newRow("3 left TRUE") << label << 3 << QByteArray("TRUE") << "anchors"
                                     << "L---" << true;
        QTest::newRow("4 right true") << label << 4 << QByteArray("true") << "anchors"
                                      << "--R-" << true;
        QTest::newRow("5 top other text is off") << label << 5 << QByteArray("x") << "anchors"
                                                 << "----" << true;
        // autoSize is stricter: only a true or false value applies, and other text keeps the
        // kind's default, which is on for a label and off for an image.
        QTest::newRow("6 TRUE sets") << image << 6 << QByteArray("TRUE") << "autoSize"
                                     << "true" << true;
        QTest::newRow("6 false clears") << label << 6 << QByteArray("false") << "autoSize"
                                        << "false" << true;
        QTest::newRow("6 other leaves on") << label << 6 << QByteArray("maybe") << "autoSize"
                                           << "true" << false;
        QTest::newRow("6 other leaves off") << image << 6 << QByteArray("") << "autoSize"
                                            << "false" << false;
        // Band type names are case-sensitive and only a band takes them; a grid keeps its Detail
        // default.
        QTest::newRow("7 summary") << band << 7 << QByteArray("btSummary") << "bandType"
                                   << "Summary" << true;
        QTest::newRow("7 wrong case") << band << 7 << QByteArray("btsummary") << "bandType"
                                      << "Detail" << false;
        QTest::newRow("7 not on a grid") << grid << 7 << QByteArray("btTitle") << "bandType"
                                         << "Detail" << false;
        // Each margin side has its own property. A leading space as in " 7" still parses, a word
        // does not, and a report starts at 10 on every side, so setting its right margin reads "10
        // 10 3 10".
        QTest::newRow("8 bottom margin") << band << 8 << QByteArray("5") << "margins"
                                         << "0 0 0 5" << true;
        QTest::newRow("8 not on a label") << label << 8 << QByteArray("5") << "margins"
                                          << "0 0 0 0" << false;
        QTest::newRow("8 no number") << band << 8 << QByteArray("cinco") << "margins"
                                     << "0 0 0 0" << false;
        QTest::newRow("23 left margin") << sub << 23 << QByteArray(" 7") << "margins"
                                        << "7 0 0 0" << true;
        QTest::newRow("26 right margin") << report << 26 << QByteArray("3") << "margins"
                                         << "10 10 3 10" << true;
        QTest::newRow("29 top margin") << group << 29 << QByteArray("4") << "margins"
                                       << "0 4 0 0" << true;
        // Non-ASCII text in the value bytes comes back as the same characters.
        QTest::newRow("9 caption") << label << 9 << QByteArray("Relação") << "caption"
                                   << "Relação" << true;
        // The field property is stored as given, A;B included, on a group and on a data text, but
        // a label rejects it.
        QTest::newRow("10 group fields") << group << 10 << QByteArray("A;B") << "dataField"
                                         << "A;B" << true;
        QTest::newRow("10 data text field") << text << 10 << QByteArray("VALOR") << "dataField"
                                            << "VALOR" << true;
        QTest::newRow("10 not on a label") << label << 10 << QByteArray("VALOR") << "dataField"
                                           << "" << false;
        // Borders read like anchors, one property per side.
        QTest::newRow("11 bottom border") << label << 11 << QByteArray("True") << "borders"
                                          << "---B" << true;
        QTest::newRow("12 left border") << band << 12 << QByteArray("True") << "borders"
                                        << "L---" << true;
        QTest::newRow("13 right border") << label << 13 << QByteArray("True") << "borders"
                                         << "--R-" << true;
        QTest::newRow("14 top border") << label << 14 << QByteArray("True") << "borders"
                                       << "-T--" << true;
        // Each font property fills its own slot and leaves the others unset.
        QTest::newRow("15 bold") << label << 15 << QByteArray("True") << "font"
                                 << "-/-/true/-/-/-" << true;
        QTest::newRow("16 italic off") << label << 16 << QByteArray("False") << "font"
                                       << "-/-/-/false/-/-" << true;
        QTest::newRow("17 name") << label << 17 << QByteArray("Courier New") << "font"
                                 << "Courier New/-/-/-/-/-" << true;
        QTest::newRow("18 size") << label << 18 << QByteArray("12") << "font"
                                 << "-/12/-/-/-/-" << true;
        QTest::newRow("18 no number") << label << 18 << QByteArray("doze") << "font"
                                      << "-/-/-/-/-/-" << false;
        QTest::newRow("19 underline") << label << 19 << QByteArray("true") << "font"
                                      << "-/-/-/-/true/-" << true;
        // The stored colour keeps red in the low byte and blue in the high byte: 255 is #ff0000,
        // 16711680 is #0000ff, and 4227072, which is 0x408000, splits into red 00, green 80 and
        // blue 40. A negative value reads as black, and a name like clRed is no number and is
        // rejected.
        QTest::newRow("45 red") << label << 45 << QByteArray("255") << "font"
                                << "-/-/-/-/-/#ff0000" << true;
        QTest::newRow("45 blue is the high byte") << label << 45 << QByteArray("16711680") << "font"
                                                  << "-/-/-/-/-/#0000ff" << true;
        QTest::newRow("45 a mix") << label << 45 << QByteArray("4227072") << "font"
                                  << "-/-/-/-/-/#008040" << true;
        QTest::newRow("45 system colour is black") << label << 45 << QByteArray("-16777201") << "font"
                                                   << "-/-/-/-/-/#000000" << true;
        QTest::newRow("45 no number") << label << 45 << QByteArray("clRed") << "font"
                                      << "-/-/-/-/-/-" << false;
        // A label starts at 0,0 with size 65x17; "1 5" is not a number, while a negative top is
        // accepted.
        QTest::newRow("20 height") << label << 20 << QByteArray("30") << "geometry"
                                   << "0,0 65x30" << true;
        QTest::newRow("22 left") << label << 22 << QByteArray("15") << "geometry"
                                 << "15,0 65x17" << true;
        QTest::newRow("22 no number") << label << 22 << QByteArray("1 5") << "geometry"
                                      << "0,0 65x17" << false;
        QTest::newRow("28 top") << label << 28 << QByteArray("-4") << "geometry"
                                << "0,-4 65x17" << true;
        QTest::newRow("31 width") << label << 31 << QByteArray("200") << "geometry"
                                  << "0,0 200x17" << true;
        // On a report the height and width properties set the paper instead, marking it custom and
        // leaving the other side at 0; orientation names must match exactly.
        QTest::newRow("20 report paper") << report << 20 << QByteArray("500") << "paper"
                                         << "custom 0x500 landscape" << true;
        QTest::newRow("31 report paper") << report << 31 << QByteArray("600") << "paper"
                                         << "custom 600x0 landscape" << true;
        QTest::newRow("43 portrait") << report << 43 << QByteArray("poPortrait") << "paper"
                                     << "A4 0x0 portrait" << true;
        QTest::newRow("43 unknown") << report << 43 << QByteArray("portrait") << "paper"
                                    << "A4 0x0 landscape" << false;
        // Integral height starts on for both memo and label, but only a memo accepts the property.
        QTest::newRow("21 memo off") << memo << 21 << QByteArray("False") << "integralHeight"
                                     << "false" << true;
        QTest::newRow("21 not on a label") << label << 21 << QByteArray("False") << "integralHeight"
                                           << "true" << false;
        QTest::newRow("24 band") << band << 24 << QByteArray("True") << "alternateColor"
                                 << "true" << true;
        QTest::newRow("24 grid") << grid << 24 << QByteArray("TRUE") << "alternateColor"
                                 << "true" << true;
        QTest::newRow("24 not on a label") << label << 24 << QByteArray("True") << "alternateColor"
                                           << "false" << false;
        // Only the Before and After names apply; pbNone is rejected, although the state still
        // reads None.
        QTest::newRow("25 after") << band << 25 << QByteArray("pbAfterPrint") << "pageBreak"
                                  << "After" << true;
        QTest::newRow("25 before on a group") << group << 25 << QByteArray("pbBeforePrint") << "pageBreak"
                                              << "Before" << true;
        QTest::newRow("25 other keeps none") << band << 25 << QByteArray("pbNone") << "pageBreak"
                                             << "None" << false;
        QTest::newRow("27 data text") << text << 27 << QByteArray("Total: ") << "text"
                                      << "Total: " << true;
        QTest::newRow("27 not on a label") << label << 27 << QByteArray("x") << "text"
                                           << "" << false;
        // Visible follows the anchors rule: true in any casing shows the object, anything else
        // hides it and counts as applied.
        QTest::newRow("30 hides") << label << 30 << QByteArray("False") << "visible"
                                  << "false" << true;
        QTest::newRow("30 other text hides") << label << 30 << QByteArray("sim") << "visible"
                                             << "false" << true;
        QTest::newRow("30 true") << label << 30 << QByteArray("tRuE") << "visible"
                                 << "true" << true;
        QTest::newRow("32 mask") << text << 32 << QByteArray(",0.00") << "displayMask"
                                 << ",0.00" << true;
        // Property 49 ignores its value and builds a money mask, here with the default two
        // decimals.
        QTest::newRow("49 money") << result << 49 << QByteArray("ignored") << "displayMask"
                                  << "R$ ,0.00" << true;
        // Property 33 is never applied and changes nothing on the node.
        QTest::newRow("33 parent is not applied") << label << 33 << QByteArray("RLBand1") << "caption"
                                                  << "" << false;
        QTest::newRow("34 top") << label << 34 << QByteArray("faTop") << "dock"
                                << "Top" << true;
        QTest::newRow("34 unknown") << label << 34 << QByteArray("alTop") << "dock"
                                    << "None" << false;
        QTest::newRow("35 sql") << sub << 35 << QByteArray("select 1 from rdb$database") << "sql"
                                << "select 1 from rdb$database" << true;
        QTest::newRow("36 angle") << angle << 36 << QByteArray("45") << "angle"
                                  << "45" << true;
        // Blank text counts as 0 and is applied; non-numeric text is rejected.
        QTest::newRow("36 blank is 0") << angle << 36 << QByteArray("  ") << "angle"
                                       << "0" << true;
        QTest::newRow("36 no number") << angle << 36 << QByteArray("x") << "angle"
                                      << "0" << false;
        // Memo lines keep their CRLF breaks as given.
        QTest::newRow("37 lines") << memo << 37 << QByteArray("a\r\nb") << "lines"
                                  << "a\r\nb" << true;
        QTest::newRow("38 jpeg") << image << 38 << imageBytes("JPEG") << "picture"
                                 << QString::number(imageBytes("JPEG").size()) << true;
        QTest::newRow("39 page preview") << info << 39 << QByteArray("itPagePreview") << "info"
                                         << "PagePreview" << true;
        // Property 39 is shared by system info and data result, each with its own names; a result
        // name on a system info node is rejected and leaves Date.
        QTest::newRow("39 sum") << result << 39 << QByteArray("riSum") << "result"
                                << "Sum" << true;
        QTest::newRow("39 result name on info") << info << 39 << QByteArray("riSum") << "info"
                                                << "Date" << false;
        // Setting the type leaves the text mode at Code, and setting the text mode leaves the type
        // at Code39, so each row changes one field away from the defaults.
        QTest::newRow("40 EAN-13") << barcode << 40 << QByteArray("bcEAN13") << "barcode"
                                   << "Ean13/Code" << true;
        QTest::newRow("46 no text") << barcode << 46 << QByteArray("boNone") << "barcode"
                                    << "Code39/None" << true;
        QTest::newRow("41 columns") << grid << 41 << QByteArray("3") << "columns"
                                    << "3 columns" << true;
        // An empty column count is rejected and the grid keeps 1 column.
        QTest::newRow("41 empty ignored") << grid << 41 << QByteArray("") << "columns"
                                          << "1 columns" << false;
        QTest::newRow("48 rows") << grid << 48 << QByteArray("goInRows") << "columns"
                                 << "1 rows" << true;
        QTest::newRow("42 master fields") << sub << 42 << QByteArray("ID") << "master"
                                          << "true|ID|" << true;
        QTest::newRow("57 linked fields") << sub << 57 << QByteArray("IDPAI") << "master"
                                          << "false||IDPAI" << true;
        QTest::newRow("44 background") << band << 44 << imageBytes("PNG") << "background"
                                       << QString::number(imageBytes("PNG").size()) << true;
        QTest::newRow("44 not on a label") << label << 44 << imageBytes("PNG") << "background"
                                           << "0" << false;
        // The drawing name dkElipse maps to Ellipse.
        QTest::newRow("47 ellipse") << draw << 47 << QByteArray("dkElipse") << "draw"
                                    << "Ellipse" << true;
        QTest::newRow("50 saved file") << report << 50 << QByteArray("/tmp/a.rpt") << "saved"
                                       << "/tmp/a.rpt|" << true;
        QTest::newRow("51 saved column") << report << 51 << QByteArray("RELATORIO") << "saved"
                                         << "|RELATORIO" << true;
        QTest::newRow("52 formula") << text << 52 << QByteArray("QTD * VALOR") << "formula"
                                    << "QTD * VALOR" << true;
        // Setting a holder turns autoSize off, while setting only the hold style leaves the
        // label's autoSize on.
        QTest::newRow("53 holder turns fitting off") << label << 53 << QByteArray("RLLabel1") << "holder"
                                                     << "RLLabel1/AsColumn/false" << true;
        QTest::newRow("54 hold style") << label << 54 << QByteArray("hsCopyWidth") << "holder"
                                       << "/CopyWidth/true" << true;
        QTest::newRow("55 copies") << band << 55 << QByteArray("3") << "copies"
                                   << "3" << true;
        // A copy count that is no number falls back to 1 and still counts as applied.
        QTest::newRow("55 no number is 1") << band << 55 << QByteArray("três") << "copies"
                                           << "1" << true;
        QTest::newRow("56 next report") << report << 56 << QByteArray("Outro") << "next"
                                        << "Outro" << true;
        QTest::newRow("58 hides progress") << report << 58 << QByteArray("False") << "progress"
                                           << "false" << true;
        // An unknown property number is rejected and leaves the node untouched.
        QTest::newRow("99 unknown property") << label << 99 << QByteArray("x") << "caption"
                                             << "" << false;
    }
    void appliesOneProperty() {
        QFETCH(int, kind);
        QFETCH(int, property);
        QFETCH(QByteArray, value);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QFETCH(bool, applied);
        // Kind 0 builds a report through newReport; every other kind is constructed directly under
        // a fixed name.
        std::unique_ptr<ReportNode> node =
            kind == 0 ? ReportNode::newReport(QStringLiteral("RLReport1"))
                      : std::make_unique<ReportNode>(ObjectKind(kind), QStringLiteral("Obj"));
        if (kind == 0) {
            // A report's font is its own; the rows look at what the property sets.
            node->fontSettings = {};
        }
        const ReportProperties::Result result = ReportProperties::apply(*node, property, value);
        // Both the outcome and the state are checked, so a rejected row also proves the node kept
        // its default.
        QCOMPARE(result.outcome == ReportProperties::Outcome::Applied, applied);
        QCOMPARE(stateOf(*node, what), expected);
    }

    void moneyMaskTakesTheDecimalsOfTheSettings() {
        ReportNode node(ObjectKind::DataText, QStringLiteral("RLDBText1"));
        ReportProperties::Context context;
        context.moneyDecimals = 3;
        // Decimals come from the context instead of the default two; the empty value is ignored,
        // as in the 49 table row.
        ReportProperties::apply(node, 49, "", context);
        QCOMPARE(node.displayMask, QStringLiteral("R$ ,0.000"));
    }

    void badPicturesSayWhat() {
        ReportNode image(ObjectKind::Image, QStringLiteral("RLImage1"));
        // Bytes that no image format reads fail with a message saying so, and nothing is stored in
        // picture.
        const auto picture = ReportProperties::apply(image, 38, "not a picture");
        QCOMPARE(picture.outcome, ReportProperties::Outcome::Failed);
        QVERIFY(picture.message.startsWith(QStringLiteral("Erro ao carregar a imagem!\r\n\r\n")));
        QVERIFY(image.picture.isEmpty());
        ReportNode band(ObjectKind::Band, QStringLiteral("RLBand1"));
        // The background property fails the same way with its own message.
        const auto background = ReportProperties::apply(band, 44, "not a picture");
        QCOMPARE(background.outcome, ReportProperties::Outcome::Failed);
        QVERIFY(background.message.startsWith(
            QStringLiteral("Erro ao carregar a imagem de background!\r\n\r\n")));
    }

    void sourceFileStandsInForTheLines() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("texto.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Linha um\r\nLinha dois com acento: a\xe7\xe3o"); // Windows-1252
        file.close();
        ReportProperties::Context context;
        // Ends with a slash because the <PATH> prefix in the value is replaced by this folder
        // directly, as the expected "%1falta.txt" message shows.
        context.programFolder = dir.path() + QLatin1Char('/');
        ReportNode memo(ObjectKind::Memo, QStringLiteral("RLMemo1"));
        QCOMPARE(ReportProperties::apply(memo, 59, "<PATH>texto.txt", context).outcome,
                 ReportProperties::Outcome::Applied);
        // The file's Windows-1252 bytes come back decoded, with the CRLF kept.
        QCOMPARE(memo.lines, QStringLiteral("Linha um\r\nLinha dois com acento: ação"));

        // A missing source file fails, names the full path it looked for and leaves the earlier
        // lines in place.
        const auto missing = ReportProperties::apply(memo, 59, "<PATH>falta.txt", context);
        QCOMPARE(missing.outcome, ReportProperties::Outcome::Failed);
        QCOMPARE(missing.message, QStringLiteral("O arquivo de origem \"%1falta.txt\" não foi encontrado!")
                                      .arg(context.programFolder));
        QCOMPARE(memo.lines, QStringLiteral("Linha um\r\nLinha dois com acento: ação"));
    }

    void badValuesAreSkippedOneByOne() {
        ReportNode label(ObjectKind::Label, QStringLiteral("RLLabel1"));
        // Three of these fail: the text left, the word size and the unknown alignment name. The
        // others must still be applied, so one bad value never stops the ones after it.
        const QList<std::pair<int, QByteArray>> rows = {{22, "abc"},         {28, "10"},      {18, "x"},
                                                        {17, "Courier New"}, {1, "taMiddle"}, {9, "Nome"}};
        for (const auto& [property, value] : rows)
            ReportProperties::apply(label, property, value);
        QCOMPARE(label.left, 0);
        QCOMPARE(label.top, 10);
        QCOMPARE(label.fontSettings.pointSize.has_value(), false);
        QCOMPARE(label.fontSettings.family.value_or(QString()), QStringLiteral("Courier New"));
        QCOMPARE(label.caption, QStringLiteral("Nome"));
    }

    void fontComesFromTheParent() {
        // Report, band and label form a parent chain, so font() can resolve unset fields through
        // the parents.
        auto report = ReportNode::newReport(QStringLiteral("RLReport1"));
        ReportNode& band = report->add(ObjectKind::Band, QStringLiteral("RLBand1"));
        ReportNode& label = band.add(ObjectKind::Label, QStringLiteral("RLLabel1"));
        ReportProperties::apply(band, 17, "Courier New");
        ReportProperties::apply(band, 15, "True");
        ReportProperties::apply(band, 45, "255");
        ReportProperties::apply(label, 18, "8");
        ReportProperties::apply(label, 16, "True");
        // label.font() lays its own settings over the band's: family, bold and colour come from
        // the band, size 8 and italic from the label.
        QCOMPARE(label.font().family(), QStringLiteral("Courier New"));
        QCOMPARE(label.font().pointSize(), 8);
        QVERIFY(label.font().bold());
        QVERIFY(label.font().italic());
        // Inheritance only runs downward: the band has no italic, the band that set no size reads
        // 10, and the report's own family is Arial.
        QVERIFY(!band.font().italic());
        QCOMPARE(band.font().pointSize(), 10);
        QCOMPARE(label.fontColor(), QColor(255, 0, 0));
        QCOMPARE(report->font().family(), QStringLiteral("Arial"));
    }

    void colourConvertsBothWays() {
        const QColor color(0x12, 0x34, 0x56);
        // The stored form packs red in the low byte, green next and blue above, so 0x12, 0x34,
        // 0x56 becomes 0x563412, and colorFromStored reverses it.
        QCOMPARE(ReportProperties::storedFromColor(color), qint64(0x563412));
        QCOMPARE(ReportProperties::colorFromStored(0x563412), color);
    }
};

QTEST_MAIN(TestReportProperties)
#include "tst_ReportProperties.moc"
