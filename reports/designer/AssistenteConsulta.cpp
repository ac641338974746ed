/*
 * A five-tab editor for the query parts of one report: the fields taken from tables, the
 * associations between them, the filters, the groupings and the orderings. Each tab pairs entry
 * boxes with a GradeAtributos grid of the stored rows of its type. abre must run first: it builds
 * the AtributosRelatorio that every other handler reads and writes. Adding goes through grava
 * (duplicate check, store, refresh the grid), removing through Exclui, reordering through Move.
 * Switching tabs refills the choice boxes from the fields stored so far.
 */
#include "reports/designer/AssistenteConsulta.h"

#include "core/data/ConsultaLeitura.h"
#include "core/data/Database.h"
#include "core/ui/ComboSoLista.h"
#include "core/ui/UiService.h"
#include "reports/designer/GradeAtributos.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Tipo = AtributosRelatorio::Tipo;

Database& db() {
    return Database::principal();
}

// Creates an entry box of at least 30 characters. Only boxes that cannot be typed into get
// ComboSoLista::instala.
QComboBox* caixa(const QString& nome, bool digitavel, QWidget* pai) {
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->setEditable(digitavel);
    combo->setMinimumContentsLength(30);
    if (!digitavel)
        ComboSoLista::instala(combo);
    return combo;
}

// The button's object name carries its page's name, so "Novo" on TabSheet4 becomes
// "NovoTabSheet4". Turning off auto-default keeps it from becoming the default button of a dialog
// that holds the wizard.
QPushButton* botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome + pai->objectName());
    b->setAutoDefault(false);
    return b;
}

// The box's chosen entry; empty when none.
QString escolha(const QComboBox* combo) {
    // Typed text is trimmed. A list box with no selected index yields empty, so validation treats
    // "nothing picked" like a blank entry.
    return combo->isEditable() ? combo->currentText().trimmed()
                               : (combo->currentIndex() < 0 ? QString() : combo->currentText());
}

void informa(const QString& texto) {
    UiService::instance().informacao(texto);
}

// Leaves the box with no selection, so escolha reports empty until the user picks an item.
void enche(QComboBox* combo, const QStringList& itens) {
    combo->clear();
    combo->addItems(itens);
    combo->setCurrentIndex(-1);
}

} // namespace

// Boxes 4 and 7 hold fixed operator lists (association and filter) that abre only deselects and
// never refills. Boxes 2 and 8 accept typed text. Box 8 is watched for focus so its elements can
// be refilled just before the user edits it.
AssistenteConsulta::AssistenteConsulta(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("PageControl2"));
    ComboBox1 = caixa(QStringLiteral("ComboBox1"), false, this);
    ComboBox2 = caixa(QStringLiteral("ComboBox2"), true, this);
    ComboBox3 = caixa(QStringLiteral("ComboBox3"), false, this);
    ComboBox4 = caixa(QStringLiteral("ComboBox4"), false, this);
    ComboBox4->setMinimumContentsLength(4);
    ComboBox4->addItems({QStringLiteral("="), QStringLiteral("<>")});
    ComboBox4->setCurrentIndex(-1);
    ComboBox5 = caixa(QStringLiteral("ComboBox5"), false, this);
    ComboBox6 = caixa(QStringLiteral("ComboBox6"), false, this);
    ComboBox7 = caixa(QStringLiteral("ComboBox7"), false, this);
    ComboBox7->setMinimumContentsLength(4);
    ComboBox7->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                         QStringLiteral("<"), QStringLiteral("<=")});
    ComboBox7->setCurrentIndex(-1);
    ComboBox8 = caixa(QStringLiteral("ComboBox8"), true, this);
    ComboBox8->installEventFilter(this);
    ComboBox9 = caixa(QStringLiteral("ComboBox9"), false, this);
    ComboBox10 = caixa(QStringLiteral("ComboBox10"), false, this);

    const auto rotulo = [this](const QString& texto) { return new QLabel(texto, this); };
    TabSheet4 = aba(
        QStringLiteral("TabSheet4"), QStringLiteral("Tabelas e campos"), Tipo::Campo,
        {rotulo(QStringLiteral("Tabela:")), ComboBox1, rotulo(QStringLiteral("Campo:")), ComboBox2}, true);
    TabSheet5 = aba(QStringLiteral("TabSheet5"), QStringLiteral("Associações"), Tipo::Associacao,
                    {rotulo(QStringLiteral("Tabela / Campo:")), ComboBox3,
                     rotulo(QStringLiteral("Tipo de associação:")), ComboBox4,
                     rotulo(QStringLiteral("Campo:")), ComboBox5},
                    false);
    TabSheet6 = aba(QStringLiteral("TabSheet6"), QStringLiteral("Filtros"), Tipo::Filtro,
                    {rotulo(QStringLiteral("Campo:")), ComboBox6, rotulo(QStringLiteral("Tipo de filtro:")),
                     ComboBox7, rotulo(QStringLiteral("Elemento do filtro:")), ComboBox8},
                    false);
    TabSheet7 = aba(QStringLiteral("TabSheet7"), QStringLiteral("Agrupamentos"), Tipo::Agrupamento,
                    {rotulo(QStringLiteral("Campo:")), ComboBox9}, false);
    TabSheet8 = aba(QStringLiteral("TabSheet8"), QStringLiteral("Ordenação"), Tipo::Ordenacao,
                    {rotulo(QStringLiteral("Campo:")), ComboBox10}, true);

    // Picking a table lists its columns in box 2. Picking the association's left side lists every
    // other entry on the right.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { preencheCampos(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { preencheDireita(); });
    connect(this, &QTabWidget::currentChanged, this, &AssistenteConsulta::aoMostrar);
}

AssistenteConsulta::~AssistenteConsulta() = default;

// Builds one tab and registers its grid under tipo in grades_, which grade() depends on. The grid
// name is "DBGrid" plus everything after "TabSheet", e.g. "TabSheet5" gives "DBGrid5". The entry
// widgets are reparented onto the page. Only tabs built with movel get the up and down buttons,
// here fields and orderings.
QWidget* AssistenteConsulta::aba(const QString& nome, const QString& titulo, Tipo tipo,
                                 QList<QWidget*> entradas, bool movel) {
    auto* pagina = new QWidget(this);
    pagina->setObjectName(nome);
    static const QHash<int, QList<ListWindow::Column>> colunas{
        {Tipo::Campo, {{"Ordem", "ordem", 50}, {"Tabela / Campo", "valor", 400}}},
        {Tipo::Associacao, {{"Ordem", "ordem", 50}, {"Associação", "valor", 500}}},
        {Tipo::Filtro, {{"Filtro", "valor", 550}}},
        {Tipo::Agrupamento, {{"Agrupamentos", "valor", 550}}},
        {Tipo::Ordenacao, {{"Ordem", "ordem", 50}, {"Campo", "valor", 400}}}};
    auto* grade =
        new GradeAtributos(QStringLiteral("DBGrid") + nome.mid(8), tipo, colunas.value(tipo), pagina);
    grades_.insert(tipo, grade);

    auto* campos = new QHBoxLayout;
    for (QWidget* entrada : entradas) {
        entrada->setParent(pagina);
        campos->addWidget(entrada);
    }
    campos->addStretch();
    auto* botoes = new QHBoxLayout;
    QPushButton* novo = botao(pagina, QStringLiteral("Novo"), QStringLiteral("Novo"));
    QPushButton* exclui = botao(pagina, QStringLiteral("Excluir"), QStringLiteral("Excluir"));
    botoes->addWidget(novo);
    botoes->addWidget(exclui);
    const QHash<int, void (AssistenteConsulta::*)()> novos{
        {Tipo::Campo, &AssistenteConsulta::NovoCampo},
        {Tipo::Associacao, &AssistenteConsulta::NovaAssociacao},
        {Tipo::Filtro, &AssistenteConsulta::NovoFiltro},
        {Tipo::Agrupamento, &AssistenteConsulta::NovoAgrupamento},
        {Tipo::Ordenacao, &AssistenteConsulta::NovaOrdenacao}};
    connect(novo, &QPushButton::clicked, this, novos.value(tipo));
    connect(exclui, &QPushButton::clicked, this, [this, tipo] { Exclui(tipo); });
    if (movel) {
        QPushButton* cima = botao(pagina, QStringLiteral("Cima"), QStringLiteral("Mover para cima"));
        QPushButton* baixo = botao(pagina, QStringLiteral("Baixo"), QStringLiteral("Mover para baixo"));
        botoes->addWidget(cima);
        botoes->addWidget(baixo);
        connect(cima, &QPushButton::clicked, this, [this, tipo] { Move(tipo, true); });
        connect(baixo, &QPushButton::clicked, this, [this, tipo] { Move(tipo, false); });
    }
    botoes->addStretch();
    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    layout->addWidget(grade->grade(), 1);
    addTab(pagina, titulo);
    return pagina;
}

// tipo must be one of the five types built by the constructor; any other finds no grid.
GradeAtributos& AssistenteConsulta::grade(Tipo tipo) const {
    return *grades_.value(tipo);
}

// Replaces the attribute store and reopens every grid on the new report. It empties the choice
// boxes that depend on the previous report's data. Signals are blocked while the first tab is
// selected, so no currentChanged handler runs during the reset.
void AssistenteConsulta::abre(qint64 idRelatorio) {
    atributos_ = std::make_unique<AtributosRelatorio>(db(), idRelatorio);
    for (GradeAtributos* g : std::as_const(grades_))
        g->abre(idRelatorio);
    preencheTabelas();
    for (QComboBox* combo : {ComboBox2, ComboBox3, ComboBox5, ComboBox6, ComboBox8, ComboBox9, ComboBox10})
        enche(combo, {});
    ComboBox4->setCurrentIndex(-1);
    ComboBox7->setCurrentIndex(-1);
    const QSignalBlocker semAviso(this);
    setCurrentWidget(TabSheet4);
}

void AssistenteConsulta::preencheTabelas() {
    QStringList tabelas;
    // Lists the database's relations from the Firebird catalogue, skipping every name that
    // contains "$". Catalogue names are padded, hence the trim.
    QSqlQuery q = db().exec(QStringLiteral("select rdb$relation_name as tabela from rdb$relations where not "
                                           "(rdb$relation_name like '%$%') order by rdb$relation_name"));
    while (q.next())
        tabelas << q.value(0).toString().trimmed();
    // Blocked so that refilling the table box does not trigger preencheCampos.
    const QSignalBlocker semCampos(ComboBox1);
    enche(ComboBox1, tabelas);
}

// Gets the column names by describing a "select *" on the table as a quoted identifier, with
// embedded quotes doubled: a"b becomes "a""b". The names are uppercased, matching NovoCampo's
// uppercasing of the chosen field.
QStringList AssistenteConsulta::colunas(const QString& tabela) const {
    QStringList nomes;
    const QString nome = QString(tabela).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    for (const CampoTabela& campo :
         ConsultaLeitura::descreve(db(), QStringLiteral("select * from \"") + nome + QLatin1Char('"')))
        nomes << campo.nome.toUpper();
    return nomes;
}

void AssistenteConsulta::preencheCampos() {
    const QString tabela = escolha(ComboBox1);
    enche(ComboBox2, tabela.isEmpty() ? QStringList() : colunas(tabela));
}

void AssistenteConsulta::aoMostrar(int indice) {
    QWidget* pagina = widget(indice);
    if (pagina == TabSheet5)
        VerTabelasAssociacoes();
    else if (pagina == TabSheet6)
        listaCampos(ComboBox6,
                    QStringLiteral("Não foram selecionadas tabelas e campos a serem utilizados nos "
                                   "filtros!"));
    else if (pagina == TabSheet7)
        listaCampos(ComboBox9,
                    QStringLiteral("Não foram selecionadas tabelas e campos a serem utilizados nos "
                                   "agrupamentos!"));
    else if (pagina == TabSheet8)
        listaCampos(ComboBox10,
                    QStringLiteral("Não foram selecionadas tabelas e campos a serem utilizados na "
                                   "ordenação!"));
}

// Fills the box with the stored fields and tells the user when there are none. It returns whether
// any exist.
bool AssistenteConsulta::listaCampos(QComboBox* caixa, const QString& semCampos) {
    const QStringList campos = atributos_->valores(Tipo::Campo);
    enche(caixa, campos);
    if (campos.isEmpty())
        informa(semCampos);
    return !campos.isEmpty();
}

// With no association stored yet, the left box lists the chosen tables alone, and the operator and
// right boxes are disabled: the first association is a bare table. Once one exists, the left box
// lists every column text of every chosen table, and the right box lists the others.
void AssistenteConsulta::VerTabelasAssociacoes() {
    const QStringList tabelas = atributos_->tabelas();
    const bool primeira = atributos_->valores(Tipo::Associacao).isEmpty();
    QStringList escolhas;
    if (primeira) {
        escolhas = tabelas;
    } else {
        for (const QString& tabela : tabelas)
            for (const QString& coluna : colunas(tabela))
                escolhas << AtributosRelatorio::textoCampo(tabela, coluna);
    }
    {
        // Blocked so that preencheDireita runs just once, explicitly, after the fill.
        const QSignalBlocker semDireita(ComboBox3);
        enche(ComboBox3, escolhas);
    }
    preencheDireita();
    ComboBox4->setCurrentIndex(-1);
    ComboBox4->setEnabled(!primeira);
    ComboBox5->setEnabled(!primeira);
    if (tabelas.isEmpty())
        informa(
            QStringLiteral("Não foram selecionadas tabelas e campos para compor os dados para o relatório!"));
}

// Every left-side entry except the selected one. With nothing selected (index -1), all of them.
void AssistenteConsulta::preencheDireita() {
    QStringList outras;
    for (int i = 0; i < ComboBox3->count(); ++i)
        if (i != ComboBox3->currentIndex())
            outras << ComboBox3->itemText(i);
    enche(ComboBox5, outras);
}

// The elements are the stored fields plus "<?>" and "<IDREF>", minus the filter's own field.
// "<DATA>" and Periodo are appended after the removal, so they are always offered. The typed text
// is saved and restored because clear() wipes it.
void AssistenteConsulta::preencheElementos() {
    const QString campo = escolha(ComboBox6);
    const QString digitado = ComboBox8->currentText();
    QStringList elementos = atributos_->valores(Tipo::Campo);
    elementos << QStringLiteral("<?>") << QStringLiteral("<IDREF>");
    elementos.removeAll(campo);
    elementos << QStringLiteral("<DATA>") << AtributosRelatorio::Periodo;
    ComboBox8->clear();
    ComboBox8->addItems(elementos);
    ComboBox8->setCurrentIndex(-1);
    ComboBox8->setEditText(digitado);
}

bool AssistenteConsulta::eventFilter(QObject* objeto, QEvent* evento) {
    // atributos_ is checked because focus can arrive before abre has created the store.
    if (objeto == ComboBox8 && evento->type() == QEvent::FocusIn && atributos_)
        preencheElementos();
    return QTabWidget::eventFilter(objeto, evento);
}

// Describes "select <campo> from <its table>" to learn the field's type. An empty description
// counts as not text. The result tells textoFiltro whether the filter element is for a text or
// memo field.
bool AssistenteConsulta::campoTexto(const QString& campo) const {
    const QString tabela =
        QString(AtributosRelatorio::tabelaDe(campo)).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    const QList<CampoTabela> tipo = ConsultaLeitura::descreve(
        db(), QStringLiteral("select ") + campo + QStringLiteral(" from \"") + tabela + QLatin1Char('"'));
    return !tipo.isEmpty() &&
           (tipo.first().tipo == CampoTabela::Tipo::Texto || tipo.first().tipo == CampoTabela::Tipo::Memo);
}

// Refuses a value already stored for the type and shows the given message. Otherwise it stores the
// value and refreshes the grid with what adiciona returned. True only when stored.
bool AssistenteConsulta::grava(Tipo tipo, const QString& valor, const QString& repetido) {
    if (atributos_->existe(tipo, valor)) {
        informa(repetido);
        return false;
    }
    grade(tipo).atualiza(atributos_->adiciona(tipo, valor));
    return true;
}

// The field is uppercased to match the names colunas lists, so typed and picked names compare
// alike in the duplicate check.
void AssistenteConsulta::NovoCampo() {
    const QString tabela = escolha(ComboBox1);
    const QString campo = escolha(ComboBox2).toUpper();
    if (tabela.isEmpty())
        return informa(QStringLiteral("Selecione uma tabela!"));
    if (campo.isEmpty())
        return informa(QStringLiteral("Selecione um campo!"));
    grava(Tipo::Campo, AtributosRelatorio::textoCampo(tabela, campo),
          QStringLiteral("Este campo ja foi adicionado anteriormente!"));
}

// A left side alone stores just that entry, e.g. "A". With a right side it stores "A = B" and
// needs an operator. A right side without an operator is rejected.
void AssistenteConsulta::NovaAssociacao() {
    const QString esquerda = escolha(ComboBox3);
    const QString operador = escolha(ComboBox4);
    const QString direita = escolha(ComboBox5);
    if (esquerda.isEmpty())
        return informa(QStringLiteral("Selecione a tabela de referência!"));
    if (!direita.isEmpty() && operador.isEmpty())
        return informa(QStringLiteral("Defina o tipo de associação entre as tabelas!"));
    const QString texto =
        direita.isEmpty() ? esquerda : esquerda + QLatin1Char(' ') + operador + QLatin1Char(' ') + direita;
    // Refreshed after storing because the first association switches the boxes from table choices
    // to column choices.
    if (grava(Tipo::Associacao, texto,
              QStringLiteral("Esta associação entre tabelas ja foi adicionado anteriormente!")))
        VerTabelasAssociacoes();
}

void AssistenteConsulta::NovoFiltro() {
    const QString campo = escolha(ComboBox6);
    const QString operador = escolha(ComboBox7);
    const QString elemento = escolha(ComboBox8);
    if (campo.isEmpty())
        return informa(QStringLiteral("Selecione a tabela e campo a serem utilizados no filtro!"));
    if (operador.isEmpty())
        return informa(QStringLiteral("Selecione o tipo de filtro!"));
    if (elemento.isEmpty())
        return informa(QStringLiteral("Informe o elemento do filtro!"));
    grava(Tipo::Filtro, AtributosRelatorio::textoFiltro(campo, operador, elemento, campoTexto(campo)),
          QStringLiteral("Este filtro ja foi adicionado anteriormente!"));
}

void AssistenteConsulta::NovoAgrupamento() {
    const QString campo = escolha(ComboBox9);
    if (campo.isEmpty())
        return informa(QStringLiteral("Selecione o campo a ser agrupado!"));
    grava(Tipo::Agrupamento, campo, QStringLiteral("Este agrupamento ja foi adicionado anteriormente!"));
}

void AssistenteConsulta::NovaOrdenacao() {
    const QString campo = escolha(ComboBox10);
    if (campo.isEmpty())
        return informa(QStringLiteral("Selecione o campo a ser utilizado na ordenação!"));
    grava(Tipo::Ordenacao, campo,
          QStringLiteral("Este campo ja foi utilizado anteriormente para ordenação!"));
}

// An id of 0 means the grid has no current row, and nothing is asked. Deleting an association
// refreshes the boxes, since removing the last one returns them to the bare-table state.
void AssistenteConsulta::Exclui(Tipo tipo) {
    static const QHash<int, QString> perguntas{
        {Tipo::Campo, QStringLiteral("Confirma a exclusão do campo selecionado?")},
        {Tipo::Associacao, QStringLiteral("Confirma a exclusão da associação selecionada?")},
        {Tipo::Filtro, QStringLiteral("Confirma a exclusão do filtro selecionado?")},
        {Tipo::Agrupamento, QStringLiteral("Confirma a exclusão do agrupamento selecionado?")},
        {Tipo::Ordenacao, QStringLiteral("Confirma a exclusão do campo selecionado para ordenação?")}};
    const qint64 id = grade(tipo).idAtual();
    if (id == 0 || UiService::instance().confirmacao(perguntas.value(tipo), UiService::Resposta::Sim) !=
                       UiService::Resposta::Sim)
        return;
    atributos_->exclui(tipo, id);
    grade(tipo).atualiza();
    if (tipo == Tipo::Associacao)
        VerTabelasAssociacoes();
}

// The grid is refreshed with the moved row's id so that row stays current after the reorder.
void AssistenteConsulta::Move(Tipo tipo, bool paraCima) {
    const qint64 id = grade(tipo).idAtual();
    if (id == 0)
        return;
    atributos_->move(tipo, id, paraCima);
    grade(tipo).atualiza(id);
}
