#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;

// The font of a report object: name, size, bold, italic, underline and colour in one dialog.
class DialogoFonte : public QDialog {
    Q_OBJECT

public:
    explicit DialogoFonte(QWidget* parent = nullptr);

    void define(const QFont& fonte, const QColor& cor);
    QFont fonte() const;
    QColor cor() const { return cor_; }
    void setCor(const QColor& cor);

private:
    void escolheCor();

    QFontComboBox* nome_;
    QSpinBox* tamanho_;
    QCheckBox* negrito_;
    QCheckBox* italico_;
    QCheckBox* sublinhado_;
    QPushButton* botaoCor_;
    QColor cor_ = Qt::black;
};
