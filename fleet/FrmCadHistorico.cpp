/*
 * Edits one entry of a vehicle's history, or a schedule when its status is not 1. The history type
 * chosen at the top holds flags, and Montar reads them to show, place and size the fields of the
 * first page and to show the items page. validate requires only what is shown, so it relies on
 * Montar having run for the current type. prepare runs for each opened entry: it loads the types,
 * fills defaults on inserts, lays out and loads the fields and items. validate clears virada_ and
 * may set it; setFixedColumns then writes it into the entry.
 */
#include "fleet/FrmCadHistorico.h"

#include "core/base/Booleano.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/UiService.h"
#include "core/windows/LookupCombo.h"
#include "fleet/FrmHistorico.h"
#include "fleet/ItensHistorico.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The x of the fifth and last cell of a row. Cells start at 8 and step by 112 (8, 120, 232, 344,
// 456), and each is 105 wide, so the last one ends at 561, inside the page.
constexpr int fimDaLinha = 456;
// The width of the first page; the names and the description span it less 8 on each side.
constexpr int larguraPagina = 585;
constexpr int larguraCelula = 105;

// Formats the distance run with a comma for decimals.
const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);

// Wide enough for the product of two NUMERIC(18,4) values.
__extension__ typedef __int128 Largo;

// Surrounding blanks are ignored; text that Decimal::fromBrazilian does not read gives no value,
// which leaves the computed boxes empty.
std::optional<Decimal> decimal(const QString& texto) {
    return Decimal::fromBrazilian(texto.trimmed());
}

// A null or unreadable value counts as not positive, so a required quantity or value fails on it.
bool positivo(const QVariant& valor) {
    const std::optional<Decimal> numero = Decimal::fromVariant(valor);
    return numero && *numero > Decimal(0, 0);
}

// A quantity as the user reads it: no trailing zeros ("60", "60,5").
QString numero(const QVariant& valor) {
    const std::optional<Decimal> n = Decimal::fromVariant(valor);
    if (!n)
        return {};
    QString texto = n->toBrazilian();
    // Only a fractional part is trimmed: "600" keeps its zeros, while "60,500" becomes "60,5" and
    // "60,000" becomes "60".
    if (texto.contains(QLatin1Char(','))) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(QLatin1Char(',')))
            texto.chop(1);
    }
    return texto;
}

// Quantity times unit value, exact, in cents as money shows; empty when it does not fit.
QString total(const Decimal& quantidade, const Decimal& valor) {
    // The number's digits without its point, read as a whole count: 60.5 at scale 1 gives 605.
    auto unidades = [](const Decimal& d) {
        return QString(d.toText()).remove(QLatin1Char('.')).toLongLong();
    };
    // Example: 60,5 times 5,999 gives 605 × 5999 = 3629395 at scale 4.
    Largo produto = static_cast<Largo>(unidades(quantidade)) * unidades(valor);
    // The rounding below works on the magnitude; the sign is put back at the end.
    const bool negativo = produto < 0;
    if (negativo)
        produto = -produto;
    // Digits past the third decimal are dropped, and the third is rounded half up. For example,
    // 3629395 becomes 362939, then (362939 + 5) / 10 = 36294, shown as 362,94.
    for (int casas = quantidade.scale() + valor.scale(); casas > 2; --casas)
        produto = casas == 3 ? (produto + 5) / 10 : produto / 10;
    // Fewer than two decimals are padded: 60 × 5 at scale 0 gives 300, which becomes 30000 at
    // scale 2, or 300,00.
    if (quantidade.scale() + valor.scale() < 2)
        for (int casas = quantidade.scale() + valor.scale(); casas < 2; ++casas)
            produto *= 10;
    // Checked after rounding, since Decimal takes a qint64.
    if (produto > std::numeric_limits<qint64>::max())
        return {};
    return Decimal(negativo ? -qint64(produto) : qint64(produto), 2).toBrazilian(2, true);
}

// True only for a key press of Return or keypad Enter with no modifier besides the keypad one, so
// Shift+Enter and the like pass through.
bool enter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* tecla = static_cast<const QKeyEvent*>(event);
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
           (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// adjustSize gives the label the size of its text at once, since it is placed by move alone.
QLabel* rotulo(const QString& nome, const QString& texto, QWidget* pai) {
    auto* label = new QLabel(texto, pai);
    label->setObjectName(nome);
    label->adjustSize();
    return label;
}

} // namespace

// Builds the widgets once; what each entry shows is set later by prepare and Montar. The top strip
// holds the dates and the type, above two pages: the general data, and the items kept by
// ItensHistorico.
TFrmCadHistorico::TFrmCadHistorico(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadHistorico"), QStringLiteral("Histórico"),
                 QStringLiteral("historico_veiculo"), parent) {
    auto* topo = new QWidget(body());
    // Fixed to the page width so the strip's labels line up with the first page below.
    topo->setFixedSize(larguraPagina, 46);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Data:"), topo);
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), topo);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Data final/validade:"), topo);
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), topo);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Tipo de histórico:"), topo);
    DBLookupComboBox1 = new QComboBox(topo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    Label1->move(8, 0);
    DBEdit1->setGeometry(8, 16, 113, 23);
    Label2->move(128, 0);
    DBEdit2->setGeometry(128, 16, 105, 23);

    PageControl1 = new QTabWidget(body());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // The page height bounds the layout: Montar sizes the description to end near 415.
    TabSheet1->setFixedSize(larguraPagina, 420);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Dados gerais"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Itens do histórico"));
    Itens = new ItensHistorico(*this, TabSheet2);
    auto* paginaItens = new QVBoxLayout(TabSheet2);
    paginaItens->addWidget(Itens);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(topo);
    layout->addWidget(PageControl1);

    // The fields must exist before they are bound below.
    montaCampos();
    montaBusca();
    using Format = FieldBinder::Format;
    fields().bind(DBEdit1, QStringLiteral("data"), Format::Date);
    fields().bind(DBEdit2, QStringLiteral("data2"), Format::Date);
    fields().bind(DBEdit3, QStringLiteral("passageiros"), Format::Integer);
    fields().bind(DBEdit4, QStringLiteral("marcacaoinicial"), Format::Integer);
    fields().bind(DBEdit5, QStringLiteral("marcacao"), Format::Integer);
    fields().bind(DBEdit6, QStringLiteral("quantidade"), Format::Decimal);
    fields().bind(DBEdit7, QStringLiteral("valor"), Format::Money);
    fields().bind(DBMemo1, QStringLiteral("descricao"));
    // Any change to the readings, the quantity or the unit value recomputes the distance run and
    // the total.
    for (QLineEdit* campo : {DBEdit4, DBEdit5, DBEdit6, DBEdit7})
        connect(campo, &QLineEdit::textChanged, this, &TFrmCadHistorico::calcula);
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this, &TFrmCadHistorico::tipoEscolhido);
    // DBEdit4 is watched for focus, to fetch the vehicle's reading, and DBMemo1 for Enter; see
    // eventFilter.
    DBEdit4->installEventFilter(this);
    DBMemo1->installEventFilter(this);
}

void TFrmCadHistorico::montaCampos() {
    // Read-only boxes show a lookup's name or a computed value, and none of them is bound to a
    // column.
    auto edit = [this](const QString& nome, bool leitura = false) {
        QLineEdit* campo = lineEdit(nome, TabSheet1);
        campo->setReadOnly(leitura);
        return campo;
    };
    auto botao = [this](const QString& nome, const QString& dica) {
        QToolButton* b = lookupButton(nome, dica, TabSheet1);
        // Quick-add buttons, those whose hint starts with "Cadastrar", show a plus sign.
        if (dica.startsWith(QStringLiteral("Cadastrar")))
            b->setText(QStringLiteral("+"));
        return b;
    };
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Veículo:"), TabSheet1);
    Edit1 = edit(QStringLiteral("Edit1"), true);
    SpeedButton1 = botao(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar veículo"));
    Label5 = rotulo(QStringLiteral("Label5"), QStringLiteral("Funcionário / Condutor:"), TabSheet1);
    Edit2 = edit(QStringLiteral("Edit2"), true);
    SpeedButton2 = botao(QStringLiteral("SpeedButton2"), QStringLiteral("Localizar funcionário"));
    SpeedButton3 = botao(QStringLiteral("SpeedButton3"), QStringLiteral("Cadastrar funcionário"));
    Label6 = rotulo(QStringLiteral("Label6"), QStringLiteral("Fornecedor:"), TabSheet1);
    Edit3 = edit(QStringLiteral("Edit3"), true);
    SpeedButton4 = botao(QStringLiteral("SpeedButton4"), QStringLiteral("Localizar fornecedor"));
    SpeedButton5 = botao(QStringLiteral("SpeedButton5"), QStringLiteral("Cadastrar fornecedor"));
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral("Cliente:"), TabSheet1);
    Edit4 = edit(QStringLiteral("Edit4"), true);
    SpeedButton6 = botao(QStringLiteral("SpeedButton6"), QStringLiteral("Localizar cliente"));
    SpeedButton7 = botao(QStringLiteral("SpeedButton7"), QStringLiteral("Cadastrar cliente"));
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral("Rota:"), TabSheet1);
    Edit5 = edit(QStringLiteral("Edit5"), true);
    SpeedButton8 = botao(QStringLiteral("SpeedButton8"), QStringLiteral("Localizar rota"));
    Label9 = rotulo(QStringLiteral("Label9"), QStringLiteral("Passageiros:"), TabSheet1);
    DBEdit3 = edit(QStringLiteral("DBEdit3"));
    Label10 = rotulo(QStringLiteral("Label10"), QStringLiteral("Marcação inicial:"), TabSheet1);
    DBEdit4 = edit(QStringLiteral("DBEdit4"));
    Label11 = rotulo(QStringLiteral("Label11"), QStringLiteral("Marcação final:"), TabSheet1);
    DBEdit5 = edit(QStringLiteral("DBEdit5"));
    Label12 = rotulo(QStringLiteral("Label12"), QStringLiteral("Rodados:"), TabSheet1);
    Edit6 = edit(QStringLiteral("Edit6"), true);
    Label13 = rotulo(QStringLiteral("Label13"), QStringLiteral("Quantidade:"), TabSheet1);
    DBEdit6 = edit(QStringLiteral("DBEdit6"));
    Label14 = rotulo(QStringLiteral("Label14"), QStringLiteral("Valor unitário:"), TabSheet1);
    DBEdit7 = edit(QStringLiteral("DBEdit7"));
    Label15 = rotulo(QStringLiteral("Label15"), QStringLiteral("Valor total:"), TabSheet1);
    Edit7 = edit(QStringLiteral("Edit7"), true);
    Label16 = rotulo(QStringLiteral("Label16"), QStringLiteral("Tipo de combustível:"), TabSheet1);
    DBLookupComboBox2 = new LookupCombo(
        editor(), QStringLiteral("idtipocombustivel"),
        QStringLiteral("select id, descricao from tipo_combustivel order by descricao"), TabSheet1);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    Label17 = rotulo(QStringLiteral("Label17"), QStringLiteral("Descrição:"), TabSheet1);
    DBMemo1 = new QPlainTextEdit(TabSheet1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    for (QLineEdit* calculado : {Edit6, Edit7})
        calculado->setAlignment(Qt::AlignRight);

    // Each Campo groups a field's label, control and buttons, so that Montar and validate can
    // hide, place and check them together.
    veiculo_ = {Label4, Edit1, {SpeedButton1}};
    funcionario_ = {Label5, Edit2, {SpeedButton2, SpeedButton3}};
    fornecedor_ = {Label6, Edit3, {SpeedButton4, SpeedButton5}};
    cliente_ = {Label7, Edit4, {SpeedButton6, SpeedButton7}};
    rota_ = {Label8, Edit5, {SpeedButton8}};
    passageiros_ = {Label9, DBEdit3, {}};
    marcacaoInicial_ = {Label10, DBEdit4, {}};
    marcacao_ = {Label11, DBEdit5, {}};
    rodados_ = {Label12, Edit6, {}};
    quantidade_ = {Label13, DBEdit6, {}};
    valor_ = {Label14, DBEdit7, {}};
    total_ = {Label15, Edit7, {}};
    combustivel_ = {Label16, DBLookupComboBox2, {}};
    descricao_ = {Label17, DBMemo1, {}};
}

void TFrmCadHistorico::montaBusca() {
    // A function, so the institution id is read each time a list opens rather than once here.
    const auto instituicao = [] { return QVariantList{DM1::IDInstituicao}; };
    // Vehicles, employees and routes are listed only for the current institution; suppliers and
    // customers below are not filtered.
    LookupEdit::Definition veiculo;
    veiculo.column = QStringLiteral("idveiculo");
    veiculo.pickList = QStringLiteral(
        "select id, descricao as \"Veículo\", placa as \"Placa\", departamento as \"Departamento\" from "
        "cveiculos where idinstituicao = ? order by descricao");
    veiculo.pickValues = instituicao;
    veiculo.searchColumn = QStringLiteral("Veículo");
    veiculo.emptyMessage = QStringLiteral("Não existem veículos cadastrados!");
    veiculo.widths = {0, 300, 80, 250};
    veiculo.read = QStringLiteral("select id, descricao from veiculos where id = ?");
    veiculo.digits = true;
    addLookup(Edit1, SpeedButton1, veiculo);

    LookupEdit::Definition funcionario;
    funcionario.column = QStringLiteral("idfuncionario");
    funcionario.pickList = QStringLiteral("select id, Nome as \"Condutor\", departamento as \"Departamento\" "
                                          "from cfuncionarios where idinstituicao = ? order by nome");
    funcionario.pickValues = instituicao;
    funcionario.searchColumn = QStringLiteral("Condutor");
    funcionario.emptyMessage = QStringLiteral("Não existem funcionários (condutores) cadastrados!");
    funcionario.widths = {0, 300, 250};
    funcionario.read = QStringLiteral("select id, nome from funcionarios where id = ?");
    funcionario.digits = true;
    addLookup(Edit2, SpeedButton2, funcionario).setQuickAdd(SpeedButton3, QStringLiteral("FrmFuncionarios"));

    // The quick adds show what the pick lists show: a supplier's company name, a customer's name or,
    // without one, its company name.
    LookupEdit::Definition fornecedor;
    fornecedor.column = QStringLiteral("idfornecedor");
    fornecedor.pickList = QStringLiteral(
        "select id, codigo as \"Código\", razao as \"Fornecedor\", cnpj as \"CNPJ\", cidade as \"Cidade\" "
        "from cfornecedores order by razao");
    fornecedor.searchColumn = QStringLiteral("Fornecedor");
    fornecedor.emptyMessage = QStringLiteral("Não existem fornecedores cadastrados");
    fornecedor.widths = {0, 60, 300, 130, 200};
    fornecedor.read = QStringLiteral("select id, razao from fornecedores where id = ?");
    fornecedor.digits = true;
    addLookup(Edit3, SpeedButton4, fornecedor).setQuickAdd(SpeedButton5, QStringLiteral("FrmFornecedores"));

    // A name that is empty, null or only spaces falls back to the company name, in both the list
    // and the read.
    const QString nomeCliente =
        QStringLiteral("(case when trim(coalesce(nome,''))='' then razao else nome end)");
    LookupEdit::Definition cliente;
    cliente.column = QStringLiteral("idcliente");
    cliente.pickList = QStringLiteral("select id, codigo as \"Código\", ") + nomeCliente +
                       QStringLiteral(" as \"Cliente\", razao as \"Razão social\", cnpj as \"CNPJ\", cidade "
                                      "as \"Cidade\" from cclientes order by nome");
    cliente.searchColumn = QStringLiteral("Cliente");
    cliente.emptyMessage = QStringLiteral("Não existem clientes cadastrados");
    cliente.widths = {0, 50, 300, 300, 120, 300};
    cliente.read =
        QStringLiteral("select id, ") + nomeCliente + QStringLiteral(" from clientes where id = ?");
    cliente.digits = true;
    addLookup(Edit4, SpeedButton6, cliente).setQuickAdd(SpeedButton7, QStringLiteral("FrmClientes"));

    LookupEdit::Definition rota;
    rota.column = QStringLiteral("idrota");
    rota.pickList = QStringLiteral("select id, descricao as \"Rota\", distancia as \"Distância\" from rotas "
                                   "where idinstituicao = ? order by descricao");
    rota.pickValues = instituicao;
    rota.searchColumn = QStringLiteral("Rota");
    rota.emptyMessage = QStringLiteral("Não exitem rotas cadastradas.");
    rota.widths = {0, 450, 120};
    rota.read = QStringLiteral("select id, descricao from rotas where id = ?");
    rota.digits = true;
    addLookup(Edit5, SpeedButton8, rota);
}

// Keeps tipos_ and the combo in the same order, one item per record, so a combo index picks its
// record in tipoEscolhido. Only types with a status above 0 in the current institution are listed.
void TFrmCadHistorico::carregaTipos() {
    tipos_.clear();
    QSqlQuery consulta = Database::principal().exec(
        QStringLiteral("select * from tipo_historico_veiculo where status > 0 and idinstituicao = ? order by "
                       "descricao"),
        {DM1::IDInstituicao});
    while (consulta.next())
        tipos_.append(consulta.record());
    // Blocked so that clearing and filling do not run tipoEscolhido on a half-built list; prepare
    // selects and lays out afterwards.
    const QSignalBlocker bloqueio(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (const QSqlRecord& tipo : tipos_)
        DBLookupComboBox1->addItem(tipo.value(QStringLiteral("descricao")).toString(),
                                   tipo.value(QStringLiteral("id")));
}

void TFrmCadHistorico::prepare() {
    RecordEditor& entrada = editor();
    // Status 1 is a history entry; any other value is titled as a schedule.
    const bool historico = entrada.value(QStringLiteral("status")).toInt() == 1;
    setWindowTitle(historico ? QStringLiteral("Histórico") : QStringLiteral("Agendamento"));
    Panel1->setText(historico ? QStringLiteral("Histórico...") : QStringLiteral("Agendamento..."));
    carregaTipos();
    if (entrada.isInsert()) {
        // A new entry starts with the first type in alphabetical order, or with none when no types
        // exist.
        entrada.setValue(QStringLiteral("idtipohistorico"),
                         tipos_.isEmpty() ? QVariant() : tipos_.constFirst().value(QStringLiteral("id")));
        // A new entry takes its vehicle's fuel, unless the vehicle takes either or none (98, 99).
        const qint64 idVeiculo = entrada.value(QStringLiteral("idveiculo")).toLongLong();
        // Without a vehicle (id 0 or none) the fuel stays 0.
        const int combustivel =
            idVeiculo > 0 ? Database::principal()
                                .scalar(QStringLiteral("select idtipocombustivel from veiculos where id = ?"),
                                        {idVeiculo})
                                .toInt()
                          : 0;
        entrada.setValue(QStringLiteral("idtipocombustivel"),
                         combustivel == 98 || combustivel == 99 ? 0 : combustivel);
    }
    DBLookupComboBox2->load();
    {
        // Selected with signals blocked, then tipoEscolhido is called directly. This way the
        // layout runs exactly once, even when the index does not change.
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        DBLookupComboBox1->setCurrentIndex(
            DBLookupComboBox1->findData(entrada.value(QStringLiteral("idtipohistorico"))));
    }
    tipoEscolhido(DBLookupComboBox1->currentIndex());
    // Runs after Montar, which chooses a date or a date-and-time format for both dates, so the
    // values load in the type's format.
    fields().load();
    // Fills the distance run and the total from the loaded values.
    calcula();
    Itens->abre();
    // Ahead of the window's key navigation, which would stop on the page's tab.
    DBLookupComboBox1->installEventFilter(this);
    DBEdit1->setFocus();
}

void TFrmCadHistorico::tipoEscolhido(int index) {
    // An index outside tipos_, such as -1 for an empty list, gives an empty type record. No flag
    // is then set and only the description is laid out, and the editor's type is left unchanged.
    tipo_ = index >= 0 && index < tipos_.size() ? tipos_.at(index) : QSqlRecord();
    if (index >= 0)
        editor().setValue(QStringLiteral("idtipohistorico"), DBLookupComboBox1->itemData(index));
    Montar();
}

bool TFrmCadHistorico::flag(const QString& coluna) const {
    return Booleano::verdadeiro(tipo_.value(coluna));
}

bool TFrmCadHistorico::mostrado(const Campo& campo) const {
    // Depends on Montar having shown or hidden the control for the current type.
    return !campo.controle->isHidden();
}

// Places the label at (x, y) and the control 16 below it at its natural height. Each button sits 6
// to the right of the one before and is 23 square. For a name with two buttons, Montar makes the
// control 585 − 16 − 58 = 511 wide, and the buttons stand at 525 and 554, ending at 577.
void TFrmCadHistorico::coloca(const Campo& campo, int x, int y, int largura) {
    campo.rotulo->move(x, y);
    campo.rotulo->show();
    campo.controle->setGeometry(x, y + 16, largura, campo.controle->sizeHint().height());
    campo.controle->show();
    int direita = x + largura;
    for (QToolButton* botao : campo.botoes) {
        botao->setGeometry(direita + 6, y + 6 + 10, 23, 23);
        botao->show();
        direita += 6 + 23;
    }
}

void TFrmCadHistorico::Montar() {
    const QList<Campo*> todos = {&veiculo_,     &funcionario_,     &fornecedor_,  &cliente_,  &rota_,
                                 &passageiros_, &marcacaoInicial_, &marcacao_,    &rodados_,  &quantidade_,
                                 &valor_,       &total_,           &combustivel_, &descricao_};
    // Starts from nothing: every field is hidden and parked at the top left, so a field the type
    // leaves out keeps no old place; buttons keep their x.
    for (const Campo* campo : todos) {
        campo->rotulo->hide();
        campo->rotulo->move(8, 8);
        campo->controle->hide();
        campo->controle->move(8, 24);
        for (QToolButton* botao : campo->botoes) {
            botao->hide();
            botao->move(botao->x(), 14);
        }
    }
    // The first page holds every field that is laid out.
    PageControl1->setCurrentIndex(0);

    // The names, one row each, the full width less their buttons.
    int y = 8;
    const std::pair<Campo*, const char*> nomes[] = {{&veiculo_, "veiculo"},
                                                    {&funcionario_, "funcionario"},
                                                    {&fornecedor_, "fornecedor"},
                                                    {&cliente_, "cliente"}};
    for (const auto& [campo, coluna] : nomes) {
        if (!flag(QLatin1String(coluna)))
            continue;
        // Each name takes a row of 48 to itself.
        coloca(*campo, 8, y, larguraPagina - 16 - 29 * int(campo->botoes.size()));
        y += 48;
    }
    int x = 8;
    // A route takes the left part of a row and sends the first number to the row's last cell,
    // which ends that row.
    if (flag(QStringLiteral("rota"))) {
        coloca(rota_, 8, y, 281);
        x = fimDaLinha;
    }
    // The numbers, five to a row; a cell at the row's last column ends it.
    const bool itens = flag(QStringLiteral("itens"));
    const std::pair<Campo*, bool> numeros[] = {
        {&passageiros_, flag(QStringLiteral("passageiros"))},
        {&marcacaoInicial_, flag(QStringLiteral("marcacaoinicial"))},
        {&marcacao_, flag(QStringLiteral("marcacao"))},
        {&rodados_, flag(QStringLiteral("marcacaoinicial")) && flag(QStringLiteral("marcacao"))},
        {&quantidade_, flag(QStringLiteral("quantidade")) && !itens},
        {&valor_, flag(QStringLiteral("valor")) && !itens},
        {&total_, flag(QStringLiteral("quantidade")) && flag(QStringLiteral("valor")) && !itens}};
    for (const auto& [campo, mostra] : numeros) {
        if (!mostra)
            continue;
        coloca(*campo, x, y, larguraCelula);
        // Example: four numbers starting from x 8 fill 8, 120, 232 and 344. A fifth at 456 ends
        // the row, and the next starts at 8 one row lower.
        if (x < fimDaLinha) {
            x += 112;
        } else {
            y += 48;
            x = 8;
        }
    }
    const bool data2 = flag(QStringLiteral("data2"));
    Label2->setVisible(data2);
    DBEdit2->setVisible(data2);
    // With no final date, the type box moves left into that place and widens to the same right
    // edge: 128 + 449 = 577, as 240 + 337.
    Label3->move(data2 ? 240 : 128, 0);
    DBLookupComboBox1->setGeometry(data2 ? 240 : 128, 16, data2 ? 337 : 449, 23);
    if (flag(QStringLiteral("tipocombustivel"))) {
        // Two cells wide: where only the row's last cell is left it would stand past the page's edge.
        if (x >= fimDaLinha) {
            y += 48;
            x = 8;
        }
        coloca(combustivel_, x, y, 2 * larguraCelula);
    }
    // The items page shows only for a type with items, which also hides the quantity, the value
    // and the total.
    PageControl1->setTabVisible(1, itens);
    // A row that still holds a cell (or the first row, where the hidden labels rest) is left for the
    // description.
    for (const Campo* campo : {&passageiros_, &marcacaoInicial_, &marcacao_, &quantidade_, &valor_, &rodados_,
                               &total_, &combustivel_})
        if (campo->rotulo->y() == y) {
            y += 48;
            break;
        }
    coloca(descricao_, 8, y, larguraPagina - 16);
    // The description runs down to 415 on the 420-high page: at y 104 its box starts at 120 and is
    // 295 high.
    DBMemo1->setFixedHeight(415 - (y + 16));

    // A type whose idtipodata is 1 edits both dates with a time; any other type uses the date
    // alone.
    const bool hora = tipo_.value(QStringLiteral("idtipodata")).toInt() == 1;
    for (QLineEdit* data : {DBEdit1, DBEdit2})
        fields().setFormat(data, hora ? FieldBinder::Format::DateTime : FieldBinder::Format::Date);
}

void TFrmCadHistorico::calcula() {
    const std::optional<Decimal> inicial = decimal(DBEdit4->text());
    const std::optional<Decimal> final = decimal(DBEdit5->text());
    // Example: readings of 1200 and 1350,5 show "150,50". An empty or unreadable box empties the
    // result. This is computed in double, unlike the total.
    Edit6->setText(inicial && final ? brasil.toString((final->toDouble() - inicial->toDouble()), 'f', 2)
                                    : QString());
    const std::optional<Decimal> quantidade = decimal(DBEdit6->text());
    const std::optional<Decimal> valor = decimal(DBEdit7->text());
    // An empty total also stands for a product too large for a qint64.
    Edit7->setText(quantidade && valor ? total(*quantidade, *valor) : QString());
}

void TFrmCadHistorico::marcacaoInicialDoVeiculo() {
    const qint64 idVeiculo = editor().value(QStringLiteral("idveiculo")).toLongLong();
    // Fills the box only when a vehicle is chosen and the box holds no positive number, so a typed
    // reading is never replaced; a vehicle without a reading leaves the box as it is.
    if (idVeiculo <= 0 || DBEdit4->text().trimmed().toLongLong() > 0)
        return;
    const QVariant marcacao = Database::principal().scalar(
        QStringLiteral("select marcacao from veiculos where id = ?"), {idVeiculo});
    if (!marcacao.isNull())
        DBEdit4->setText(marcacao.toString());
}

bool TFrmCadHistorico::eventFilter(QObject* watched, QEvent* event) {
    // The focus event is not consumed; it still reaches the box.
    if (watched == DBEdit4 && event->type() == QEvent::FocusIn)
        marcacaoInicialDoVeiculo();
    // Enter in the description goes on to the next field, as everywhere in the window.
    if (watched == DBMemo1 && enter(event)) {
        focusNextChild();
        return true;
    }
    // Enter in the type box takes the type and goes on to the first field the type shows.
    if (watched == DBLookupComboBox1 && enter(event) && !DBLookupComboBox1->view()->isVisible()) {
        // With no field to go to, Enter falls through to the window's own handling.
        if (QWidget* campo = primeiroCampo()) {
            campo->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return EditWindow::eventFilter(watched, event);
}

// Walks the focus chain from the current page to the first descendant that is visible, enabled,
// reachable by Tab and without a focus proxy. Returns nullptr when the chain comes back to the
// page without finding one.
QWidget* TFrmCadHistorico::primeiroCampo() const {
    QWidget* pagina = PageControl1->currentWidget();
    for (QWidget* campo = pagina->nextInFocusChain(); campo != pagina; campo = campo->nextInFocusChain())
        if (pagina->isAncestorOf(campo) && campo->isVisible() && campo->isEnabled() &&
            (campo->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && campo->focusProxy() == nullptr)
            return campo;
    return nullptr;
}

// Every field it points at is on the first page, which is brought forward first so the focused
// field can be seen.
bool TFrmCadHistorico::falha(const QString& message, QWidget* focus) {
    PageControl1->setCurrentIndex(0);
    return fail(message, focus);
}

// The same without a message, for a question the user has already declined.
bool TFrmCadHistorico::recusa(QWidget* focus) {
    PageControl1->setCurrentIndex(0);
    focus->setFocus();
    return false;
}

bool TFrmCadHistorico::validate() {
    RecordEditor& entrada = editor();
    // Cleared on each try, so a turnover confirmed during an earlier, failed save is written only
    // if the user confirms it again.
    virada_ = false;
    const QVariant data = entrada.value(QStringLiteral("data"));
    if (data.isNull())
        return falha(QStringLiteral("Informe a data do histórico!"), DBEdit1);
    const QVariant data2 = entrada.value(QStringLiteral("data2"));
    // Compared as date-times, so when times are kept, a final time earlier on the same day also
    // fails.
    if (!data2.isNull() && data2.toDateTime() < data.toDateTime())
        return falha(QStringLiteral("A data final/validade não pode ser anterior à data do histórico!"),
                     DBEdit2);
    if (entrada.value(QStringLiteral("idtipohistorico")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o tipo de histórico!"), DBLookupComboBox1);
    // A vehicle the type leaves out is stored as 0 rather than kept from before.
    if (!mostrado(veiculo_))
        entrada.setValue(QStringLiteral("idveiculo"), 0);
    else if (entrada.value(QStringLiteral("idveiculo")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o veículo!"), Edit1);
    const std::tuple<const Campo*, const char*, QString> exigidos[] = {
        {&funcionario_, "idfuncionario",
         QStringLiteral("Informe o condutor/funcionário relacionado ao histórico!")},
        {&fornecedor_, "idfornecedor", QStringLiteral("Informe o fornecedor relacionado ao histórico!")},
        {&cliente_, "idcliente", QStringLiteral("Informe o cliente relacionado ao histórico!")},
        {&rota_, "idrota", QStringLiteral("Informe a rota relacionado ao histórico!")},
        {&passageiros_, "passageiros", QStringLiteral("Informe o número de passageiros!")},
        {&marcacaoInicial_, "marcacaoinicial", QStringLiteral("Informe a marcação inicial(Km/Horas)!")},
        {&marcacao_, "marcacao", QStringLiteral("Informe a marcação final (Km/Horas)!")}};
    // Each listed field is required only when shown, and then needs a value above 0; the first
    // missing one stops the check.
    for (const auto& [campo, coluna, mensagem] : exigidos)
        if (mostrado(*campo) && entrada.value(QLatin1String(coluna)).toLongLong() <= 0)
            return falha(mensagem, campo->controle);
    // Equal readings fail too: the final reading must be strictly greater.
    if (mostrado(marcacaoInicial_) && mostrado(marcacao_) &&
        entrada.value(QStringLiteral("marcacao")).toLongLong() <=
            entrada.value(QStringLiteral("marcacaoinicial")).toLongLong())
        return falha(QStringLiteral("A marcação final deve ser superior à marcação inicial!"), DBEdit5);
    if (mostrado(quantidade_) && !positivo(entrada.value(QStringLiteral("quantidade"))))
        return falha(QStringLiteral("Informe a quantidade!"), DBEdit6);
    // Asked before the value is checked, so the tank question can come up on an entry that then
    // fails for lack of a value.
    if (!confirmaTanque())
        return false;
    const int status = entrada.value(QStringLiteral("status")).toInt();
    // A value is required only on history entries (status 1); a schedule may leave it empty.
    if (mostrado(valor_) && status == 1 && !positivo(entrada.value(QStringLiteral("valor"))))
        return falha(QStringLiteral("Informe o valor!"), DBEdit7);
    // A schedule (status 2) may leave the final date empty.
    if (!DBEdit2->isHidden() && status != 2 && data2.isNull())
        return falha(QStringLiteral("Informe a data final/validade!"), DBEdit2);
    if (mostrado(combustivel_) && entrada.value(QStringLiteral("idtipocombustivel")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o tipo de combustível!"), DBLookupComboBox2);
    // Asked in this order, stopping at the first refusal.
    if (!confirmaCombustivel() || !confirmaMarcacao() || !confirmaMarcacaoInferior())
        return false;
    // A schedule must lie after the start of today; midnight today itself fails.
    if (status == 2 && data.toDateTime() <= QDateTime(QDate::currentDate(), QTime(0, 0)))
        return falha(QStringLiteral("A data do agendamento deve ser superior a data atual!"), DBEdit1);
    return true;
}

bool TFrmCadHistorico::confirmaTanque() {
    // Only for the type whose shown name is exactly "Abastecimento".
    if (DBLookupComboBox1->currentText() != QStringLiteral("Abastecimento"))
        return true;
    const QVariant quantidade = editor().value(QStringLiteral("quantidade"));
    const int tanque = Database::principal()
                           .scalar(QStringLiteral("select tanque from veiculos where id = ?"),
                                   {editor().value(QStringLiteral("idveiculo"))})
                           .toInt();
    const std::optional<Decimal> litros = Decimal::fromVariant(quantidade);
    // No tank size, an unreadable quantity or one within the tank passes without a question.
    // Example: a 50 litre tank with 60,5 entered asks, showing "60,5".
    if (tanque <= 0 || !litros || *litros <= Decimal(tanque, 0))
        return true;
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral("A quantidade em litros informada para este abastecimento (") + numero(quantidade) +
            QStringLiteral(") é superior à capacidade do tanque deste veículo (") + QString::number(tanque) +
            QStringLiteral(")!\r\rContinuar com o lançamento?"),
        UiService::Resposta::Sim);
    if (resposta == UiService::Resposta::Sim)
        return true;
    DBEdit6->setFocus();
    return false;
}

bool TFrmCadHistorico::confirmaCombustivel() {
    const qint64 idVeiculo = editor().value(QStringLiteral("idveiculo")).toLongLong();
    const int combustivel = editor().value(QStringLiteral("idtipocombustivel")).toInt();
    // There is nothing to compare without a vehicle or a fuel, for the values 98 and 99, or when
    // the type hides the fuel box.
    if (idVeiculo <= 0 || combustivel <= 0 || combustivel == 98 || combustivel == 99 ||
        !mostrado(combustivel_))
        return true;
    QSqlQuery veiculo = Database::principal().exec(
        QStringLiteral("select idtipocombustivel, tipocombustivel from cveiculos where id = ?"), {idVeiculo});
    // A vehicle that is not found passes.
    if (!veiculo.next() || veiculo.value(0).toInt() == combustivel)
        return true;
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral("ATENÇÃO: o combustível informado para o histórico atual é diferente do tipo de "
                       "combustível utilizado pelo veículo (") +
            veiculo.value(1).toString() + QStringLiteral(")!\r\rContinuar com o combustível informado?"),
        UiService::Resposta::Nao);
    if (resposta == UiService::Resposta::Sim)
        return true;
    DBLookupComboBox2->setFocus();
    return false;
}

bool TFrmCadHistorico::confirmaMarcacao() {
    const qint64 idVeiculo = editor().value(QStringLiteral("idveiculo")).toLongLong();
    const qint64 marcacao = editor().value(QStringLiteral("marcacao")).toLongLong();
    // Only for new history entries that have both a final reading and a vehicle.
    if (!editor().isInsert() || editor().value(QStringLiteral("status")).toInt() != 1 || marcacao <= 0 ||
        idVeiculo <= 0)
        return true;
    QSqlQuery veiculo = Database::principal().exec(
        QStringLiteral("select coalesce(marcacao,0) as marcacao, dmarcacao from cveiculos where id = ?"),
        {idVeiculo});
    // Asks when the final reading is more than 5000 above the vehicle's; a missing reading counts
    // as 0. With 10000 stored, 15000 passes and 15001 asks. The message shows dmarcacao, not the
    // compared number.
    if (!veiculo.next() || veiculo.value(0).toLongLong() + 5000 >= marcacao)
        return true;
    const auto resposta = UiService::instance().pergunta(
        QStringLiteral("Informação"),
        QStringLiteral("ATENÇÃO: a marcação atual do veículo (") + veiculo.value(1).toString() +
            QStringLiteral(") é muito inferior à marcação final informada para o novo histórico (") +
            QString::number(marcacao) +
            QStringLiteral(")!\r\n\r\nConfirma o lançamento com marcação informada?"),
        UiService::Icone::Pergunta, UiService::Resposta::Nao);
    // Only Sim keeps the entry; any other answer refuses and returns to the final reading.
    return resposta == UiService::Resposta::Sim || recusa(DBEdit5);
}

bool TFrmCadHistorico::confirmaMarcacaoInferior() {
    const qint64 idVeiculo = editor().value(QStringLiteral("idveiculo")).toLongLong();
    const qint64 marcacao = editor().value(QStringLiteral("marcacao")).toLongLong();
    // Only for new entries; unlike confirmaMarcacao, it also runs for schedules.
    if (!editor().isInsert() || marcacao <= 0 || idVeiculo <= 0)
        return true;
    QSqlQuery veiculo = Database::principal().exec(
        QStringLiteral("select marcacao, trim(dmarcacao) as dmarcacao from cveiculos where id = ?"),
        {idVeiculo});
    // Asks only when the vehicle has a reading above the final one entered.
    if (!veiculo.next() || veiculo.value(0).isNull() || veiculo.value(0).toLongLong() <= marcacao)
        return true;
    const auto resposta = UiService::instance().pergunta(
        QStringLiteral("Informação"),
        QStringLiteral("ATENÇÃO: a marcação atual do veículo (") + veiculo.value(1).toString() +
            QStringLiteral(") é superior à marcação final informada (") + QString::number(marcacao) +
            QStringLiteral(")!\r\n\r\nHouve virada de velocimetro ou troca do equipamento?"),
        UiService::Icone::Pergunta, UiService::Resposta::Nao, UiService::Botoes::SimNaoCancelar);
    // Sim marks a turnover. Não lets the entry through only when TFrmConfirmaSenha::Confirma
    // returns true. Any other answer refuses.
    switch (resposta) {
    case UiService::Resposta::Sim:
        // Written with the entry, in its transaction: a refusal or "Cancela" leaves the vehicle as it was.
        virada_ = true;
        return true;
    case UiService::Resposta::Nao:
        return TFrmConfirmaSenha::Confirma();
    default:
        return recusa(DBEdit5);
    }
}

void TFrmCadHistorico::setFixedColumns() {
    // Writes the mark only when the last validate set virada_; otherwise the column is left as the
    // entry holds it.
    if (virada_)
        editor().setValue(QStringLiteral("virada"), QStringLiteral("True"));
}

QString TFrmCadHistorico::auditText() const {
    // The audit line names the entry along with its history type as shown in the type box.
    return Entidade + QStringLiteral(" - ") + DBLookupComboBox1->currentText();
}

void TFrmCadHistorico::afterSave() {
    // Only history entries (status 1) pass their vehicle to TFrmHistorico::atualizaVeiculos;
    // schedules do not.
    if (editor().value(QStringLiteral("status")).toInt() == 1)
        TFrmHistorico::atualizaVeiculos(editor().value(QStringLiteral("idveiculo")).toLongLong());
}

// After a successful save with fechando false, the entry is put back into edit so the window can
// stay on it. A failed save returns false and changes nothing here.
bool TFrmCadHistorico::Gravar(bool fechando) {
    if (!save())
        return false;
    if (!fechando)
        editor().edit();
    return true;
}

void TFrmCadHistorico::releEntrada() {
    // Reads the stored entry back by its id, puts it into edit and reloads the boxes from it.
    editor().openById(editor().id());
    editor().edit();
    fields().load();
}

// Saves as closing. Only a successful save clears DM1::Cancelou and accepts the dialog; a failed
// one keeps the window open.
void TFrmCadHistorico::Button1Click() {
    if (!Gravar(true))
        return;
    DM1::Cancelou = false;
    accept();
}
