/*
 * Saves a chain of prepared reports as one binary stream and reads it back as a single report.
 * save() writes a header of mark, version, merged fonts, messages and total page count, then each
 * page's size, item count and items through put(). loadReport() reads the same sequence through
 * take(), stops at the first stream error, and then checks font indexes with fontsKnown(). Both
 * sides pin QDataStream to Qt 6.0.
 */
#include "reports/export/PreparedReportFile.h"

#include "reports/export/XlsxExport.h"

#include "core/base/AppError.h"
#include "reports/engine/PreparedReport.h"
#include "reports/export/ExportFile.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>

#include <new>

namespace {

constexpr quint32 Mark = 0x52505254; // "RPRT"
constexpr quint16 Version = 2;       // 2: each text's kind of value

// The kind byte written before each item; its values are part of the file format, so new kinds go
// at the end.
enum Kind : quint8 { Text, RichText, Image, Line, Shape, Barcode };

// Field order here must match take() exactly, since the stream carries no field names.
void put(QDataStream& out, const PageItem& item) {
    if (const auto* it = std::get_if<TextItem>(&item))
        out << quint8(Text) << it->rect << it->text << qint32(it->font) << it->color << qint32(it->alignment)
            << it->angle << it->pageNumbers << quint8(it->kind);
    else if (const auto* it = std::get_if<RichTextItem>(&item))
        out << quint8(RichText) << it->rect << it->html << it->offset;
    else if (const auto* it = std::get_if<ImageItem>(&item))
        out << quint8(Image) << it->target << it->image << it->source;
    else if (const auto* it = std::get_if<LineItem>(&item))
        out << quint8(Line) << it->line << it->color;
    else if (const auto* it = std::get_if<ShapeItem>(&item))
        out << quint8(Shape) << quint8(it->shape) << it->rect << it->points << it->pen << it->brush;
    else if (const auto* it = std::get_if<BarcodeItem>(&item))
        out << quint8(Barcode) << it->rect << it->bars;
}

// Reads one item in the order put() wrote it; version decides whether a text carries its kind
// byte.
PageItem take(QDataStream& in, quint16 version) {
    quint8 kind = 0;
    in >> kind;
    switch (kind) {
    case Text: {
        TextItem it;
        qint32 font = 0;
        qint32 alignment = 0;
        in >> it.rect >> it.text >> font >> it.color >> alignment >> it.angle >> it.pageNumbers;
        // Stays 0 for version 1 files, which have no kind byte; a version 2 byte beyond Date, the
        // last kind accepted, reads as text.
        quint8 value = 0;
        if (version >= 2)
            in >> value;
        // A kind this program does not know is text; the first version kept none, and its spreadsheets
        // held as a number any text that reads as one.
        if (version < 2)
            it.kind = XlsxExport::number(it.text) ? ValueKind::Number : ValueKind::Text;
        else
            it.kind = value <= quint8(ValueKind::Date) ? ValueKind(value) : ValueKind::Text;
        it.font = font;
        it.alignment = Qt::Alignment(alignment);
        return it;
    }
    case RichText: {
        RichTextItem it;
        in >> it.rect >> it.html >> it.offset;
        return it;
    }
    case Image: {
        ImageItem it;
        in >> it.target >> it.image >> it.source;
        return it;
    }
    case Line: {
        LineItem it;
        in >> it.line >> it.color;
        return it;
    }
    case Shape: {
        ShapeItem it;
        quint8 shape = 0;
        in >> shape >> it.rect >> it.points >> it.pen >> it.brush;
        // Shape bytes above 2 are read as 2.
        it.shape = ShapeItem::Shape(qMin<quint8>(shape, 2));
        return it;
    }
    case Barcode: {
        BarcodeItem it;
        in >> it.rect >> it.bars;
        return it;
    }
    default:
        // Marking the stream corrupt ends the loops in loadReport() and makes it throw, so the
        // empty text returned is discarded with the report.
        in.setStatus(QDataStream::ReadCorruptData);
        return TextItem{};
    }
}

QString unreadable() {
    return QStringLiteral("O arquivo não é um relatório preparado ou está danificado.");
}

// Every text names one of the file's fonts: the painters look them up by index.
bool fontsKnown(const PreparedReport& report) {
    for (const PreparedPage& page : report.pages) {
        for (const PageItem& item : page.items) {
            const auto* text = std::get_if<TextItem>(&item);
            // An index equal to the font count is already out of range: with 3 fonts only 0 to 2
            // are valid.
            if (text != nullptr && (text->font < 0 || text->font >= report.fonts.size()))
                return false;
        }
    }
    return true;
}

} // namespace

QByteArray PreparedReportFile::save(const QList<const PreparedReport*>& reports) {
    // A chain of reports is saved as one: the fonts of each follow those of the ones before it.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // Fonts, messages and page count are gathered first because the header comes before all pages.
    QList<QFont> fonts;
    QStringList messages;
    quint32 pages = 0;
    for (const PreparedReport* report : reports) {
        fonts += report->fonts;
        messages += report->messages;
        pages += quint32(report->pages.size());
    }
    out << Mark << Version << fonts << messages << pages;
    int fontBase = 0;
    for (const PreparedReport* report : reports) {
        for (const PreparedPage& page : report->pages) {
            out << page.size << quint32(page.items.size());
            // Each item is a copy, so shifting its font index leaves the caller's report
            // untouched. For example, if the first report has 3 fonts, a text in the second that
            // uses font 1 is saved as font 4.
            for (PageItem item : page.items) {
                if (auto* text = std::get_if<TextItem>(&item))
                    text->font += fontBase;
                put(out, item);
            }
        }
        fontBase += int(report->fonts.size());
    }
    return bytes;
}

PreparedReport PreparedReportFile::load(const QByteArray& bytes) {
    try {
        return loadReport(bytes);
    } catch (const std::bad_alloc&) {
        // A damaged count asked for more memory than there is.
        throw AppError(unreadable());
    }
}

PreparedReport PreparedReportFile::loadReport(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 mark = 0;
    quint16 version = 0;
    in >> mark >> version;
    // The mark is checked before anything else is read, so an unrelated file fails here.
    if (mark != Mark || in.status() != QDataStream::Ok)
        throw AppError(unreadable());
    if (version > Version)
        throw AppError(QStringLiteral("O relatório foi gravado por uma versão mais nova do programa."));
    PreparedReport report;
    quint32 pages = 0;
    in >> report.fonts >> report.messages >> pages;
    // Both loops stop at the first read error, so a damaged count cannot keep them reading an
    // exhausted stream.
    for (quint32 p = 0; p < pages && in.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        quint32 items = 0;
        in >> page.size >> items;
        for (quint32 i = 0; i < items && in.status() == QDataStream::Ok; ++i)
            page.items.push_back(take(in, version));
        report.pages.push_back(std::move(page));
    }
    // A truncated stream also ends here, as its status is no longer Ok.
    if (in.status() != QDataStream::Ok || !fontsKnown(report))
        throw AppError(unreadable());
    return report;
}

void PreparedReportFile::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    const QByteArray bytes = save(reports);
    ExportFile::write(fileName, [&](QIODevice& device) { device.write(bytes); });
}

PreparedReport PreparedReportFile::read(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(fileName));
    return load(file.readAll());
}
