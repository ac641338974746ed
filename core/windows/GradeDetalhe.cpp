/*
 * Shows a detail list inside a group box: a read-only, single-row-selecting table over a
 * ListModel, with Novo, Alterar and Excluir buttons that F1, F2 and F3 also press. The caller
 * wires the buttons with setComandos, may add its own with adicionaBotao, then fills the table
 * with abre. atualiza re-runs the query after a change and selects the row by id. linhaAtual,
 * idAtual and valorAtual read the selected row and give empty answers while the list is closed or
 * has no rows. The event filter on the table takes the function keys before the table sees them.
 */
#include "core/windows/GradeDetalhe.h"

#include "core/data/Database.h"
#include "core/data/ListModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

GradeDetalhe::GradeDetalhe(const QString& titulo, QList<ListWindow::Column> colunas, QWidget* parent)
    : QGroupBox(titulo, parent), DBGrid1(new QTableView(this)),
      Button3(new QPushButton(QStringLiteral("Novo [F1]"), this)),
      Button4(new QPushButton(QStringLiteral("Alterar [F2]"), this)),
      Button5(new QPushButton(QStringLiteral("Excluir [F3]"), this)), colunas_(std::move(colunas)),
      modelo_(new ListModel(this)), botoes_(new QHBoxLayout) {
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4->setObjectName(QStringLiteral("Button4"));
    Button5->setObjectName(QStringLiteral("Button5"));
    DBGrid1->setModel(modelo_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are the font's height plus 6 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->installEventFilter(this);
    for (QPushButton* botao : {Button3, Button4, Button5})
        botoes_->addWidget(botao);
    botoes_->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes_);
    // A double-click goes through the Alterar button, so it runs the same command as the button.
    connect(DBGrid1, &QTableView::doubleClicked, Button4, &QPushButton::click);
}

void GradeDetalhe::setComandos(std::function<void()> novo, std::function<void()> altera,
                               std::function<void()> exclui) {
    // Each command uses this box as its context, so the connection ends when the box is destroyed.
    connect(Button3, &QPushButton::clicked, this, std::move(novo));
    connect(Button4, &QPushButton::clicked, this, std::move(altera));
    connect(Button5, &QPushButton::clicked, this, std::move(exclui));
}

QPushButton* GradeDetalhe::adicionaBotao(const QString& nome, const QString& texto,
                                         std::function<void()> comando) {
    auto* botao = new QPushButton(texto, this);
    botao->setObjectName(nome);
    // Inserts before the trailing stretch, so added buttons follow Excluir. With the three buttons
    // and the stretch, count() is 4 and the new button goes at index 3.
    botoes_->insertWidget(botoes_->count() - 1, botao);
    connect(botao, &QPushButton::clicked, this, std::move(comando));
    return botao;
}

void GradeDetalhe::abre(const QString& sql, const QVariantList& parametros, qint64 id) {
    modelo_->open(Database::principal(), sql, parametros);
    // Columns are laid out again after every open or refresh.
    ListWindow::layColumns(*DBGrid1, *modelo_, colunas_);
    seleciona(id);
}

void GradeDetalhe::atualiza(qint64 id) {
    // A refresh before the first abre does nothing.
    if (!modelo_->isOpen())
        return;
    modelo_->refresh();
    ListWindow::layColumns(*DBGrid1, *modelo_, colunas_);
    seleciona(id);
}

void GradeDetalhe::seleciona(qint64 id) {
    // An id of 0 or less, an id that is not found, or a locate result of -1 all select the first
    // row. An empty list selects nothing.
    const int linha = id > 0 ? modelo_->locate(QStringLiteral("id"), id) : -1;
    if (linha >= 0)
        DBGrid1->selectRow(linha);
    else if (modelo_->hasRows())
        DBGrid1->selectRow(0);
}

bool GradeDetalhe::temLinhas() const {
    return modelo_->isOpen() && modelo_->hasRows();
}

bool GradeDetalhe::aberta() const {
    return modelo_->isOpen();
}

int GradeDetalhe::linhaAtual() const {
    const QModelIndex atual = DBGrid1->currentIndex();
    // -1 while closed, empty or without a current index.
    return temLinhas() && atual.isValid() ? atual.row() : -1;
}

qint64 GradeDetalhe::idAtual() const {
    // With no row, the invalid QVariant converts to 0.
    return valorAtual(QStringLiteral("id")).toLongLong();
}

QVariant GradeDetalhe::valorAtual(const QString& campo) const {
    const int linha = linhaAtual();
    return linha >= 0 ? modelo_->value(linha, campo) : QVariant();
}

bool GradeDetalhe::teclaFuncao(QKeyEvent* evento) {
    // Any modifier other than the keypad one leaves the key alone, so Shift+F2 still reaches the
    // table.
    if ((evento->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const QList<std::pair<int, QPushButton*>> teclas{
        {Qt::Key_F1, Button3}, {Qt::Key_F2, Button4}, {Qt::Key_F3, Button5}};
    for (const auto& [tecla, botao] : teclas) {
        if (evento->key() == tecla) {
            // A disabled button still swallows its key, but nothing happens.
            if (botao->isEnabled())
                botao->click();
            return true;
        }
    }
    return false;
}

bool GradeDetalhe::eventFilter(QObject* objeto, QEvent* evento) {
    // The grid would take F2 for itself.
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress &&
        teclaFuncao(static_cast<QKeyEvent*>(evento)))
        return true;
    return QGroupBox::eventFilter(objeto, evento);
}
