#pragma once

#include "reports/engine/ReportLayout.h"
#include "tests/reports/ReportFixture.h"

// A report of `count` rows on A4 for the writers and the preview: a title on the first page, one line
// per row with the name and the value (",0.00"), and the page number at the foot of every page.
namespace ExportFixture {

inline PreparedReport prepared(int count) {
    using namespace ReportFixture;
    auto node = report(794, 1123);
    ReportNode& title = band(*node, BandType::Title, 40);
    control(title, ObjectKind::Label, QStringLiteral("Lista de teste"), 0, 0, 300, 20);
    ReportNode& detail = band(*node, BandType::Detail, 20);
    control(detail, ObjectKind::DataText, QStringLiteral("NOME"), 0, 0, 200, 17);
    ReportNode& value = control(detail, ObjectKind::DataText, QStringLiteral("VALOR"), 400, 0, 150, 17);
    value.displayMask = QStringLiteral(",0.00");
    value.alignment = Qt::AlignRight;
    ReportNode& footer = band(*node, BandType::Footer, 20);
    ReportNode& page = control(footer, ObjectKind::SystemInfo, QString(), 400, 0, 150, 17);
    page.info = InfoKind::PagePreview;
    page.caption = QStringLiteral("Página # de #");
    static std::unique_ptr<ReportDataset> data;
    data = rows(count);
    ReportLayout layout(*node);
    layout.setDataset(*node, data.get());
    return layout.prepare();
}

} // namespace ExportFixture
