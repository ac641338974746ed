/*
 * Shows and edits the stock items attached to a history entry of TFrmCadHistorico. The items are
 * lines of outgoing notes whose destination is the entry's id. abre reloads them. Novo saves the
 * entry, then finds or makes the note for its date. Alterar keeps the row's own note, and Excluir
 * removes the item from all of the entry's notes. Each change that posts ends in depois, which
 * rereads the entry and then the list, landing on the item that was touched.
 */
#include "fleet/ItensHistorico.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/ui/DelegateMoeda.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "fleet/FrmCadHistorico.h"
#include "fleet/FrmCadItensHistorico.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

ItensHistorico::ItensHistorico(TFrmCadHistorico& entrada, QWidget* parent)
    : QGroupBox(QStringLiteral(" Itens Relacionados ao Histórico: "), parent), DBGrid1(new QTableView(this)),
      Button3(new QPushButton(QStringLiteral("Novo [F1]"), this)),
      Button4(new QPushButton(QStringLiteral("Alterar [F2]"), this)),
      Button5(new QPushButton(QStringLiteral("Excluir [F3]"), this)), entrada_(entrada),
      lista_(new ListModel(this)) {
    setObjectName(QStringLiteral("GroupBox2"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid1->setModel(lista_);
    // The grid is read-only; every change goes through the item window or Excluir.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* botoes = new QHBoxLayout;
    const std::tuple<QPushButton*, const char*, Qt::Key, void (ItensHistorico::*)()> comandos[] = {
        {Button3, "Button3", Qt::Key_F1, &ItensHistorico::Novo},
        {Button4, "Button4", Qt::Key_F2, &ItensHistorico::Alterar},
        {Button5, "Button5", Qt::Key_F3, &ItensHistorico::Excluir}};
    for (const auto& [botao, nome, tecla, comando] : comandos) {
        botao->setObjectName(QLatin1String(nome));
        botao->setAutoDefault(false);
        botoes->addWidget(botao);
        connect(botao, &QPushButton::clicked, this, comando);
        // The shortcut hangs on the parent with WidgetWithChildrenShortcut, so F1 to F3 fire only
        // while the focus is inside that parent.
        auto* atalho = new QShortcut(QKeySequence(tecla), parent);
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, comando);
    }
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes);
    // doubleClicked's index is dropped; Alterar reads the grid's current index instead.
    connect(DBGrid1, &QTableView::doubleClicked, this, &ItensHistorico::Alterar);
}

qint64 ItensHistorico::idEntrada() const {
    // An entry still being inserted has no id yet, so this returns 0.
    return entrada_.editor().isInsert() ? 0 : entrada_.editor().id();
}

void ItensHistorico::abre(qint64 idItem) {
    lista_->open(Database::principal(),
                 QStringLiteral("select id, idnotasaida, iditem, descricao, quantidade, valor from "
                                "citens_historico_veiculo where idhistoricoveiculo = ? order by id"),
                 {idEntrada() > 0 ? idEntrada() : -1});
    ListWindow::layColumns(*DBGrid1, *lista_,
                           {{QStringLiteral("Descrição"), QStringLiteral("descricao"), 235},
                            {QStringLiteral("Quantidade"), QStringLiteral("quantidade"), 60},
                            {QStringLiteral("Valor Unit."), QStringLiteral("valor"), 100}});
    // The delegate is parented to the grid, and each call of abre creates another one.
    DBGrid1->setItemDelegateForColumn(lista_->fieldIndex(QStringLiteral("valor")),
                                      new DelegateMoeda(2, DBGrid1));
    // idItem 15 found in row 3 selects row 3. With idItem 0, or a negative result from locate,
    // qMax selects row 0.
    const int linha = idItem > 0 ? lista_->locate(QStringLiteral("iditem"), idItem) : -1;
    if (lista_->hasRows())
        DBGrid1->selectRow(qMax(linha, 0));
}

qint64 ItensHistorico::notaDaData() {
    Database& db = Database::principal();
    const qint64 entrada = idEntrada();
    const QDate data = entrada_.editor().value(QStringLiteral("data")).toDate();
    const QString procura =
        QStringLiteral("select id from notas_saida where idtipo = 3 and iddestino = ? and data = ?");
    // An existing note for this entry and date is reused, so items of the same day share one note.
    if (const QVariant nota = db.scalar(procura, {entrada, data}); !nota.isNull())
        return nota.toLongLong();
    // Stockroom 0 until its first stock item; the entry's id is its number.
    Transaction transacao(db);
    // The insert is committed before returning, so the item window works with a note that is
    // already stored.
    const qint64 nota =
        db.scalar(QStringLiteral("insert into notas_saida (idtipo, idalmoxarifado, iddestino, "
                                 "numero, data) values (3, 0, ?, ?, ?) returning id"),
                  {entrada, entrada, data})
            .toLongLong();
    transacao.commit();
    return nota;
}

bool ItensHistorico::mostraItem(qint64 nota, qint64 linha) {
    auto& janela =
        WindowRegistry::instance().get<TFrmCadItensHistorico>(QStringLiteral("FrmCadItensHistorico"));
    // linha is the id of a line in citens_historico_veiculo, not a grid row. Above 0 it opens that
    // line for editing; 0 starts an empty line.
    if (linha > 0) {
        if (!janela.editor().openById(linha))
            return false;
        janela.editor().edit();
    } else {
        janela.editor().openEmpty();
    }
    janela.setDocumento(nota, QString::number(idEntrada()));
    // Cancelou is set before the modal run, so only a clear of it during that run makes this
    // return true.
    DM1::Cancelou = true;
    UiService::instance().executaModal(janela);
    return !DM1::Cancelou;
}

void ItensHistorico::depois(qint64 idItem) {
    // The entry is reread before the list; abre then reselects idItem.
    entrada_.releEntrada();
    abre(idItem);
}

void ItensHistorico::Novo() {
    // The entry must be stored before a note can point at its id, so a failed save stops here.
    if (!entrada_.Gravar(false))
        return;
    const qint64 nota = notaDaData();
    if (!mostraItem(nota, 0))
        return;
    // The same registered window still holds the line it just posted, so its iditem becomes the
    // current row.
    auto& janela =
        WindowRegistry::instance().get<TFrmCadItensHistorico>(QStringLiteral("FrmCadItensHistorico"));
    depois(janela.editor().value(QStringLiteral("iditem")).toLongLong());
}

void ItensHistorico::Alterar() {
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!lista_->hasRows() || !atual.isValid())
        return;
    // The row's own note: after a change of the entry's date the entry has more than one.
    const qint64 idItem = lista_->value(atual.row(), QStringLiteral("iditem")).toLongLong();
    if (mostraItem(lista_->value(atual.row(), QStringLiteral("idnotasaida")).toLongLong(),
                   lista_->value(atual.row(), QStringLiteral("id")).toLongLong()))
        depois(idItem);
}

void ItensHistorico::Excluir() {
    const QModelIndex atual = DBGrid1->currentIndex();
    if (!lista_->hasRows() || !atual.isValid())
        return;
    if (UiService::instance().confirmacao(
            QStringLiteral("Confirma a exclusão do item \"") +
                lista_->value(atual.row(), QStringLiteral("descricao")).toString() + QStringLiteral("\"?"),
            UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    Database& db = Database::principal();
    Transaction transacao(db);
    // The item is removed from every note the subquery finds for this entry, not only from the
    // row's note.
    db.exec(
        QStringLiteral("delete from itens_nota_saida where idnotasaida in (select id from notas_saida where "
                       "idtipo = 3 and iddestino = ?) and iditem = ?"),
        {idEntrada(), lista_->value(atual.row(), QStringLiteral("iditem"))});
    transacao.commit();
    // The row is gone, so the first row becomes current.
    depois(0);
}
