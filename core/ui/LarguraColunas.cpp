#include "core/ui/LarguraColunas.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

LarguraColunas::LarguraColunas(QTableView* grade) : QObject(grade), grade_(grade) {
    grade_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
        if (largura > maior) {
            maior = largura;
            longa_ = logica;
            larguraLonga_ = propria;
        }
        titulos->resizeSection(logica, propria);
    }
    estendeLonga();
}

void LarguraColunas::estendeLonga() {
    if (longa_ < 0 || grade_->isColumnHidden(longa_))
        return;
    QHeaderView* titulos = grade_->horizontalHeader();
    const int outras = titulos->length() - titulos->sectionSize(longa_);
    titulos->resizeSection(longa_, std::max(larguraLonga_, grade_->viewport()->width() - outras));
}

bool LarguraColunas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        estendeLonga();
    return QObject::eventFilter(watched, event);
}
