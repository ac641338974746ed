/*
 * Edits an incoming note on top of DocumentoWindow. The constructor creates the header fields,
 * binds them to columns, adds the import button and connects each field's edit to alterado, which
 * stores the fields, asks RegrasNotaEntrada what the change implies and enables the fields it
 * returns. prepare picks the stockroom for a new note, shows the type and origin, and blocks a
 * stored transfer or a note whose status is not 1. The origin is picked or quick-added by type (a
 * supplier for 1, an employee for 3). validate defers to ChecagemNotaEntrada and maps its failing
 * column back to a widget, and the import copies a purchase order's lines into the note in one
 * transaction.
 */
#include "warehouse/FrmCadNotaEntrada.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "warehouse/ChecagemNotaEntrada.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// The box lists the types in this order, which is not their codes' order.
const int tiposDaCaixa[] = {0, 3, 1};

// The message prepare blocks a stored note with when its type is 2, a transfer between stockrooms.
const QString textoTransferencia = QStringLiteral(
    "ATENÇÃO: esta nota de entrada esta relacionada à migração de estoque entre almoxarifados e não pode ser "
    "modificada! Caso seja necessário fazer modificações, elas devem acontecer na nota de saída do "
    "almoxarifado "
    "cedente.");

// Called from the constructor's initializer list, before any field exists: the janela pointer is
// only captured here, and the audit lambda reads it when a line is deleted, by which time the
// window is built.
DocumentoWindow::Lines linhas(TFrmCadNotaEntrada* janela) {
    DocumentoWindow::Lines lines;
    lines.title = QStringLiteral(" Itens da nota: ");
    lines.select = QStringLiteral("select id, iditem, descricao, unidade, quantidade, valor, lote, validade, "
                                  "localizacao from citens_nota_entrada where idnotaentrada = ? order by id");
    lines.columns = {{QStringLiteral("Descrição"), QStringLiteral("descricao"), 250},
                     {QStringLiteral("Unidade / Medida"), QStringLiteral("unidade"), 100},
                     {QStringLiteral("Quantidade"), QStringLiteral("quantidade"), 90},
                     {QStringLiteral("Valor unitário"), QStringLiteral("valor"), 90}};
    lines.moneyFields = {QStringLiteral("valor")};
    lines.window = QStringLiteral("FrmCadItemNotaEntrada");
    lines.deleteFailure = QStringLiteral("Erro ao excluir a entrada de itens!");
    // Only the import asks for an access level among the lines' commands.
    lines.lineAccess = false;
    lines.storeAfterDelete = true;
    lines.question = [](const QString& descricao) {
        return QStringLiteral("Confirma a exclusão do item \"") + descricao + QStringLiteral("\"?");
    };
    // Reads the note's number from the editor and the origin's name as Edit2 shows it, giving for
    // example: Excluiu "Parafuso" da nota "15" do fornecedor "Acme".
    lines.auditText = [janela](const QString& descricao) {
        return QStringLiteral("Excluiu \"") + descricao + QStringLiteral("\" da nota \"") +
               janela->editor().value(QStringLiteral("numero")).toString() +
               QStringLiteral("\" do fornecedor \"") + janela->Edit2->text() + QLatin1Char('"');
    };
    return lines;
}

} // namespace

// Maps a box index to its type code through tiposDaCaixa: index 0 gives 0 (adjustment), 1 gives 3
// (return), 2 gives 1 (invoice). Any index out of range, including -1 for no selection, gives -1.
int TFrmCadNotaEntrada::tipoDaEntrada(int indice) {
    return indice >= 0 && indice < int(std::size(tiposDaCaixa)) ? tiposDaCaixa[indice] : -1;
}

// The inverse, by a linear search of the same table: type 3 gives index 1, while type 2 (a
// transfer) is not in the table and gives -1, which leaves the box with no current entry.
int TFrmCadNotaEntrada::entradaDoTipo(int tipo) {
    for (int i = 0; i < int(std::size(tiposDaCaixa)); ++i)
        if (tiposDaCaixa[i] == tipo)
            return i;
    return -1;
}

// regras_ is bound to the window's own editor, so the rules read and write the same values the
// fields show.
TFrmCadNotaEntrada::TFrmCadNotaEntrada(QWidget* parent)
    : DocumentoWindow(QStringLiteral("FrmCadNotaEntrada"), QStringLiteral("Cadastro de notas de entrada"),
                      QStringLiteral("notas_entrada"), linhas(this), parent),
      regras_(editor()) {
    setAuditTable(QStringLiteral("Notas_entrada"));
    setUniqueKeys({QStringLiteral("UQ_NOTAS_ENTRADA_NUMERO")});
    // The order matters: criaCampos creates the widgets, ligaCampos binds them and creates
    // almoxarifado_, and layoutHeader places them. The connects below use almoxarifado_ and the
    // widgets, so they must follow all three.
    criaCampos();
    ligaCampos();
    Button6 = addLineButton(QStringLiteral("Button6"), QStringLiteral("Importar [F4]"), Qt::Key_F4,
                            [this] { Button6Click(); });
    Button6->setToolTip(QStringLiteral("Importar itens de ordem de compra"));
    layoutHeader();

    // activated fires only on a choice by the user, not on setCurrentIndex from mostraTipo, so
    // loading a note does not rerun the rules. The code is written before alterado runs.
    connect(ComboBox1, &QComboBox::activated, this, [this](int indice) {
        editor().setValue(QStringLiteral("idtipo"), tipoDaEntrada(indice));
        alterado(QStringLiteral("idtipo"));
    });
    // The text fields report on editingFinished, so a change reaches the rules once, when the user
    // leaves the field or presses Enter, not on each keystroke.
    const std::pair<QLineEdit*, QString> campos[] = {{DBEdit1, QStringLiteral("numero")},
                                                     {DBEdit2, QStringLiteral("data")},
                                                     {DBEdit3, QStringLiteral("vencimento")},
                                                     {DBEdit4, QStringLiteral("serie")},
                                                     {DBEdit6, QStringLiteral("obs")}};
    for (const auto& [campo, coluna] : campos)
        connect(campo, &QLineEdit::editingFinished, this, [this, coluna] { alterado(coluna); });
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this] { alterado(QStringLiteral("eletronica")); });
    // A stockroom picked through its look-up goes through the same rules path as a typed field.
    connect(almoxarifado_, &LookupEdit::picked, this, [this] { alterado(QStringLiteral("idalmoxarifado")); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { localizaOrigem(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { cadastraOrigem(); });
}

// Creates the header widgets, plus the discount field inside GroupBox1 and the payable flag in the
// body; layoutHeader places them later.
void TFrmCadNotaEntrada::criaCampos() {
    ComboBox1 = new QComboBox(header());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(
        {QStringLiteral("Ajuste de estoque"), QStringLiteral("Devolução"), QStringLiteral("Nota fiscal")});
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), header());
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), header());
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"), header());
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"), header());
    DBCheckBox1 = new QCheckBox(QStringLiteral("Nota fiscal eletrônica"), header());
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"), header());
    Edit1 = lineEdit(QStringLiteral("Edit1"), header());
    Edit2 = lineEdit(QStringLiteral("Edit2"), header());
    DBEdit6 = lineEdit(QStringLiteral("DBEdit6"), header());
    DBEdit7 = lineEdit(QStringLiteral("DBEdit7"), GroupBox1);
    DBCheckBox2 = new QCheckBox(QStringLiteral("Gerar conta a pagar"), body());
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    SpeedButton1 = lookupButton(QStringLiteral("SpeedButton1"),
                                QStringLiteral("Localizar grupo de almoxarifado"), header());
    SpeedButton2 =
        lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Localizar fornecedor"), header());
    SpeedButton3 =
        lookupButton(QStringLiteral("SpeedButton3"), QStringLiteral("Cadastrar fornecedor"), header());
    SpeedButton3->setText(QStringLiteral("+"));
    // The origin is never typed: Edit2 is read-only, and the event filter turns a typed letter or
    // digit into a search in the origin's pick list.
    Edit2->setReadOnly(true);
    Edit2->installEventFilter(this);
    ComboBox1->installEventFilter(this);
}

// Each field to its column; the stockroom through its look-up.
void TFrmCadNotaEntrada::ligaCampos() {
    using Format = FieldBinder::Format;
    fields().bind(DBEdit1, QStringLiteral("numero"), Format::Integer);
    fields().bind(DBEdit2, QStringLiteral("data"), Format::Date);
    fields().bind(DBEdit3, QStringLiteral("vencimento"), Format::Date);
    fields().bind(DBEdit4, QStringLiteral("serie"));
    fields().bind(DBCheckBox1, QStringLiteral("eletronica"));
    fields().bind(DBEdit5, QStringLiteral("chaveacesso"));
    fields().bind(DBEdit6, QStringLiteral("obs"));
    fields().bind(DBEdit7, QStringLiteral("desconto"), Format::Decimal);
    fields().bind(DBCheckBox2, QStringLiteral("geraconta"));

    almoxarifado_ = &addLookup(Edit1, SpeedButton1, almoxarifadoDaInstituicao());
}

void TFrmCadNotaEntrada::layoutHeader() {
    auto* grid = new QGridLayout(header());
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Puts the label in column 0, the field in column 1 and any buttons from column 2 on, then
    // moves to the next row; the origin row, for example, puts Edit2 at column 1, SpeedButton2 at
    // 2 and SpeedButton3 at 3.
    auto addRow = [&](const QString& label, QWidget* field, QList<QWidget*> beside = {}) {
        grid->addWidget(new QLabel(label, header()), row, 0);
        grid->addWidget(field, row, 1);
        for (int i = 0; i < beside.size(); ++i)
            grid->addWidget(beside.at(i), row, 2 + i);
        ++row;
    };
    addRow(QStringLiteral("Tipo:"), ComboBox1);
    addRow(QStringLiteral("Número \\ código:"), DBEdit1);
    addRow(QStringLiteral("Data:"), DBEdit2);
    addRow(QStringLiteral("Vencimento:"), DBEdit3);
    addRow(QStringLiteral("Série:"), DBEdit4);
    // The electronic invoice box takes a row of its own in the field column, with no label.
    grid->addWidget(DBCheckBox1, row++, 1);
    addRow(QStringLiteral("Chave de acesso para nota fiscal eletrônica:"), DBEdit5);
    addRow(QStringLiteral("Almoxarifado de destino:"), Edit1, {SpeedButton1});
    addRow(QStringLiteral("Fornecedor \\ origem:"), Edit2, {SpeedButton2, SpeedButton3});
    addRow(QStringLiteral("Observações:"), DBEdit6);
    grid->setColumnMinimumWidth(1, 380);
    // The discount beside the total; the payable flag below the lines.
    auto* buttons = static_cast<QHBoxLayout*>(GroupBox1->layout()->itemAt(1)->layout());
    buttons->addWidget(new QLabel(QStringLiteral("Desconto:"), GroupBox1));
    buttons->addWidget(DBEdit7);
    body()->layout()->addWidget(DBCheckBox2);
}

// A new note has no row yet, so it has no total; a stored one reads its valor back from the
// database.
QVariant TFrmCadNotaEntrada::total() const {
    if (editor().isInsert())
        return {};
    return Database::principal().scalar(QStringLiteral("select valor from notas_entrada where id = ?"),
                                        {editor().id()});
}

// The origin's name depends on the type: 1 reads the supplier's razao and 3 the employee's nome,
// both by idorigem; 2 reads the origem column of cnotas_entrada by the note's own id; any other
// type, such as an adjustment, shows nothing.
QString TFrmCadNotaEntrada::origemTexto() const {
    const QVariant origem = editor().value(QStringLiteral("idorigem"));
    switch (editor().value(QStringLiteral("idtipo")).toInt()) {
    case 1:
        return Database::principal()
            .scalar(QStringLiteral("select razao from fornecedores where id = ?"), {origem})
            .toString();
    case 3:
        return Database::principal()
            .scalar(QStringLiteral("select nome from funcionarios where id = ?"), {origem})
            .toString();
    case 2:
        return Database::principal()
            .scalar(QStringLiteral("select origem from cnotas_entrada where id = ?"), {editor().id()})
            .toString();
    default:
        return {};
    }
}

// For a transfer, entradaDoTipo gives -1, so the box has no current entry and shows the
// placeholder text in its place.
void TFrmCadNotaEntrada::mostraTipo() {
    const int tipo = editor().value(QStringLiteral("idtipo")).toInt();
    ComboBox1->setCurrentIndex(entradaDoTipo(tipo));
    // A transfer is no entry of the box: its name shows with none chosen.
    ComboBox1->setPlaceholderText(tipo == 2 ? QStringLiteral("Tranferência entre almoxarifados") : QString());
    // Once stored, the note keeps its type: its lines' stock was posted under it.
    ComboBox1->setEnabled(editor().isInsert());
}

void TFrmCadNotaEntrada::afterSave() {
    // A note stored by its first line keeps its type from now on.
    mostraTipo();
}

void TFrmCadNotaEntrada::prepare() {
    DocumentoWindow::prepare();
    if (editor().isInsert()) {
        // The institution's only stockroom (deleted ones count) is the note's.
        QSqlQuery almoxarifados = Database::principal().exec(
            QStringLiteral("select first 2 id from almoxarifados where idinstituicao = ?"),
            {DM1::IDInstituicao});
        QVariant unico;
        if (almoxarifados.next())
            unico = almoxarifados.value(0);
        if (unico.isValid() && !almoxarifados.next())
            editor().setValue(QStringLiteral("idalmoxarifado"), unico);
        almoxarifado_->display();
    }
    mostraTipo();
    Edit2->setText(origemTexto());
    // The enabled fields come from the rules for the note's type and whether the electronic
    // invoice box is checked.
    aplicaCampos(RegrasNotaEntrada::campos(editor().value(QStringLiteral("idtipo")).toInt(),
                                           DBCheckBox1->isChecked()));
    // Only a stored note is blocked; both tests are made, so a transfer whose status is not 1 gets
    // both messages.
    if (!editor().isInsert()) {
        if (editor().value(QStringLiteral("idtipo")).toInt() == 2)
            bloqueia(textoTransferencia);
        if (editor().value(QStringLiteral("status")).toInt() != 1)
            bloqueia(QStringLiteral("ATENÇÃO: o status desta nota de entrada esta definido como \"") +
                     Database::principal()
                         .scalar(QStringLiteral("select cstatus from cnotas_entrada where id = ?"),
                                 {editor().id()})
                         .toString() +
                     QStringLiteral("\"! Esta nota de entrada não pode mais ser alterada!"));
    }
    DBEdit1->setFocus();
}

// Enables each field by its flag from the rules; vencimento and serie share one flag. The
// quick-add button also needs the registry to know the list window to add to: employees for type
// 3, suppliers for any other type.
void TFrmCadNotaEntrada::aplicaCampos(const RegrasNotaEntrada::Campos& campos) {
    DBEdit2->setEnabled(campos.data);
    DBEdit3->setEnabled(campos.vencimentoSerie);
    DBEdit4->setEnabled(campos.vencimentoSerie);
    DBEdit5->setEnabled(campos.chaveAcesso);
    DBEdit7->setEnabled(campos.desconto);
    DBCheckBox1->setEnabled(campos.eletronica);
    Edit2->setEnabled(campos.origem);
    SpeedButton2->setEnabled(campos.origem);
    SpeedButton3->setEnabled(campos.origem && WindowRegistry::instance().existe(
                                                  editor().value(QStringLiteral("idtipo")).toInt() == 3
                                                      ? QStringLiteral("FrmFuncionarios")
                                                      : QStringLiteral("FrmFornecedores")));
    DBCheckBox2->setEnabled(campos.geraConta);
}

// An empty column is ignored. The value is read before store, so a change can be told from an
// unchanged field; a store that fails returns at once and leaves the text for the user to correct.
void TFrmCadNotaEntrada::alterado(const QString& coluna) {
    if (coluna.isEmpty())
        return;
    const QVariant antes = editor().value(coluna);
    // What the user typed goes into the note first; a text that is no number stays to be corrected.
    if (!fields().store())
        return;
    // idtipo always goes on: the lambda on activated writes the new type before calling alterado,
    // so antes already equals it and the comparison would stop every type change.
    if (editor().value(coluna) == antes && coluna != QStringLiteral("idtipo"))
        return;
    // The rules get the column that changed and the setting for generating payables, and may
    // rewrite other values of the note; fields().load() then shows what they wrote.
    const RegrasNotaEntrada::Campos campos = regras_.campoAlterado(coluna, DM1::GeraContaPagar);
    fields().load();
    // When the origin is unset or zero, the shown name is cleared; a set origin keeps the name
    // Edit2 already shows.
    if (editor().value(QStringLiteral("idorigem")).toLongLong() <= 0)
        Edit2->clear();
    aplicaCampos(campos);
}

// Only invoices (1) and returns (3) have an origin to pick; any other type returns false without a
// list. The typed character is passed to the list as its starting search. Suppliers come from the
// active ones ordered by razao, employees from the active ones of the institution. Returns false
// when nothing is chosen.
bool TFrmCadNotaEntrada::localizaOrigem(const QString& typed) {
    const int tipo = editor().value(QStringLiteral("idtipo")).toInt();
    if (tipo != 1 && tipo != 3)
        return false;
    const std::optional<qint64> id =
        tipo == 1
            ? TFrmLoc::escolhe({QStringLiteral("select id, razao as \"Razão Social\", CNPJ, Cidade from "
                                               "cfornecedores where status=1 order by razao"),
                                {},
                                QStringLiteral("Razão Social"),
                                QStringLiteral("Não existem fornecedores cadastrados!"),
                                {},
                                {},
                                typed})
            : TFrmLoc::escolhe({QStringLiteral("select id, nome as \"Funcionário\", Departamento from "
                                               "cfuncionarios where status=1 and idinstituicao = ? order "
                                               "by nome, departamento"),
                                {DM1::IDInstituicao},
                                {},
                                QStringLiteral("Não existem funcionários cadastrados!"),
                                {},
                                {},
                                typed});
    if (!id)
        return false;
    editor().setValue(QStringLiteral("idorigem"), *id);
    Edit2->setText(origemTexto());
    return true;
}

// Opens the quick-add of the supplier list (type 1) or the employee list (type 3) found in the
// registry. When that window is not a QuickAddSource, or the user adds nothing, the origin is
// unchanged and false returns.
bool TFrmCadNotaEntrada::cadastraOrigem() {
    const int tipo = editor().value(QStringLiteral("idtipo")).toInt();
    if (tipo != 1 && tipo != 3)
        return false;
    auto* lista = dynamic_cast<QuickAddSource*>(&WindowRegistry::instance().janela(
        tipo == 1 ? QStringLiteral("FrmFornecedores") : QStringLiteral("FrmFuncionarios")));
    const std::optional<qint64> id = lista != nullptr ? lista->quickAdd() : std::nullopt;
    if (!id)
        return false;
    editor().setValue(QStringLiteral("idorigem"), *id);
    Edit2->setText(origemTexto());
    return true;
}

// In the type box, a key that carries text is swallowed unless it is Return or Enter; arrow keys
// carry no text, so they still move through the list. In Edit2, a letter or digit without Ctrl or
// Alt opens the pick list with that character as its start, and Backspace opens it with no text;
// the key is consumed in both cases. Shift is not excluded, so capitals also search.
bool TFrmCadNotaEntrada::eventFilter(QObject* watched, QEvent* event) {
    // The type is chosen from the list only: typed letters do not pick an entry.
    if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return true;
    }
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0 &&
            ((text.size() == 1 && text.at(0).isLetterOrNumber()) || key->key() == Qt::Key_Backspace)) {
            localizaOrigem(key->key() == Qt::Key_Backspace ? QString() : text);
            return true;
        }
    }
    return DocumentoWindow::eventFilter(watched, event);
}

// The type, stockroom and origin are not plain bindings, so they map to their widgets here; any
// other column is found through the field bindings.
QWidget* TFrmCadNotaEntrada::campoDaColuna(const QString& coluna) const {
    if (coluna == QStringLiteral("idtipo"))
        return ComboBox1;
    if (coluna == QStringLiteral("idalmoxarifado"))
        return Edit1;
    if (coluna == QStringLiteral("idorigem"))
        return Edit2;
    return fields().widget(coluna);
}

// A note with no failure passes. Otherwise the message is shown on the widget of the failing
// column, and fail's result is returned.
bool TFrmCadNotaEntrada::validate() {
    const std::optional<ChecagemNotaEntrada::Falha> falha = ChecagemNotaEntrada::verifica(editor());
    return !falha || fail(falha->mensagem, campoDaColuna(falha->coluna));
}

// The type is the box's text, or its placeholder when no entry is current (a transfer), for
// example: Nota de entrada "15" - Tipo: Devolução.
QString TFrmCadNotaEntrada::auditText() const {
    return QStringLiteral("Nota de entrada \"") + editor().value(QStringLiteral("numero")).toString() +
           QStringLiteral("\" - Tipo: ") +
           (ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : ComboBox1->placeholderText());
}

// The note is saved first so it has an id for the imported lines; a failed save or a cancelled
// pick stops here. The lines are then reloaded with the id of the line touched last.
void TFrmCadNotaEntrada::Button6Click() {
    if (!save())
        return;
    if (const std::optional<qint64> compra = escolheCompra())
        refreshLines(importaCompra(*compra));
}

// Only orders with status above 0 are listed. Each filter ends in a space so the next part joins
// cleanly. For example, an invoice with supplier 7 and stockroom 2 gives "... where status>0 and
// idfornecedor = ? and idalmoxarifado = ? order by numero desc" with the values 7 and 2. A note
// with neither set lists every open order.
std::optional<qint64> TFrmCadNotaEntrada::escolheCompra() {
    QString sql =
        QStringLiteral("select id, data as \"Data\", numero as \"Número\", fornecedor as \"Fornecedor\", "
                       "almoxarifado as \"Almoxarifado\" from ccompras where status>0 ");
    QVariantList valores;
    // Purchase orders have suppliers: only an invoice's origin is one.
    const qint64 origem = editor().value(QStringLiteral("idorigem")).toLongLong();
    if (editor().value(QStringLiteral("idtipo")).toInt() == 1 && origem > 0) {
        sql += QStringLiteral("and idfornecedor = ? ");
        valores << origem;
    }
    const qint64 almoxarifado = editor().value(QStringLiteral("idalmoxarifado")).toLongLong();
    if (almoxarifado > 0) {
        sql += QStringLiteral("and idalmoxarifado = ? ");
        valores << almoxarifado;
    }
    return TFrmLoc::escolhe({sql + QStringLiteral("order by numero desc"),
                             valores,
                             QStringLiteral("Número"),
                             QStringLiteral("Não existem ordens de compra a serem importadas relacionadas ao "
                                            "fornecedor e almoxarifado atual!"),
                             {0, 80, 100, 250, 250}});
}

// Each order line is added onto the note's first line of the same item, its quantity summed and
// its value replaced by the order's, or else inserted as a new line. For example, a note line with
// item 5 and quantity 3, met by an order line with item 5, quantity 2 and value 10, becomes
// quantity 5 and value 10. Two order lines with the same item end on one note line, since the
// second finds the line the first inserted. Returns the id of the last line touched, or 0 when the
// order has no lines.
qint64 TFrmCadNotaEntrada::importaCompra(qint64 idCompra) {
    Database& db = Database::principal();
    qint64 ultima = 0;
    // The whole order comes in, or none of it.
    Transaction transaction(db);
    // Quantities and values move inside the database, exactly.
    QSqlQuery compra = db.exec(
        QStringLiteral("select id, iditem from itens_compra where idcompra = ? order by id"), {idCompra});
    while (compra.next()) {
        const QVariant linha = db.scalar(QStringLiteral("select first 1 id from itens_nota_entrada where "
                                                        "idnotaentrada = ? and iditem = ? order by id"),
                                         {editor().id(), compra.value(1)});
        if (linha.isValid()) {
            db.exec(
                QStringLiteral("update itens_nota_entrada l set quantidade = l.quantidade + (select "
                               "c.quantidade from itens_compra c where c.id = ?), valor = (select c.valor "
                               "from itens_compra c where c.id = ?) where l.id = ?"),
                {compra.value(0), compra.value(0), linha});
            ultima = linha.toLongLong();
        } else {
            ultima =
                db.scalar(QStringLiteral("insert into itens_nota_entrada (idnotaentrada, iditem, quantidade, "
                                         "valor) select ?, iditem, quantidade, valor from itens_compra where "
                                         "id = ? returning id"),
                          {editor().id(), compra.value(0)})
                    .toLongLong();
        }
    }
    transaction.commit();
    return ultima;
}
