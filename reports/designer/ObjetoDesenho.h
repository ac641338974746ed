#pragma once

#include "reports/engine/ReportNode.h"

#include <QImage>
#include <QWidget>

// One object of a report on the design surface, named after it and drawn as it prints: a label's
// caption, a data field in brackets, a picture, a barcode's bars, a band's outline and kind; what shows
// nothing of its own shows its name. The report itself is the page.
class ObjetoDesenho : public QWidget {
    Q_OBJECT

public:
    ObjetoDesenho(const ReportNode& objeto, QWidget* parent);

    ObjectKind kind() const { return kind_; }
    // The text drawn (empty for pictures, shapes and containers).
    const QString& texto() const { return texto_; }
    // The size a control takes when it fits its text.
    QSize tamanhoTexto() const;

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
