/*
 * Edits one supplier-type row whose table, titles, labels, messages and document rules all come
 * from a PerfilFornecedor profile. The constructor builds four tabs, binds each box to its column
 * and hooks the bank-account tab back to Gravar, the editor's id and the company-name box. For
 * each row opened, prepare sets the marital status, reloads the accounts and returns to the first
 * page. validate checks the name and the document, and checaDocumento looks for other rows with
 * the same document; there, accepting a restore makes restaura rewrite the deleted row and set
 * restaurado_. When save then fails, Gravar reads that flag and rejects the window. saiDocumento
 * and saiCPF format or question a document as its box is left.
 */
#include "registries/FrmCadFornecedor.h"

#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "registries/ContasBancarias.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tab indices in the order the constructor adds the pages: Dados gerais first, Responsável second.
// falha and the Enter jump from the site box rely on this order.
const int paginaGeral = 0;
const int paginaResponsavel = 1;

// The form becomes the page's own layout, and every growable field stretches to the row width.
QFormLayout* formulario(QWidget* pagina) {
    auto* form = new QFormLayout(pagina);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// A city lookup shared by the supplier's city and the responsible person's city; only the bound
// column differs. The hidden id column of the pick list has width 0, and a chosen code is shown by
// the read query as "name / UF".
LookupEdit::Definition definicaoCidade(const QString& coluna) {
    LookupEdit::Definition definicao;
    definicao.column = coluna;
    definicao.pickList =
        QStringLiteral("select codigo as id, Nome as \"Cidade\", UF from cidades order by nome, uf");
    definicao.searchColumn = QStringLiteral("Cidade");
    definicao.widths = {0, 400, 40};
    definicao.read = QStringLiteral("select codigo, nome || ' / ' || uf from cidades where codigo = ?");
    return definicao;
}

} // namespace

// Without a profile, the window is the suppliers' registry.
TFrmCadFornecedor::TFrmCadFornecedor(QWidget* parent)
    : TFrmCadFornecedor(PerfilFornecedor::fornecedores(), parent) {
}

// PageControl1 is declared before perfil_, so it is built first. perfil_ is copied from the
// argument before the body runs, because dadosGerais, responsavel and lookups all read it.
TFrmCadFornecedor::TFrmCadFornecedor(const PerfilFornecedor& perfil, QWidget* parent)
    : EditWindow(perfil.janela, perfil.tituloJanela, perfil.tabela, parent),
      PageControl1(new QTabWidget(body())), perfil_(perfil) {
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBMemo1 = new QPlainTextEdit;
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The account tab gets the profile's account setup. It is created before the pages so that the
    // callbacks below can be set on it.
    TabContas = new ContasBancarias(perfil.contas);
    TabContas->setObjectName(QStringLiteral("TabContas"));
    // An account needs its owner in the database: adding one saves the owner first.
    TabContas->salvaDono = [this] { return Gravar(false); };
    // The id is read on each call, so after the first save the tab gets the new row's id instead
    // of that of an unsaved row.
    TabContas->idDono = [this] { return editor().id(); };
    // The owner's name is the company name as currently typed, even if it is not yet saved.
    TabContas->nomeDono = [this] { return DBEdit3->text().trimmed(); };
    // Moving on from the bank page's "Adicionar [F1]" confirms the row; F1 to F3 run the page's
    // commands from any page.
    TabContas->aoDeixarAdicionar = [this] {
        // Only while the window is shown and its row is being inserted or edited; otherwise
        // leaving that button does nothing.
        if (isVisible() && (editor().isInsert() || editor().isEdit()))
            Button1Click();
    };
    TabContas->teclasNaJanela(*this);
    // Audit entries are filed under the profile's name, and auditText appends the company name.
    setAuditTable(perfil.tabelaAuditoria);
    // The order of these addTab calls fixes paginaGeral as 0 and paginaResponsavel as 1.
    PageControl1->addTab(dadosGerais(), QStringLiteral("Dados gerais"));
    PageControl1->addTab(responsavel(), QStringLiteral("Responsável"));
    PageControl1->addTab(DBMemo1, QStringLiteral("Observações"));
    PageControl1->addTab(TabContas, QStringLiteral("Dados bancários"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    // Runs after the pages are built, because the lookups attach to EditTipo, SpeedButton1 and the
    // two city boxes that the pages create.
    lookups();

    using Format = FieldBinder::Format;
    // Boxes with a format get it here: date, integer, document digits or phone. The others, and
    // the memo, are bound as plain text.
    fields().bind(DBEdit1, QStringLiteral("datacadastro"), Format::Date);
    fields().bind(DBEdit2, QStringLiteral("codigo"), Format::Integer);
    fields().bind(DBEdit3, QStringLiteral("razao"));
    fields().bind(DBEdit4, QStringLiteral("nome"));
    fields().bind(DBEdit5, QStringLiteral("cnpj"), Format::Digits);
    fields().bind(DBEdit6, QStringLiteral("ie"));
    fields().bind(DBEdit7, QStringLiteral("telefone"), Format::Phone);
    fields().bind(DBEdit8, QStringLiteral("telcontato"), Format::Phone);
    fields().bind(DBEdit9, QStringLiteral("endereco"));
    fields().bind(DBEdit10, QStringLiteral("numero"));
    fields().bind(DBEdit11, QStringLiteral("complemento"));
    fields().bind(DBEdit12, QStringLiteral("bairro"));
    fields().bind(DBEdit13, QStringLiteral("cep"));
    fields().bind(DBEdit14, QStringLiteral("email"));
    fields().bind(DBEdit15, QStringLiteral("site"));
    fields().bind(DBEdit16, QStringLiteral("nomeresponsavel"));
    fields().bind(DBEdit17, QStringLiteral("nacionalidade"));
    fields().bind(DBEdit18, QStringLiteral("profissao"));
    fields().bind(DBEdit19, QStringLiteral("cpf"), Format::Digits);
    fields().bind(DBEdit20, QStringLiteral("rg"));
    fields().bind(DBEdit21, QStringLiteral("pis"));
    fields().bind(DBEdit22, QStringLiteral("enderecoresponsavel"));
    fields().bind(DBEdit23, QStringLiteral("numeroresponsavel"));
    fields().bind(DBEdit24, QStringLiteral("complementoresponsavel"));
    fields().bind(DBEdit25, QStringLiteral("bairroresponsavel"));
    fields().bind(DBEdit26, QStringLiteral("atividade"));
    fields().bind(DBMemo1, QStringLiteral("obs"));

    FieldBinder::apostropheToAcute(DBEdit3);
    FieldBinder::apostropheToAcute(DBEdit4);
    // editingFinished fires on Return or Enter or when focus leaves, so a bad document is
    // questioned before the user moves on.
    connect(DBEdit5, &QLineEdit::editingFinished, this, &TFrmCadFornecedor::saiDocumento);
    connect(DBEdit19, &QLineEdit::editingFinished, this, &TFrmCadFornecedor::saiCPF);
    // The marital status goes to the row as soon as it is chosen.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int indice) {
        // Index -1 (nothing chosen) is never written, nor is any change made while the editor is
        // Inactive. The item index itself is the stored value, so the item order in responsavel is
        // the code: 0 is Solteiro(a) and 5 is Amasiado(a).
        if (indice >= 0 && editor().state() != RecordEditor::State::Inactive)
            editor().setValue(QStringLiteral("idestadocivil"), indice);
    });
    // Both filters are handled in eventFilter. DBEdit15's filter is installed in prepare instead.
    ComboBox1->installEventFilter(this);
    TabContas->DBGrid1->installEventFilter(this);
}

// Builds the first page, creating the boxes in tab order. The profile supplies the labels for
// type, company name, document and IE, and what the two type buttons are given.
QWidget* TFrmCadFornecedor::dadosGerais() {
    auto* pagina = new QWidget;
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), pagina);
    DBEdit2 = lineEdit(QStringLiteral("DBEdit2"), pagina);
    EditTipo = lineEdit(QStringLiteral("EditTipo"), pagina);
    SpeedButton1 = lookupButton(QStringLiteral("SpeedButton1"), perfil_.localizarTipo, pagina);
    SpeedButton2 = lookupButton(QStringLiteral("SpeedButton2"), perfil_.cadastrarTipo, pagina);
    SpeedButton2->setText(QStringLiteral("+"));
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"), pagina);
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"), pagina);
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"), pagina);
    DBEdit6 = lineEdit(QStringLiteral("DBEdit6"), pagina);
    DBEdit7 = lineEdit(QStringLiteral("DBEdit7"), pagina);
    DBEdit8 = lineEdit(QStringLiteral("DBEdit8"), pagina);
    DBEdit9 = lineEdit(QStringLiteral("DBEdit9"), pagina);
    DBEdit10 = lineEdit(QStringLiteral("DBEdit10"), pagina);
    DBEdit11 = lineEdit(QStringLiteral("DBEdit11"), pagina);
    DBEdit12 = lineEdit(QStringLiteral("DBEdit12"), pagina);
    EditCidade = lineEdit(QStringLiteral("EditCidade"), pagina);
    DBEdit13 = lineEdit(QStringLiteral("DBEdit13"), pagina);
    // CEP mask 00.000-000, with spaces as the blank character. The 0 positions accept digits but
    // do not require them, so a partly filled CEP is allowed.
    DBEdit13->setInputMask(QStringLiteral("00.000-000; "));
    DBEdit14 = lineEdit(QStringLiteral("DBEdit14"), pagina);
    DBEdit15 = lineEdit(QStringLiteral("DBEdit15"), pagina);

    // The type box takes all the spare width, and the two buttons keep their own size.
    auto* linhaTipo = new QHBoxLayout;
    linhaTipo->addWidget(EditTipo, 1);
    linhaTipo->addWidget(SpeedButton1);
    linhaTipo->addWidget(SpeedButton2);
    QFormLayout* form = formulario(pagina);
    form->addRow(QStringLiteral("Data do cadastro:"), DBEdit1);
    form->addRow(QStringLiteral("Código:"), DBEdit2);
    form->addRow(perfil_.rotuloTipo, linhaTipo);
    form->addRow(perfil_.rotuloRazao, DBEdit3);
    form->addRow(QStringLiteral("Nome fantasia:"), DBEdit4);
    form->addRow(perfil_.rotuloDocumento, DBEdit5);
    form->addRow(perfil_.rotuloIE, DBEdit6);
    form->addRow(QStringLiteral("Telefone:"), DBEdit7);
    form->addRow(QStringLiteral("Tel. contato:"), DBEdit8);
    form->addRow(QStringLiteral("Endereço:"), DBEdit9);
    form->addRow(QStringLiteral("Número:"), DBEdit10);
    form->addRow(QStringLiteral("Complemento:"), DBEdit11);
    form->addRow(QStringLiteral("Bairro:"), DBEdit12);
    form->addRow(QStringLiteral("Cidade:"), EditCidade);
    form->addRow(QStringLiteral("CEP:"), DBEdit13);
    form->addRow(QStringLiteral("E-mail:"), DBEdit14);
    form->addRow(QStringLiteral("Site:"), DBEdit15);
    DBEdit3->setMinimumWidth(420);
    return pagina;
}

// Builds the second page, for the responsible person. The labels for the CPF and PIS rows come
// from the profile.
QWidget* TFrmCadFornecedor::responsavel() {
    auto* pagina = new QWidget;
    DBEdit16 = lineEdit(QStringLiteral("DBEdit16"), pagina);
    DBEdit17 = lineEdit(QStringLiteral("DBEdit17"), pagina);
    ComboBox1 = new QComboBox(pagina);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The item order is the stored idestadocivil code, so items must keep their positions and new
    // ones may only be appended.
    ComboBox1->addItems({QStringLiteral("Solteiro(a)"), QStringLiteral("Casado(a)"),
                         QStringLiteral("Divorciado(a)"), QStringLiteral("Separado(a)"),
                         QStringLiteral("Viúvo(a)"), QStringLiteral("Amasiado(a)")});
    DBEdit18 = lineEdit(QStringLiteral("DBEdit18"), pagina);
    DBEdit19 = lineEdit(QStringLiteral("DBEdit19"), pagina);
    DBEdit20 = lineEdit(QStringLiteral("DBEdit20"), pagina);
    DBEdit21 = lineEdit(QStringLiteral("DBEdit21"), pagina);
    DBEdit22 = lineEdit(QStringLiteral("DBEdit22"), pagina);
    DBEdit23 = lineEdit(QStringLiteral("DBEdit23"), pagina);
    DBEdit24 = lineEdit(QStringLiteral("DBEdit24"), pagina);
    DBEdit25 = lineEdit(QStringLiteral("DBEdit25"), pagina);
    EditCidadeResponsavel = lineEdit(QStringLiteral("EditCidadeResponsavel"), pagina);
    DBEdit26 = lineEdit(QStringLiteral("DBEdit26"), pagina);

    QFormLayout* form = formulario(pagina);
    form->addRow(QStringLiteral("Nome:"), DBEdit16);
    form->addRow(QStringLiteral("Nacionalidade:"), DBEdit17);
    form->addRow(QStringLiteral("Estado civil:"), ComboBox1);
    form->addRow(QStringLiteral("Profissão:"), DBEdit18);
    form->addRow(perfil_.rotuloCPFResponsavel, DBEdit19);
    form->addRow(QStringLiteral("RG:"), DBEdit20);
    form->addRow(perfil_.rotuloPISResponsavel, DBEdit21);
    form->addRow(QStringLiteral("Endereço:"), DBEdit22);
    form->addRow(QStringLiteral("Número:"), DBEdit23);
    form->addRow(QStringLiteral("Complemento:"), DBEdit24);
    form->addRow(QStringLiteral("Bairro:"), DBEdit25);
    form->addRow(QStringLiteral("Cidade:"), EditCidadeResponsavel);
    form->addRow(QStringLiteral("Atividade:"), DBEdit26);
    return pagina;
}

// Sets up the type lookup, with a search button and a quick-add button, and the two city lookups,
// which have no search button.
void TFrmCadFornecedor::lookups() {
    LookupEdit::Definition tipo;
    // Only the bound column comes from the profile. The pick list and the read query always use
    // tipo_fornecedor.
    tipo.column = perfil_.colunaTipo;
    tipo.pickList =
        QStringLiteral("select id, descricao as \"Descrição\" from tipo_fornecedor order by descricao");
    tipo.searchColumn = QStringLiteral("Descrição");
    tipo.emptyMessage = perfil_.tipoVazio;
    tipo.read = QStringLiteral("select id, descricao from tipo_fornecedor where id = ?");
    tipo.backspace = true;
    tipo.digits = true;
    // The reference that addLookup returns is kept as a pointer, so that tipo() and QuickAdd can
    // reach it.
    tipo_ = &addLookup(EditTipo, SpeedButton1, tipo);
    // The type added on the spot is the one its own insert created, whatever other terminals add.
    TFrmCoringa::QuickAdd(*tipo_, SpeedButton2, perfil_.usoTipo);
    // Clicking the add button puts the focus back on the type box.
    connect(SpeedButton2, &QToolButton::clicked, EditTipo, [this] { EditTipo->setFocus(); });
    // nullptr: the city boxes are given no search button.
    cidade_ = &addLookup(EditCidade, nullptr, definicaoCidade(QStringLiteral("codcidade")));
    cidadeResponsavel_ =
        &addLookup(EditCidadeResponsavel, nullptr, definicaoCidade(QStringLiteral("codcidaderesponsavel")));
}

// Clears the restore flag left by any previous row, then shows this row's marital status and
// accounts.
void TFrmCadFornecedor::prepare() {
    restaurado_ = false;
    // A new supplier has no marital status until one is chosen; a stored one shows its own, the first
    // when it has none.
    const QVariant estadoCivil = editor().value(QStringLiteral("idestadocivil"));
    // Example: a stored row with idestadocivil 2 shows Divorciado(a), a stored row with null shows
    // Solteiro(a), and a new row shows nothing (-1).
    ComboBox1->setCurrentIndex(editor().isInsert() ? -1 : estadoCivil.isNull() ? 0 : estadoCivil.toInt());
    // A new row has no id yet, so 0 is passed. Gravar reopens the tab with the real id once the
    // row is saved.
    TabContas->abre(editor().isInsert() ? 0 : editor().id());
    // Always opens on the first page, whatever page the previous row was left on.
    PageControl1->setCurrentIndex(paginaGeral);
    DBEdit1->setFocus();
    // Ahead of the window's Enter and Down handling: the last box of the first page opens the next.
    DBEdit15->installEventFilter(this);
}

// True only for a stored row whose column in the database, read as text, equals the box text; a
// new row always gives false. A stored null reads as an empty string, so an empty box on such a
// row also counts as equal.
bool TFrmCadFornecedor::documentoGravadoIgual(const QString& coluna, const QString& texto) const {
    if (editor().isInsert())
        return false;
    return Database::principal()
               .scalar(QStringLiteral("select ") + coluna + QStringLiteral(" from ") + perfil_.tabela +
                           QStringLiteral(" where id = ?"),
                       {editor().id()})
               .toString() == texto;
}

// On leaving the document box, the trimmed text is formatted as a CNPJ if it is valid as one,
// otherwise as a CPF. CNPJ is tried first. Any other text may be questioned as a foreign document.
void TFrmCadFornecedor::saiDocumento() {
    const QString texto = DBEdit5->text().trimmed();
    // The trimmed text is written back first, so the box holds no outer spaces whatever the checks
    // below decide.
    DBEdit5->setText(texto);
    if (Funcoes::ValidaCNPJ(texto)) {
        DBEdit5->setText(Funcoes::FormataCNPJ(texto));
        return;
    }
    if (Funcoes::ValidaCPF(texto)) {
        DBEdit5->setText(Funcoes::FormataCPF(texto));
        return;
    }
    // A supplier's empty box is refused by the save, asked nothing here; a customer's is asked too. A
    // stored document that was not changed is not asked about.
    if ((texto.isEmpty() && !perfil_.perguntaDocumentoVazio) ||
        documentoGravadoIgual(QStringLiteral("cnpj"), texto))
        return;
    // The default answer is No. Any answer but Yes sends the focus back to the box for correction,
    // while Yes leaves the text as it is. An empty box on a stored row whose stored cnpj is empty
    // or null is never asked about, because documentoGravadoIgual matches it.
    if (UiService::instance().confirmacao(perfil_.perguntaEstrangeiro, UiService::Resposta::Nao) !=
        UiService::Resposta::Sim)
        DBEdit5->setFocus();
}

// Works like saiDocumento for the responsible person's CPF, but makes no CNPJ attempt. An empty
// box is not exempt, so it is questioned unless it matches the stored value.
void TFrmCadFornecedor::saiCPF() {
    const QString texto = DBEdit19->text().trimmed();
    DBEdit19->setText(texto);
    if (Funcoes::ValidaCPF(texto)) {
        DBEdit19->setText(Funcoes::FormataCPF(texto));
        return;
    }
    if (documentoGravadoIgual(QStringLiteral("cpf"), texto))
        return;
    if (UiService::instance().confirmacao(QStringLiteral("ATENÇÃO: o documento digitado não é um CPF válido! "
                                                         "Trata-se de um documento estrangeiro?"),
                                          UiService::Resposta::Nao) != UiService::Resposta::Sim)
        DBEdit19->setFocus();
}

// Shows the page that holds the failing box before handing message and box to fail, so the box to
// be focused is visible. Returns fail's result.
bool TFrmCadFornecedor::falha(int pagina, const QString& message, QWidget* focus) {
    PageControl1->setCurrentIndex(pagina);
    return fail(message, focus);
}

// The checks run in order: a company name is present, a document is present where the profile
// requires one, the company name is unique among active rows, and finally the document is compared
// against the other rows.
bool TFrmCadFornecedor::validate() {
    const QString razao = trimmed(QStringLiteral("razao"));
    if (razao.isEmpty())
        return falha(paginaGeral, perfil_.semRazao, DBEdit3);
    const QString cnpj = trimmed(QStringLiteral("cnpj"));
    // A document that is neither a CNPJ nor a CPF passes as a foreign one; only an empty one is refused,
    // where a document is required.
    if (cnpj.isEmpty() && perfil_.documentoObrigatorio)
        return falha(paginaGeral,
                     QStringLiteral("Informe um ") + perfil_.documento + QStringLiteral(" para o ") +
                         perfil_.entidade + QLatin1Char('!'),
                     DBEdit5);
    // The company name is unique among the active rows: a deleted one's may be used again.
    if (findOther(QStringLiteral("select id from ") + perfil_.tabela +
                      QStringLiteral(" where status = 1 and razao = ?"),
                  {razao})
            .isValid())
        return falha(paginaGeral,
                     QStringLiteral("Este ") + perfil_.entidade +
                         QStringLiteral(" ja foi cadastrado anteriormente"),
                     DBEdit4);
    // No document, no duplicate: rows without one never meet, and no deleted row is offered for
    // restore on the strength of an empty box.
    if (cnpj.isEmpty())
        return true;
    // Reached only with a non-empty document.
    return checaDocumento();
}

// Looks for another row with the same cnpj, whatever its status. Ordering by status descending
// then id makes the first row read an active one if any exists, else the deleted one with the
// lowest id. An active match refuses the save, and a deleted match offers a restore.
bool TFrmCadFornecedor::checaDocumento() {
    // Deleted rows count too; an active one is judged first.
    QString sql = QStringLiteral("select id, coalesce(razao, ''), status from ") + perfil_.tabela +
                  QStringLiteral(" where cnpj = ?");
    QVariantList params{editor().value(QStringLiteral("cnpj"))};
    // A stored row must not find itself.
    if (!editor().isInsert()) {
        sql += QStringLiteral(" and id <> ?");
        params << editor().id();
    }
    QSqlQuery outro = Database::principal().exec(sql + QStringLiteral(" order by status desc, id"), params);
    // No other row has this document, so the save goes on.
    if (!outro.next())
        return true;
    const QString razao = outro.value(1).toString();
    // This is the shared tail of both messages, for example ` para o <entidade> "<razao>`. Each
    // message adds the closing quote itself.
    const QString para = QStringLiteral(" para o ") + perfil_.entidade + QStringLiteral(" \"") + razao;
    // Any non-zero status counts as an active row and blocks the save.
    if (outro.value(2).toInt() != 0)
        return falha(paginaGeral,
                     QStringLiteral("Este ") + perfil_.documento +
                         QStringLiteral(" ja foi cadastrado anteriormente") + para + QStringLiteral("\"!"),
                     DBEdit5);
    // The restore is offered only to a row never stored: a stored row restoring another would leave two
    // active rows with one document, and its accounts on the other row. A stored row may take a deleted
    // row's document, as a new one may when the restore is declined.
    if (!editor().isInsert())
        return true;
    // The default answer here is Yes. Declining saves the new row with the same document as the
    // deleted one.
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral("ATENÇÃO: existe um cadastro, \"excluido\" anteriormente, com este mesmo ") +
            perfil_.documento + para +
            QStringLiteral("\"! É aconselhável fazer o restauro deste cadastro caso o ") + perfil_.entidade +
            QStringLiteral(" seja o mesmo!\r\n\r\nRestaurar o cadastro anterior?"),
        UiService::Resposta::Sim);
    if (resposta != UiService::Resposta::Sim)
        return true;
    // The window's data now lives in the restored row. Returning false stops this save, so no
    // second row is inserted.
    restaura(outro.value(0).toLongLong());
    return false;
}

// Inside one transaction, copies every column except the id from the window's editor into the
// deleted row, marks it active, posts it and logs the restore. If the row cannot be opened,
// nothing is written and restaurado_ stays false, so Gravar simply reports a failed save.
void TFrmCadFornecedor::restaura(qint64 id) {
    Database& db = Database::principal();
    RecordEditor antigo(db, perfil_.tabela);
    {
        // The transaction's scope ends at the closing brace, before the editor is cancelled and
        // the list is refreshed.
        Transaction transacao(db);
        if (!antigo.openById(id))
            return;
        // The window's data goes to the deleted row, which keeps its id and its bank accounts.
        for (const QString& coluna : editor().columns())
            if (coluna.compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0)
                antigo.setValue(coluna, editor().value(coluna));
        // Set after the copy, so 1 overrides whatever status value came from the window's editor.
        antigo.setValue(QStringLiteral("status"), 1);
        antigo.post();
        Acesso::GravaAcesso(QStringLiteral("Restaurou o cadastro do ") + perfil_.entidade +
                            QStringLiteral(" \"") + antigo.value(QStringLiteral("razao")).toString() +
                            QLatin1Char('"'));
        transacao.commit();
    }
    // Drops the insert the window had pending, because its data is now in the restored row.
    editor().cancel();
    // The list window is looked up by the profile's name. It is refreshed at the restored id only
    // if it is showing.
    auto& lista = WindowRegistry::instance().get<ListWindow>(perfil_.lista);
    if (lista.isVisible())
        lista.refresh(id);
    // Gravar reads this flag after save has returned false.
    restaurado_ = true;
}

// Example: audit table "T" and razao "R" give "T - R".
QString TFrmCadFornecedor::auditText() const {
    return perfil_.tabelaAuditoria + QStringLiteral(" - ") +
           editor().value(QStringLiteral("razao")).toString();
}

// Called from Confirma with fecha true, and by the account tab with fecha false when an account
// needs its owner saved first. Clearing restaurado_ first means only a restore made during this
// save makes the window reject.
bool TFrmCadFornecedor::Gravar(bool fecha) {
    restaurado_ = false;
    if (!save()) {
        if (restaurado_)
            reject();
        return false;
    }
    // A new supplier's accounts are its own from now on.
    TabContas->abre(editor().id());
    if (fecha)
        accept();
    else
        editor().edit();
    return true;
}

void TFrmCadFornecedor::Button1Click() {
    if (Gravar(true))
        DM1::Cancelou = false;
}

bool TFrmCadFornecedor::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the marital-status box with nothing chosen selects the first item. The change
    // handler then writes 0 to the row if the editor is active.
    if (watched == ComboBox1 && event->type() == QEvent::FocusOut && ComboBox1->currentIndex() < 0)
        ComboBox1->setCurrentIndex(0);
    // The account grid takes no key pressed with Ctrl.
    if (watched == TabContas->DBGrid1 && event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))
        return true;
    // Only a bare Return, Enter or Down in the site box jumps to the Responsável page. With any
    // modifier held, the key goes on to EditWindow.
    if (watched == DBEdit15 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down)) {
            PageControl1->setCurrentIndex(paginaResponsavel);
            DBEdit16->setFocus();
            // The key is consumed so that EditWindow does not move the focus as well.
            return true;
        }
    }
    return EditWindow::eventFilter(watched, event);
}
