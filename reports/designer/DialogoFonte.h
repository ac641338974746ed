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

    // Presets the dialog; an empty family leaves the name to the user's choice alone.
    void define(const QFont& fonte, const QColor& cor);
    // The family is the one preset until the user picks another: empty when none was preset nor picked.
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
    QString familia_;
    bool familiaEscolhida_ = true;
};
