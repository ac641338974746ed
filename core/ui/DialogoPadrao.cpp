#include "core/ui/DialogoPadrao.h"

#include "core/data/FiltroLista.h"
#include "core/ui/DelegateGrade.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace DialogoPadrao {

QLabel* cabecalho(QWidget* janela, const QString& texto) {
    auto* rotulo = new QLabel(texto, janela);
    QFont fonte = rotulo->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.3);
    rotulo->setFont(fonte);
    rotulo->setMargin(6);
    rotulo->setAutoFillBackground(true);
    rotulo->setBackgroundRole(QPalette::Base);
    return rotulo;
}

QPushButton* botao(QWidget* janela, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, janela);
    b->setObjectName(nome);
    return b;
}

QHBoxLayout* rodape(std::initializer_list<QPushButton*> botoes) {
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    for (QPushButton* b : botoes)
        linha->addWidget(b);
    return linha;
}

QDateEdit* seletorData(QWidget* janela, const QString& nome) {
    auto* seletor = new QDateEdit(janela);
    seletor->setObjectName(nome);
    seletor->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    seletor->setCalendarPopup(true);
    return seletor;
}

QTableView* grade(QWidget* janela, FiltroLista& lista) {
    auto* g = new QTableView(janela);
    g->setObjectName(QStringLiteral("DBGrid1"));
    g->setModel(&lista);
    g->setItemDelegate(new DelegateGrade(lista, g));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    g->horizontalHeader()->setSectionsClickable(true);
    // Titles at the left of their columns, as in the list windows: a wide column keeps its title in view.
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    // The whole row of the cursor is painted, not only its cell.
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g->viewport(),
                     qOverload<>(&QWidget::update));
    return g;
}

void ajustaLarguras(QTableView* grade) {
    const int maxima = 300;
    // Measured on the rows that fit in the grid: measuring the hundreds read ahead of the first screen
    // would hold that screen back.
    const int linhas =
        grade->viewport()->height() / qMax(1, grade->verticalHeader()->defaultSectionSize()) + 1;
    grade->horizontalHeader()->setResizeContentsPrecision(linhas);
    grade->resizeColumnsToContents();
    for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna) {
        if (grade->columnWidth(coluna) > maxima)
            grade->setColumnWidth(coluna, maxima);
    }
}

} // namespace DialogoPadrao
