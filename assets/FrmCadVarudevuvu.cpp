/*
 * Edits one record of varudevuvu (an asset, in the files' own words) over five pages: general data
 * with its look-ups, a depreciation list, images, notes and a history list. The constructor builds
 * the pages, then binds fields (ligaCampos) and look-ups (ligaConsultas). prepare opens the lists
 * and images for the record. Gravar confirms a quantity above one, then saves: afterPost writes
 * the extra copies with the next free codes, and afterSave hides the quantity and reopens the
 * pages for the saved id. Depreciation and history entries are edited in other registered windows;
 * afterwards releColunasMantidas reads back the columns the database keeps while keeping the
 * user's unsaved changes. State is shared with those windows through DM1::IDVarudevuvu,
 * DM1::IDHistorico and DM1::Cancelou.
 */
#include "assets/FrmCadVarudevuvu.h"

#include "assets/FrmCadDepreciacao.h"
#include "assets/FrmHistorico.h"

#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/security/Acesso.h"
#include "core/ui/DelegateMoeda.h"
#include "core/ui/DelegateValor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "registries/FrmCoringa.h"
#include "registries/FrmItens.h"
#include "registries/Imagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Name of the unique key on the code; gravaCopias compares errors against it to tell a taken code
// from any other failure.
const QString chaveCodigo = QStringLiteral("UQ_VARUDEVUVU_CODIGO");

QString col(const char* name) {
    return QString::fromLatin1(name);
}

// The first widget (the edit) stretches; the buttons after it keep their size.
QHBoxLayout* linha(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    bool first = true;
    for (QWidget* widget : widgets) {
        layout->addWidget(widget, first ? 1 : 0);
        first = false;
    }
    return layout;
}

// Pads to ten digits, e.g. 42 gives "0000000042"; a longer number is kept whole, since
// rightJustified does not truncate by default.
QString codigoDoNumero(qint64 numero) {
    return QString::number(numero).rightJustified(10, QLatin1Char('0'));
}

// The highest numeric code of the institution, deleted assets included; 0 when it has none.
qint64 maiorCodigo(qint64 idInstituicao) {
    // All rows share the filtered idinstituicao, so the order is really by codigonumerico
    // descending and "first 1" takes the highest; no row yields a null, which toLongLong turns
    // into 0.
    return Database::principal()
        .scalar(QStringLiteral("select first 1 codigonumerico from varudevuvu where idinstituicao = ? and "
                               "codigonumerico is not null order by idinstituicao desc, codigonumerico desc"),
                {idInstituicao})
        .toLongLong();
}

// A page's entries: the value shown as money, and the entry with this id made current (0 or gone: the
// first). The current row, -1 when the page has none.
int mostraEntrada(QTableView& grid, ListModel& lista, qint64 idEntrada) {
    const int valor = lista.fieldIndex(col("valor"));
    // The function runs on every reopen, so the money delegate is installed only when the column
    // does not have one yet.
    if (qobject_cast<DelegateMoeda*>(grid.itemDelegateForColumn(valor)) == nullptr)
        grid.setItemDelegateForColumn(valor, new DelegateMoeda(2, &grid));
    if (!lista.hasRows())
        return -1;
    // A negative result from locate, for an id no longer in the list, falls back to row 0.
    const int linha = qMax(idEntrada > 0 ? lista.locate(col("id"), idEntrada) : 0, 0);
    grid.selectRow(linha);
    return linha;
}

} // namespace

TFrmCadVarudevuvu::TFrmCadVarudevuvu(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadVarudevuvu"), QStringLiteral("Cadastro de roduvidiro"),
                 QStringLiteral("varudevuvu"), parent),
      PageControl1(new QTabWidget(body())), depreciacoes_(new ListModel(this)),
      historicos_(new ListModel(this)) {
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The images live in imagens_varudevuvu, keyed by idvarudevuvu.
    Imagens::Dono dono(QStringLiteral("imagens_varudevuvu"), QStringLiteral("idvarudevuvu"),
                       QStringLiteral("roduvidiro"));
    dono.palavraTamanho = QStringLiteral("item de roduvidiro");
    dono.palavraPergunta = QStringLiteral("varudevuvu");
    TabImagens = new Imagens(dono);
    TabImagens->setObjectName(QStringLiteral("TabSheet2"));
    // A new asset is saved first, its copies with it.
    TabImagens->donoGravado = [this] { return Gravar(false); };
    // The id is read when the images page asks, so after a first save it gives the new record's
    // id.
    TabImagens->idDono = [this] { return editor().id(); };
    TabImagens->nomeDono = [this] { return editor().value(col("descricao")).toString(); };
    DBMemo1 = new QPlainTextEdit;
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    auto* observacoes = new QWidget;
    observacoes->setObjectName(QStringLiteral("TabSheet5"));
    (new QVBoxLayout(observacoes))->addWidget(DBMemo1);
    // The object names TabSheet3 and TabSheet4 are how keyPressEvent and paginaMudou recognise the
    // depreciation and history pages.
    PageControl1->addTab(dadosGerais(), QStringLiteral("Dados gerais "));
    PageControl1->addTab(paginaDepreciacao(), QStringLiteral("Depreciação"));
    PageControl1->addTab(TabImagens, QStringLiteral("Imagens"));
    PageControl1->addTab(observacoes, QStringLiteral("Obsevações"));
    PageControl1->addTab(paginaHistorico(), QStringLiteral("Histórico"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    // Both need the widgets the pages above create.
    ligaCampos();
    ligaConsultas();
    // Connected after the tabs are added, so building the tabs does not call paginaMudou.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmCadVarudevuvu::paginaMudou);
    // Checked again by the window when the database refuses a code another terminal took meanwhile.
    setUniqueKeys({chaveCodigo});
}

QWidget* TFrmCadVarudevuvu::dadosGerais() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet1"));
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), pagina);
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), pagina);
    DBEdit2->setMinimumWidth(420);
    // The look-ups: their edit, their search button and, but for the location, their quick-add button.
    struct Consulta {
        QLineEdit*& edit;
        int numero;
        QToolButton*& localizar;
        int numeroLocalizar;
        QString dicaLocalizar;
        QToolButton*& cadastrar;
        QString dicaCadastrar;
    };
    // The location row has no buttons; its references bind to this local, which the loop never
    // touches because numeroLocalizar is 0.
    QToolButton* semBotao = nullptr;
    const Consulta consultas[]{{Edit1, 1, SpeedButton3, 3, QStringLiteral("Localizar tipo de item"),
                                SpeedButton4, QStringLiteral("Cadastrar tipo de item")},
                               {Edit2, 2, SpeedButton1, 1, QStringLiteral("Localizar grupo patrimonial"),
                                SpeedButton2, QStringLiteral("Cadastrar grupo patrimonial")},
                               {Edit3, 3, SpeedButton5, 5, QStringLiteral("Localizar deparetamento"),
                                SpeedButton6, QStringLiteral("Cadastrar departamento")},
                               {Edit4, 4, semBotao, 0, {}, semBotao, {}},
                               {Edit5, 5, SpeedButton7, 7, QStringLiteral("Localizar fornecedor"),
                                SpeedButton8, QStringLiteral("Cadastrar fornecedor:")},
                               {Edit6, 6, SpeedButton9, 9, QStringLiteral("Localizar nota fiscal:"),
                                SpeedButton10, QStringLiteral("Cadastrar nota fiscal:")}};
    for (const Consulta& consulta : consultas) {
        consulta.edit = lineEdit(QStringLiteral("Edit%1").arg(consulta.numero), pagina);
        if (consulta.numeroLocalizar == 0)
            continue;
        consulta.localizar = lookupButton(QStringLiteral("SpeedButton%1").arg(consulta.numeroLocalizar),
                                          consulta.dicaLocalizar, pagina);
        // The quick-add button takes the number after the search button's, e.g. SpeedButton3 and
        // SpeedButton4 for the item type.
        consulta.cadastrar = lookupButton(QStringLiteral("SpeedButton%1").arg(consulta.numeroLocalizar + 1),
                                          consulta.dicaCadastrar, pagina);
        consulta.cadastrar->setText(QStringLiteral("+"));
    }
    // Shown only: history entries move an asset.
    Edit4->setReadOnly(true);
    Edit4->setFocusPolicy(Qt::NoFocus);
    QLineEdit** campos[]{&DBEdit3, &DBEdit4, &DBEdit5,  &DBEdit6, &DBEdit7,
                         &DBEdit8, &DBEdit9, &DBEdit10, &DBEdit11};
    // i from 0 to 8 creates DBEdit3 to DBEdit11 in the order of the array.
    for (int i = 0; i < 9; ++i)
        *campos[i] = lineEdit(QStringLiteral("DBEdit%1").arg(i + 3), pagina);
    // The mask's blank character is a space, so an empty date shows as spaces between the slashes.
    for (QLineEdit* data : {DBEdit3, DBEdit4, DBEdit5})
        data->setInputMask(QStringLiteral("99/99/9999; "));
    // Computed here and kept by the database.
    for (QLineEdit* mantido : {DBEdit10, DBEdit11}) {
        mantido->setReadOnly(true);
        mantido->setFocusPolicy(Qt::NoFocus);
    }
    Label21 = new QLabel(QStringLiteral("Quantidade:"), pagina);
    Label21->setObjectName(QStringLiteral("Label21"));
    CurrencyEdit1 = new QSpinBox(pagina);
    CurrencyEdit1->setObjectName(QStringLiteral("CurrencyEdit1"));
    // The quantity to register; it is not bound to a column and is read directly by Gravar and
    // afterPost.
    CurrencyEdit1->setRange(0, 99999);
    CurrencyEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ComboBox1 = new QComboBox(pagina);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Position plus one is the estado code: Novo is 1 and Inservível is 5; ligaCampos and prepare
    // both rely on this order.
    ComboBox1->addItems({QStringLiteral("Novo"), QStringLiteral("Bom"), QStringLiteral("Regular"),
                         QStringLiteral("Ruim"), QStringLiteral("Inservível")});
    ComboBox1->installEventFilter(this);

    auto* form = new QFormLayout(pagina);
    form->addRow(QStringLiteral("Código patrimonial:"), DBEdit1);
    form->addRow(QStringLiteral("Descrição / características:"), DBEdit2);
    form->addRow(QStringLiteral("Tipo de item:"), linha({Edit1, SpeedButton3, SpeedButton4}));
    form->addRow(QStringLiteral("Grupo patrimonial:"), linha({Edit2, SpeedButton1, SpeedButton2}));
    form->addRow(QStringLiteral("Departamento / Centro de custos proprietário:"),
                 linha({Edit3, SpeedButton5, SpeedButton6}));
    form->addRow(QStringLiteral("Localizarção atual:"), Edit4);
    form->addRow(QStringLiteral("Fornecedor:"), linha({Edit5, SpeedButton7, SpeedButton8}));
    form->addRow(QStringLiteral("Nota fiscal:"), linha({Edit6, SpeedButton9, SpeedButton10}));
    form->addRow(QStringLiteral("Data de cadastro:"), DBEdit3);
    form->addRow(QStringLiteral("Data de aquisição:"), DBEdit4);
    form->addRow(QStringLiteral("Garantia:"), DBEdit5);
    form->addRow(QStringLiteral("Vida útil (em anos):"), DBEdit6);
    form->addRow(QStringLiteral("Valor aquisição:"), DBEdit7);
    form->addRow(QStringLiteral("Valor residual::"), DBEdit8);
    form->addRow(QStringLiteral("Número de série / identificação:"), DBEdit9);
    form->addRow(QStringLiteral("Val. depreciação mensal:"), DBEdit10);
    form->addRow(QStringLiteral("Valor atual:"), DBEdit11);
    form->addRow(Label21, CurrencyEdit1);
    form->addRow(QStringLiteral("Estado de conservação:"), ComboBox1);
    return pagina;
}

QTableView* TFrmCadVarudevuvu::grade(QWidget* pagina, const QString& nome, ListModel* lista) {
    auto* grid = new QTableView(pagina);
    grid->setObjectName(nome);
    grid->setModel(lista);
    // Every column gets DelegateValor; mostraEntrada replaces it with a money delegate on the
    // valor column.
    grid->setItemDelegate(new DelegateValor(grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setMinimumSize(560, 220);
    // Delete, with or without Ctrl, removes nothing here.
    grid->installEventFilter(this);
    return grid;
}

QWidget* TFrmCadVarudevuvu::paginaDepreciacao() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet3"));
    Edit7 = lineEdit(QStringLiteral("Edit7"), pagina);
    SpeedButton11 = lookupButton(QStringLiteral("SpeedButton11"),
                                 QStringLiteral("Localizar conta para depreciação"), pagina);
    DBCheckBox1 = new QCheckBox(QStringLiteral("Gerar depreciação automática (mensal)"), pagina);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox2 = new QCheckBox(QStringLiteral("Gerar débito para depreciações"), pagina);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    auto* grupo = new QGroupBox(QStringLiteral(" Histórico de depreciações: "), pagina);
    DBGrid1 = grade(grupo, QStringLiteral("DBGrid1"), depreciacoes_);
    Button7 = new QPushButton(QStringLiteral("Cadastrar [F1]"), grupo);
    Button8 = new QPushButton(QStringLiteral("Alterar [F2]"), grupo);
    Button9 = new QPushButton(QStringLiteral("Excluir [F3]"), grupo);
    auto* botoes = new QHBoxLayout;
    for (auto [button, nome] : {std::pair{Button7, "Button7"}, {Button8, "Button8"}, {Button9, "Button9"}}) {
        button->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(button);
    }
    connect(Button7, &QPushButton::clicked, this, &TFrmCadVarudevuvu::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TFrmCadVarudevuvu::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &TFrmCadVarudevuvu::Button9Click);
    // A double click edits the row, as Alterar does.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmCadVarudevuvu::Button8Click);
    botoes->addStretch();
    auto* dentro = new QVBoxLayout(grupo);
    dentro->addWidget(DBGrid1, 1);
    dentro->addLayout(botoes);
    auto* form = new QFormLayout(pagina);
    form->addRow(QStringLiteral("Conta para depreciação:"), linha({Edit7, SpeedButton11}));
    form->addRow(DBCheckBox1);
    form->addRow(DBCheckBox2);
    form->addRow(grupo);
    return pagina;
}

QWidget* TFrmCadVarudevuvu::paginaHistorico() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet4"));
    DBGrid2 = grade(pagina, QStringLiteral("DBGrid2"), historicos_);
    Button10 = new QPushButton(QStringLiteral("Cadastrar [F1]"), pagina);
    Button11 = new QPushButton(QStringLiteral("Alterar [F2]"), pagina);
    Button12 = new QPushButton(QStringLiteral("Excluir [F3]"), pagina);
    auto* botoes = new QHBoxLayout;
    for (auto [button, nome] :
         {std::pair{Button10, "Button10"}, {Button11, "Button11"}, {Button12, "Button12"}}) {
        button->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(button);
    }
    connect(Button10, &QPushButton::clicked, this, &TFrmCadVarudevuvu::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &TFrmCadVarudevuvu::Button11Click);
    connect(Button12, &QPushButton::clicked, this, &TFrmCadVarudevuvu::Button12Click);
    connect(DBGrid2, &QTableView::doubleClicked, this, &TFrmCadVarudevuvu::Button11Click);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(botoes);
    // Keeps DM1::IDHistorico on the current history row, which historico() hands to the history
    // list; no row or a non-positive id gives 0.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                const qint64 id =
                    atual.isValid() ? historicos_->value(atual.row(), col("id")).toLongLong() : 0;
                DM1::IDHistorico = id > 0 ? id : 0;
            });
    return pagina;
}

void TFrmCadVarudevuvu::ligaCampos() {
    using Format = FieldBinder::Format;
    // The combo box and the quantity are left out: estado is written by the activated handler
    // below, and the quantity never reaches a column.
    fields().bind(DBEdit1, col("codigo"));
    fields().bind(DBEdit2, col("descricao"));
    fields().bind(DBEdit3, col("datacadastro"), Format::Date);
    fields().bind(DBEdit4, col("dataaquisicao"), Format::Date);
    fields().bind(DBEdit5, col("datagarantia"), Format::Date);
    fields().bind(DBEdit6, col("vidautil"), Format::Integer);
    fields().bind(DBEdit7, col("valoraquisicao"), Format::Decimal);
    fields().bind(DBEdit8, col("valorresidual"), Format::Decimal);
    fields().bind(DBEdit9, col("numeroserie"));
    fields().bind(DBEdit10, col("valordepreciacaomensal"), Format::Decimal);
    fields().bind(DBEdit11, col("valoratual"), Format::Decimal);
    fields().bind(DBCheckBox1, col("depreciacaoautomatica"));
    fields().bind(DBCheckBox2, col("geraconta"));
    fields().bind(DBMemo1, col("obs"));
    // As each field is left with a new value: a date out of the likely range is warned about, and the
    // monthly depreciation follows the values it comes from.
    connect(&fields(), &FieldBinder::left, this, [this](QWidget* campo) {
        for (auto [data, coluna] :
             {std::pair{DBEdit3, "datacadastro"}, {DBEdit4, "dataaquisicao"}, {DBEdit5, "datagarantia"}})
            if (campo == data && !editor().value(col(coluna)).isNull())
                DM->AvisaDataImprovavel(QDateTime(editor().value(col(coluna)).toDate(), QTime(0, 0)),
                                        fields().label(campo));
        // Vida útil, valor de aquisição and valor residual are the inputs of ValorMensal.
        if (campo == DBEdit6 || campo == DBEdit7 || campo == DBEdit8)
            calculaValorMensal();
    });
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int indice) { editor().setValue(col("estado"), indice + 1); });
}

void TFrmCadVarudevuvu::ligaConsultas() {
    // None of the look-ups has a search column or an initial text.
    auto consulta = [](const QString& coluna, const QString& lista, const QString& vazia,
                       const QList<int>& larguras, const QString& leitura) {
        LookupEdit::Definition definicao;
        definicao.column = coluna;
        definicao.pickList = lista;
        definicao.emptyMessage = vazia;
        definicao.widths = larguras;
        definicao.read = leitura;
        definicao.backspace = true;
        definicao.digits = true;
        definicao.typedText = false;
        return definicao;
    };
    // Read when a list opens, so it uses the institution current at that moment, not at
    // construction.
    const auto instituicao = [] { return QVariantList{DM1::IDInstituicao}; };

    // Only items with idtipo 1 are offered, the same type quickAddItem requires.
    item_ = &addLookup(
        Edit1, SpeedButton3,
        consulta(
            col("iditem"),
            QStringLiteral("select id, codigo as \"Código\", descricao as \"Item\", unidade as \"Unidade\" "
                           "from itens where idtipo=1 order by descricao"),
            QStringLiteral("Não existem itens do tipo \"bem permanente\" cadastrados! Volte a tela de "
                           "roduvidiro, clique no botão com uma folha em branco e um simbolo \"+\" em verde "
                           "do lado direito do campo \"tipo de item\" para cadatrar novos itens! Lembre-se "
                           "de definir como sendo do tipo \"bem permanente\"!"),
            {0, 120, 250, 150}, QStringLiteral("select id, descricao from itens where id = ?")));
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmCadVarudevuvu::quickAddItem);

    LookupEdit& grupo = addLookup(
        Edit2, SpeedButton1,
        consulta(col("idgrupovarudevuvu"),
                 QStringLiteral(
                     "select id, descricao as \"Descrição\" from tipo_grupo_varudevuvu order by descricao"),
                 QStringLiteral("Não existem grupos patrimoniais cadastrados!"), {0, 350},
                 QStringLiteral("select id, descricao from tipo_grupo_varudevuvu where id = ?")));
    TFrmCoringa::QuickAdd(grupo, SpeedButton2, TFrmCoringa::GruposRoduvidiro);

    LookupEdit::Definition departamento = consulta(
        col("iddepartamento"),
        QStringLiteral("select id, codigo as \"Código\", descricao as \"Departamento\" from departamentos "
                       "where status=1 and idinstituicao=? order by descricao"),
        QStringLiteral("Não existem departamentos cadastrados para a instituição atual! Para cadastrar um "
                       "novo departamentos volte a tela de cadastro de roduvidiro e clique no botão com "
                       "uma folha branca e um símbolo \"+\" em verde do lado direito do campo "
                       "\"departamento / centro de custo\"."),
        {0, 120, 250}, QStringLiteral("select id, descricao from departamentos where id = ?"));
    // Fills the "?" of the pick list with the current institution.
    departamento.pickValues = instituicao;
    departamento_ = &addLookup(Edit3, SpeedButton5, departamento);
    departamento_->setQuickAdd(SpeedButton6, QStringLiteral("FrmDepartamentos"));
    // A picked and a newly added department both update the location of a new record.
    connect(departamento_, &LookupEdit::picked, this, &TFrmCadVarudevuvu::departamentoEscolhido);
    connect(departamento_, &LookupEdit::added, this, &TFrmCadVarudevuvu::departamentoEscolhido);

    fornecedor_ = &addLookup(
        Edit5, SpeedButton7,
        consulta(
            col("idfornecedor"),
            QStringLiteral("select id, razao as \"Fornecedor\", cnpj as \"CNPJ\" from fornecedores where "
                           "status=1 order by razao"),
            QStringLiteral("Não existem fornecedores cadastrados! Para cadastrar um novo fornecedor volte a "
                           "tela de cadastro de roduvidiro e clique no botão com uma folha branca e um "
                           "símbolo \"+\" em verde do lado direito do campo \"fornecedor\"."),
            {0, 350, 150}, QStringLiteral("select id, razao from fornecedores where id = ?")));
    fornecedor_->setQuickAdd(SpeedButton8, QStringLiteral("FrmFornecedores"));

    LookupEdit::Definition nota = consulta(
        col("idnotaentrada"),
        QStringLiteral(
            "select id, data, numero as \"Número\", origem as \"Fornecedor\", valor as \"Valor\" from "
            "cnotas_entrada where status=1 and idinstituicao=? order by numero, origem"),
        QStringLiteral(
            "Não existem notas fiscais cadastradas para a instituição atual! Para cadastrar uma nova "
            "nota fiscal volte a tela de cadastro de roduvidiro e clique no botão com uma folha branca "
            "e um símbolo \"+\" em verde do lado direito do campo \"nota fiscal\"."),
        {0, 65, 120, 300, 150}, QStringLiteral("select id, numero from notas_entrada where id = ?"));
    nota.pickValues = instituicao;
    // Runs before each pick and marks the fifth column of the list (valor, after id, data, numero
    // and origem) to be shown as money.
    nota.mayPick = [] {
        DM1::ColunasLoc[4].moeda = true;
        return true;
    };
    nota_ = &addLookup(Edit6, SpeedButton9, nota);
    nota_->setQuickAdd(SpeedButton10, QStringLiteral("FrmNotasEntrada"));
    // Picking or adding an invoice fills the supplier and the acquisition date from it.
    connect(nota_, &LookupEdit::picked, this, &TFrmCadVarudevuvu::notaEscolhida);
    connect(nota_, &LookupEdit::added, this, &TFrmCadVarudevuvu::notaEscolhida);

    LookupEdit::Definition conta = consulta(
        col("idcontadepreciacao"),
        QStringLiteral("select id, tipo as \"Tipo\", codigo as \"Código\", descricao as \"Descrição\" "
                       "from cplano_contas where idtipo=2 and idinstituicao=? order by codigo, descricao"),
        QStringLiteral("Não exitem contas cadastradas no plano de contas do sistema! Verifique no módulo "
                       "de contas a existência e se necessário faça o cadastro"),
        {0, 65, 120, 300}, QStringLiteral("select id, codigo from cplano_contas where id = ?"));
    conta.pickValues = instituicao;
    // The account look-up has no quick-add button and its LookupEdit is not kept.
    addLookup(Edit7, SpeedButton11, conta);
}

void TFrmCadVarudevuvu::quickAddItem() {
    // The cast to a reference throws std::bad_cast if the registered window is not a TFrmItens.
    auto& itens = dynamic_cast<TFrmItens&>(WindowRegistry::instance().janela(QStringLiteral("FrmItens")));
    // The new item starts as a durable good, the one type an asset takes.
    itens.setTipoNovo(1);
    // Resets the new-item type on every way out, early returns and exceptions included.
    const auto tipoComum = qScopeGuard([&itens] { itens.setTipoNovo(0); });
    const std::optional<qint64> id = itens.quickAdd();
    // No id: nothing was added and the field keeps its value.
    if (!id)
        return;
    QSqlQuery novo =
        Database::principal().exec(QStringLiteral("select idtipo, descricao from itens where id = ?"), {*id});
    if (!novo.next())
        return;
    // Only a durable good becomes an asset; the item stays registered all the same.
    if (novo.value(0).toInt() != 1) {
        UiService::instance().informacao(
            QStringLiteral("ATENÇÃO: o item \"") + novo.value(1).toString() +
            QStringLiteral(
                "\" cadastrado não foi definido como sendo do tipo \"bem permanente\" e não pode ser "
                "usado para roduvidiro! Altere as propridades do item antes de definílo como sendo o "
                "tipo de item para o roduvidiro!"));
        return;
    }
    editor().setValue(col("iditem"), *id);
    // Shows the new item's text in Edit1 now that its id is stored.
    item_->display();
}

void TFrmCadVarudevuvu::departamentoEscolhido() {
    // A new asset stands where its owner is; afterwards only history entries move it.
    if (!editor().isInsert())
        return;
    editor().setValue(col("idlocalizacao"), editor().value(col("iddepartamento")));
    mostraLocalizacao();
}

void TFrmCadVarudevuvu::mostraLocalizacao() {
    // The location is a department id; a null clears the text, and a department the query does not
    // find shows empty.
    const QVariant local = editor().value(col("idlocalizacao"));
    Edit4->setText(
        local.isNull()
            ? QString()
            : Database::principal()
                  .scalar(QStringLiteral("select descricao from departamentos where id = ?"), {local})
                  .toString());
}

void TFrmCadVarudevuvu::notaEscolhida() {
    QSqlQuery nota = Database::principal().exec(
        QStringLiteral("select idfornecedor, data from cnotas_entrada where id = ?"),
        {editor().value(col("idnotaentrada"))});
    // An invoice that cannot be read changes nothing.
    if (!nota.next())
        return;
    // The supplier of an invoice; a return or an adjustment names no supplier and leaves it as it is.
    if (!nota.value(0).isNull()) {
        editor().setValue(col("idfornecedor"), nota.value(0));
        fornecedor_->display();
    }
    const QDate data = nota.value(1).toDate();
    editor().setValue(col("dataaquisicao"), data);
    // Set directly, since the binder is not reloaded after setValue here.
    DBEdit4->setText(data.toString(QStringLiteral("dd/MM/yyyy")));
}

QVariant TFrmCadVarudevuvu::ValorMensal(const QVariant& aquisicao, const QVariant& residual,
                                        const QVariant& vidaUtil, const QVariant& anterior) {
    // Returns anterior, the stored monthly value, when the acquisition value is missing or not
    // positive or the life is not positive; a residual that cannot be read gives null, which
    // clears it. E.g. acquisition 1200, residual 0 and a life of 5 years: 1200 over 12 x 5 = 60
    // months gives 20 a month.
    const std::optional<Decimal> valor = Decimal::fromVariant(aquisicao);
    const qint64 vida = vidaUtil.toLongLong();
    if (!valor || vida <= 0 || *valor <= Decimal(0, 0))
        return anterior;
    const std::optional<Decimal> resto = Decimal::fromVariant(residual);
    if (!resto)
        return QVariant();
    // Rounding half away from zero gives the quotient half to even would: 12 x life is even, so the
    // two roundings part only where neither crosses a multiple of it.
    return (*valor - *resto).rounded(0).quotient(12 * vida)->toVariant();
}

void TFrmCadVarudevuvu::calculaValorMensal() {
    RecordEditor& bem = editor();
    const QVariant valor = ValorMensal(bem.value(col("valoraquisicao")), bem.value(col("valorresidual")),
                                       bem.value(col("vidautil")), bem.value(col("valordepreciacaomensal")));
    // Written only when it differs, so an equal result is not written again.
    if (valor != bem.value(col("valordepreciacaomensal")))
        bem.setValue(col("valordepreciacaomensal"), valor);
    // DBEdit10 is read-only, so it is refreshed from the record here.
    fields().load(col("valordepreciacaomensal"));
}

// E.g. a highest code number of 41 gives "0000000042".
QString TFrmCadVarudevuvu::ProximoCodigo(qint64 idInstituicao) {
    return codigoDoNumero(maiorCodigo(idInstituicao) + 1);
}

void TFrmCadVarudevuvu::abreDepreciacoes(qint64 idEntrada) {
    // A record not yet saved has no id and queries with 0; entries come newest first, by date and
    // then by reference.
    depreciacoes_->open(Database::principal(),
                        QStringLiteral("select * from cdepreciacao_varudevuvu where idvarudevuvu = ? "
                                       "order by data desc, referencia desc"),
                        {editor().isInsert() ? 0 : editor().id()});
    ListWindow::layColumns(*DBGrid1, *depreciacoes_,
                           {{QStringLiteral("Data"), col("data"), 65},
                            {QStringLiteral("Referência"), col("referencia"), 70},
                            {QStringLiteral("Descrição"), col("descricao"), 260},
                            {QStringLiteral("Valor"), col("valor"), 100}});
    mostraEntrada(*DBGrid1, *depreciacoes_, idEntrada);
}

void TFrmCadVarudevuvu::abrePaginas(qint64 id) {
    // Both lists reopen with their first row current.
    abreDepreciacoes(0);
    abreHistoricos(0);
    TabImagens->abre(id);
}

void TFrmCadVarudevuvu::abreHistoricos(qint64 idEntrada) {
    historicos_->open(Database::principal(),
                      QStringLiteral("select * from chistorico_varudevuvu where idvarudevuvu = ?"),
                      {editor().isInsert() ? 0 : editor().id()});
    ListWindow::layColumns(*DBGrid2, *historicos_,
                           {{QStringLiteral("Data"), col("data"), 70},
                            {QStringLiteral("Tipo de histórico"), col("tipohistorico"), 220},
                            {QStringLiteral("Descrição"), col("descricao"), 220},
                            {QStringLiteral("Valor"), col("valor"), 100}});
    const int linha = mostraEntrada(*DBGrid2, *historicos_, idEntrada);
    // The row chosen by mostraEntrada, or 0 when the list is empty.
    DM1::IDHistorico = linha >= 0 ? historicos_->value(linha, col("id")).toLongLong() : 0;
}

void TFrmCadVarudevuvu::prepare() {
    const bool novo = editor().isInsert();
    // The quantity is shown again at each opening, since afterSave hides it; only a new record may
    // change it.
    Label21->setVisible(true);
    CurrencyEdit1->setVisible(true);
    CurrencyEdit1->setEnabled(novo);
    if (novo) {
        // The quantity that "Novo" set stays.
        editor().setValue(col("estado"), 1);
    } else {
        // An existing record always shows a quantity of 1, disabled.
        CurrencyEdit1->setValue(1);
    }
    const qint64 id = novo ? 0 : editor().id();
    // afterSave compares its id with this to decide whether the pages must reopen.
    DM1::IDVarudevuvu = id;
    abrePaginas(id);
    const int estado = editor().value(col("estado")).toInt();
    // An estado outside 1 to 5 leaves the box blank (index -1).
    ComboBox1->setCurrentIndex(estado >= 1 && estado <= 5 ? estado - 1 : -1);
    mostraLocalizacao();
    PageControl1->setCurrentIndex(0);
    DBEdit1->setFocus();
}

bool TFrmCadVarudevuvu::falha(const QString& message, QWidget* focus) {
    // Every field the checks focus lies on the first page, so it is brought forward before the
    // message.
    PageControl1->setCurrentIndex(0);
    return fail(message, focus);
}

bool TFrmCadVarudevuvu::validate() {
    RecordEditor& bem = editor();
    // The checks run in this order and the first failure stops the save.
    const QString codigo = trimmed(col("codigo"));
    if (codigo.isEmpty())
        return falha(QStringLiteral("Informe o código patrimonial!"), DBEdit1);
    if (bem.value(col("iditem")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o tipo de item para o varudevuvu!"), Edit1);
    if (trimmed(col("descricao")).isEmpty())
        return falha(QStringLiteral("Informe a descrição do varudevuvu!"), DBEdit2);
    if (bem.value(col("iddepartamento")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o departamento / centro de custo proprietário do varudevuvu!"),
                     Edit3);
    if (bem.value(col("datacadastro")).isNull())
        return falha(QStringLiteral("Informe a data de cadastro!"), DBEdit3);
    // A negative life would leave the asset without a monthly value, with no word.
    if (bem.value(col("vidautil")).toLongLong() < 0)
        return falha(QStringLiteral("A vida útil (em anos) não pode ser negativa!"), DBEdit6);
    // The flag is stored as text, so only "True", in any case, counts as checked.
    if (bem.value(col("depreciacaoautomatica"))
            .toString()
            .compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        if (bem.value(col("vidautil")).toLongLong() <= 0)
            return falha(
                QStringLiteral("Foi solicitada a depreciação automática para o item atual! Neste caso é "
                               "obrigatório informar a estimativa de vida útil, em anos, para o "
                               "roduvidiro!"),
                DBEdit6);
        const std::optional<Decimal> aquisicao = Decimal::fromVariant(bem.value(col("valoraquisicao")));
        if (!aquisicao || *aquisicao <= Decimal(0, 0))
            return falha(
                QStringLiteral("Foi solicitada a depreciação automática para o item atual! Neste caso é "
                               "obrigatório informar o valor de aquisição para o roduvidiro!"),
                DBEdit7);
    }
    // 0 or less means no state was chosen.
    if (bem.value(col("estado")).toInt() <= 0)
        return falha(QStringLiteral("Informe o estado de conservação do item de varudevuvu!"), ComboBox1);
    // Deleted assets keep their codes.
    const QVariant outro =
        findOther(QStringLiteral("select descricao from cvarudevuvu where idinstituicao = ? and codigo = ?"),
                  {DM1::IDInstituicao, codigo});
    if (outro.isValid())
        return falha(QStringLiteral("ATENÇÃO: o item de roduvidiro \"") + outro.toString() +
                         QStringLiteral("\" já esta utilizando o código \"") + codigo + QStringLiteral("\"!"),
                     DBEdit1);
    // An asset not yet saved has no entries, so the acquisition date is checked only for existing
    // ones.
    return bem.isInsert() || dataAquisicaoAceita();
}

bool TFrmCadVarudevuvu::dataAquisicaoAceita() {
    const QVariant aquisicao = editor().value(col("dataaquisicao"));
    // Without an acquisition date there is nothing to compare.
    if (aquisicao.isNull())
        return true;
    const QDate data = aquisicao.toDate();
    // Depreciation entries come as tipo 1 and history entries as tipo 2, latest first.
    QSqlQuery anteriores = Database::principal().exec(
        QStringLiteral(
            "select * from (select 1 as tipo, data from depreciacao_varudevuvu where idvarudevuvu = ? "
            "and data < ? union all select 2 as tipo, data from historico_varudevuvu where "
            "idvarudevuvu = ? and data < ?) order by data desc"),
        {editor().id(), data, editor().id(), data});
    int total = 0;
    int tipo = 0;
    QDate ultima;
    while (anteriores.next()) {
        // Every row is counted, but only the first, the latest, gives the kind and date in the
        // message. E.g. three earlier entries whose latest is a depreciation give "3 histórico(s)
        // de depreciação" with that entry's date.
        if (total++ == 0) {
            tipo = anteriores.value(0).toInt();
            ultima = anteriores.value(1).toDate();
        }
    }
    if (total == 0)
        return true;
    const QString palavra =
        tipo == 1 ? QStringLiteral("histórico(s) de depreciação") : QStringLiteral("histórico(s)");
    // Any earlier entry refuses the save.
    return falha(
        QStringLiteral("ATENÇÃO: já existe(em) ") + QString::number(total) + QLatin1Char(' ') + palavra +
            QStringLiteral(" relacionado(s) ao item de roduvidiro atual com data inferior à data definida "
                           "como sendo a data de aquisição!\r\n\r\nData de aquisição: ") +
            data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\rData do histórico: ") +
            ultima.toString(QStringLiteral("dd/MM/yyyy")),
        DBEdit4);
}

void TFrmCadVarudevuvu::setFixedColumns() {
    // A new asset's current value starts as its acquisition value.
    if (editor().isInsert())
        editor().setValue(col("valoratual"), editor().value(col("valoraquisicao")));
}

QString TFrmCadVarudevuvu::auditText() const {
    return {};
}

void TFrmCadVarudevuvu::afterPost() {
    // The saved record is one unit, so a quantity of 3 writes 2 copies; a hidden quantity, or 0,
    // gives no copies.
    gravaCopias(editor().id(), CurrencyEdit1->isHidden() ? 0 : CurrencyEdit1->value() - 1);
}

void TFrmCadVarudevuvu::gravaCopias(qint64 id, int copias) {
    // Covers 0 and the -1 that a quantity of 0 gives.
    if (copias <= 0)
        return;
    // Every column of the asset just written but its id and code (the database keeps its own).
    QStringList colunas;
    // The column list comes from the editor, so the copy follows the table's columns as the record
    // sees them.
    for (const QString& coluna : editor().columns())
        if (coluna.compare(col("id"), Qt::CaseInsensitive) != 0 &&
            coluna.compare(col("codigo"), Qt::CaseInsensitive) != 0)
            colunas << coluna;
    const QString lista = colunas.join(QStringLiteral(", "));
    // Each copy is made in the database from the row just saved, with only the code given anew.
    const QString copia = QStringLiteral("insert into varudevuvu (codigo, ") + lista +
                          QStringLiteral(") select ?, ") + lista +
                          QStringLiteral(" from varudevuvu where id = ?");
    // The numbering starts after the institution's highest code, e.g. 41 gives copies 0000000042
    // and 0000000043.
    qint64 numero = maiorCodigo(editor().value(col("idinstituicao")).toLongLong()) + 1;
    for (int i = 0; i < copias; ++i, ++numero) {
        // A code another terminal took meanwhile: the copy takes the next one.
        for (;; ++numero) {
            try {
                Database::principal().exec(copia, {codigoDoNumero(numero), id});
                break;
            } catch (const AppError& erro) {
                if (!Database::isUniqueViolation(erro, chaveCodigo))
                    throw;
            }
        }
    }
}

void TFrmCadVarudevuvu::afterSave() {
    const qint64 id = editor().id();
    // A second save of the same opening makes no copies.
    CurrencyEdit1->setValue(0);
    Label21->setVisible(false);
    CurrencyEdit1->setVisible(false);
    // A first save gives the record its id, so the lists and images are opened again for it.
    if (DM1::IDVarudevuvu != id) {
        DM1::IDVarudevuvu = id;
        abrePaginas(id);
    }
    // fecha_ is false when Gravar was called to keep working, so the record goes back into
    // editing.
    if (!fecha_)
        editor().edit();
}

bool TFrmCadVarudevuvu::Gravar(bool fecha) {
    // A hidden quantity, after a save, counts as 0 and asks nothing.
    const int quantidade = CurrencyEdit1->isHidden() ? 0 : CurrencyEdit1->value();
    if (quantidade > 1 &&
        UiService::instance().confirmacao(
            QStringLiteral("ATENÇÃO: a quantidade informdada para o cadastro foi de ") +
                QString::number(quantidade) +
                QStringLiteral(" unidades! Neste caso será feito os cadastro de \"") +
                QString::number(quantidade) +
                QStringLiteral("\" unidades do mesmo item, todos com as mesmas características, diferindo-os "
                               "somente pelo código patrimonial.\r\n\r\nConfirma o cadastro?"),
            UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return false;
    // A new asset whose copies fail is new again, with what the user gave it, to be saved once more.
    const bool novo = editor().isInsert();
    // Moves the widgets' values into the record; if that fails, nothing is saved.
    if (!fields().store())
        return false;
    // The user's changes, captured before saving so they can be put back if the save fails after
    // the insert.
    QList<std::pair<QString, QVariant>> valores;
    for (const QString& coluna : editor().changedColumns())
        valores.append({coluna, editor().value(coluna)});
    // afterSave reads fecha_ during save(); it is set back to true on both ways out, so other
    // saves close as before.
    fecha_ = fecha;
    try {
        const bool gravou = save();
        fecha_ = true;
        return gravou;
    } catch (const AppError&) {
        fecha_ = true;
        // The insert went through but a later step, such as a copy, failed: the editor starts a
        // new record again with the captured values before the error is passed on.
        if (novo && !editor().isInsert()) {
            editor().openEmpty();
            for (const auto& [coluna, valor] : valores)
                editor().setValue(coluna, valor);
        }
        throw;
    }
}

void TFrmCadVarudevuvu::Button1Click() {
    if (!Gravar(true))
        return;
    // Cleared so the caller sees the window as saved, not cancelled.
    DM1::Cancelou = false;
    accept();
}

void TFrmCadVarudevuvu::releColunasMantidas() {
    RecordEditor& bem = editor();
    // A new record has no row to read back; a failed store leaves the record as it is.
    if (bem.isInsert() || !fields().store())
        return;
    // The user's changes are kept aside, the row read again and the changes put back over it.
    QList<std::pair<QString, QVariant>> alterados;
    // Kept by the database, so the freshly read values win over the edited ones; names are
    // compared ignoring case.
    static const QStringList mantidas{col("VALORATUAL"), col("VALORDEPRECIACAO"), col("STATUS"),
                                      col("IDLOCALIZACAO")};
    for (const QString& coluna : bem.changedColumns())
        if (!mantidas.contains(coluna, Qt::CaseInsensitive))
            alterados.append({coluna, bem.value(coluna)});
    if (!bem.openById(bem.id()))
        return;
    // Back in editing, so the values put back are pending changes of the record.
    bem.edit();
    for (const auto& [coluna, valor] : alterados)
        bem.setValue(coluna, valor);
    fields().load();
    mostraLocalizacao();
}

void TFrmCadVarudevuvu::Button7Click() {
    // Saved first, so a new asset has an id for the entry.
    if (!Gravar(false))
        return;
    auto& dialogo = WindowRegistry::instance().get<TFrmCadDepreciacao>(QStringLiteral("FrmCadDepreciacao"));
    RecordEditor& entrada = dialogo.editor();
    entrada.openEmpty();
    entrada.setValue(col("idvarudevuvu"), editor().id());
    entrada.setValue(col("data"), QDate::currentDate());
    // The reference is the current month and year, as MM/yyyy.
    entrada.setValue(col("referencia"), QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
    editaDepreciacao();
}

void TFrmCadVarudevuvu::Button8Click() {
    // Nothing to edit on an empty list; the asset is saved first.
    if (!depreciacoes_->hasRows() || !Gravar(false))
        return;
    auto& dialogo = WindowRegistry::instance().get<TFrmCadDepreciacao>(QStringLiteral("FrmCadDepreciacao"));
    // No current row means the first.
    const int linha = qMax(DBGrid1->currentIndex().row(), 0);
    // An entry no longer found reloads the list instead of opening the dialog.
    if (!dialogo.editor().openById(depreciacoes_->value(linha, col("id")).toLongLong())) {
        abreDepreciacoes(0);
        return;
    }
    dialogo.editor().edit();
    editaDepreciacao();
}

void TFrmCadVarudevuvu::editaDepreciacao() {
    auto& dialogo = WindowRegistry::instance().get<TFrmCadDepreciacao>(QStringLiteral("FrmCadDepreciacao"));
    qint64 gravada = 0;
    // gravada is a local captured by reference, so the callback is removed once the modal dialog
    // returns.
    dialogo.setOnSaved([&gravada](qint64 id) { gravada = id; });
    // Still true after the dialog means it was cancelled, and the page is left as it was.
    DM1::Cancelou = true;
    UiService::instance().executaModal(dialogo);
    dialogo.setOnSaved({});
    if (DM1::Cancelou)
        return;
    // The saved entry may have changed columns the database keeps; the list then opens on that
    // entry.
    releColunasMantidas();
    abreDepreciacoes(gravada);
}

void TFrmCadVarudevuvu::Button9Click() {
    if (!depreciacoes_->hasRows())
        return;
    if (UiService::instance().confirmacao(QStringLiteral("Confirma a exclusão da depreciação selecionada?"),
                                          UiService::Resposta::Nao) != UiService::Resposta::Sim)
        return;
    // A second confirmation, by password, after the question.
    if (!TFrmConfirmaSenha::Confirma())
        return;
    const int linha = qMax(DBGrid1->currentIndex().row(), 0);
    const auto valor = [&](const char* coluna) { return depreciacoes_->value(linha, col(coluna)); };
    // Read only to write the amount into the access log; an unreadable value logs no amount.
    const std::optional<Decimal> quantia = Decimal::fromVariant(valor("valor"));
    Database& db = Database::principal();
    // The log entry and the delete are committed together.
    Transaction transacao(db);
    Acesso::GravaAcesso(
        QStringLiteral("Excluiu depreciação  - Roduvidiro: ") + editor().value(col("descricao")).toString() +
        QStringLiteral(" - Código patrimonial: ") + editor().value(col("codigo")).toString() +
        QStringLiteral(" - Referência: ") + valor("referencia").toString() +
        QStringLiteral(" - Descrição: ") + valor("descricao").toString() + QStringLiteral(" - Valor: ") +
        (quantia ? quantia->toBrazilian(DM1::DecimaisMoeda, true) : QString()));
    db.exec(QStringLiteral("delete from depreciacao_varudevuvu where id = ?"), {valor("id")});
    transacao.commit();
    abreDepreciacoes(0);
    // The list reopens at its first row and the kept columns are read again.
    releColunasMantidas();
}

Roduvidiro::TFrmHistorico& TFrmCadVarudevuvu::historico() {
    auto& lista = WindowRegistry::instance().get<Roduvidiro::TFrmHistorico>(QStringLiteral("FrmHistorico"));
    // The list stands on this asset's entry of the page, as if it showed them.
    if (!lista.isVisible())
        lista.Carregar(DM1::IDHistorico);
    return lista;
}

void TFrmCadVarudevuvu::Button10Click() {
    // Stays true unless the history window's action completes, in which case aposHistorico
    // refreshes the page.
    DM1::Cancelou = true;
    historico().ToolButton1Click();
    aposHistorico();
}

void TFrmCadVarudevuvu::Button11Click() {
    // Alterar needs a row to work on.
    if (!historicos_->hasRows())
        return;
    DM1::Cancelou = true;
    historico().ToolButton2Click();
    aposHistorico();
}

void TFrmCadVarudevuvu::Button12Click() {
    DM1::Cancelou = true;
    historico().ToolButton3Click();
    aposHistorico();
}

void TFrmCadVarudevuvu::aposHistorico() {
    if (DM1::Cancelou)
        return;
    // The id in the history entry window's editor, so the list reopens on the entry just saved;
    // one that is gone falls back to the first row.
    const qint64 entrada =
        WindowRegistry::instance().get<EditWindow>(QStringLiteral("FrmCadHistoricoVarudevuvu")).editor().id();
    releColunasMantidas();
    abreHistoricos(entrada);
}

void TFrmCadVarudevuvu::paginaMudou(int pagina) {
    // Only a switch to the history page of a shown window is checked.
    if (!isVisible() || pagina < 0 ||
        PageControl1->widget(pagina)->objectName() != QStringLiteral("TabSheet4"))
        return;
    if (Acesso::TemAcesso(QStringLiteral("Histrico1"), QStringLiteral("Form1")))
        return;
    UiService::instance().informacao(Acesso::SemAcessoFuncao);
    // Delayed so the page change in progress ends before the first page is brought back.
    QTimer::singleShot(1, this, [this] { PageControl1->setCurrentIndex(0); });
}

void TFrmCadVarudevuvu::keyPressEvent(QKeyEvent* event) {
    // F1 to F3 are the buttons of the depreciation and history pages, there only.
    const QString pagina = PageControl1->currentWidget()->objectName();
    // F1 gives 0, F2 1 and F3 2.
    const int indice = event->key() - Qt::Key_F1;
    if (event->modifiers() == Qt::NoModifier && indice >= 0 && indice < 3) {
        if (pagina == QStringLiteral("TabSheet3"))
            QList<QPushButton*>{Button7, Button8, Button9}.at(indice)->click();
        else if (pagina == QStringLiteral("TabSheet4"))
            QList<QPushButton*>{Button10, Button11, Button12}.at(indice)->click();
        // Without modifiers F1 to F3 are used up here even on pages with no buttons.
        return;
    }
    EditWindow::keyPressEvent(event);
}

bool TFrmCadVarudevuvu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete on either grid is swallowed, so it never reaches the base class.
        if ((watched == DBGrid1 || watched == DBGrid2) && key->key() == Qt::Key_Delete)
            return true;
        // The state is chosen from its list only: typed characters do nothing (Enter still moves on).
        const QString text = key->text();
        // A single printable character is swallowed; Enter and arrow keys carry no printable text
        // and pass through.
        if (watched == ComboBox1 && text.size() == 1 && text.at(0).isPrint())
            return true;
    }
    return EditWindow::eventFilter(watched, event);
}
