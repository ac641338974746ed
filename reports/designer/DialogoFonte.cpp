#include "reports/designer/DialogoFonte.h"

#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

DialogoFonte::DialogoFonte(QWidget* parent)
    : QDialog(parent), nome_(new QFontComboBox(this)), tamanho_(new QSpinBox(this)),
      negrito_(new QCheckBox(QStringLiteral("Negrito"), this)),
      italico_(new QCheckBox(QStringLiteral("Itálico"), this)),
      sublinhado_(new QCheckBox(QStringLiteral("Sublinhado"), this)),
      botaoCor_(DialogoPadrao::botao(this, QStringLiteral("Cor"), QStringLiteral("Cor..."))) {
    setObjectName(QStringLiteral("FontDialog1"));
    setWindowTitle(QStringLiteral("Fonte"));
    nome_->setObjectName(QStringLiteral("Nome"));
    // Only a font of the list: a typed name ("70") is no font the report could print with.
    nome_->setEditable(false);
    tamanho_->setObjectName(QStringLiteral("Tamanho"));
    tamanho_->setRange(1, 200);
    negrito_->setObjectName(QStringLiteral("Negrito"));
    italico_->setObjectName(QStringLiteral("Italico"));
    sublinhado_->setObjectName(QStringLiteral("Sublinhado"));
    auto* linhas = new QFormLayout;
    linhas->addRow(QStringLiteral("Fonte:"), nome_);
    linhas->addRow(QStringLiteral("Tamanho:"), tamanho_);
    linhas->addRow(negrito_);
    linhas->addRow(italico_);
    linhas->addRow(sublinhado_);
    linhas->addRow(QStringLiteral("Cor:"), botaoCor_);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(linhas);
    layout->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(botaoCor_, &QPushButton::clicked, this, &DialogoFonte::escolheCor);
    connect(nome_, &QFontComboBox::currentFontChanged, this, [this] { familiaEscolhida_ = true; });
    setCor(cor_);
}

void DialogoFonte::define(const QFont& fonte, const QColor& cor) {
    nome_->setCurrentFont(fonte.family().isEmpty() ? QFont() : fonte);
    // The list shows the machine's stand-in for a family it lacks ("Courier New"); the stored name stays
    // unless the user picks another family.
    familia_ = fonte.family();
    familiaEscolhida_ = false;
    tamanho_->setValue(fonte.pointSize() > 0 ? fonte.pointSize() : 10);
    negrito_->setChecked(fonte.bold());
    italico_->setChecked(fonte.italic());
    sublinhado_->setChecked(fonte.underline());
    setCor(cor);
}

QFont DialogoFonte::fonte() const {
    // The list names a family of several makers with its maker ("Nimbus Sans [urw]"); the report keeps the
    // family alone, which the preview and other machines find.
    static const QRegularExpression fabricante(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QString familia = familia_;
    if (familiaEscolhida_) {
        familia = nome_->currentFont().family();
        familia.remove(fabricante);
    }
    QFont fonte(familia, tamanho_->value());
    fonte.setBold(negrito_->isChecked());
    fonte.setItalic(italico_->isChecked());
    fonte.setUnderline(sublinhado_->isChecked());
    return fonte;
}

void DialogoFonte::setCor(const QColor& cor) {
    cor_ = cor;
    botaoCor_->setStyleSheet(QStringLiteral("background-color: %1").arg(cor.name()));
}

void DialogoFonte::escolheCor() {
    QColorDialog dialogo(cor_, this);
    if (UiService::instance().executaModal(dialogo) == QDialog::Accepted)
        setCor(dialogo.selectedColor());
}
