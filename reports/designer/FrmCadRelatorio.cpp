/*
 * Edits one report's row of relatorios across three tabs: title, menu and submenu; the query,
 * built by the assistant or typed; and creation. The row is opened by the IDRelatorio property
 * each time the program shows the dialog. It is kept in edit state while the first tab is current
 * and posted when that tab is left. Changes to the query are asked about when its tab is left or
 * the dialog closes. Confirming checks the title, then writes the access and the row in one
 * transaction and rebuilds the main menu.
 */
#include "reports/designer/FrmCadRelatorio.h"

#include "core/app/Form1.h"
#include "core/app/Parametros.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/EditorSql.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/KeyNavigation.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "reports/builder/FrmRelatorios.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/designer/AssistenteConsulta.h"
#include "reports/designer/ExibeConsulta.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Resposta = UiService::Resposta;
using Tipo = AtributosRelatorio::Tipo;

const QString naoGerada = QStringLiteral("A consulta ainda não foi gerada!");
const QString quebra = QStringLiteral("\r\n\r\n");

// Every read and write of this form goes to the main database.
Database& db() {
    return Database::principal();
}

// Not auto-default, so Enter in a field presses no button.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

UiService& ui() {
    return UiService::instance();
}

} // namespace

// The record editor covers only these columns of relatorios.
TFrmCadRelatorio::TFrmCadRelatorio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      relatorio_(std::make_unique<RecordEditor>(
          Database::principal(), QStringLiteral("relatorios"),
          QStringList{"ID", "TITULO", "MENU", "SUBMENU", "CABECALHO", "SQL", "MODULO"})) {
    setObjectName(QStringLiteral("FrmCadRelatorio"));
    setWindowTitle(QStringLiteral("Relatórios"));
    // Tab order is Relatório (added by montaPrimeiraAba), Fonte de dados, Criação; Next and Back
    // rely on it.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    montaPrimeiraAba();
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl2 = new AssistenteConsulta(TabSheet2);
    (new QVBoxLayout(TabSheet2))->addWidget(PageControl2);
    PageControl1->addTab(TabSheet2, QStringLiteral("Fonte de dados"));
    montaConsulta();
    TabSheet3 = new QWidget(PageControl1);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    new QVBoxLayout(TabSheet3);
    PageControl1->addTab(TabSheet3, QStringLiteral("Criação"));

    ButtonAnterior = botao(this, QStringLiteral("ButtonAnterior"), QStringLiteral("Anterior"));
    ButtonProximo = botao(this, QStringLiteral("ButtonProximo"), QStringLiteral("Próximo"));
    Button1 = botao(this, QStringLiteral("Button1"), QStringLiteral("Confirma"));
    Button2 = botao(this, QStringLiteral("Button2"), QStringLiteral("Cancela"));
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(ButtonAnterior);
    rodape->addWidget(ButtonProximo);
    rodape->addStretch();
    rodape->addWidget(Button1);
    rodape->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(rodape);
    resize(900, 620);

    connect(ButtonAnterior, &QPushButton::clicked, this, &TFrmCadRelatorio::AnteriorClick);
    connect(ButtonProximo, &QPushButton::clicked, this, &TFrmCadRelatorio::ProximoClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmCadRelatorio::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmCadRelatorio::reject);
    // Both tab widgets feed one handler, which works out the current page from the two together.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmCadRelatorio::aoMudarPagina);
    connect(PageControl2, &QTabWidget::currentChanged, this, &TFrmCadRelatorio::aoMudarPagina);
}

// Defined here, where RecordEditor is a complete type, so the unique_ptr can delete it.
TFrmCadRelatorio::~TFrmCadRelatorio() = default;

void TFrmCadRelatorio::montaPrimeiraAba() {
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    DBEdit1 = new QLineEdit(TabSheet1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(100);
    // The title names the report's file.
    DBEdit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/]*")), DBEdit1));
    FieldBinder::trimOnLeave(DBEdit1);
    // Menu and submenu boxes take typed names of up to 50 characters without adding them to the
    // list; the typed text is what gets stored.
    const auto caixa = [this](const QString& nome) {
        auto* combo = new QComboBox(TabSheet1);
        combo->setObjectName(nome);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(50);
        FieldBinder::trimOnLeave(combo->lineEdit());
        return combo;
    };
    DBComboBox1 = caixa(QStringLiteral("DBComboBox1"));
    DBComboBox2 = caixa(QStringLiteral("DBComboBox2"));
    DBCheckBox1 = new QCheckBox(QStringLiteral("Exibir cabeçalho e rodapé"), TabSheet1);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    auto* campos = new QFormLayout(TabSheet1);
    campos->addRow(QStringLiteral("Título:"), DBEdit1);
    campos->addRow(QStringLiteral("Menu:"), DBComboBox1);
    campos->addRow(QStringLiteral("Sub-menu:"), DBComboBox2);
    campos->addRow(QString(), DBCheckBox1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Relatório"));
    KeyNavigation::install(TabSheet1);
    connect(DBEdit1, &QLineEdit::textChanged, this,
            [this](const QString& titulo) { setWindowTitle(QStringLiteral("Relatório: ") + titulo); });
    // Changing the menu refills the submenu list; preencheMenus blocks this signal while it fills.
    connect(DBComboBox1, &QComboBox::currentTextChanged, this, [this] { preencheSubmenus(); });
}

void TFrmCadRelatorio::montaConsulta() {
    TabSheet9 = new QWidget(PageControl2);
    TabSheet9->setObjectName(QStringLiteral("TabSheet9"));
    AdvMemo1 = new EditorSql(TabSheet9);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    auto* botoes = new QHBoxLayout;
    // Each entry holds the object name, the button text, the pop-up menu text (empty: no menu
    // item) and the handler both of them call.
    const QList<std::tuple<QString, QString, QString, void (TFrmCadRelatorio::*)()>> comandos{
        {QStringLiteral("Button3"), QStringLiteral("Gera consulta"), QStringLiteral("Gerar consulta"),
         &TFrmCadRelatorio::GeraSQL},
        {QStringLiteral("Button4"), QStringLiteral("Validar consulta"), QStringLiteral("Validar consulta"),
         &TFrmCadRelatorio::ValidarConsulta},
        {QStringLiteral("Button5"), QStringLiteral("Exibir dados"), QString(),
         &TFrmCadRelatorio::ExibirDados},
        {QStringLiteral("Button6"), QStringLiteral("Salvar consulta"), QStringLiteral("Salvar consulta"),
         &TFrmCadRelatorio::SalvarConsulta},
        {QStringLiteral("Button7"), QStringLiteral("ClipBoard"), QString(), &TFrmCadRelatorio::ClipBoard}};
    for (const auto& [nome, texto, item, comando] : comandos) {
        QPushButton* b = botao(TabSheet9, nome, texto);
        botoes->addWidget(b);
        connect(b, &QPushButton::clicked, this, comando);
        if (!item.isEmpty())
            connect(AdvMemo1->addAction(item), &QAction::triggered, this, comando);
    }
    // The pop-up menu lists "Exibir dados" last.
    connect(AdvMemo1->addAction(QStringLiteral("Exibir dados")), &QAction::triggered, this,
            &TFrmCadRelatorio::ExibirDados);
    // The pop-up menu shows only the actions added above, in the order added.
    AdvMemo1->setContextMenuPolicy(Qt::ActionsContextMenu);
    botoes->addStretch();
    // Ctrl+S saves the query only while the focus is inside the query tab.
    auto* salvar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), TabSheet9);
    salvar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(salvar, &QShortcut::activated, this, &TFrmCadRelatorio::SalvarConsulta);
    auto* layout = new QVBoxLayout(TabSheet9);
    layout->addWidget(AdvMemo1, 1);
    layout->addLayout(botoes);
    PageControl2->addTab(TabSheet9, QStringLiteral("Consulta"));
}

// The row's id comes from the IDRelatorio property, set before the dialog is shown; without it
// this gives 0.
qint64 TFrmCadRelatorio::idRelatorio() const {
    return property("IDRelatorio").toLongLong();
}

void TFrmCadRelatorio::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program asks for reloads; a show from the window system, such as a restore,
    // keeps the edits.
    if (event->spontaneous())
        return;
    // Cancelou stays true unless Button1Click confirms; the editing flag is cleared in done.
    FuncRelatorios::EditandoRelatorio = true;
    DM1::Cancelou = true;
    carregaRelatorio();
    PageControl2->abre(idRelatorio());
    {
        // The tab is moved without the handler, which would otherwise post or ask about the query
        // of the previous showing.
        const QSignalBlocker semPergunta(PageControl1);
        PageControl1->setCurrentWidget(TabSheet1);
    }
    pagina_ = TabSheet1;
    // The query editor starts blank; the stored query is loaded when its tab is shown.
    AdvMemo1->clear();
    AdvMemo1->setModificado(false);
    // Edit state comes last, after the fields are filled from the row.
    relatorio_->edit();
    DBEdit1->setFocus();
}

void TFrmCadRelatorio::carregaRelatorio() {
    // Throws when no row has this id.
    if (!relatorio_->openById(idRelatorio()))
        throw AppError(QStringLiteral("O relatório não foi localizado."));
    DBEdit1->setText(relatorio_->value(QStringLiteral("TITULO")).toString());
    setWindowTitle(QStringLiteral("Relatório: ") + DBEdit1->text());
    // The menu list is filled before its text is set, and the submenus after, so that the submenu
    // list follows the stored menu.
    preencheMenus();
    DBComboBox1->setEditText(relatorio_->value(QStringLiteral("MENU")).toString());
    preencheSubmenus();
    DBComboBox2->setEditText(relatorio_->value(QStringLiteral("SUBMENU")).toString());
    // Any value but the text False, empty included, checks the box.
    DBCheckBox1->setChecked(relatorio_->value(QStringLiteral("CABECALHO")).toString() !=
                            QStringLiteral("False"));
}

void TFrmCadRelatorio::preencheMenus() {
    QStringList menus{QStringLiteral("MenuPrincipal"), QStringLiteral("MenuInstituicoes"),
                      QStringLiteral("MenuDepartamentos"), QStringLiteral("MenuFuncionarios"),
                      QStringLiteral("MenuFornecedores")};
    // The MIREL module adds its own menus; the sorted list gets a blank first entry for no menu.
    if (DM1::Modulo.compare(QStringLiteral("MIREL"), Qt::CaseInsensitive) == 0)
        menus << QStringLiteral("MenuItens") << QStringLiteral("MenuAlmoxarifados")
              << QStringLiteral("MenuRequisicoes") << QStringLiteral("MenuNotasEntrada")
              << QStringLiteral("MenuNotasSaida");
    menus.sort();
    // Blocked so that clearing and filling do not refill the submenus at each change.
    const QSignalBlocker semSubmenus(DBComboBox1);
    DBComboBox1->clear();
    DBComboBox1->addItem(QString());
    DBComboBox1->addItems(menus);
}

// The submenus of the program's reports under the chosen menu (of all its reports without one).
void TFrmCadRelatorio::preencheSubmenus() {
    // An empty menu matches every report of the module; empty and null submenus are left out.
    const QString menu = DBComboBox1->currentText().trimmed();
    QStringList submenus;
    QSqlQuery q = db().exec(QStringLiteral("select distinct submenu from relatorios where modulo = ? and "
                                           "(? = '' or menu = ?) and coalesce(submenu, '') <> '' order by 1"),
                            {DM1::Modulo, menu, menu});
    while (q.next())
        submenus << q.value(0).toString();
    // What the user typed survives the refill.
    const QString digitado = DBComboBox2->currentText();
    DBComboBox2->clear();
    DBComboBox2->addItems(submenus);
    DBComboBox2->setEditText(digitado);
}

// The assistant's current tab stands for the data-source tab, so its inner tabs count as pages of
// their own.
QWidget* TFrmCadRelatorio::paginaAtual() const {
    QWidget* pagina = PageControl1->currentWidget();
    return pagina == TabSheet2 ? PageControl2->currentWidget() : pagina;
}

// The first tab holds the row in edit state and writes it when left; the query tab loads the stored
// query when shown and asks about its changes when left.
void TFrmCadRelatorio::aoMudarPagina() {
    QWidget* nova = paginaAtual();
    QWidget* anterior = pagina_;
    // Nothing happens while hidden, so tab changes made while loading or closing go unhandled.
    if (nova == anterior || !isVisible())
        return;
    pagina_ = nova;
    if (anterior == TabSheet1) {
        guardaPrimeiraAba();
        // The fields go into the row before the post; posting first would write the old values.
        relatorio_->post();
    }
    if (anterior == TabSheet9)
        perguntaConsulta();
    if (nova == TabSheet1)
        relatorio_->edit();
    if (nova == TabSheet9) {
        // Reloaded from the row each time the tab is shown, replacing the editor's text; changes
        // were asked about when the tab was left.
        AdvMemo1->setPlainText(relatorio_->value(QStringLiteral("SQL")).toString());
        AdvMemo1->setModificado(false);
    }
}

void TFrmCadRelatorio::guardaPrimeiraAba() {
    relatorio_->setValue(QStringLiteral("TITULO"), DBEdit1->text().trimmed());
    relatorio_->setValue(QStringLiteral("MENU"), DBComboBox1->currentText().trimmed());
    relatorio_->setValue(QStringLiteral("SUBMENU"), DBComboBox2->currentText().trimmed());
    relatorio_->setValue(QStringLiteral("CABECALHO"),
                         DBCheckBox1->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

// From the first tab it goes to the assistant's TabSheet4, then through the assistant's tabs in
// order, then to creation; on creation it does nothing.
void TFrmCadRelatorio::ProximoClick() {
    if (PageControl1->currentWidget() == TabSheet1) {
        PageControl2->setCurrentWidget(PageControl2->TabSheet4);
        PageControl1->setCurrentWidget(TabSheet2);
    } else if (PageControl1->currentWidget() == TabSheet2) {
        if (PageControl2->currentIndex() + 1 < PageControl2->count())
            PageControl2->setCurrentIndex(PageControl2->currentIndex() + 1);
        else
            PageControl1->setCurrentWidget(TabSheet3);
    }
}

// From creation it goes back to the assistant's TabSheet4, then through the assistant's tabs
// backwards, then to the first tab.
void TFrmCadRelatorio::AnteriorClick() {
    if (PageControl1->currentWidget() == TabSheet3) {
        PageControl2->setCurrentWidget(PageControl2->TabSheet4);
        PageControl1->setCurrentWidget(TabSheet2);
    } else if (PageControl1->currentWidget() == TabSheet2) {
        if (PageControl2->currentIndex() > 0)
            PageControl2->setCurrentIndex(PageControl2->currentIndex() - 1);
        else
            PageControl1->setCurrentWidget(TabSheet1);
    }
}

void TFrmCadRelatorio::VerTabelasAssociacoes() {
    PageControl2->VerTabelasAssociacoes();
}

bool TFrmCadRelatorio::consultaEmBranco() {
    return AdvMemo1->toPlainText().trimmed().isEmpty();
}

void TFrmCadRelatorio::GeraSQL() {
    // A query already in the editor is replaced only after confirmation, with Sim as the default
    // answer.
    if (!consultaEmBranco() &&
        ui().confirmacao(QStringLiteral("A geração de uma nova cunsulta irá excluir a consulta existente!") +
                             quebra + QStringLiteral("Confirma a geração da nova consulta?"),
                         Resposta::Sim) != Resposta::Sim)
        return;
    const AtributosRelatorio& atributos = PageControl2->atributos();
    const QStringList campos = atributos.valores(Tipo::Campo);
    const QStringList associacoes = atributos.valores(Tipo::Associacao);
    // Fields and associations are required; filters, groupings and orderings may be empty.
    if (campos.isEmpty())
        return ui().informacao(QStringLiteral("Não foram selecionados campos para a consulta!"));
    if (associacoes.isEmpty())
        return ui().informacao(
            QStringLiteral("Não foram definidas as associações entre tabelas para a consulta!"));
    AdvMemo1->setPlainText(AtributosRelatorio::geraSQL(campos, associacoes, atributos.valores(Tipo::Filtro),
                                                       atributos.valores(Tipo::Agrupamento),
                                                       atributos.valores(Tipo::Ordenacao)));
    // Marked as modified, so leaving the tab asks to save the generated text.
    AdvMemo1->setModificado(true);
}

void TFrmCadRelatorio::ValidarConsulta() {
    if (consultaEmBranco())
        return ui().informacao(naoGerada);
    // The text goes as lines, and success shows only when ValidaConsulta returns true.
    if (FuncDB::ValidaConsulta(AdvMemo1->toPlainText().split(QLatin1Char('\n'))))
        ui().informacao(QStringLiteral("Consulta executada com sucesso."));
}

void TFrmCadRelatorio::SalvarConsulta() {
    gravaConsulta(true);
}

// Returns false only when saving a blank query is refused. Otherwise the trimmed text is posted on
// its own and the editor is marked unchanged.
bool TFrmCadRelatorio::gravaConsulta(bool perguntaEmBranco) {
    if (perguntaEmBranco && consultaEmBranco() &&
        ui().confirmacao(naoGerada + quebra + QStringLiteral("Salvar a consulta em branco?"),
                         Resposta::Sim) != Resposta::Sim)
        return false;
    relatorio_->setValue(QStringLiteral("SQL"), AdvMemo1->toPlainText().trimmed());
    relatorio_->post();
    AdvMemo1->setModificado(false);
    // Success is reported also when this runs from the question on leaving the tab or closing.
    ui().informacao(QStringLiteral("Consulta salva com sucesso."));
    return true;
}

// Asks only when the text changed. Answering no still clears the mark, so the same changes are not
// asked about again.
void TFrmCadRelatorio::perguntaConsulta() {
    if (!AdvMemo1->modificado())
        return;
    if (ui().confirmacao(QStringLiteral("Salvar as alterações feitas na consulta?"), Resposta::Sim) ==
        Resposta::Sim)
        gravaConsulta(true);
    AdvMemo1->setModificado(false);
}

QString TFrmCadRelatorio::consultaExpandida() {
    // DM1::DataInicial is cleared before SubstituiParametros runs, so a value from an earlier
    // expansion is not reused.
    DM1::DataInicial = {};
    return FuncDB::SubstituiParametros(AdvMemo1->toPlainText().split(QLatin1Char('\n')), false)
        .join(QLatin1Char('\n'));
}

void TFrmCadRelatorio::ExibirDados() {
    if (consultaEmBranco())
        return ui().informacao(naoGerada);
    const QString sql = consultaExpandida();
    // An empty expansion shows or copies nothing.
    if (!sql.isEmpty())
        ExibeConsulta::exibe(db(), sql);
}

void TFrmCadRelatorio::ClipBoard() {
    if (consultaEmBranco())
        return ui().informacao(naoGerada);
    const QString sql = consultaExpandida();
    if (!sql.isEmpty())
        QGuiApplication::clipboard()->setText(sql);
}

// Valid when the trimmed title is not blank and no other report of the module has it under the
// same menu and submenu; blank and null menus compare alike.
bool TFrmCadRelatorio::tituloValido() {
    const QString titulo = DBEdit1->text().trimmed();
    QString falha;
    if (titulo.isEmpty())
        falha = QStringLiteral("Informe o título do relatório!");
    else if (!db().scalar(
                      QStringLiteral("select first 1 id from relatorios where id <> ? and modulo = ? and "
                                     "titulo = ? and coalesce(menu, '') = ? and coalesce(submenu, '') = ?"),
                      {idRelatorio(), DM1::Modulo, titulo, DBComboBox1->currentText().trimmed(),
                       DBComboBox2->currentText().trimmed()})
                  .isNull())
        falha =
            QStringLiteral("Já existe um outro relatório com o mesmo título para o mesmo menu e submenu!");
    if (falha.isEmpty())
        return true;
    ui().informacao(falha);
    // Switching to the first tab through aoMudarPagina puts the row back in edit state before the
    // focus returns to the title.
    PageControl1->setCurrentWidget(TabSheet1);
    DBEdit1->setFocus();
    return false;
}

void TFrmCadRelatorio::Button1Click() {
    // The order is the title check, then the query question, then the fields into the row, and
    // only then the transaction that writes them.
    if (!tituloValido())
        return;
    perguntaConsulta();
    guardaPrimeiraAba();
    {
        Transaction transacao(db());
        // The access is written in the same transaction as the row, and the row is posted only
        // while it is in edit state.
        Acesso::GravaAcesso(DBEdit1->text().trimmed(), relatorio_.get(), QStringLiteral("Relatorios"));
        if (relatorio_->isEdit())
            relatorio_->post();
        transacao.commit();
    }
    // The main window's menu is rebuilt only when Form1 exists, so the report shows under its menu
    // at once.
    recarregaMenu();
    DM1::Cancelou = false;
    accept();
}

void TFrmCadRelatorio::recarregaMenu() {
    WindowRegistry& janelas = WindowRegistry::instance();
    if (janelas.existe(QStringLiteral("Form1")))
        TFrmRelatorios::carregaMenuPrincipal(*janelas.get<TForm1>(QStringLiteral("Form1")).MenuPrincipal);
}

void TFrmCadRelatorio::keyPressEvent(QKeyEvent* event) {
    // Escape with no modifier but the keypad first goes to the query editor's dialogs; the form is
    // rejected only when fechaDialogos returns false.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!AdvMemo1->fechaDialogos())
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The flag keeps a nested call from running this twice. It asks about the query, closes the
// editor's dialogs, clears the editing flag and cancels the row. AppError from the cancel is
// ignored so the dialog still closes, and then fechando is emitted.
void TFrmCadRelatorio::done(int resultado) {
    if (!fechando_) {
        fechando_ = true;
        perguntaConsulta();
        AdvMemo1->fechaDialogos();
        FuncRelatorios::EditandoRelatorio = false;
        try {
            relatorio_->cancel();
        } catch (const AppError&) {
        }
        Q_EMIT fechando();
        fechando_ = false;
    }
    QDialog::done(resultado);
}
