/*
 * Shows one owner's bank accounts in a read-only grid and drives adding, changing and deleting
 * them through the owner kind's account window. abre runs the owner kind's view for an owner id
 * and keeps the current account when the same owner is listed again; refresh reruns the list and
 * picks an account. Adicionar and Alterar first save the owner through salvaDono, with
 * salvandoDono_ set so that the save's own focus moves are ignored; they then prepare the account
 * window and show it modally, and its save callback calls refresh with the saved id. Excluir asks
 * first, then writes an audit row and the delete in one transaction. A focus filter on the add
 * button queues aoDeixarAdicionar when the user moves to another control of the same window.
 */
#include "registries/ContasBancarias.h"

#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "registries/FrmCadConta.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Grid columns as title, list field and width; the query in abre selects each of these fields.
const QList<ListWindow::Column> colunas = {
    {QStringLiteral("Banco"), QStringLiteral("banco"), 260},
    {QStringLiteral("Agência"), QStringLiteral("agencia"), 80},
    {QStringLiteral("Tipo \\ variação"), QStringLiteral("tipoconta"), 90},
    {QStringLiteral("Conta"), QStringLiteral("conta"), 110},
    {QStringLiteral("Pagamentos"), QStringLiteral("cpagamentos"), 80}};

// Creates a push button owned by parent, with an object name and a caption.
QPushButton* botao(QWidget* parent, const QString& nome, const QString& texto) {
    auto* button = new QPushButton(texto, parent);
    button->setObjectName(nome);
    return button;
}

} // namespace

ContasBancarias::ContasBancarias(Dono dono, QWidget* parent)
    : QWidget(parent), DBGrid1(new QTableView(this)), dono_(std::move(dono)), lista_(new ListModel(this)) {
    setObjectName(QStringLiteral("ContasBancarias"));
    ButtonAdicionar = botao(this, QStringLiteral("ButtonAdicionar"), QStringLiteral("Adicionar [F1]"));
    ButtonAlterar = botao(this, QStringLiteral("ButtonAlterar"), QStringLiteral("Alterar [F2]"));
    ButtonExcluir = botao(this, QStringLiteral("ButtonExcluir"), QStringLiteral("Excluir [F3]"));
    // The keys work while the focus is on this page.
    teclas(*this, Qt::WidgetWithChildrenShortcut);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(lista_);
    // The grid only shows rows, and edits go through the account window; one whole row is current
    // at a time, and contaAtual and valorAtual read that row.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(ButtonAdicionar);
    botoes->addWidget(ButtonAlterar);
    botoes->addWidget(ButtonExcluir);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes);

    connect(ButtonAdicionar, &QPushButton::clicked, this, &ContasBancarias::Adicionar);
    connect(ButtonAlterar, &QPushButton::clicked, this, &ContasBancarias::Alterar);
    connect(ButtonExcluir, &QPushButton::clicked, this, &ContasBancarias::Excluir);
    // A double click on a row does the same as Alterar [F2].
    connect(DBGrid1, &QTableView::doubleClicked, this, &ContasBancarias::Alterar);
    // Only this button is watched, and eventFilter reacts only to its focus-out.
    ButtonAdicionar->installEventFilter(this);
}

void ContasBancarias::teclas(QWidget& dono, Qt::ShortcutContext contexto) {
    // Shortcuts made by an earlier call are deleted first, so teclasNaJanela replaces the page's
    // F1 to F3 instead of leaving a second set bound to the same keys.
    for (QShortcut* antigo : atalhos_)
        delete antigo;
    atalhos_.clear();
    for (const auto& [tecla, button] :
         {std::pair{Qt::Key_F1, ButtonAdicionar}, std::pair{Qt::Key_F2, ButtonAlterar},
          std::pair{Qt::Key_F3, ButtonExcluir}}) {
        // Each shortcut is a child of the widget that sets its scope, and a key press calls click
        // on the button, so a disabled button ignores the key as it would a mouse click.
        auto* atalho = new QShortcut(QKeySequence(tecla), &dono);
        atalho->setContext(contexto);
        connect(atalho, &QShortcut::activated, button, &QPushButton::click);
        atalhos_.append(atalho);
    }
}

void ContasBancarias::teclasNaJanela(QWidget& janela) {
    teclas(janela, Qt::WindowShortcut);
}

bool ContasBancarias::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ButtonAdicionar && event->type() == QEvent::FocusOut)
        deixouAdicionar(*static_cast<QFocusEvent*>(event));
    // The event always goes on to the base class and is not consumed, so the button loses focus as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void ContasBancarias::deixouAdicionar(const QFocusEvent& event) {
    const Qt::FocusReason reason = event.reason();
    // With no handler set, or during a focus move made by salvaDonoAgora's own save, nothing is
    // queued.
    if (!aoDeixarAdicionar || salvandoDono_)
        return;
    // Only the user's moves count: Tab, Backtab, mouse and shortcut. A window or popup taking the
    // focus gives another reason and is ignored.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
        reason != Qt::ShortcutFocusReason)
        return;
    // This is null when the focus left the application; a widget in another window, such as a
    // dialog, is not a move inside the owner's window.
    const QWidget* destino = QApplication::focusWidget();
    if (destino == nullptr || destino->window() != window())
        return;
    // After the event: a click on "Confirma" or "Cancela" runs first and closes the window.
    QMetaObject::invokeMethod(
        this, [this] { aoDeixarAdicionar(); }, Qt::QueuedConnection);
}

bool ContasBancarias::salvaDonoAgora() {
    // The save's own focus moves (a check's page and box) are not the user's.
    salvandoDono_ = true;
    // The guard clears the flag however salvaDono ends, including an exception, so later focus
    // moves are seen again.
    const auto fim = qScopeGuard([this] { salvandoDono_ = false; });
    return salvaDono();
}

void ContasBancarias::abre(qint64 idDono) {
    // The same owner's list listed again keeps its current account.
    const qint64 atual = idDono == idDono_ ? contaAtual() : 0;
    idDono_ = idDono;
    // Names of code only (the owner kind's tables) reach the statement's text.
    lista_->open(Database::principal(),
                 QStringLiteral("select id, banco, agencia, tipoconta, conta, cpagamentos, pagamentos, ") +
                     dono_.colunaNome + QStringLiteral(" from ") + dono_.visao + QStringLiteral(" where ") +
                     dono_.colunaDono + QStringLiteral(" = ? order by id"),
                 {idDono});
    // Titles and widths from colunas are applied after every open.
    ListWindow::layColumns(*DBGrid1, *lista_, colunas);
    seleciona(atual);
}

void ContasBancarias::seleciona(qint64 idConta) {
    // Id 0, or an id that is no longer in the list, falls back to the first row; an empty list
    // leaves no row selected.
    const int linha = idConta > 0 ? lista_->locate(QStringLiteral("id"), idConta) : -1;
    if (linha >= 0)
        DBGrid1->selectRow(linha);
    else if (lista_->hasRows())
        DBGrid1->selectRow(0);
}

void ContasBancarias::refresh(qint64 idConta) {
    // abre keeps the current account for the same owner, but seleciona then overrides it, so
    // refresh() with 0 moves to the first row.
    abre(idDono_);
    seleciona(idConta);
}

QVariant ContasBancarias::valorAtual(const QString& coluna) const {
    const QModelIndex atual = DBGrid1->currentIndex();
    // With no current row this returns a null QVariant, which contaAtual turns into 0.
    return atual.isValid() ? lista_->value(atual.row(), coluna) : QVariant();
}

qint64 ContasBancarias::contaAtual() const {
    return valorAtual(QStringLiteral("id")).toLongLong();
}

void ContasBancarias::mostraJanela() {
    auto& janela = WindowRegistry::instance().get<TFrmCadConta>(dono_.janela);
    janela.setNomeDono(nomeDono());
    // The callback and the owner name are set on every show, so the page that showed the window
    // last is the one refreshed after a save.
    janela.setOnSaved([this](qint64 id) { refresh(id); });
    UiService::instance().executaModal(janela);
}

void ContasBancarias::Adicionar() {
    // The account needs its owner in the database: a new owner is saved first.
    if (!salvaDonoAgora())
        return;
    auto& janela = WindowRegistry::instance().get<TFrmCadConta>(dono_.janela);
    janela.editor().openEmpty();
    // The owner column is filled from idDono() after the owner's save, so a new owner's fresh id
    // is the one stored.
    janela.editor().setValue(dono_.colunaDono, idDono());
    mostraJanela();
}

void ContasBancarias::Alterar() {
    if (!lista_->hasRows())
        return;
    // The id is taken before the owner's save runs, and it is this account that gets opened
    // afterwards.
    const qint64 id = contaAtual();
    if (!salvaDonoAgora())
        return;
    auto& janela = WindowRegistry::instance().get<TFrmCadConta>(dono_.janela);
    // If the row can no longer be opened, the list is rerun and no window is shown.
    if (!janela.editor().openById(id)) {
        refresh();
        return;
    }
    janela.editor().edit();
    mostraJanela();
}

void ContasBancarias::Excluir() {
    if (!lista_->hasRows())
        return;
    const QString conta = valorAtual(QStringLiteral("conta")).toString();
    const QString banco = valorAtual(QStringLiteral("banco")).toString();
    const QString nome = nomeDono();
    const QString pergunta = QStringLiteral("Confirma a exclusão da conta \"") + conta +
                             QStringLiteral("\" do banco \"") + banco + QStringLiteral("\" do ") +
                             dono_.nomeExclusao + QStringLiteral(" \"") + nome + QStringLiteral("\"?");
    // The default answer is Nao, so only an explicit Sim deletes.
    if (UiService::instance().confirmacao(pergunta, UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return;
    Database& db = Database::principal();
    // The audit row and the delete are written in the same transaction and committed together.
    Transaction transacao(db);
    Acesso::GravaAcesso(QStringLiteral("Excluiu conta bancária de ") + dono_.nomeExclusao +
                        QStringLiteral(" - Conta: ") + conta + QStringLiteral(" - Banco: ") + banco +
                        QStringLiteral(" - ") + dono_.rotulo + QStringLiteral(": ") + nome);
    // The table name comes from the owner kind; the account id is a bound parameter.
    db.exec(QStringLiteral("delete from ") + dono_.tabela + QStringLiteral(" where id = ?"), {contaAtual()});
    transacao.commit();
    // The deleted id is gone, so refresh with 0 selects the first remaining account.
    refresh();
}
