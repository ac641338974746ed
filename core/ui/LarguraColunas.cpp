#include "core/ui/LarguraColunas.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace {

// Rows measured for a column's width: a screen and more, never the whole of a long list.
constexpr int linhasMedidas = 200;

} // namespace

LarguraColunas::LarguraColunas(QTableView* grade) : QObject(grade), grade_(grade) {
    grade_->horizontalHeader()->setResizeContentsPrecision(linhasMedidas);
    // The viewport narrows when the vertical scroll bar comes, too.
    grade_->viewport()->installEventFilter(this);
}

void LarguraColunas::ajusta(const QList<Coluna>& colunas, bool soNaTela) {
    QHeaderView* titulos = grade_->horizontalHeader();
    titulos->setResizeContentsPrecision(soNaTela ? 0 : linhasMedidas);
    // Public in the base class: the rows' width of a column.
    const QAbstractItemView* vista = grade_;
    longa_ = -1;
    int maior = -1;
    for (const auto& [logica, largura] : colunas) {
        if (logica < 0 || grade_->isColumnHidden(logica))
            continue;
        const int titulo = titulos->sectionSizeHint(logica);
        const int linhas = vista->sizeHintForColumn(logica);
        if (largura > maior) {
            maior = largura;
            longa_ = logica;
            minimoLonga_ = titulo;
        }
        titulos->resizeSection(logica, std::max(titulo, std::min(linhas, 2 * largura)));
    }
    estendeLonga();
}

void LarguraColunas::estendeLonga() {
    if (longa_ < 0 || grade_->isColumnHidden(longa_))
        return;
    QHeaderView* titulos = grade_->horizontalHeader();
    const int outras = titulos->length() - titulos->sectionSize(longa_);
    titulos->resizeSection(longa_, std::max(minimoLonga_, grade_->viewport()->width() - outras));
}

bool LarguraColunas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        estendeLonga();
    return QObject::eventFilter(watched, event);
}
