/*
 * Edits one employee of the current institution across five tabs: personal data, bank accounts,
 * employment, notes and pictures. The constructor builds the pages, binds the boxes to
 * funcionarios columns and points the account and picture tabs at this window's id and name.
 * prepare fills the sex and marital-status boxes, which are not bound, and reloads both tabs for
 * the row. At the start of validate, guardaCaixas writes those two boxes back. validate then
 * checks code, name, validaCondutor, uniqueness within the institution and the CPF. A deleted
 * employee with the same CPF can be restored through restaura instead of a new row being inserted,
 * after which Gravar rejects the window.
 */
#include "registries/FrmCadFuncionario.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "registries/ContasBancarias.h"
#include "registries/FrmCadContaFuncionario.h"
#include "registries/Imagens.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A look-up box with its search button beside it.
QHBoxLayout* comBotao(QLineEdit* edit, QToolButton* button) {
    auto* linha = new QHBoxLayout;
    // A stretch of 1 gives the box all the spare width, and the button keeps its own size.
    linha->addWidget(edit, 1);
    linha->addWidget(button);
    return linha;
}

// The form is built without a parent. The caller nests it in a page layout or sets it as the
// page's layout.
QFormLayout* formulario() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

} // namespace

TFrmCadFuncionario::TFrmCadFuncionario(QWidget* parent)
    : TFrmCadFuncionario(QStringLiteral("Cadastro de funcionários"), parent) {
}

// The caption can differ, but the window name and the table are always FrmCadFuncionario and
// funcionarios.
TFrmCadFuncionario::TFrmCadFuncionario(const QString& caption, QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadFuncionario"), caption, QStringLiteral("funcionarios"), parent),
      PageControl1(new QTabWidget(body())) {
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    contas_ = new ContasBancarias(TFrmCadContaFuncionario::dono());
    // Adding an account to an unsaved employee saves it first through Gravar(false). This keeps
    // the window open with the row in edit state.
    contas_->salvaDono = [this] { return Gravar(false); };
    contas_->idDono = [this] { return editor().id(); };
    // The name as the window shows it, saved or not.
    contas_->nomeDono = [this] { return DBEdit2->text().trimmed(); };
    imagens_ = new Imagens({QStringLiteral("imagens_funcionario"), QStringLiteral("idfuncionario"),
                            QStringLiteral("funcionario"), QStringLiteral("Imagem funcionário"), true});
    // Pictures go only to an employee already in the database; nothing saves it from here.
    imagens_->donoGravado = [this] {
        if (!editor().isInsert())
            return true;
        imagens_->avisaDonoNovo();
        // Index 0 is Dados pessoais, where the code and name needed for the save are found.
        PageControl1->setCurrentIndex(0);
        return false;
    };
    // The pictures use the same id and name functions as the accounts, so both tabs always agree
    // on the owner.
    imagens_->idDono = contas_->idDono;
    imagens_->nomeDono = contas_->nomeDono;
    DBMemo1 = new QPlainTextEdit;
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));

    // Pages in the focus order of their boxes.
    PageControl1->addTab(dadosPessoais(), QStringLiteral("Dados pessoais"));
    // The accounts are index 1, right after the personal data, so the jump from the E-mail box
    // lands on their grid.
    PageControl1->addTab(contas_, QStringLiteral("Dados bancários"));
    PageControl1->addTab(vinculos(), QStringLiteral("Vínculos empregatícios"));
    PageControl1->addTab(DBMemo1, QStringLiteral("Observações"));
    PageControl1->addTab(imagens_, QStringLiteral("Imagens"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    // Runs after the pages exist, because the lookups attach to boxes and buttons that the pages
    // create.
    lookups();
    setUniqueKeys({QStringLiteral("UQ_FUNCIONARIOS_CODIGO"), QStringLiteral("UQ_FUNCIONARIOS_NOME")});

    using Format = FieldBinder::Format;
    // cpf is bound as plain text, unlike the supplier's document, and saiCPF does the formatting.
    // The dates are bound with the Date format, which verificaData parses as dd/MM/yyyy.
    fields().bind(DBEdit1, QStringLiteral("codigo"), Format::Integer);
    fields().bind(DBEdit2, QStringLiteral("nome"));
    fields().bind(DBEdit3, QStringLiteral("nascimento"), Format::Date);
    fields().bind(DBEdit4, QStringLiteral("cpf"));
    fields().bind(DBEdit5, QStringLiteral("rg"));
    fields().bind(DBEdit6, QStringLiteral("pis"));
    fields().bind(DBEdit7, QStringLiteral("cnh"));
    fields().bind(DBEdit8, QStringLiteral("categoriacnh"));
    fields().bind(DBEdit9, QStringLiteral("validadecnh"), Format::Date);
    fields().bind(DBEdit10, QStringLiteral("endereco"));
    fields().bind(DBEdit11, QStringLiteral("numero"));
    fields().bind(DBEdit12, QStringLiteral("complemento"));
    fields().bind(DBEdit13, QStringLiteral("bairro"));
    fields().bind(DBEdit14, QStringLiteral("cep"));
    fields().bind(DBEdit15, QStringLiteral("telefone"), Format::Phone);
    fields().bind(DBEdit16, QStringLiteral("celular"), Format::Phone);
    fields().bind(DBEdit17, QStringLiteral("tipoconselho"));
    fields().bind(DBEdit18, QStringLiteral("numeroconselho"));
    fields().bind(DBEdit19, QStringLiteral("email"));
    fields().bind(DBEdit20, QStringLiteral("admissao"), Format::Date);
    fields().bind(DBEdit21, QStringLiteral("docadmissao"));
    fields().bind(DBEdit22, QStringLiteral("demissao"), Format::Date);
    fields().bind(DBEdit23, QStringLiteral("docdemissao"));
    fields().bind(DBMemo1, QStringLiteral("obs"));

    FieldBinder::apostropheToAcute(DBEdit2);
    // Forces Categoria CNH to upper case as it is typed. textEdited is not emitted by setText, so
    // the correction does not loop, and text that is already upper case is left alone.
    connect(DBEdit8, &QLineEdit::textEdited, DBEdit8, [this](const QString& text) {
        if (text != text.toUpper())
            DBEdit8->setText(text.toUpper());
    });
    connect(DBEdit4, &QLineEdit::editingFinished, this, &TFrmCadFuncionario::saiCPF);
    // A date left with a new value out of the likely range is warned about.
    connect(&fields(), &FieldBinder::left, this, [this](QWidget* campo) {
        // The CNH validity, admission and dismissal dates are always checked when their box is
        // left. The birth date is checked only while nascimentoVerificado_ is true.
        if (campo == DBEdit9 || campo == DBEdit20 || campo == DBEdit22 ||
            (campo == DBEdit3 && nascimentoVerificado_))
            verificaData(static_cast<QLineEdit*>(campo));
    });
    // Sex cannot be typed freely. The box is read-only, and eventFilter turns an M or F key into
    // the full word.
    EditSexo->setReadOnly(true);
    EditSexo->installEventFilter(this);
    // Moving on from the bank page's "Adicionar [F1]" confirms the employee.
    contas_->aoDeixarAdicionar = [this] {
        // Only while the window is shown and its row is being inserted or edited.
        if (isVisible() && (editor().isInsert() || editor().isEdit()))
            Button1Click();
    };
}

// Builds the first page as two forms side by side, person and address, each with a stretch of 1
// and 16 pixels between them.
QWidget* TFrmCadFuncionario::dadosPessoais() {
    auto* pagina = new QWidget;
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), pagina);
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), pagina);
    EditSexo = lineEdit(QStringLiteral("EditSexo"), pagina);
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"), pagina);
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"), pagina);
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"), pagina);
    DBEdit6 = lineEdit(QStringLiteral("DBEdit6"), pagina);
    ComboBox1 = new QComboBox(pagina);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The item order is the stored idestadocivil code: 0 is Solteiro(a) and 5 is Amasiado(a).
    // guardaCaixas stores the index itself.
    ComboBox1->addItems({QStringLiteral("Solteiro(a)"), QStringLiteral("Casado(a)"),
                         QStringLiteral("Divorciado(a)"), QStringLiteral("Separado(a)"),
                         QStringLiteral("Viúvo(a)"), QStringLiteral("Amasiado(a)")});
    DBEdit7 = lineEdit(QStringLiteral("DBEdit7"), pagina);
    DBEdit8 = lineEdit(QStringLiteral("DBEdit8"), pagina);
    DBEdit9 = lineEdit(QStringLiteral("DBEdit9"), pagina);
    EditNaturalidade = lineEdit(QStringLiteral("EditNaturalidade"), pagina);
    DBEdit10 = lineEdit(QStringLiteral("DBEdit10"), pagina);
    DBEdit11 = lineEdit(QStringLiteral("DBEdit11"), pagina);
    DBEdit12 = lineEdit(QStringLiteral("DBEdit12"), pagina);
    DBEdit13 = lineEdit(QStringLiteral("DBEdit13"), pagina);
    EditCidade = lineEdit(QStringLiteral("EditCidade"), pagina);
    DBEdit14 = lineEdit(QStringLiteral("DBEdit14"), pagina);
    // CEP mask 00.000-000, with spaces for blanks. The 0 positions accept digits but do not
    // require them.
    DBEdit14->setInputMask(QStringLiteral("00.000-000; "));
    DBEdit15 = lineEdit(QStringLiteral("DBEdit15"), pagina);
    DBEdit16 = lineEdit(QStringLiteral("DBEdit16"), pagina);
    DBEdit17 = lineEdit(QStringLiteral("DBEdit17"), pagina);
    DBEdit18 = lineEdit(QStringLiteral("DBEdit18"), pagina);
    DBEdit19 = lineEdit(QStringLiteral("DBEdit19"), pagina);

    QFormLayout* pessoa = formulario();
    pessoa->addRow(QStringLiteral("Código:"), DBEdit1);
    pessoa->addRow(QStringLiteral("Nome:"), DBEdit2);
    pessoa->addRow(QStringLiteral("Sexo:"), EditSexo);
    pessoa->addRow(QStringLiteral("Nascimento:"), DBEdit3);
    pessoa->addRow(QStringLiteral("CPF \\ Doc. estrangeiro:"), DBEdit4);
    pessoa->addRow(QStringLiteral("RG:"), DBEdit5);
    pessoa->addRow(QStringLiteral("PIS \\ PASEP:"), DBEdit6);
    pessoa->addRow(QStringLiteral("Estado civil:"), ComboBox1);
    pessoa->addRow(QStringLiteral("Nº CNH:"), DBEdit7);
    pessoa->addRow(QStringLiteral("Categoria CNH:"), DBEdit8);
    pessoa->addRow(QStringLiteral("Validade CNH:"), DBEdit9);
    pessoa->addRow(QStringLiteral("Naturalidade:"), EditNaturalidade);
    QFormLayout* endereco = formulario();
    endereco->addRow(QStringLiteral("Endereço:"), DBEdit10);
    endereco->addRow(QStringLiteral("Número:"), DBEdit11);
    endereco->addRow(QStringLiteral("Complemento:"), DBEdit12);
    endereco->addRow(QStringLiteral("Bairro:"), DBEdit13);
    endereco->addRow(QStringLiteral("Cidade:"), EditCidade);
    endereco->addRow(QStringLiteral("CEP:"), DBEdit14);
    endereco->addRow(QStringLiteral("Telefone:"), DBEdit15);
    endereco->addRow(QStringLiteral("Celular:"), DBEdit16);
    endereco->addRow(QStringLiteral("Tipo de conselho de classe:"), DBEdit17);
    endereco->addRow(QStringLiteral("Número conselho:"), DBEdit18);
    endereco->addRow(QStringLiteral("E-mail:"), DBEdit19);
    // Parenting this layout on the page makes it the page's layout, and the two forms hang from
    // it.
    auto* colunas = new QHBoxLayout(pagina);
    colunas->addLayout(pessoa, 1);
    colunas->addSpacing(16);
    colunas->addLayout(endereco, 1);
    DBEdit2->setMinimumWidth(280);
    DBEdit10->setMinimumWidth(280);
    return pagina;
}

// Builds the employment page: admission, department, role, salary level and dismissal. The
// parentless form is made the page's layout by setLayout.
QWidget* TFrmCadFuncionario::vinculos() {
    auto* pagina = new QWidget;
    DBEdit20 = lineEdit(QStringLiteral("DBEdit20"), pagina);
    DBEdit21 = lineEdit(QStringLiteral("DBEdit21"), pagina);
    EditDepartamento = lineEdit(QStringLiteral("EditDepartamento"), pagina);
    SpeedButton1 =
        lookupButton(QStringLiteral("SpeedButton1"), QStringLiteral("Localizar departamento"), pagina);
    EditCargo = lineEdit(QStringLiteral("EditCargo"), pagina);
    SpeedButton2 = lookupButton(QStringLiteral("SpeedButton2"), QStringLiteral("Localizar cargo"), pagina);
    EditNivelSalarial = lineEdit(QStringLiteral("EditNivelSalarial"), pagina);
    SpeedButton3 =
        lookupButton(QStringLiteral("SpeedButton3"), QStringLiteral("Localizar nível salarial"), pagina);
    DBEdit22 = lineEdit(QStringLiteral("DBEdit22"), pagina);
    DBEdit23 = lineEdit(QStringLiteral("DBEdit23"), pagina);

    QFormLayout* form = formulario();
    form->addRow(QStringLiteral("Data adminssão:"), DBEdit20);
    form->addRow(QStringLiteral("Documento de admissão:"), DBEdit21);
    form->addRow(QStringLiteral("Lotação (Departamento):"), comBotao(EditDepartamento, SpeedButton1));
    form->addRow(QStringLiteral("Cargo:"), comBotao(EditCargo, SpeedButton2));
    form->addRow(QStringLiteral("Nível salarial:"), comBotao(EditNivelSalarial, SpeedButton3));
    form->addRow(QStringLiteral("Data demissão:"), DBEdit22);
    form->addRow(QStringLiteral("Documento de demissão:"), DBEdit23);
    pagina->setLayout(form);
    return pagina;
}

// Sets up five lookups. The two city lookups have no search button. Department, role and salary
// level are limited to the current institution.
void TFrmCadFuncionario::lookups() {
    LookupEdit::Definition naturalidade;
    naturalidade.column = QStringLiteral("codnaturalidade");
    naturalidade.pickList = QStringLiteral("select codigo as id, Nome, UF from cidades order by nome, uf");
    naturalidade.widths = {0, 300, 30};
    naturalidade.read = QStringLiteral("select codigo, nome || ' / ' || uf from cidades where codigo = ?");
    addLookup(EditNaturalidade, nullptr, naturalidade);

    // The city lookup copies the read query and widths of naturalidade, then replaces the column,
    // the pick list's header and the search column.
    LookupEdit::Definition cidade = naturalidade;
    cidade.column = QStringLiteral("codcidade");
    cidade.pickList =
        QStringLiteral("select codigo as id, Nome as \"Cidade\", UF from cidades order by nome, uf");
    cidade.searchColumn = QStringLiteral("Cidade");
    addLookup(EditCidade, nullptr, cidade);

    // The current institution's rows.
    const auto instituicao = [] { return QVariantList{DM1::IDInstituicao}; };
    LookupEdit::Definition departamento;
    departamento.column = QStringLiteral("iddepartamento");
    // Only active departments are offered. Roles and salary levels are filtered by institution but
    // not by status.
    departamento.pickList =
        QStringLiteral("select id, descricao as \"Departamento\" from departamentos where "
                       "status = 1 and idinstituicao = ? order by descricao");
    // pickValues holds a function, so DM1::IDInstituicao is read each time it is called rather
    // than fixed when the window is built.
    departamento.pickValues = instituicao;
    departamento.read = QStringLiteral("select id, descricao from departamentos where id = ?");
    departamento_ = &addLookup(EditDepartamento, SpeedButton1, departamento);

    LookupEdit::Definition cargo;
    cargo.column = QStringLiteral("idtipocargo");
    cargo.pickList = QStringLiteral(
        "select id, descricao as \"Cargo\" from tipo_cargo where idinstituicao = ? order by descricao");
    cargo.pickValues = instituicao;
    cargo.read = QStringLiteral("select id, descricao from tipo_cargo where id = ?");
    cargo.typedText = false;
    cargo_ = &addLookup(EditCargo, SpeedButton2, cargo);

    LookupEdit::Definition nivel;
    nivel.column = QStringLiteral("idnivelsalarial");
    nivel.pickList = QStringLiteral("select id, descricao as \"Nível Salarial\" from niveis_salariais where "
                                    "idinstituicao = ? order by descricao");
    nivel.pickValues = instituicao;
    nivel.read = QStringLiteral("select id, descricao from niveis_salariais where id = ?");
    nivel.typedText = false;
    nivelSalarial_ = &addLookup(EditNivelSalarial, SpeedButton3, nivel);
}

// Returns max(codigo)+1 within the institution, counting deleted employees too, so a freed code is
// not handed out again. With no employees the max is null, toLongLong gives 0, and 1 is returned.
// Example: codes up to 57 give 58.
qint64 TFrmCadFuncionario::proximoCodigo(qint64 instituicao) {
    const qint64 proximo =
        Database::principal()
            .scalar(QStringLiteral("select max(codigo) + 1 from funcionarios where idinstituicao = ?"),
                    {instituicao})
            .toLongLong();
    return proximo > 0 ? proximo : 1;
}

void TFrmCadFuncionario::prepare() {
    const QString sexo = editor().value(QStringLiteral("sexo")).toString().toUpper();
    // M or F, in either case, becomes Masculino or Feminino. Any other value, null included,
    // leaves the box empty.
    EditSexo->setText(sexo == QStringLiteral("M")   ? QStringLiteral("Masculino")
                      : sexo == QStringLiteral("F") ? QStringLiteral("Feminino")
                                                    : QString());
    const QVariant estadoCivil = editor().value(QStringLiteral("idestadocivil"));
    // A null status shows nothing (-1) for stored rows too. No change handler writes the box, so
    // guardaCaixas reads it at save time.
    ComboBox1->setCurrentIndex(estadoCivil.isNull() ? -1 : estadoCivil.toInt());
    // A new row has no id yet, so both tabs get 0 until afterSave reopens them with the saved id.
    const qint64 id = editor().isInsert() ? 0 : editor().id();
    contas_->abre(id);
    imagens_->abre(id);
    PageControl1->setCurrentIndex(0);
    DBEdit1->setFocus();
    // Ahead of the window's Enter and Down handling: the last box of a page opens the next page.
    DBEdit19->installEventFilter(this);
    DBEdit23->installEventFilter(this);
}

// Only text that parses fully as dd/MM/yyyy is checked, taken at midnight and reported under the
// box's bound label. Empty or partial dates are passed by without a warning.
void TFrmCadFuncionario::verificaData(QLineEdit* campo) {
    const QDate data = QDate::fromString(campo->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (data.isValid())
        DM->AvisaDataImprovavel(QDateTime(data, QTime(0, 0)), fields().label(campo));
}

// Works like the supplier's saiCPF: a valid CPF is formatted, and any other text is questioned as
// a foreign document unless it equals the stored CPF. An empty box on a new row is also
// questioned.
void TFrmCadFuncionario::saiCPF() {
    const QString texto = DBEdit4->text().trimmed();
    DBEdit4->setText(texto);
    if (Funcoes::ValidaCPF(texto)) {
        DBEdit4->setText(Funcoes::FormataCPF(texto));
        return;
    }
    // A stored document that was not changed is not asked about again.
    if (!editor().isInsert() &&
        Database::principal()
                .scalar(QStringLiteral("select cpf from funcionarios where id = ?"), {editor().id()})
                .toString() == texto)
        return;
    if (UiService::instance().confirmacao(QStringLiteral("ATENÇÃO: o documento digitado não é um CPF válido! "
                                                         "Trata-se de um documento estrangeiro?"),
                                          UiService::Resposta::Nao) != UiService::Resposta::Sim)
        DBEdit4->setFocus();
}

// All the failures this window reports through falha are for boxes on the first page.
bool TFrmCadFuncionario::falha(const QString& message, QWidget* focus) {
    PageControl1->setCurrentIndex(0);
    return fail(message, focus);
}

// Copies the two unbound boxes into the editor. Sex is the first letter of the word, upper-cased,
// so Feminino gives F. An empty box gives null.
void TFrmCadFuncionario::guardaCaixas() {
    const QString sexo = EditSexo->text().left(1).toUpper();
    editor().setValue(QStringLiteral("sexo"), sexo.isEmpty() ? QVariant() : QVariant(sexo));
    // -1: none chosen, for a new row; a stored row the user left without one keeps what it holds.
    const int estadoCivil = ComboBox1->currentIndex();
    if (estadoCivil >= 0 || editor().isInsert())
        editor().setValue(QStringLiteral("idestadocivil"), estadoCivil);
}

bool TFrmCadFuncionario::validate() {
    // Taken before the checks, so that a restored employee gets them too.
    guardaCaixas();
    const RecordEditor& funcionario = editor();
    // The code is checked for null, and the name as trimmed text.
    if (funcionario.value(QStringLiteral("codigo")).isNull())
        return falha(QStringLiteral("Informe o código do funcionário!"), DBEdit1);
    const QString nome = funcionario.value(QStringLiteral("nome")).toString().trimmed();
    if (nome.isEmpty())
        return falha(QStringLiteral("Informe o nome do funcionário!"), DBEdit2);
    // A false from validaCondutor ends the checks, and no message is shown from here.
    if (!validaCondutor())
        return false;
    // Code and name must be unique among rows of this institution with status above 0.
    const QVariant instituicao = funcionario.value(QStringLiteral("idinstituicao"));
    // Code and name are unique among the institution's employees that are not deleted.
    const QVariant mesmoCodigo = findOther(
        QStringLiteral(
            "select coalesce(nome, '') from funcionarios where status > 0 and idinstituicao = ? and "
            "codigo = ?"),
        {instituicao, funcionario.value(QStringLiteral("codigo"))});
    // A code already in use offers a new one, with Yes as the default. Either way the save stops,
    // and the user confirms again with the new code in the box. Example: if the institution's
    // highest code is 57, answering Yes puts 58 in the box.
    if (mesmoCodigo.isValid()) {
        PageControl1->setCurrentIndex(0);
        if (UiService::instance().confirmacao(
                QStringLiteral("Este código já foi utilizado para o funcionário \"") +
                    mesmoCodigo.toString() + QStringLiteral("\"! Gerar novo código?"),
                UiService::Resposta::Sim) == UiService::Resposta::Sim)
            DBEdit1->setText(QString::number(proximoCodigo(instituicao.toLongLong())));
        DBEdit1->setFocus();
        return false;
    }
    // A name already in use among active employees of the institution refuses the save, with focus
    // on the name box.
    if (findOther(
            QStringLiteral("select id from funcionarios where status > 0 and idinstituicao = ? and nome = ?"),
            {instituicao, funcionario.value(QStringLiteral("nome"))})
            .isValid())
        return falha(QStringLiteral("Funcionário já cadastrado!"), DBEdit2);
    return checaCPF();
}

// Only a valid CPF is compared, so a foreign or empty document is never checked for duplicates.
// Ordering by status descending then id makes the first row read an active one if any exists.
bool TFrmCadFuncionario::checaCPF() {
    const QString cpf = editor().value(QStringLiteral("cpf")).toString();
    if (!Funcoes::ValidaCPF(cpf))
        return true;
    // Deleted employees count too; an active one is judged first.
    QString sql =
        QStringLiteral("select id, coalesce(nome, ''), status from funcionarios where idinstituicao = ? "
                       "and cpf = ?");
    QVariantList params{editor().value(QStringLiteral("idinstituicao")), cpf};
    if (!editor().isInsert()) {
        sql += QStringLiteral(" and id <> ?");
        params << editor().id();
    }
    // No other row of the institution has this CPF, so the save goes on.
    QSqlQuery outro = Database::principal().exec(sql + QStringLiteral(" order by status desc, id"), params);
    if (!outro.next())
        return true;
    const QString nome = outro.value(1).toString();
    // The restore is offered only to a row never stored: a stored row restoring another would leave two
    // active employees with one code and name, and its accounts on the other row.
    if (outro.value(2).toInt() == 0 && editor().isInsert()) {
        // The default answer is Yes. No lets the new employee be saved with the deleted employee's
        // CPF.
        const auto resposta = UiService::instance().confirmacao(
            QStringLiteral(
                "ATENÇÃO: existe um cadastro, \"excluido\" anteriormente, com este mesmo CPF para o "
                "funcionário \"") +
                nome +
                QStringLiteral("\"! É aconselhável fazer o restauro deste cadastro caso o funcionário seja o "
                               "mesmo!\r\n\r\nRestaurar o cadastro anterior?"),
            UiService::Resposta::Sim);
        if (resposta != UiService::Resposta::Sim)
            return true;
        restaura(outro.value(0).toLongLong());
        return false;
    }
    // Reached for an active match, and also for a deleted match when this row is already stored.
    // Unlike the supplier window, a stored employee cannot take a deleted employee's CPF.
    return falha(QStringLiteral("Este CPF ja foi cadastrado anteriormente para o funcionário \"") + nome +
                     QStringLiteral("\"!"),
                 DBEdit4);
}

// Copies the window's data into the deleted row, except the columns listed as kept. It then marks
// the row active in the current institution, posts it, logs the restore and commits, all within
// one transaction. If the row cannot be opened, nothing is written and restaurado_ stays false.
void TFrmCadFuncionario::restaura(qint64 id) {
    Database& db = Database::principal();
    RecordEditor antigo(db, QStringLiteral("funcionarios"));
    Transaction transacao(db);
    if (!antigo.openById(id))
        return;
    // The window's data goes to the deleted row; columns this window never edits keep theirs.
    static const QStringList mantidas{QStringLiteral("ID"), QStringLiteral("EMFOLHA"),
                                      QStringLiteral("DATACADASTRO")};
    // QStringList::contains compares with case sensitivity by default, so only column names
    // spelled exactly as listed are kept.
    for (const QString& coluna : editor().columns())
        if (!mantidas.contains(coluna))
            antigo.setValue(coluna, editor().value(coluna));
    antigo.setValue(QStringLiteral("status"), 1);
    antigo.setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
    antigo.post();
    Acesso::GravaAcesso(QStringLiteral("Restaurou o cadastro do funcionário \"") +
                        antigo.value(QStringLiteral("nome")).toString() + QLatin1Char('"'));
    transacao.commit();
    // Drops the insert the window had pending, because its data now lives in the restored row.
    editor().cancel();
    // The restored id is passed to notifySaved. The supplier window refreshes its list directly
    // instead.
    notifySaved(id);
    restaurado_ = true;
}

QString TFrmCadFuncionario::auditText() const {
    return QStringLiteral("Funcionários - ") + editor().value(QStringLiteral("nome")).toString();
}

void TFrmCadFuncionario::afterSave() {
    // A new employee's accounts and pictures are its own from now on.
    contas_->abre(editor().id());
    imagens_->abre(editor().id());
}

// Clearing restaurado_ first means only a restore made during this save makes the window reject.
// When fecha is false, the saved row goes back into edit state so the user can carry on.
bool TFrmCadFuncionario::Gravar(bool fecha) {
    restaurado_ = false;
    if (!save()) {
        if (restaurado_)
            reject();
        return false;
    }
    if (fecha)
        accept();
    else
        editor().edit();
    return true;
}

void TFrmCadFuncionario::Button1Click() {
    if (Gravar(true))
        DM1::Cancelou = false;
}

// Only key presses are handled here. Every other event goes straight to EditWindow.
bool TFrmCadFuncionario::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return EditWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // M or F typed either way: upper case comes with Shift (or Caps Lock).
    if (watched == EditSexo && (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
        const QString letra = key->text().toUpper();
        // Other keys, Backspace included, reach EditWindow, and the read-only box does not let
        // them change its text.
        if (letra == QStringLiteral("M") || letra == QStringLiteral("F")) {
            EditSexo->setText(letra == QStringLiteral("M") ? QStringLiteral("Masculino")
                                                           : QStringLiteral("Feminino"));
            return true;
        }
    }
    const bool avanca =
        key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down);
    // From E-mail, the last box of the first page, the focus moves to the account grid.
    if (avanca && watched == DBEdit19) {
        PageControl1->setCurrentWidget(contas_);
        contas_->DBGrid1->setFocus();
        return true;
    }
    // From the dismissal document, the last box of the employment page, the focus moves to the
    // notes.
    if (avanca && watched == DBEdit23) {
        PageControl1->setCurrentWidget(DBMemo1);
        DBMemo1->setFocus();
        return true;
    }
    return EditWindow::eventFilter(watched, event);
}
