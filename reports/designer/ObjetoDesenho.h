#pragma once

#include "reports/engine/ReportNode.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QTextDocument;

// One object of a report on the design surface, named after it and drawn as it prints: a label's
// caption, a memo's lines wrapped in its box, a rich text's text, a data field in brackets, a picture, a
// barcode's bars, a band's outline and kind; what shows nothing of its own shows its name. The report
// itself is the page.
class ObjetoDesenho : public QWidget {
    Q_OBJECT

public:
    ObjetoDesenho(const ReportNode& objeto, QWidget* parent);
    ~ObjetoDesenho() override;

    ObjectKind kind() const { return kind_; }
    // The text drawn (empty for pictures, shapes and containers).
    const QString& texto() const { return texto_; }
    // The box of a control that fits what it shows, from its designed box in a container of that width:
    // a line takes its text's size, a memo or rich text the height of its text at its width.
    QRectF caixaAjustada(const ReportNode& objeto, const QRectF& caixa, double largura) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pintaContainer(QPainter& painter);
    void pintaControle(QPainter& painter);
    void pintaCodigo(QPainter& painter);
    void pintaDesenho(QPainter& painter);
    void pintaBordas(QPainter& painter);

    ObjectKind kind_;
    QString texto_;
    QString tipoBanda_;
    // A rich text's text, laid out as it prints.
    std::unique_ptr<QTextDocument> documento_;
    QImage imagem_;
    // A barcode's bars in a box of 1 by 1, and whether its text shows under them.
    QList<QRectF> barras_;
    bool textoCodigo_ = false;
    Qt::Alignment alinhamento_;
    QColor cor_;
    DrawKind forma_;
    bool bordas_[4];
    QRect margens_; // the report's printable area
};
