/*
 * Sizes a table view's columns from a layout list and lets the column with the largest layout
 * width absorb spare viewport width. ajusta sets each visible listed column to the larger of its
 * layout width and its header hint, and remembers the widest one. estendeLonga then stretches that
 * column to fill the viewport, and the viewport's resize filter repeats this step. larguraData
 * measures a sample date in the grid's font for callers that build the layout.
 */
#include "core/ui/LarguraColunas.h"

#include "core/base/ValueText.h"
#include "core/ui/DelegateGrade.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtMath>
#include <algorithm>

LarguraColunas::LarguraColunas(QTableView* grade) : QObject(grade), grade_(grade) {
    grade_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With the last section not stretching, estendeLonga alone hands out spare width, and only to
    // the long column.
    grade_->horizontalHeader()->setStretchLastSection(false);
    // The viewport narrows when the vertical scroll bar comes, too.
    grade_->viewport()->installEventFilter(this);
}

void LarguraColunas::ajusta(const QList<Coluna>& colunas, [[maybe_unused]] bool soNaTela) {
    QHeaderView* titulos = grade_->horizontalHeader();
    longa_ = -1;
    int maior = -1;
    for (const auto& [logica, largura] : colunas) {
        if (logica < 0 || grade_->isColumnHidden(logica))
            continue;
        const int propria = std::max(largura, titulos->sectionSizeHint(logica));
        // The comparison uses the layout width, not propria, so a wide title never makes a column
        // the long one, and on a tie the first listed column wins. Example: (1,80), (2,200),
        // (3,200) picks column 2.
        if (largura > maior) {
            maior = largura;
            longa_ = logica;
            larguraLonga_ = propria;
        }
        titulos->resizeSection(logica, propria);
    }
    estendeLonga();
}

int LarguraColunas::larguraData(const QTableView& grade, int coluna, bool comHora) {
    // A date as the column's delegate writes it, every digit the font's widest.
    const QVariant amostra =
        comHora ? QVariant(QDateTime(QDate(2000, 12, 28), QTime(20, 28))) : QVariant(QDate(2000, 12, 28));
    const auto* delegado = qobject_cast<const QStyledItemDelegate*>(grade.itemDelegateForColumn(coluna));
    if (delegado == nullptr)
        delegado = qobject_cast<const QStyledItemDelegate*>(grade.itemDelegate());
    QString texto = delegado != nullptr ? delegado->displayText(amostra, QLocale()) : ValueText::of(amostra);
    const QFontMetricsF medidas(grade.font());
    // Every digit of the sample is replaced by the font's widest digit, so only the sample's shape
    // matters and any real date fits.
    QChar larga = QLatin1Char('0');
    for (char digito = '1'; digito <= '9'; ++digito)
        if (medidas.horizontalAdvance(QLatin1Char(digito)) > medidas.horizontalAdvance(larga))
            larga = QLatin1Char(digito);
    for (QChar& c : texto)
        if (c.isDigit())
            c = larga;
    // The delegate's text margin counts on both sides, plus one pixel for the grid line when it is
    // shown.
    return qCeil(medidas.horizontalAdvance(texto)) + 2 * DelegateGrade::margemTexto(&grade) +
           (grade.showGrid() ? 1 : 0);
}

void LarguraColunas::estendeLonga() {
    if (longa_ < 0 || grade_->isColumnHidden(longa_))
        return;
    QHeaderView* titulos = grade_->horizontalHeader();
    // Example: header length 900 with the long column at 300 gives outras 600. A viewport of 1000
    // sets the column to 400, while one of 700 leaves it at larguraLonga_.
    const int outras = titulos->length() - titulos->sectionSize(longa_);
    titulos->resizeSection(longa_, std::max(larguraLonga_, grade_->viewport()->width() - outras));
}

bool LarguraColunas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        estendeLonga();
    return QObject::eventFilter(watched, event);
}
