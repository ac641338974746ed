/*
 * Runs the pick list: a non-spontaneous show with no open list builds a ListModel behind the
 * FiltroLista proxy, from SQL or from the distinct values of Campo in Tabela, then sizes or hides
 * columns from DM1::ColunasLoc, places the cursor on IDSelecionado and restores the search mode
 * from the settings file. Typing filters or locates through the proxy, and a header click re-sorts
 * and makes that column the searched one. confirma fills Selecionados and IDSelecionado and clears
 * DM1::Cancelou; reject sets -1 and Cancelou. Either way done then runs fecha, which frees the
 * list, resets the per-call inputs and saves the mode; escolhe wraps that whole sequence in one
 * call.
 */
#include "core/dialogs/FrmLoc.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/CampoLista.h"
#include "core/data/Database.h"
#include "core/data/FiltroLista.h"
#include "core/data/ListModel.h"
#include "core/ui/DialogoPadrao.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Section and key under which the settings file keeps whether "Filtrar" was last chosen: read in
// abre, written in fecha.
const QString secao = QStringLiteral("Config");
const QString chaveFiltrar = QStringLiteral("Filtrar");

// True only for a key press of Return or keypad Enter; the event is cast only after its type is
// checked.
bool enter(QEvent* evento) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

bool ctrlDelete(QEvent* evento) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    return tecla->key() == Qt::Key_Delete && (tecla->modifiers() & Qt::ControlModifier);
}

// Removes every bracket anywhere in the name, e.g. "[Nome]" becomes "Nome", so bracketed names can
// still pass nomeValido.
QString semColchetes(QString nome) {
    return nome.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

} // namespace

TFrmLoc::TFrmLoc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmLoc"));
    setWindowTitle(QStringLiteral("Localizar informação"));
    Label1 = DialogoPadrao::cabecalho(this, QStringLiteral("Localizar informação..."));
    Label1->setObjectName(QStringLiteral("Label1"));
    GroupBox1 = new QGroupBox(QStringLiteral(" Localizar / Filtrar: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Filtrar"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Localizar"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setChecked(true);
    Label2 = new QLabel(
        QStringLiteral("Para alterar o campo de pesquisa / filtro clique no título do coluna correspondente"),
        GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    DataSource1 = new FiltroLista(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = DialogoPadrao::grade(this, *DataSource1);
    Label3 =
        new QLabel(QStringLiteral("Para selecionar mais de um item mantenha o botão \"CTRL\" pressionado e "
                                  "clique nos itens desejados."),
                   this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QPalette vermelho = Label3->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(vermelho);
    Label3->setVisible(false);
    Button1 = DialogoPadrao::botao(this, QStringLiteral("Button1"), QStringLiteral("Confirma"));
    Button2 = DialogoPadrao::botao(this, QStringLiteral("Button2"), QStringLiteral("Cancela"));

    auto* busca = new QHBoxLayout;
    busca->addWidget(Edit1, 1);
    busca->addWidget(RadioButton1);
    busca->addWidget(RadioButton2);
    auto* grupo = new QVBoxLayout(GroupBox1);
    grupo->addLayout(busca);
    grupo->addWidget(Label2);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(Label3, 1);
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes);
    resize(642, 446);

    // The filters route Enter (box: focus to the grid; grid: confirm) and swallow Ctrl+Delete in
    // the grid.
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TFrmLoc::pesquisa);
    connect(RadioButton1, &QRadioButton::clicked, this, &TFrmLoc::trocaModo);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFrmLoc::trocaModo);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmLoc::ordena);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmLoc::confirma);
    connect(Button1, &QPushButton::clicked, this, &TFrmLoc::confirma);
    connect(Button2, &QPushButton::clicked, this, &TFrmLoc::reject);

    // Column definitions start at their defaults, the same state fecha leaves after each use.
    DM1::ColunasLoc.fill({});
}

bool TFrmLoc::nomeValido(const QString& nome) {
    // A letter then at most 62 letters, digits, "_" or "$", so 1 to 63 characters: "cliente_2"
    // passes; "2x", "a b" or "a;b" fail.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return identificador.match(nome).hasMatch();
}

void TFrmLoc::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Showing a dialog hands the focus in as if by Tab, which selects the whole box: the key typed
    // next would replace the first one instead of following it.
    if (visible)
        Edit1->end(false);
}

void TFrmLoc::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; those, and any show while
    // a list is already open, do not reopen the list.
    if (!event->spontaneous() && !lista_)
        abre();
}

void TFrmLoc::abre() {
    // Parented to the dialog and deleted by fecha; lista_ non-null marks an open window.
    lista_ = new ListModel(this);
    DataSource1->setLista(lista_);
    DBGrid1->setSelectionMode(MultiplaSelecao ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
    Label3->setVisible(MultiplaSelecao);
    // Columns are adjusted and fitted even when opening failed; only the cursor placement needs an
    // open list.
    const bool aberta = SQL.isEmpty() ? abreCampoTabela() : abreConsulta();
    ajustaColunas();
    cabeColunas();
    if (aberta) {
        if (!MensagemVazia.trimmed().isEmpty() && !lista_->hasRows())
            UiService::instance().informacao(MensagemVazia);
        poeCursor(0);
        // The id is found among the model's rows, which the proxy may reorder, so the row is
        // mapped through it; an id not found leaves the cursor on row 0.
        const int linha = IDSelecionado > 0 ? lista_->locate(QStringLiteral("id"), IDSelecionado) : -1;
        if (linha >= 0)
            poeCursor(DataSource1->mapFromSource(lista_->index(linha, 0)).row());
    }
    Selecionados.clear();
    try {
        // Any exception from the settings file falls back to "Localizar".
        const bool filtrar = IniFile(DM1::arquivoIni()).readBool(secao, chaveFiltrar, false);
        (filtrar ? RadioButton1 : RadioButton2)->setChecked(true);
    } catch (const std::exception&) {
        RadioButton2->setChecked(true);
    }
    if (Campo.isEmpty()) {
        // Campo defaults to the first column not hidden; since ajustaColunas hides an "id" column,
        // a list of id, nome searches "nome".
        for (int coluna = 0; coluna < DataSource1->columnCount() && Campo.isEmpty(); ++coluna)
            if (!DBGrid1->isColumnHidden(coluna))
                Campo = lista_->fieldName(coluna);
    }
    mostraCampo();
    Edit1->setFocus();
    // Set after the focus so textChanged runs pesquisa: the initial text already filters or
    // locates.
    Edit1->setText(TextoInicial.trimmed());
}

void TFrmLoc::abreLista(const QString& sql) {
    lista_->open(Banco != nullptr ? *Banco : Database::principal(), sql);
}

bool TFrmLoc::abreConsulta() {
    setWindowTitle(QStringLiteral("Localizar informação"));
    Label1->setText(QStringLiteral("Localizar informação..."));
    try {
        // Only AppError is reported here and turned into false; other exceptions go on to the
        // caller.
        lista_->open(Banco != nullptr ? *Banco : Database::principal(), SQL, Parametros);
        return true;
    } catch (const AppError& e) {
        UiService::instance().erro(
            QStringLiteral("Erro ao executar a subconsulta para geração da lista!\r\n\r\n") + e.message());
        return false;
    }
}

bool TFrmLoc::abreCampoTabela() {
    // Campo itself is stored without brackets, so later fieldIndex(Campo) finds the listed column.
    Campo = semColchetes(Campo);
    const QString tabela = semColchetes(Tabela);
    setWindowTitle(QStringLiteral("Localizar ") + Campo);
    Label1->setText(QStringLiteral("Localizar ") + Campo + QStringLiteral("..."));
    // The two names go into the statement as they stand, so they must be plain names.
    if (!nomeValido(Campo) || !nomeValido(tabela)) {
        UiService::instance().erro(QStringLiteral("Nome de tabela ou campo inválido para a lista: ") +
                                   tabela + QStringLiteral(".") + Campo);
        return false;
    }
    try {
        // E.g. Campo "cidade" and Tabela "cliente" give "select cidade from cliente group by
        // cidade order by cidade".
        abreLista(QStringLiteral("select ") + Campo + QStringLiteral(" from ") + tabela +
                  QStringLiteral(" group by ") + Campo + QStringLiteral(" order by ") + Campo);
        // The database orders texts by their codes; the list shows them in Portuguese order.
        DataSource1->ordena(0);
        DataSource1->setHeaderData(0, Qt::Horizontal, Campo);
        return true;
    } catch (const AppError& e) {
        UiService::instance().erro(e.message());
        return false;
    }
}

void TFrmLoc::ajustaColunas() {
    const QSqlRecord campos = lista_->record();
    const int total = DataSource1->columnCount();
    // The grid outlives each use, so every column is shown again first; otherwise columns hidden
    // for a previous list would stay hidden.
    for (int coluna = 0; coluna < total; ++coluna)
        DBGrid1->setColumnHidden(coluna, false);
    DialogoPadrao::ajustaLarguras(DBGrid1);
    // Only the first min(columns, ColunasLoc size) columns get a definition; later ones keep the
    // width from ajustaLarguras.
    for (int coluna = 0; coluna < qMin(total, int(DM1::ColunasLoc.size())); ++coluna) {
        const DM1::ColunaLoc& definicao = DM1::ColunasLoc[std::size_t(coluna)];
        // A negative width keeps the automatic one and an "ID" field is forced to 0; 0 or less
        // hides. E.g. widths {0, 200, -1}: column 0 hidden, column 1 at 200, column 2 automatic.
        int largura = definicao.largura >= 0 ? definicao.largura : DBGrid1->columnWidth(coluna);
        if (campos.fieldName(coluna).toUpper() == QStringLiteral("ID"))
            largura = 0;
        if (largura <= 0)
            DBGrid1->setColumnHidden(coluna, true);
        else
            DBGrid1->setColumnWidth(coluna, largura);
        DataSource1->setMoeda(coluna, definicao.moeda);
    }
}

void TFrmLoc::cabeColunas() {
    // A list wider than the window widens it, as far as the screen allows, rather than hide columns.
    int colunas = 2 * DBGrid1->frameWidth() + DBGrid1->verticalHeader()->width() +
                  DBGrid1->verticalScrollBar()->sizeHint().width();
    for (int coluna = 0; coluna < DataSource1->columnCount(); ++coluna)
        if (!DBGrid1->isColumnHidden(coluna))
            colunas += DBGrid1->columnWidth(coluna);
    // E.g. visible columns needing 700 in a grid 600 wide give falta 100: the window grows from
    // 642 to 742, capped at the screen's available width.
    const int falta = colunas - DBGrid1->width();
    if (falta <= 0)
        return;
    const QScreen* tela = screen();
    // Without a screen there is no cap: the full shortfall is added.
    const int maxima = tela != nullptr ? tela->availableGeometry().width() : width() + falta;
    resize(std::min(width() + falta, maxima), height());
}

void TFrmLoc::mostraCampo() {
    GroupBox1->setTitle(QStringLiteral("Localizar / Filtrar por: ") + Campo + QStringLiteral(" "));
}

void TFrmLoc::pesquisa() {
    // Nothing to search without an open list, as when fecha clears the box after freeing it.
    if (!lista_ || !lista_->isOpen())
        return;
    const QString texto = Edit1->text();
    // A blank or all-space text shows every row again.
    if (texto.trimmed().isEmpty()) {
        semFiltro();
        return;
    }
    const int coluna = lista_->fieldIndex(Campo);
    if (coluna < 0)
        return;
    if (RadioButton1->isChecked()) {
        // The cursor goes back to the first row only when filtra returns true.
        if (DataSource1->filtra(coluna, texto))
            poeCursor(0);
        return;
    }
    // localiza answers -1 when nothing matches; poeCursor ignores it, so the cursor stays where it
    // was.
    poeCursor(FiltroLista::localiza(*DataSource1, coluna, DataSource1->campo(coluna), texto));
}

void TFrmLoc::trocaModo() {
    Edit1->clear();
    Edit1->setFocus();
    // Clearing an already empty box emits no textChanged, so the filter is dropped explicitly too.
    semFiltro();
}

void TFrmLoc::semFiltro() {
    DataSource1->semFiltro();
    // A filter that left no row took the cursor away; every row is back, so is the cursor.
    if (linhaCursor() < 0)
        poeCursor(0);
}

void TFrmLoc::ordena(int coluna) {
    if (!lista_ || !lista_->isOpen())
        return;
    DataSource1->ordena(coluna);
    // Keeps the current row in view after the rows are reordered.
    DBGrid1->scrollTo(DBGrid1->currentIndex());
    // The clicked column also becomes the one searched and filtered.
    Campo = lista_->fieldName(coluna);
    mostraCampo();
    Edit1->setFocus();
}

void TFrmLoc::poeCursor(int linha) {
    // Out-of-range rows, including -1 and any row of an empty list, leave the cursor alone.
    if (linha < 0 || linha >= DataSource1->rowCount())
        return;
    int coluna = 0;
    // First column not hidden, or the last column when every other one is hidden.
    while (coluna + 1 < DataSource1->columnCount() && DBGrid1->isColumnHidden(coluna))
        ++coluna;
    const QModelIndex celula = DataSource1->index(linha, coluna);
    // With multiple selection the cursor moves without touching the rows the user marked.
    DBGrid1->selectionModel()->setCurrentIndex(celula, MultiplaSelecao ? QItemSelectionModel::NoUpdate
                                                                       : QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
    DBGrid1->scrollTo(celula);
}

int TFrmLoc::linhaCursor() const {
    const QModelIndex atual = DBGrid1->currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

QList<int> TFrmLoc::linhasMarcadas() const {
    QList<int> linhas;
    for (const QModelIndex& celula : DBGrid1->selectionModel()->selectedRows())
        linhas << celula.row();
    // Sorted so the values follow the grid's order, not the order the rows were marked in.
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// Reads column 0's edit value: 0 for a negative row or a value that is not a number.
qint64 TFrmLoc::idDaLinha(int linha) const {
    if (linha < 0)
        return 0;
    bool ok = false;
    const qint64 id = DataSource1->index(linha, 0).data(Qt::EditRole).toLongLong(&ok);
    return ok ? id : 0;
}

void TFrmLoc::preencheSelecionados() {
    Selecionados.clear();
    if (MultiplaSelecao) {
        // Values for an "in (...)" list: text between quotes, with its own quotes doubled.
        const bool texto = CampoLista::texto(DataSource1->campo(0));
        auto valor = [&](int linha) {
            QString v = DataSource1->texto(linha, 0);
            // E.g. marked rows O'Neil and Ana give "'O''Neil', " and "'Ana'"; numbers go in as
            // they stand.
            return texto ? QLatin1Char('\'') + v.replace(QLatin1Char('\''), QStringLiteral("''")) +
                               QLatin1Char('\'')
                         : v;
        };
        QList<int> linhas = linhasMarcadas();
        // With nothing marked, the cursor row counts as the one chosen.
        if (linhas.isEmpty() && linhaCursor() >= 0)
            linhas << linhaCursor();
        for (qsizetype i = 0; i < linhas.size(); ++i)
            Selecionados << valor(linhas[i]) + (i + 1 < linhas.size() ? QStringLiteral(", ") : QString());
        return;
    }
    const int linha = linhaCursor();
    if (linha < 0)
        return;
    for (int coluna = 0; coluna < DataSource1->columnCount(); ++coluna)
        Selecionados << DataSource1->texto(linha, coluna);
}

void TFrmLoc::confirma() {
    const bool aberta = lista_ && lista_->isOpen();
    if (aberta)
        preencheSelecionados();
    else
        Selecionados.clear();
    IDSelecionado = 0;
    // An id only when the first column is named "id" in any case; with multiple selection it is
    // the last marked row in grid order, else the cursor row.
    if (aberta && DataSource1->campo(0).name().toUpper() == QStringLiteral("ID")) {
        const QList<int> marcadas = MultiplaSelecao ? linhasMarcadas() : QList<int>();
        IDSelecionado = idDaLinha(marcadas.isEmpty() ? linhaCursor() : marcadas.last());
    }
    DM1::Cancelou = false;
    accept();
}

void TFrmLoc::reject() {
    IDSelecionado = -1;
    DM1::Cancelou = true;
    QDialog::reject();
}

void TFrmLoc::done(int resultado) {
    // Runs after both Confirma and Cancela, so every caller finds the inputs reset; the lista_
    // check keeps fecha from running twice.
    QDialog::done(resultado);
    if (lista_)
        fecha();
}

void TFrmLoc::fecha() {
    // The proxy lets go of the model before it is deleted.
    DataSource1->setLista(nullptr);
    delete lista_;
    lista_ = nullptr;
    Edit1->clear();
    SQL.clear();
    Parametros.clear();
    Banco = nullptr;
    MensagemVazia.clear();
    TextoInicial.clear();
    Campo.clear();
    MultiplaSelecao = false;
    DM1::ColunasLoc.fill({});
    // The mode chosen is the next list's, also after a restart. A settings file that cannot be
    // written costs only that.
    try {
        IniFile ini(DM1::arquivoIni());
        ini.writeBool(secao, chaveFiltrar, RadioButton1->isChecked());
        ini.save();
    } catch (const std::exception&) {
    }
}

void TFrmLoc::keyPressEvent(QKeyEvent* event) {
    // F1 brings the focus back to the search box from anywhere in the window.
    if (event->key() == Qt::Key_F1) {
        Edit1->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmLoc::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Edit1 && enter(evento)) {
        DBGrid1->setFocus();
        return true;
    }
    if (objeto == DBGrid1 && enter(evento)) {
        confirma();
        return true;
    }
    // Ctrl+Delete in the grid is swallowed and never reaches it.
    if (objeto == DBGrid1 && ctrlDelete(evento))
        return true;
    return QDialog::eventFilter(objeto, evento);
}

std::optional<qint64> TFrmLoc::escolhe(const Pedido& pedido) {
    // Works on the one shared window from the registry, whose public fields are the call's inputs.
    auto& loc = WindowRegistry::instance().get<TFrmLoc>(QStringLiteral("FrmLoc"));
    // Stays true unless confirma runs, so any other way of closing answers nothing.
    DM1::Cancelou = true;
    loc.SQL = pedido.sql;
    loc.Parametros = pedido.parametros;
    loc.Campo = pedido.campo;
    loc.MensagemVazia = pedido.mensagemVazia;
    loc.TextoInicial = pedido.textoInicial;
    // Widths beyond ColunasLoc's size are dropped, and money columns out of its range are ignored.
    for (int i = 0; i < pedido.larguras.size() && i < int(DM1::ColunasLoc.size()); ++i)
        DM1::ColunasLoc[std::size_t(i)].largura = pedido.larguras.at(i);
    for (const int coluna : pedido.moeda)
        if (coluna >= 0 && coluna < int(DM1::ColunasLoc.size()))
            DM1::ColunasLoc[std::size_t(coluna)].moeda = true;
    UiService::instance().executaModal(loc);
    if (DM1::Cancelou)
        return std::nullopt;
    // May be 0 when the list has no "id" first column.
    return loc.IDSelecionado;
}
