/*
 * Builds and runs the edit window for one row of almoxarifados. Text fields are bound to its
 * columns, and three look-ups cover institution, department and responsible employee, each with a
 * search button and a quick-add button on one grid. The department and employee look-ups filter
 * their lists by the chosen institution through daInstituicao, so they refuse to open until
 * idinstituicao is set. On a new row, prepare presets defaults before it shows the institution
 * name and enables the quick adds. validate checks the description, institution, name clash,
 * department and employee in that order, and Button1Click turns a unique-key failure on save into
 * the same clash message.
 */
#include "warehouse/FrmCadAlmoxarifado.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

// Shared by validate and Button1Click, so a name clash shows one text whether the query or the
// database catches it.
const QString TFrmCadAlmoxarifado::NomeEmUso = QStringLiteral(
    "Já existe um outro almoxarifado cadastrado com este mesmo nome / descrição para esta instituição!");

namespace {

// The only row a statement gives, or null when it gives none or several.
QVariant unico(const QString& sql) {
    // Callers ask for "first 2" rows, which is enough to tell exactly one from several without
    // reading the whole table.
    QSqlQuery rows = Database::principal().exec(sql);
    if (!rows.next())
        return {};
    const QVariant id = rows.value(0);
    // Example: one active institution with id 7 gives 7; ids 7 and 9 make the second next()
    // succeed, so the result is null and no default is chosen.
    return rows.next() ? QVariant() : id;
}

} // namespace

TFrmCadAlmoxarifado::TFrmCadAlmoxarifado(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadAlmoxarifado"), QStringLiteral("Cadastro de almoxarifados"),
                 QStringLiteral("almoxarifados"), parent) {
    // Every widget is created with body() as parent, so Qt deletes it with the window.
    DBEdit1 = campo(QStringLiteral("DBEdit1"));
    Edit1 = campo(QStringLiteral("Edit1"));
    Edit2 = campo(QStringLiteral("Edit2"));
    Edit3 = campo(QStringLiteral("Edit3"));
    DBEdit2 = campo(QStringLiteral("DBEdit2"));
    DBEdit3 = campo(QStringLiteral("DBEdit3"));
    DBEdit4 = campo(QStringLiteral("DBEdit4"));
    DBEdit5 = campo(QStringLiteral("DBEdit5"));
    SpeedButton1 = botao(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar instituições"));
    SpeedButton2 = botao(QStringLiteral("SpeedButton2"), QStringLiteral("Cadastrar instituições"));
    SpeedButton3 = botao(QStringLiteral("SpeedButton3"), QStringLiteral("Localizar departamento"));
    SpeedButton4 = botao(QStringLiteral("SpeedButton4"), QStringLiteral("Cadastrar departamento"));
    SpeedButton5 =
        botao(QStringLiteral("SpeedButton5"), QStringLiteral("Localizar responsável (funcionário)"));
    SpeedButton6 =
        botao(QStringLiteral("SpeedButton6"), QStringLiteral("Cadastrar responsável (funcionário)"));

    // The audit row names the stockroom alone, written once the row is stored.
    setAuditAfterPost(true);
    // Only telefone goes through a format (Phone); the other columns are bound as plain text.
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    fields().bind(DBEdit2, QStringLiteral("obs"));
    fields().bind(DBEdit3, QStringLiteral("endereco"));
    fields().bind(DBEdit4, QStringLiteral("numero"));
    fields().bind(DBEdit5, QStringLiteral("telefone"), FieldBinder::Format::Phone);

    LookupEdit::Definition instituicao;
    instituicao.column = QStringLiteral("idinstituicao");
    instituicao.pickList =
        QStringLiteral("select id, Razao as \"Razão Social\", Nome as \"Nome fantasia\", CNPJ "
                       "from instituicoes where status=1 order by razao");
    instituicao.emptyMessage =
        QStringLiteral("Não existem instituições cadastradas! Clique no botão \"cadastrar instituição\" na "
                       "tela de cadastro de "
                       "almoxarifados e cadastre ao menos uma instituição antes de adicionar almoxarifados!");
    // The first width is 0, so the id column stays in the result for the pick but is not seen.
    instituicao.widths = {0, 300, 300, 160};
    instituicao.read = QStringLiteral("select id, razao from instituicoes where id = ?");
    instituicao.backspace = true;
    instituicao.digits = true;
    // addLookup returns a reference, kept as a pointer; the public accessors and preenchePadroes
    // read these three pointers.
    instituicao_ = &addLookup(Edit1, SpeedButton1, instituicao);
    instituicao_->setQuickAdd(SpeedButton2, QStringLiteral("FrmInstituicoes"));

    // daInstituicao fills pickValues and mayPick; the fields set after it complete the same
    // definition.
    LookupEdit::Definition departamento = daInstituicao(QStringLiteral(
        "Informe a instituição à qual esta vinculada o almoxarifado antes de definir uma departamento!"));
    departamento.column = QStringLiteral("iddepartamento");
    // The ? takes the current idinstituicao, supplied by pickValues.
    departamento.pickList =
        QStringLiteral("select id, descricao as \"Departamento\" from departamentos where "
                       "status=1 and idinstituicao = ? order by descricao");
    // A stockroom belongs to a department: the save asks for one.
    departamento.emptyMessage = QStringLiteral(
        "Não existem departamentos cadastrados para a instituição selecionada! Clique no botão \"cadastrar "
        "departamento\" na tela de cadastro de almoxarifados antes de definir o departamento");
    departamento.widths = {0, 300};
    departamento.read = QStringLiteral("select id, descricao from departamentos where id = ?");
    departamento_ = &addLookup(Edit2, SpeedButton3, departamento);
    departamento_->setQuickAdd(SpeedButton4, QStringLiteral("FrmDepartamentos"));

    LookupEdit::Definition responsavel = daInstituicao(QStringLiteral(
        "Informe a instituição à qual esta vinculada o almoxarifado antes de definir um responsável!"));
    responsavel.column = QStringLiteral("idresponsavel");
    responsavel.pickList = QStringLiteral("select id, Nome as \"Nome\", Cargo as \"Cargo\", CPF from "
                                          "cfuncionarios where idinstituicao = ? order by nome");
    responsavel.emptyMessage = QStringLiteral(
        "Não existem funcionários cadastrados para a instituição selecionada! Clique no botão \"cadastrar "
        "responsável (funcionário)\" na tela de cadastro de almoxarifados antes de definir o responsável");
    responsavel.widths = {0, 300, 250, 160};
    responsavel.read = QStringLiteral("select id, nome from funcionarios where id = ?");
    responsavel_ = &addLookup(Edit3, SpeedButton5, responsavel);
    responsavel_->setQuickAdd(SpeedButton6, QStringLiteral("FrmFuncionarios"));

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // row is captured by reference and incremented per call, so description lands on grid row 0,
    // institution on 1, and so on to phone on 7; columns are label, field, search, quick add. The
    // quick-add button is placed only together with a search button.
    auto addRow = [&](const QString& label, QWidget* field, QToolButton* busca = nullptr,
                      QToolButton* cadastra = nullptr) {
        grid->addWidget(new QLabel(label, body()), row, 0);
        grid->addWidget(field, row, 1);
        if (busca != nullptr) {
            grid->addWidget(busca, row, 2);
            grid->addWidget(cadastra, row, 3);
        }
        ++row;
    };
    addRow(QStringLiteral("Descrição:"), DBEdit1);
    addRow(QStringLiteral("Inistituição:"), Edit1, SpeedButton1, SpeedButton2);
    addRow(QStringLiteral("Departamento:"), Edit2, SpeedButton3, SpeedButton4);
    addRow(QStringLiteral("Responsável:"), Edit3, SpeedButton5, SpeedButton6);
    addRow(QStringLiteral("Observações:"), DBEdit2);
    addRow(QStringLiteral("Endereço:"), DBEdit3);
    addRow(QStringLiteral("Número:"), DBEdit4);
    addRow(QStringLiteral("Telefone:"), DBEdit5);
    grid->setColumnMinimumWidth(1, 380);
}

QLineEdit* TFrmCadAlmoxarifado::campo(const QString& nome) {
    auto* edit = new QLineEdit(body());
    edit->setObjectName(nome);
    return edit;
}

QToolButton* TFrmCadAlmoxarifado::botao(const QString& nome, const QString& dica) {
    auto* button = new QToolButton(body());
    button->setObjectName(nome);
    // Example: "Cadastrar instituições" gets "+", while "Localizar instituições" gets "...".
    button->setText(dica.startsWith(QStringLiteral("Cadastrar")) ? QStringLiteral("+")
                                                                 : QStringLiteral("..."));
    button->setToolTip(dica);
    // NoFocus keeps the buttons out of the Tab chain, so Tab moves from field to field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

LookupEdit::Definition TFrmCadAlmoxarifado::daInstituicao(const QString& semInstituicao) {
    LookupEdit::Definition definicao;
    // Evaluated each time the list opens, so a change of institution is seen at once.
    definicao.pickValues = [this] { return QVariantList{editor().value(QStringLiteral("idinstituicao"))}; };
    definicao.mayPick = [this, semInstituicao] {
        // || stops at a positive id, so fail (message and focus on Edit1) runs only when the
        // institution is missing; a null value reads as 0.
        return editor().value(QStringLiteral("idinstituicao")).toLongLong() > 0 ||
               fail(semInstituicao, Edit1);
    };
    definicao.backspace = true;
    definicao.digits = true;
    return definicao;
}

void TFrmCadAlmoxarifado::preenchePadroes() {
    auto padrao = [this](const QString& coluna, const QVariant& valor) {
        // Only a column that is still null is filled, and only with a valid value. An ambiguous or
        // empty query therefore changes nothing.
        if (editor().value(coluna).isNull() && valor.isValid())
            editor().setValue(coluna, valor);
    };
    // A positive DM1::IDInstituicao wins; otherwise the institution is preset only when exactly
    // one is active.
    padrao(QStringLiteral("idinstituicao"),
           DM1::IDInstituicao > 0
               ? QVariant(DM1::IDInstituicao)
               : unico(QStringLiteral("select first 2 id from instituicoes where status=1")));
    // These two queries are not filtered by institution, so they preset only when the whole table
    // has exactly one active row.
    padrao(QStringLiteral("iddepartamento"),
           unico(QStringLiteral("select first 2 id from departamentos where status=1")));
    padrao(QStringLiteral("idresponsavel"),
           unico(QStringLiteral("select first 2 id from funcionarios where status=1")));
    // Called after the values are set, so each look-up can show the row behind its preset id.
    instituicao_->display();
    departamento_->display();
    responsavel_->display();
}

void TFrmCadAlmoxarifado::prepare() {
    // Only an insert gets defaults; an edited row keeps what it stored.
    if (editor().isInsert())
        preenchePadroes();
    // Until a look-up or quick add changes it, the institution shows its name as the list does.
    const QVariant nome =
        Database::principal().scalar(QStringLiteral("select nome from instituicoes where id = ?"),
                                     {editor().value(QStringLiteral("idinstituicao"))});
    // When the query gives no value, Edit1 keeps the text its look-up showed.
    if (nome.isValid())
        Edit1->setText(nome.toString());
    // A quick add works once the program has the registry's windows.
    const WindowRegistry& janelas = WindowRegistry::instance();
    SpeedButton2->setEnabled(janelas.existe(QStringLiteral("FrmInstituicoes")));
    SpeedButton4->setEnabled(janelas.existe(QStringLiteral("FrmDepartamentos")));
    SpeedButton6->setEnabled(janelas.existe(QStringLiteral("FrmFuncionarios")));
    DBEdit1->setFocus();
}

bool TFrmCadAlmoxarifado::validate() {
    // Example: "  Central " becomes "Central".
    const QString descricao = editor().value(QStringLiteral("descricao")).toString().trimmed();
    if (descricao.isEmpty())
        return fail(QStringLiteral("Informe o nome / descrição do almoxarifado!"), DBEdit1);
    // Written back before the clash check, so the compared text and the stored text are the same.
    editor().setValue(QStringLiteral("descricao"), descricao);
    const QVariant instituicao = editor().value(QStringLiteral("idinstituicao"));
    // A null or zero id fails here. The clash check below needs the institution, so it must come
    // after this test.
    if (instituicao.toLongLong() <= 0)
        return fail(QStringLiteral("Informe a instituição à qual esta ligada o almoxarifado!"), Edit1);
    // Only active rows (status 1) of the same institution count as a clash.
    if (findOther(QStringLiteral("select id from almoxarifados where status = 1 and idinstituicao = ? and "
                                 "descricao = ?"),
                  {instituicao, descricao})
            .isValid())
        return fail(NomeEmUso, DBEdit1);
    if (editor().value(QStringLiteral("iddepartamento")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o departamento ao qual pertence o almoxarifado!"), Edit2);
    if (editor().value(QStringLiteral("idresponsavel")).toLongLong() <= 0)
        return fail(QStringLiteral("Informe o responsável pelo almoxarifado!"), Edit3);
    return true;
}

QString TFrmCadAlmoxarifado::auditText() const {
    // Example: description Central gives: Almoxarifado "Central".
    return QStringLiteral("Almoxarifado \"") + editor().value(QStringLiteral("descricao")).toString() +
           QLatin1Char('"');
}

void TFrmCadAlmoxarifado::Button1Click() {
    try {
        EditWindow::Button1Click();
    } catch (const AppError& erro) {
        // The constraint name is matched case-insensitively; any other AppError is rethrown
        // unchanged.
        if (!erro.message().contains(QStringLiteral("UQ_ALMOXARIFADOS_DESCRICAO"), Qt::CaseInsensitive))
            throw;
        // fail's result is dropped and the error is swallowed, so the window stays open with focus
        // on the description.
        fail(NomeEmUso, DBEdit1);
    }
}
