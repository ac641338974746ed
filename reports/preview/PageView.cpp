#include "reports/preview/PageView.h"

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportPainter.h"

#include <QPainter>

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pagina"));
}

void PageView::show(const PreparedReport* report, int page, double scale) {
    report_ = report;
    page_ = page;
    scale_ = scale;
    const QSizeF paper = report_->pages.at(std::size_t(page)).size;
    // The painter draws at 96 pixels per inch of the device, so the widget is sized in the device's pixels.
    const double factor = scale * logicalDpiX() / 96.0;
    setFixedSize((paper * factor).toSize());
    update();
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (report_ == nullptr)
        return;
    painter.scale(scale_, scale_);
    ReportPainter::paintPage(painter, *report_, page_);
}
