/*
 * A white, framed strip holding a single label in bold at 1.2 times the inherited point size,
 * pushed to the left by a stretch. setText and text read and write that label directly.
 */
#include "core/ui/HeadingPanel.h"

#include <QHBoxLayout>
#include <QLabel>

HeadingPanel::HeadingPanel(const QString& texto, QWidget* parent)
    : QFrame(parent), label_(new QLabel(texto, this)) {
    setObjectName(QStringLiteral("Panel1"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFrameShape(QFrame::StyledPanel);
    QFont bold = label_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    label_->setFont(bold);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(label_);
    layout->addStretch();
}

void HeadingPanel::setText(const QString& texto) {
    label_->setText(texto);
}

QString HeadingPanel::text() const {
    return label_->text();
}
