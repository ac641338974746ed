/*
 * Builds the edit window of one requisition: a header with number, date and four look-ups
 * (stockroom, requester, department, supplier) above the item grid described by linhas. The
 * delegating constructor passes a Documento that supplies the noun, the view and the unique-key
 * name, so messages, the status check and the number check read from that view and speak of that
 * noun. Picking a stockroom or a requester chains defaults through definePadrao: the stockroom
 * fills an empty requester and department from its own row, and the requester fills an empty
 * department. prepare locks a stored document whose status is not 1, and validate checks the
 * required fields before querying for a clashing number.
 */
#include "warehouse/FrmCadRequisicao.h"

#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/WindowRegistry.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// Item grid of one requisition: rows come from citens_requisicao for the requisition's id in
// insertion order, "valor" is shown as money, and deletion asks by description and logs with the
// current number. numero is a callback because the audit text is built only when an item is
// deleted, so it reads the number then; deleting "Caneta" from requisition 12 logs 'Excluiu item
// de requisição "Caneta" - Requisição: 12'.
DocumentoWindow::Lines linhas(const std::function<QString()>& numero) {
    DocumentoWindow::Lines lines;
    lines.title = QStringLiteral(" Itens da requisição: ");
    lines.select = QStringLiteral("select id, iditem, descricao, unidade, quantidade, valor from "
                                  "citens_requisicao where idrequisicao = ? order by id");
    lines.columns = {{QStringLiteral("Descrição"), QStringLiteral("descricao"), 260},
                     {QStringLiteral("Unidade/Medida"), QStringLiteral("unidade"), 100},
                     {QStringLiteral("Quantidade"), QStringLiteral("quantidade"), 90},
                     {QStringLiteral("Valor presumido"), QStringLiteral("valor"), 110}};
    lines.moneyFields = {QStringLiteral("valor")};
    lines.window = QStringLiteral("FrmCadItemRequisicao");
    lines.question = [](const QString& descricao) {
        return QStringLiteral("Confirma a exclusão do item \"") + descricao + QStringLiteral("\"?");
    };
    lines.auditText = [numero](const QString& descricao) {
        return QStringLiteral("Excluiu item de requisição \"") + descricao +
               QStringLiteral("\" - Requisição: ") + numero();
    };
    lines.totalSelect =
        QStringLiteral("select sum(quantidade*valor) from itens_requisicao where idrequisicao = ?");
    return lines;
}

} // namespace

// The lambda handed to linhas captures this but only runs when an item is deleted, after
// construction has finished. A requisition uses the noun "requisição", the view "crequisicoes" and
// the key UQ_REQUISICOES_NUMERO.
TFrmCadRequisicao::TFrmCadRequisicao(QWidget* parent)
    : TFrmCadRequisicao(QStringLiteral("FrmCadRequisicao"), QStringLiteral("Cadastro de requisições"),
                        QStringLiteral("requisicoes"), linhas([this] { return numberText(); }),
                        {QStringLiteral("requisição"), QStringLiteral("crequisicoes"),
                         QStringLiteral("UQ_REQUISICOES_NUMERO")},
                        parent) {
}

// Creates the header widgets, binds number and date, registers the four look-ups, wires the
// default chaining and lays out the header grid, in that order; the look-ups need their edits and
// buttons to exist first.
TFrmCadRequisicao::TFrmCadRequisicao(const QString& name, const QString& caption, const QString& table,
                                     const Lines& lines, const Documento& documento, QWidget* parent)
    : DocumentoWindow(name, caption, table, lines, parent), documento_(documento) {
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), header());
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), header());
    Edit1 = lineEdit(QStringLiteral("Edit1"), header());
    Edit2 = lineEdit(QStringLiteral("Edit2"), header());
    Edit3 = lineEdit(QStringLiteral("Edit3"), header());
    Edit4 = lineEdit(QStringLiteral("Edit4"), header());
    SpeedButton1 = lookupButton(QStringLiteral("SpeedButton1"),
                                QStringLiteral("Localizar grupo de almoxarifado"), header());
    SpeedButton2 = lookupButton(QStringLiteral("SpeedButton2"),
                                QStringLiteral("Localizar grupo de requisitante"), header());
    SpeedButton3 = lookupButton(QStringLiteral("SpeedButton3"),
                                QStringLiteral("Cadastrar funcionário / requisitante"), header());
    SpeedButton4 =
        lookupButton(QStringLiteral("SpeedButton4"), QStringLiteral("Localizar departamento"), header());
    SpeedButton5 =
        lookupButton(QStringLiteral("SpeedButton5"), QStringLiteral("Cadastrar departamento"), header());
    SpeedButton6 =
        lookupButton(QStringLiteral("SpeedButton6"), QStringLiteral("Localizar fornecedor"), header());
    SpeedButton7 =
        lookupButton(QStringLiteral("SpeedButton7"), QStringLiteral("Cadastrar fornecedor"), header());
    // Only the three quick-add buttons get a "+" label; whether they are enabled is decided in
    // prepare.
    for (QToolButton* cadastra : {SpeedButton3, SpeedButton5, SpeedButton7})
        cadastra->setText(QStringLiteral("+"));
    // The key named by the Documento guards the number; numeroEmUso reports a clash earlier,
    // naming the other document's date, requester and stockroom.
    setUniqueKeys({documento_.chaveNumero});

    fields().bind(DBEdit1, QStringLiteral("numero"), FieldBinder::Format::Integer);
    fields().bind(DBEdit2, QStringLiteral("data"), FieldBinder::Format::Date);

    // Stockroom look-up over the institution's active stockrooms; the pointer is kept because the
    // pick handler is connected to it and the header exposes it.
    almoxarifado_ = &addLookup(
        Edit1, SpeedButton1,
        daInstituicao(
            QStringLiteral("idalmoxarifado"),
            QStringLiteral("select id, descricao as \"Almoxarifado\" from almoxarifados where status=1 "
                           "and idinstituicao = ? order by descricao"),
            QStringLiteral("Almoxarifado"), QStringLiteral("Não existem almoxarifados cadastrados!"),
            QStringLiteral("select id, descricao from almoxarifados where id = ?")));
    // Requester look-up over the institution's active employees; SpeedButton3 quick-adds one
    // through FrmFuncionarios, and that add triggers requisitanteCadastrado.
    requisitante_ = &addLookup(
        Edit2, SpeedButton2,
        daInstituicao(
            QStringLiteral("idrequisitante"),
            QStringLiteral("select id, nome as \"Requisitante\" from funcionarios where status=1 and "
                           "idinstituicao = ? order by nome"),
            QStringLiteral("Requisitante"),
            QStringLiteral("Não existem funcionários (requisitantes) cadastrados!"),
            QStringLiteral("select id, nome from funcionarios where id = ?")));
    requisitante_->setQuickAdd(SpeedButton3, QStringLiteral("FrmFuncionarios"));
    departamento_ = &addLookup(
        Edit3, SpeedButton4,
        daInstituicao(
            QStringLiteral("iddepartamento"),
            QStringLiteral("select id, descricao as \"Departamento\" from departamentos where status=1 "
                           "and idinstituicao = ? order by descricao"),
            QStringLiteral("Departamento"), QStringLiteral("Não existem departamentos cadastrados!"),
            QStringLiteral("select id, descricao from departamentos where id = ?")));
    departamento_->setQuickAdd(SpeedButton5, QStringLiteral("FrmDepartamentos"));
    // The supplier is not built by daInstituicao: its pick list has no institution filter and
    // shows four columns, the id hidden by width 0, then name, CNPJ and city.
    LookupEdit::Definition fornecedor;
    fornecedor.column = QStringLiteral("idfornecedor");
    fornecedor.pickList =
        QStringLiteral("select id, razao as \"Fornecedor\", CNPJ, cidade as \"Cidade\" from "
                       "cfornecedores where status=1 order by razao");
    fornecedor.searchColumn = QStringLiteral("Fornecedor");
    fornecedor.emptyMessage = QStringLiteral("Não existem fornecedores cadastrados!");
    fornecedor.widths = {0, 250, 130, 250};
    fornecedor.read = QStringLiteral("select id, razao from fornecedores where id = ?");
    fornecedor.backspace = true;
    fornecedor.digits = true;
    fornecedor_ = &addLookup(Edit4, SpeedButton6, fornecedor);
    fornecedor_->setQuickAdd(SpeedButton7, QStringLiteral("FrmFornecedores"));

    // Only stockroom and requester choices drive defaults; a department or supplier choice changes
    // nothing else.
    connect(almoxarifado_, &LookupEdit::picked, this, &TFrmCadRequisicao::almoxarifadoEscolhido);
    connect(requisitante_, &LookupEdit::picked, this, &TFrmCadRequisicao::requisitanteEscolhido);
    connect(requisitante_, &LookupEdit::added, this, &TFrmCadRequisicao::requisitanteCadastrado);

    // Four grid columns: label, field, search button, quick-add button; addRow leaves a cell empty
    // when a button is not given and moves to the next row.
    auto* grid = new QGridLayout(header());
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* field, QToolButton* busca = nullptr,
                      QToolButton* cadastra = nullptr) {
        grid->addWidget(new QLabel(label, header()), row, 0);
        grid->addWidget(field, row, 1);
        if (busca != nullptr)
            grid->addWidget(busca, row, 2);
        if (cadastra != nullptr)
            grid->addWidget(cadastra, row, 3);
        ++row;
    };
    addRow(QStringLiteral("Código / Número:"), DBEdit1);
    addRow(QStringLiteral("Data:"), DBEdit2);
    addRow(QStringLiteral("Almoxarifado:"), Edit1, SpeedButton1);
    addRow(QStringLiteral("Requisitante:"), Edit2, SpeedButton2, SpeedButton3);
    addRow(QStringLiteral("Departamento:"), Edit3, SpeedButton4, SpeedButton5);
    addRow(QStringLiteral("Fornecedor:"), Edit4, SpeedButton6, SpeedButton7);
    grid->setColumnMinimumWidth(1, 380);
}

// Shared definition for institution-bound look-ups: two columns, the id hidden by width 0 and the
// text 300 wide.
LookupEdit::Definition TFrmCadRequisicao::daInstituicao(const QString& column, const QString& pickList,
                                                        const QString& searchColumn,
                                                        const QString& emptyMessage, const QString& read) {
    LookupEdit::Definition definicao;
    definicao.column = column;
    definicao.pickList = pickList;
    definicao.searchColumn = searchColumn;
    definicao.emptyMessage = emptyMessage;
    definicao.widths = {0, 300};
    definicao.read = read;
    // The value is read each time the list opens, so the pick list's "?" gets the institution
    // current then, not the one current at construction.
    definicao.pickValues = [] { return QVariantList{DM1::IDInstituicao}; };
    definicao.backspace = true;
    definicao.digits = true;
    return definicao;
}

// With always false, a column already holding an id above zero is left alone. Otherwise the value
// is written, and zero, negative or null values are written as null, so a stockroom whose
// idresponsavel is 0 leaves the requester empty rather than pointing at id 0. display then
// refreshes the look-up's text.
void TFrmCadRequisicao::definePadrao(const QString& column, const QVariant& value, LookupEdit& lookup,
                                     bool always) {
    if (!always && editor().value(column).toLongLong() > 0)
        return;
    editor().setValue(column, value.toLongLong() > 0 ? value : QVariant());
    lookup.display();
}

// Reads the chosen stockroom's responsible employee and department; if the stockroom row is not
// found nothing changes. Both defaults come from the stockroom row, and each fills its column only
// when it is still empty.
void TFrmCadRequisicao::almoxarifadoEscolhido() {
    QSqlQuery almoxarifado = Database::principal().exec(
        QStringLiteral("select idresponsavel, iddepartamento from almoxarifados where id = ?"),
        {editor().value(QStringLiteral("idalmoxarifado"))});
    if (!almoxarifado.next())
        return;
    definePadrao(QStringLiteral("idrequisitante"), almoxarifado.value(0), *requisitante_);
    definePadrao(QStringLiteral("iddepartamento"), almoxarifado.value(1), *departamento_);
}

// Takes the chosen requester's department, but only into an empty department.
void TFrmCadRequisicao::requisitanteEscolhido() {
    definePadrao(
        QStringLiteral("iddepartamento"),
        Database::principal().scalar(QStringLiteral("select iddepartamento from funcionarios where id = ?"),
                                     {editor().value(QStringLiteral("idrequisitante"))}),
        *departamento_);
}

void TFrmCadRequisicao::requisitanteCadastrado() {
    // A requester just registered brings their own department, whatever was there.
    definePadrao(
        QStringLiteral("iddepartamento"),
        Database::principal().scalar(QStringLiteral("select iddepartamento from funcionarios where id = ?"),
                                     {editor().value(QStringLiteral("idrequisitante"))}),
        *departamento_, true);
}

// The quick-add buttons are enabled only for windows the registry knows. A stored document whose
// status is not 1 has its status text read from the Documento's view and is locked with a message
// naming that status.
void TFrmCadRequisicao::prepare() {
    DocumentoWindow::prepare();
    // A quick add works once the program has the registry's windows.
    const WindowRegistry& janelas = WindowRegistry::instance();
    SpeedButton3->setEnabled(janelas.existe(QStringLiteral("FrmFuncionarios")));
    SpeedButton5->setEnabled(janelas.existe(QStringLiteral("FrmDepartamentos")));
    SpeedButton7->setEnabled(janelas.existe(QStringLiteral("FrmFornecedores")));
    DBEdit1->setFocus();
    // New documents and documents with status 1 stay editable; only the others need the status
    // text.
    if (editor().isInsert() || editor().value(QStringLiteral("status")).toInt() == 1)
        return;
    const QString status = Database::principal()
                               .scalar(QStringLiteral("select cstatus from ") + documento_.visao +
                                           QStringLiteral(" where id = ?"),
                                       {editor().id()})
                               .toString();
    bloqueia(QStringLiteral("ATENÇÃO: o status desta ") + documento_.nome +
             QStringLiteral(" esta definido como \"") + status + QStringLiteral("\"! Esta ") +
             documento_.nome + QStringLiteral(" não pode mais ser alterada!"));
}

// Looks in the Documento's view for any other row with the same number, reading at most one. When
// editing, the document's own id is excluded, so saving it unchanged does not clash with itself.
// On a clash the message gives the other row's date as dd/MM/yyyy, its requester and its
// stockroom, and focus goes to the number.
bool TFrmCadRequisicao::numeroEmUso() {
    const QVariant numero = editor().value(QStringLiteral("numero"));
    QString sql = QStringLiteral("select first 1 data, almoxarifado, requisitante from ") + documento_.visao +
                  QStringLiteral(" where numero = ?");
    QVariantList valores{numero};
    if (!editor().isInsert()) {
        sql += QStringLiteral(" and id <> ?");
        valores << editor().id();
    }
    QSqlQuery outra = Database::principal().exec(sql, valores);
    if (!outra.next())
        return false;
    fail(QStringLiteral("Já existe uma outra ") + documento_.nome +
             QStringLiteral(" utilizando este mesmo código/número (") + numero.toString() +
             QStringLiteral(") feita em ") + outra.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
             QStringLiteral(" por ") + outra.value(2).toString() +
             QStringLiteral(" destinada ao almoxarifado ") + outra.value(1).toString() + QStringLiteral("!"),
         DBEdit1);
    return true;
}

// Checks run in order and stop at the first failure, which focuses its field: number above zero,
// date text valid with a bound value, stockroom, requester. The database is asked about the number
// only after these pass. Department and supplier are optional.
bool TFrmCadRequisicao::validate() {
    if (editor().value(QStringLiteral("numero")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o código/número da ") + documento_.nome, DBEdit1);
    if (!Funcoes::ValidaData(DBEdit2->text()) || editor().value(QStringLiteral("data")).isNull())
        return fail(QStringLiteral("Informe a data da ") + documento_.nome, DBEdit2);
    if (editor().value(QStringLiteral("idalmoxarifado")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o almoxarifado ao qual se destina a ") + documento_.nome, Edit1);
    if (editor().value(QStringLiteral("idrequisitante")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o responsável pela requisição"), Edit2);
    return !numeroEmUso();
}

// Only the first character of the noun is upper-cased; the rest is kept as given.
QString TFrmCadRequisicao::auditText() const {
    // "Requisição 12", "Ordem de compra 12".
    return documento_.nome.left(1).toUpper() + documento_.nome.mid(1) + QLatin1Char(' ') + numberText();
}
