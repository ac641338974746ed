#pragma once

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportNode.h"

#include <QString>
#include <QStringList>

#include <memory>

// Small reports built in code for the tests of the report engine.
namespace ReportFixture {

inline QString nameFor(ObjectKind kind) {
    static int counter = 0;
    return QStringLiteral("Obj%1_%2").arg(int(kind)).arg(++counter);
}

// A report on a paper of the given size in pixels, portrait, without margins.
inline std::unique_ptr<ReportNode> report(int width, int height) {
    auto node = ReportNode::newReport(QStringLiteral("RLReport1"));
    node->customPaper = true;
    node->width = width;
    node->height = height;
    node->landscape = false;
    node->margins = {};
    return node;
}

inline ReportNode& band(ReportNode& parent, BandType type, int height) {
    ReportNode& node = parent.add(ObjectKind::Band, nameFor(ObjectKind::Band));
    node.bandType = type;
    node.height = height;
    return node;
}

// A control of fixed size (no fitting): a label's caption, a data control's field, a memo's lines.
inline ReportNode& control(ReportNode& parent, ObjectKind kind, const QString& content, int left, int top,
                           int width = 65, int height = 17) {
    ReportNode& node = parent.add(kind, nameFor(kind));
    node.autoSize = false;
    node.left = left;
    node.top = top;
    node.width = width;
    node.height = height;
    if (node.isDataAware())
        node.dataField = content;
    else if (kind == ObjectKind::Memo || kind == ObjectKind::RichText)
        node.lines = content;
    else
        node.caption = content;
    return node;
}

// Rows with NOME "n1".."nN", CAT (one letter, changing every `perGroup` rows) and VALOR (i * 1.25).
inline std::unique_ptr<ReportDataset> rows(int count, int perGroup = 1000) {
    using Kind = ReportDataset::FieldKind;
    auto dataset = std::make_unique<ReportDataset>(QList<ReportDataset::Field>{
        {QStringLiteral("NOME"), Kind::Text, -1},
        {QStringLiteral("CAT"), Kind::Text, -1},
        {QStringLiteral("VALOR"), Kind::Decimal, 2},
    });
    for (int i = 1; i <= count; ++i) {
        const QString category(QChar(QLatin1Char('A').unicode() + (i - 1) / perGroup));
        dataset->addRow({QStringLiteral("n%1").arg(i), category, i * 1.25});
    }
    return dataset;
}

// Where a text is on a page, rounded to whole pixels: "x,y" for each time it is there.
inline QStringList placesOf(const PreparedReport& prepared, int page, const QString& text) {
    QStringList places;
    if (page < 0 || std::size_t(page) >= prepared.pages.size())
        return places;
    for (const PageItem& item : prepared.pages[std::size_t(page)].items) {
        const auto* run = std::get_if<TextItem>(&item);
        if (run != nullptr && run->text == text)
            places << QStringLiteral("%1,%2").arg(qRound(run->rect.left())).arg(qRound(run->rect.top()));
    }
    return places;
}

} // namespace ReportFixture
