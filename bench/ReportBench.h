/*
 * Builds the benchmark report and its matching dataset. The report has a title, a column header, a
 * group on GRUPO with its own header, a detail band and a per-group sum, then a report-wide sum
 * and a footer with page info. The band and column helpers add named children to a parent node.
 * The dataset's field names must match the dataField strings used in model(), so groups of 100
 * rows line up with the GRUPO group.
 */
#pragma once

// The report of 10,000 rows and 5 columns with a group and a summary that the report benchmarks measure.

#include "reports/engine/ReportDataset.h"
#include "reports/engine/ReportNode.h"
#include "tests/support/BenchSupport.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace ReportBench {

// The count comes from BenchSupport::rows given 10,000 and 200; data() fills exactly this many
// rows.
inline const int rowCount = BenchSupport::rows(10000, 200);

inline ReportNode& band(ReportNode& parent, BandType type, int height) {
    // The name counts the parent's existing children, groups included, so a parent with two
    // children gets "RLBand3".
    ReportNode& node =
        parent.add(ObjectKind::Band, QStringLiteral("RLBand%1").arg(parent.children().size() + 1));
    node.bandType = type;
    node.height = height;
    return node;
}

inline ReportNode& column(ReportNode& parent, ObjectKind kind, const QString& field, int left, int width,
                          Qt::Alignment alignment = Qt::AlignLeft) {
    // The name is the parent's name plus the field, for example "RLBand2" + "CODIGO" gives
    // "RLBand2CODIGO"; autoSize is off so the given width holds.
    ReportNode& node = parent.add(kind, parent.name() + field);
    node.dataField = field;
    node.left = left;
    node.width = width;
    node.autoSize = false;
    node.alignment = alignment;
    return node;
}

inline std::unique_ptr<ReportNode> model() {
    auto report = ReportNode::newReport(QStringLiteral("Movimento"));
    report->landscape = false;
    ReportNode& title = band(*report, BandType::Title, 30);
    title.add(ObjectKind::Label, QStringLiteral("Titulo")).caption = QStringLiteral("Movimento de itens");
    ReportNode& header = band(*report, BandType::ColumnHeader, 20);
    // captions and lefts run in parallel, and the left positions 0, 80, 360, 460 and 600 match the
    // detail columns below.
    const QStringList captions = {"Código", "Descrição", "Quantidade", "Valor", "Data"};
    const QList<int> lefts = {0, 80, 360, 460, 600};
    for (int i = 0; i < captions.size(); ++i) {
        ReportNode& label = header.add(ObjectKind::Label, QStringLiteral("Cabecalho%1").arg(i));
        label.caption = captions[i];
        label.left = lefts[i];
    }
    // The group breaks on GRUPO, and data() changes it every 100 rows, so 10,000 rows make 100
    // groups.
    ReportNode& group = report->add(ObjectKind::Group, QStringLiteral("Grupo"));
    group.dataField = QStringLiteral("GRUPO");
    column(band(group, BandType::Header, 20), ObjectKind::DataText, QStringLiteral("GRUPO"), 0, 200);
    ReportNode& detail = band(group, BandType::Detail, 17);
    column(detail, ObjectKind::DataText, QStringLiteral("CODIGO"), 0, 70);
    column(detail, ObjectKind::DataText, QStringLiteral("DESCRICAO"), 80, 270);
    column(detail, ObjectKind::DataText, QStringLiteral("QTD"), 360, 80, Qt::AlignRight);
    column(detail, ObjectKind::DataText, QStringLiteral("VALOR"), 460, 120, Qt::AlignRight).displayMask =
        QStringLiteral(",0.00");
    column(detail, ObjectKind::DataText, QStringLiteral("DATA"), 600, 100);
    // The group summary sums VALOR for each group; the summary on the report itself sums all rows
    // and is placed at 400 with width 180 so it fits the larger total and its "R$" prefix.
    ReportNode& groupTotal = column(band(group, BandType::Summary, 20), ObjectKind::DataResult,
                                    QStringLiteral("VALOR"), 460, 120, Qt::AlignRight);
    groupTotal.result = ResultKind::Sum;
    groupTotal.displayMask = QStringLiteral(",0.00");
    ReportNode& total = column(band(*report, BandType::Summary, 20), ObjectKind::DataResult,
                               QStringLiteral("VALOR"), 400, 180, Qt::AlignRight);
    total.result = ResultKind::Sum;
    total.displayMask = QStringLiteral("R$ ,0.00");
    ReportNode& footer = band(*report, BandType::Footer, 20);
    ReportNode& pages = footer.add(ObjectKind::SystemInfo, QStringLiteral("Paginas"));
    pages.info = InfoKind::PagePreview;
    pages.left = 550;
    return report;
}

inline std::unique_ptr<ReportDataset> data() {
    using Kind = ReportDataset::FieldKind;
    auto dataset = std::make_unique<ReportDataset>(QList<ReportDataset::Field>{
        {"GRUPO", Kind::Text, -1},
        {"CODIGO", Kind::Text, -1},
        {"DESCRICAO", Kind::Text, -1},
        {"QTD", Kind::Integer, -1},
        {"VALOR", Kind::Decimal, 2},
        {"DATA", Kind::Date, -1},
    });
    // A fixed start date keeps every run's data the same.
    const QDate start(2024, 1, 1);
    for (int i = 0; i < rowCount; ++i) {
        // For i = 1234 the row is "Grupo 13", "IT001234", QTD 1234 % 97 = 70, VALOR 234 × 12.34 +
        // 0.05 = 2887.61, and DATA 139 days after start.
        dataset->addRow({QStringLiteral("Grupo %1").arg(i / 100 + 1),
                         QStringLiteral("IT%1").arg(i, 6, 10, QLatin1Char('0')),
                         QStringLiteral("Descrição do item número %1").arg(i), i % 97,
                         (i % 1000) * 12.34 + 0.05, start.addDays(i % 365)});
    }
    return dataset;
}

} // namespace ReportBench
