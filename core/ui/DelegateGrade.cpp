/*
 * Paints the grids. paint() marks the cursor's row as selected before the base class draws it.
 * initStyleOption() sets fixed colours for both active and inactive windows. For columns that
 * CampoLista::memo reports as memo, it also cuts the text to one line with cortaTexto(), measured
 * inside the style's margins from margemTexto().
 */
#include "core/ui/DelegateGrade.h"

#include "core/data/CampoLista.h"
#include "core/data/FiltroLista.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>

namespace {
const QString reticencias = QStringLiteral("...");
}

DelegateGrade::DelegateGrade(FiltroLista& lista, QObject* parent)
    : QStyledItemDelegate(parent), lista_(lista) {
}

QString DelegateGrade::cortaTexto(const QString& texto, int largura,
                                  const std::function<int(const QString&)>& mede) {
    QString linha = texto;
    // "\r\n" is replaced first, so a Windows line break gives one blank, not two.
    linha.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    linha.replace(QLatin1Char('\n'), QLatin1Char(' '));
    linha.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (mede(linha) <= largura)
        return linha;
    // A cell narrower than "..." still gets "...", which the style then clips.
    if (largura < mede(reticencias))
        return reticencias;
    for (qsizetype i = 1; i <= linha.size(); ++i) {
        // Worked example, with every character, dot and blank 5 px wide and a width of 40: at i=3
        // the measure is 15+15+10=40, which reaches 40, so the result is 3 characters plus "...",
        // 30 px wide.
        if (mede(linha.left(i) + QStringLiteral("...  ")) >= largura)
            return linha.left(i) + reticencias;
    }
    return linha;
}

int DelegateGrade::margemTexto(const QWidget* grade) {
    const QStyle* estilo = grade != nullptr ? grade->style() : QApplication::style();
    // A null grade falls back to the application's style; one pixel is added to the focus frame
    // margin.
    return estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
}

void DelegateGrade::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    QStyleOptionViewItem opcao(option);
    const auto* grade = qobject_cast<const QAbstractItemView*>(option.widget);
    // Only rows are compared, so every cell of the cursor's row is painted selected, even when it
    // is not marked.
    if (grade && grade->currentIndex().row() == index.row())
        opcao.state |= QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, opcao, index);
}

void DelegateGrade::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The Active and Inactive groups get the same colours, so a grid looks the same when its
    // window loses the focus.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(grupo, QPalette::Highlight, QColor(0, 0, 255));
        option->palette.setColor(grupo, QPalette::HighlightedText, Qt::white);
        option->palette.setColor(grupo, QPalette::Text, Qt::black);
    }
    // Cells are cut, never elided in the middle of a word by the style.
    option->textElideMode = Qt::ElideNone;
    // Only memo columns are cut here; other texts are drawn by the style with elision turned off.
    if (CampoLista::memo(lista_.campo(index.column()))) {
        const QFontMetrics medidas(option->font);
        // The style draws the text inside a margin on each side: measured against the whole cell, a text a
        // few pixels too wide would be clipped by the style without its "...".
        const int margem = margemTexto(option->widget);
        // The width is net of both margins: a 100 px cell with a 3 px margin cuts the text to 94
        // px.
        option->text = cortaTexto(option->text, option->rect.width() - 2 * margem,
                                  [&medidas](const QString& t) { return medidas.horizontalAdvance(t); });
    }
}
