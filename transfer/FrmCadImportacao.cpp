/*
 * Edits one import definition: a description, a source connection and five SQL statements (source,
 * check, update, delete, insert), with a kind for each of the last three. prepare loads the stored
 * row into the controls. descritor packs the connection fields into one dadosconexao text, and
 * setFixedColumns writes the controls back on each save after validate passes. The page buttons
 * test the connection and the source query, show the source data, validate or copy statements,
 * build scripts and generate an insert skeleton. Several of these save first through Gravar.
 * afterSave keeps the row in edit state so the window stays on it, and done offers to save edited
 * statement boxes when closing without accepting.
 */
#include "transfer/FrmCadImportacao.h"

#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/RecordEditor.h"
#include "core/ui/ComboSoLista.h"
#include "core/ui/EditorSql.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "transfer/BaseTemporaria.h"
#include "transfer/DadosConexao.h"
#include "transfer/FuncImportacao.h"
#include "transfer/MensagemImportacao.h"
#include "transfer/OrigemImportacao.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A blank line between a message and the detail appended to it.
const QString quebra = QStringLiteral("\r\n\r\n");
const QString semOrigem = QStringLiteral("Houve um erro ao conectar com a base de origem!");
const QString semConsulta = QStringLiteral("A fonte de dados ainda não foi definida!");
const QString semArquivo = QStringLiteral("O arquivo de fonte de dados não foi encontrado!");

// Tab indices in the order the pages are added in the constructor (Origem 0 to Insersao 4); falha
// and the tab switches rely on that order.
enum Pagina { Origem, Conferencia, Alteracao, Exclusao, Insersao };

// The statement columns in the order of the boxes AdvMemo1 to AdvMemo5.
const QStringList colunasSql{QStringLiteral("sqlorigem"), QStringLiteral("sqlconferencia"),
                             QStringLiteral("sqlalteracao"), QStringLiteral("sqlexclusao"),
                             QStringLiteral("sqlinsersao")};
// The kind columns of the update, delete and insert statements.
const QStringList colunasTipo{QStringLiteral("idtipoalteracao"), QStringLiteral("idtipoexclusao"),
                              QStringLiteral("idtipoinsersao")};

// Index 0 is the single statement and index 1 the per-record one; this index is stored as the
// kind, so stored values above 1 do not map to an entry.
QComboBox* tiposComando(const QString& nome, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(nome);
    combo->addItems({QStringLiteral("Única, independente da consulta de origem"),
                     QStringLiteral("Individual, uma para cada registro da consulta de origem")});
    return combo;
}

EditorSql* caixa(const QString& nome, QWidget* parent) {
    auto* memo = new EditorSql(parent);
    memo->setObjectName(nome);
    memo->setMinimumSize(640, 220);
    return memo;
}

QPushButton* botao(const QString& nome, const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    // Keeps these buttons from becoming the dialog's default button, so Enter in a field does not
    // press them.
    b->setAutoDefault(false);
    return b;
}

QLabel* dica(const QString& nome, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(nome);
    label->setWordWrap(true);
    return label;
}

// Numeric fields get bare placeholders in the insert skeleton; every other type is quoted.
bool numerico(CampoTabela::Tipo tipo) {
    using Tipo = CampoTabela::Tipo;
    return tipo == Tipo::Inteiro16 || tipo == Tipo::Inteiro32 || tipo == Tipo::Inteiro64 ||
           tipo == Tipo::Real || tipo == Tipo::Decimal;
}

// The insert statement's skeleton for the source's fields (the target table is the user's to write).
QString consultaInsercao(const QList<CampoTabela>& campos) {
    // Example with fields id (Inteiro32) and nome (text): the lines are INSERT INTO, (, ID with a
    // comma, NOME, ), VALUES, (, <ID> with a comma, '<NOME>', ). The last field of each list gets
    // no comma.
    QStringList linhas{QStringLiteral("INSERT INTO "), QStringLiteral("(")};
    QStringList valores;
    for (int i = 0; i < campos.size(); ++i) {
        const QString nome = campos.at(i).nome.toUpper();
        const QString fim = i + 1 < campos.size() ? QStringLiteral(", ") : QString();
        linhas << QStringLiteral("  ") + nome + fim;
        valores << (numerico(campos.at(i).tipo) ? QStringLiteral("  <") + nome + QStringLiteral(">")
                                                : QStringLiteral("  '<") + nome + QStringLiteral(">'")) +
                       fim;
    }
    linhas << QStringLiteral(")") << QStringLiteral("VALUES") << QStringLiteral("(") << valores
           << QStringLiteral(")");
    // With no fields the result still has the INSERT INTO, VALUES and bracket lines, only empty
    // between them.
    return linhas.join(QLatin1Char('\n'));
}

// A source query that failed, in the system's words first.
QString erroConsulta(const AppError& erro) {
    return QStringLiteral("Erro ao executar a consulta!") + quebra +
           MensagemImportacao::ParaUsuario(erro.message());
}

} // namespace

TFrmCadImportacao::TFrmCadImportacao(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadImportacao"), QStringLiteral("Importação de dados"),
                 QStringLiteral("importacoes"), parent),
      DBEdit1(lineEdit(QStringLiteral("DBEdit1"))), PageControl1(new QTabWidget(body())) {
    // The window's own Button1 and Button2 test the source.
    Button1->setObjectName(QStringLiteral("Button5"));
    // Renaming the base window's buttons frees the names Button1 and Button2 for the two test
    // buttons created below.
    Button2->setObjectName(QStringLiteral("Button6"));
    fields().bind(DBEdit1, QStringLiteral("descricao"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Origem
    auto* origem = new QWidget(PageControl1);
    ComboBox1 = new QComboBox(origem);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The selected index is the stored source type, and other methods compare it with
    // DadosConexao's constants. TiposOrigem's order must stay in step with them.
    ComboBox1->addItems(TiposOrigem());
    Edit1 = lineEdit(QStringLiteral("Edit1"), origem);
    Edit2 = lineEdit(QStringLiteral("Edit2"), origem);
    Edit3 = lineEdit(QStringLiteral("Edit3"), origem);
    // Masked: the source's password is a secret, and a secret is never shown on screen. It is still
    // typed, kept and tried as it is; only the screen hides it.
    Edit3->setEchoMode(QLineEdit::Password);
    Edit4 = lineEdit(QStringLiteral("Edit4"), origem);
    Edit5 = lineEdit(QStringLiteral("Edit5"), origem);
    // Lets eventFilter catch F12 in this field and open the file or folder browser.
    Edit5->installEventFilter(this);
    AdvMemo1 = caixa(QStringLiteral("AdvMemo1"), origem);
    TestarConexao = botao(QStringLiteral("Button1"), QStringLiteral("Testar conexão"), origem);
    TestarConsulta = botao(QStringLiteral("Button2"), QStringLiteral("Testar consulta"), origem);
    auto* exibir = botao(QStringLiteral("Button3"), QStringLiteral("Exibir dados"), origem);
    auto* conexao = new QGroupBox(QStringLiteral(" Dados da conexão: "), origem);
    auto* linhas = new QFormLayout(conexao);
    linhas->addRow(QStringLiteral("Tipo:"), ComboBox1);
    linhas->addRow(QStringLiteral("Servidor:"), Edit1);
    linhas->addRow(QStringLiteral("Usuário:"), Edit2);
    linhas->addRow(QStringLiteral("Senha:"), Edit3);
    linhas->addRow(QStringLiteral("Porta:"), Edit4);
    linhas->addRow(QStringLiteral("Banco de dados (F12 - Localizar):"), Edit5);
    auto* botoesOrigem = new QHBoxLayout;
    botoesOrigem->addStretch();
    botoesOrigem->addWidget(TestarConexao);
    botoesOrigem->addWidget(TestarConsulta);
    botoesOrigem->addWidget(exibir);
    auto* paginaOrigem = new QVBoxLayout(origem);
    paginaOrigem->addWidget(conexao);
    paginaOrigem->addWidget(new QLabel(QStringLiteral("Consulta na origem:"), origem));
    paginaOrigem->addWidget(AdvMemo1, 1);
    paginaOrigem->addLayout(botoesOrigem);
    PageControl1->addTab(origem, QStringLiteral("Origem"));
    connect(TestarConexao, &QPushButton::clicked, this, &TFrmCadImportacao::TestarConexaoClick);
    connect(TestarConsulta, &QPushButton::clicked, this, &TFrmCadImportacao::TestarConsultaClick);
    connect(exibir, &QPushButton::clicked, this, &TFrmCadImportacao::Button3Click);

    // Conferência and the three statement pages: a kind combo and a hint but on the first, the box,
    // and the page's buttons.
    const auto pagina = [this](const QString& rotulo, const QString& titulo, EditorSql*& memo,
                               const QString& nomeMemo, QComboBox** combo, const QString& nomeCombo,
                               QLabel** label, const QString& nomeLabel,
                               QList<std::tuple<QString, QString, void (TFrmCadImportacao::*)()>> botoes) {
        // memo is set through a reference; combo and label are pointers to the member pointers, so
        // passing nullptr leaves them out, as the Conferência page does.
        auto* p = new QWidget(PageControl1);
        auto* layout = new QVBoxLayout(p);
        if (combo != nullptr) {
            *combo = tiposComando(nomeCombo, p);
            ComboSoLista::instala(*combo);
            auto* tipo = new QFormLayout;
            tipo->addRow(QStringLiteral("Tipo:"), *combo);
            layout->addLayout(tipo);
        }
        memo = caixa(nomeMemo, p);
        layout->addWidget(new QLabel(rotulo, p));
        layout->addWidget(memo, 1);
        if (label != nullptr) {
            *label = dica(nomeLabel, p);
            layout->addWidget(*label);
        }
        auto* linha = new QHBoxLayout;
        linha->addStretch();
        for (const auto& [nome, texto, comando] : botoes) {
            QPushButton* b = botao(nome, texto, p);
            // Each button calls the member function given in its tuple.
            connect(b, &QPushButton::clicked, this, comando);
            linha->addWidget(b);
        }
        layout->addLayout(linha);
        PageControl1->addTab(p, titulo);
    };
    using T = TFrmCadImportacao;
    const QString validar = QStringLiteral("Validar");
    const QString script = QStringLiteral("Gerar Script");
    const QString clipboard = QStringLiteral("ClipBoard");
    pagina(QStringLiteral("Consulta executada na base de destino para conferência (executada a cada registro "
                          "da origem):"),
           QStringLiteral("Conferência"), AdvMemo2, QStringLiteral("AdvMemo2"), nullptr, {}, nullptr, {},
           {{QStringLiteral("Button9"), validar, &T::Button9Click},
            {QStringLiteral("Button14"), clipboard, &T::Button14Click}});
    pagina(QStringLiteral("Consulta para alteração:"), QStringLiteral("Alteração"), AdvMemo3,
           QStringLiteral("AdvMemo3"), &ComboBox2, QStringLiteral("ComboBox2"), &Label17,
           QStringLiteral("Label17"),
           {{QStringLiteral("Button7"), validar, &T::Button7Click},
            {QStringLiteral("Button10"), script, &T::Button10Click},
            {QStringLiteral("Button15"), clipboard, &T::Button15Click}});
    pagina(QStringLiteral("Consulta para exclusão:"), QStringLiteral("Exclusão"), AdvMemo4,
           QStringLiteral("AdvMemo4"), &ComboBox3, QStringLiteral("ComboBox3"), &Label18,
           QStringLiteral("Label18"),
           {{QStringLiteral("Button8"), validar, &T::Button8Click},
            {QStringLiteral("Button11"), script, &T::Button11Click},
            {QStringLiteral("Button16"), clipboard, &T::Button16Click}});
    pagina(QStringLiteral("Consulta de insersão:"), QStringLiteral("Insersão"), AdvMemo5,
           QStringLiteral("AdvMemo5"), &ComboBox4, QStringLiteral("ComboBox4"), &Label19,
           QStringLiteral("Label19"),
           {{QStringLiteral("Button13"), QStringLiteral("Gerar consulta"), &T::Button13Click},
            {QStringLiteral("Button4"), validar, &T::Button4Click},
            {QStringLiteral("Button12"), script, &T::Button12Click},
            {QStringLiteral("Button17"), clipboard, &T::Button17Click}});
    ComboSoLista::instala(ComboBox1);
    // Connected only after all pages exist, because AdvMemo2Change writes Label17 to Label19.
    connect(AdvMemo2, &QPlainTextEdit::textChanged, this, &TFrmCadImportacao::AdvMemo2Change);

    auto* descricao = new QFormLayout;
    descricao->addRow(QStringLiteral("Descrição:"), DBEdit1);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(descricao);
    layout->addWidget(PageControl1);
}

// The order here is the stored source type; adding or moving an entry changes what stored rows
// mean.
const QStringList& TFrmCadImportacao::TiposOrigem() {
    static const QStringList tipos{QStringLiteral("ACCESS"),
                                   QStringLiteral("SQL SERVER"),
                                   QStringLiteral("DBASE"),
                                   QStringLiteral("FIREBIRD (1.5)"),
                                   QStringLiteral("FIREBIRD (2.0)"),
                                   QStringLiteral("FIREBIRD (2.1)"),
                                   QStringLiteral("FIREBIRD (2.5)"),
                                   QStringLiteral("XML"),
                                   QStringLiteral("CSV")};
    return tipos;
}

QList<EditorSql*> TFrmCadImportacao::caixas() const {
    // Same order as colunasSql, which prepare and setFixedColumns pair with these boxes by index.
    return {AdvMemo1, AdvMemo2, AdvMemo3, AdvMemo4, AdvMemo5};
}

// Reads the connection from the controls, not from the stored row, so tests use what is on screen
// even if it is unsaved. The password goes in exactly as typed.
QString TFrmCadImportacao::descritor() const {
    DadosConexao dados;
    dados.tipo = ComboBox1->currentIndex();
    dados.servidor = Edit1->text();
    dados.usuario = Edit2->text();
    dados.senha = Edit3->text();
    dados.porta = Edit4->text();
    dados.banco = Edit5->text();
    return dados.texto();
}

void TFrmCadImportacao::prepare() {
    PageControl1->setCurrentIndex(Origem);
    const QList<QComboBox*> combos{ComboBox2, ComboBox3, ComboBox4};
    // A new row starts with blank fields, the first source type, and kind 0 for all three
    // statements, both on screen and in the row.
    if (editor().isInsert()) {
        for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5})
            edit->clear();
        for (EditorSql* memo : caixas())
            memo->clear();
        ComboBox1->setCurrentIndex(0);
        for (int i = 0; i < combos.size(); ++i) {
            combos.at(i)->setCurrentIndex(0);
            editor().setValue(colunasTipo.at(i), 0);
        }
    } else {
        const DadosConexao dados =
            DadosConexao::le(editor().value(QStringLiteral("dadosconexao")).toString());
        // A stored type beyond the list leaves no selection, and validate then asks for the
        // connection type.
        ComboBox1->setCurrentIndex(dados.tipo < TiposOrigem().size() ? dados.tipo : -1);
        Edit1->setText(dados.servidor);
        Edit2->setText(dados.usuario);
        Edit3->setText(dados.senha);
        Edit4->setText(dados.porta);
        Edit5->setText(dados.banco);
        for (int i = 0; i < caixas().size(); ++i)
            caixas().at(i)->setPlainText(editor().value(colunasSql.at(i)).toString());
        for (int i = 0; i < combos.size(); ++i) {
            const QVariant tipo = editor().value(colunasTipo.at(i));
            // A null kind, or one above 1, shows no selection; validate rejects that only if that
            // statement has text.
            combos.at(i)->setCurrentIndex(tipo.isNull() || tipo.toInt() > 1 ? -1 : tipo.toInt());
        }
    }
    // Refreshes the three hints for the check query just loaded or cleared.
    AdvMemo2Change();
    DBEdit1->setFocus();
    // Runs last so the text loaded above does not count as an edit when done asks about unsaved
    // changes.
    for (EditorSql* memo : caixas())
        memo->setModificado(false);
}

void TFrmCadImportacao::AdvMemo2Change() {
    // With a check query, update and delete run only when it returns rows, and insert only when it
    // returns none; without one, the hints are empty.
    const bool definida = !AdvMemo2->toPlainText().trimmed().isEmpty();
    const QString inicio =
        QStringLiteral("A consulta de conferência foi definida e somente quando retornar ");
    Label17->setText(definida ? inicio + QStringLiteral("\"um ou mais registros\" a consulta de alteração "
                                                        "será executada.")
                              : QString());
    Label18->setText(definida ? inicio + QStringLiteral("\"um ou mais registros\" a consulta de exclusão "
                                                        "será executada.")
                              : QString());
    Label19->setText(definida ? inicio + QStringLiteral("\"vazio\" a consulta de insersão será executada.")
                              : QString());
}

bool TFrmCadImportacao::falha(const QString& mensagem, int pagina, QWidget* controle) {
    // Shows the tab that holds the failing control before fail reports it.
    PageControl1->setCurrentIndex(pagina);
    return fail(mensagem, controle);
}

bool TFrmCadImportacao::origemPorArquivo() const {
    // XML and CSV sources are files named in Edit5 and need no source query.
    return ComboBox1->currentIndex() == DadosConexao::Xml || ComboBox1->currentIndex() == DadosConexao::Csv;
}

bool TFrmCadImportacao::validate() {
    if (trimmed(QStringLiteral("descricao")).isEmpty())
        return falha(QStringLiteral("Informe a descrição para a importação!"), Origem, DBEdit1);
    if (ComboBox1->currentIndex() < 0)
        return falha(QStringLiteral("Informe o tipo de conexão!"), Origem, ComboBox1);
    // A source query is required only for sources that are not files.
    if (AdvMemo1->toPlainText().trimmed().isEmpty() && !origemPorArquivo())
        return falha(QStringLiteral("Informe a consulta de origem para a importação!"), Origem, AdvMemo1);
    const QList<std::tuple<EditorSql*, QComboBox*, Pagina>> comandos{
        {AdvMemo3, ComboBox2, Alteracao}, {AdvMemo4, ComboBox3, Exclusao}, {AdvMemo5, ComboBox4, Insersao}};
    bool algum = false;
    // At least one of the three statements needs text, and each statement that has text needs a
    // kind; empty statements are skipped whatever their kind.
    for (const auto& [memo, combo, pagina] : comandos) {
        if (memo->toPlainText().trimmed().isEmpty())
            continue;
        algum = true;
        if (combo->currentIndex() < 0)
            return falha(QStringLiteral("Selecione o tipo de consulta!"), pagina, combo);
    }
    if (!algum)
        return falha(QStringLiteral("Ao menos uma das consultas (alteração, exclusão ou insersão) devem ser "
                                    "definidas!"),
                     Insersao, AdvMemo5);
    const QString conferencia = AdvMemo2->toPlainText().trimmed();
    // The check is on the trimmed text's start, case-insensitive: "  select ..." passes, and "with
    // ..." fails.
    if (!conferencia.isEmpty() && !conferencia.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
        return falha(
            QStringLiteral("Somente consultas do tipo \"SELECT\" devem ser utilizadas para a consulta "
                           "de conferência!"),
            Conferencia, AdvMemo2);
    // The description must be unique within the current module.
    if (findOther(QStringLiteral("select id from importacoes where modulo = ? and descricao = ?"),
                  {DM1::Modulo, editor().value(QStringLiteral("descricao"))})
            .isValid())
        return falha(QStringLiteral("Já existe um modelo importação com esta descrição!"), Origem, DBEdit1);
    return true;
}

void TFrmCadImportacao::setFixedColumns() {
    editor().setValue(QStringLiteral("modulo"), DM1::Modulo);
    // All connection fields are written again as one text on each save.
    editor().setValue(QStringLiteral("dadosconexao"), descritor());
    for (int i = 0; i < caixas().size(); ++i)
        editor().setValue(colunasSql.at(i), caixas().at(i)->toPlainText());
    const QList<QComboBox*> combos{ComboBox2, ComboBox3, ComboBox4};
    // No selected kind is saved as null; otherwise the index, 0 or 1, is saved.
    for (int i = 0; i < combos.size(); ++i)
        editor().setValue(colunasTipo.at(i), combos.at(i)->currentIndex() < 0
                                                 ? QVariant()
                                                 : QVariant(combos.at(i)->currentIndex()));
}

QString TFrmCadImportacao::auditText() const {
    return editor().value(QStringLiteral("descricao")).toString();
}

void TFrmCadImportacao::afterSave() {
    // The window may stay open on the saved row (the tests save first).
    editor().edit();
    // Clears the edit marks so done does not offer to save again what was just saved.
    for (EditorSql* memo : caixas())
        memo->setModificado(false);
}

bool TFrmCadImportacao::Gravar(bool fechar) {
    // The list that opened the window follows every save, closing or not.
    Q_UNUSED(fechar);
    return save();
}

void TFrmCadImportacao::TestarConexaoClick() {
    // The connection test runs only after a successful save.
    if (!Gravar(false))
        return;
    QString erro;
    // TestaConexaoOrigem reports through erro; empty means the connection worked, otherwise the
    // text follows the fixed message.
    FuncImportacao::TestaConexaoOrigem(descritor(), AdvMemo1->toPlainText(), erro);
    UiService::instance().informacao(erro.isEmpty() ? QStringLiteral("Conexão estabelecida com sucesso.")
                                                    : semOrigem + quebra + erro);
}

// Unlike the connection test, this does not save first.
void TFrmCadImportacao::TestarConsultaClick() {
    UiService& ui = UiService::instance();
    try {
        std::unique_ptr<OrigemImportacao> origem = FuncImportacao::AbreOrigem(descritor());
        if (!origem) {
            ui.atencao(semOrigem);
            return;
        }
        // For XML the query is skipped and a note is shown; the success message follows either
        // way. The rows read are discarded.
        if (ComboBox1->currentIndex() == DadosConexao::Xml)
            ui.informacao(QStringLiteral("Para arquivos XML a consulta de origem não é necessária!"));
        else
            origem->le(FuncImportacao::SubstituiParametrosImportacao(AdvMemo1->toPlainText()));
        ui.informacao(QStringLiteral("Consulta executada com sucesso."));
    } catch (const AppError& erro) {
        ui.atencao(erroConsulta(erro));
    }
}

void TFrmCadImportacao::Button3Click() {
    UiService& ui = UiService::instance();
    // The checks run in this order: a query for non-file sources, the file's existence, then
    // opening the source.
    if (!origemPorArquivo() && AdvMemo1->toPlainText().trimmed().isEmpty()) {
        ui.informacao(semConsulta);
        return;
    }
    // A file that is not there is not looked for elsewhere here.
    if (origemPorArquivo() && !QFile::exists(Edit5->text())) {
        falha(semArquivo, Origem, Edit5);
        return;
    }
    std::unique_ptr<OrigemImportacao> origem = FuncImportacao::AbreOrigem(descritor());
    if (!origem) {
        ui.informacao(semOrigem);
        return;
    }
    ArquivoTabela tabela;
    try {
        tabela = origem->le(FuncImportacao::SubstituiParametrosImportacao(AdvMemo1->toPlainText()));
    } catch (const AppError& erro) {
        ui.erro(erroConsulta(erro));
        return;
    }
    // Destroys the source object before the table is shown.
    origem.reset();
    BaseTemporaria::exibe(tabela);
}

void TFrmCadImportacao::valida(EditorSql* comando, EditorSql* conferencia) {
    // Validation runs only after a successful save; a failed check stops it.
    if (!Gravar(false))
        return;
    UiService& ui = UiService::instance();
    // The source type, connection and source query come from the screen. The check query goes
    // along only for the three statement pages; Button9 validates the check query itself with
    // none.
    if (FuncImportacao::ValidaConsultaImportacao(ComboBox1->currentIndex(), descritor(),
                                                 AdvMemo1->toPlainText(), false, comando->toPlainText(),
                                                 conferencia ? conferencia->toPlainText() : QString()))
        ui.informacao(QStringLiteral("Consulta válida."));
    else
        ui.atencao(QStringLiteral("Consulta inválida."));
}

void TFrmCadImportacao::Button7Click() {
    valida(AdvMemo3, AdvMemo2);
}

void TFrmCadImportacao::Button8Click() {
    valida(AdvMemo4, AdvMemo2);
}

void TFrmCadImportacao::Button4Click() {
    valida(AdvMemo5, AdvMemo2);
}

void TFrmCadImportacao::Button9Click() {
    valida(AdvMemo2, nullptr);
}

void TFrmCadImportacao::copia(EditorSql* comando) {
    // The same call as validation, but with the flag true and no check query; its result is not
    // used, and nothing is saved first.
    FuncImportacao::ValidaConsultaImportacao(ComboBox1->currentIndex(), descritor(), AdvMemo1->toPlainText(),
                                             true, comando->toPlainText(), QString());
}

void TFrmCadImportacao::Button14Click() {
    copia(AdvMemo2);
}

void TFrmCadImportacao::Button15Click() {
    copia(AdvMemo3);
}

void TFrmCadImportacao::Button16Click() {
    copia(AdvMemo4);
}

void TFrmCadImportacao::Button17Click() {
    copia(AdvMemo5);
}

void TFrmCadImportacao::geraScript(EditorSql* comando) {
    // The script reads the stored source: a new definition is saved first.
    if (editor().isInsert() && !Gravar(false))
        return;
    // The statement is passed as its lines, split on '\n'.
    FuncImportacao::GeraScriptImportacao(editor().id(), comando->toPlainText().split(QLatin1Char('\n')));
}

void TFrmCadImportacao::Button10Click() {
    geraScript(AdvMemo3);
}

void TFrmCadImportacao::Button11Click() {
    geraScript(AdvMemo4);
}

void TFrmCadImportacao::Button12Click() {
    geraScript(AdvMemo5);
}

void TFrmCadImportacao::Button13Click() {
    UiService& ui = UiService::instance();
    if (!origemPorArquivo() && AdvMemo1->toPlainText().trimmed().isEmpty()) {
        ui.informacao(semConsulta);
        return;
    }
    // Overwriting an existing insert statement needs confirmation; an empty box is filled without
    // asking.
    if (!AdvMemo5->toPlainText().trimmed().isEmpty() &&
        ui.confirmacao(
            QStringLiteral("ATENÇÃO: a consulta existente será excluída! Confirma a geração da nova "
                           "consulta?"),
            UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    if (origemPorArquivo() && !QFile::exists(Edit5->text())) {
        falha(semArquivo, Origem, Edit5);
        return;
    }
    std::unique_ptr<OrigemImportacao> origem = FuncImportacao::AbreOrigem(descritor());
    if (!origem) {
        ui.informacao(semOrigem);
        return;
    }
    try {
        const ArquivoTabela tabela =
            origem->le(FuncImportacao::SubstituiParametrosImportacao(AdvMemo1->toPlainText()));
        // The skeleton is built from the field list the source returns. On error the box keeps its
        // old text.
        AdvMemo5->setPlainText(consultaInsercao(tabela.campos()));
    } catch (const AppError& erro) {
        ui.erro(erroConsulta(erro));
        return;
    }
    // Shows the insert page with the new statement.
    PageControl1->setCurrentIndex(Insersao);
    AdvMemo5->setFocus();
}

void TFrmCadImportacao::Edit5Localizar() {
    UiService& ui = UiService::instance();
    const int tipo = ComboBox1->currentIndex();
    std::optional<QString> escolhido;
    // dBase sources are a folder; the other types, except SQL SERVER, pick a file with a filter
    // for their type.
    if (tipo == DadosConexao::DBase) {
        escolhido =
            ui.selecionarPasta(QStringLiteral("Selecione a pasta de origem dos dados:"), DM1::Caminho);
    } else {
        QString filtro;
        if (tipo == DadosConexao::Access)
            filtro = QStringLiteral("Banco de dados Access|*.mdb|");
        else if (tipo >= DadosConexao::Firebird15 && tipo <= DadosConexao::Firebird25)
            filtro = QStringLiteral("Banco de dados Firebir|*.FDB; *.GDB|");
        else if (tipo == DadosConexao::Xml)
            filtro = QStringLiteral("Banco de dados XML|*.xml|");
        else if (tipo == DadosConexao::Csv)
            filtro = QStringLiteral("Arquivos CSV|*.csv|");
        // SQL SERVER names no file.
        if (filtro.isEmpty())
            return;
        escolhido = ui.abrirArquivo(QString(), filtro, DM1::Caminho);
    }
    // A cancelled or empty choice leaves Edit5 as it was.
    if (escolhido && !escolhido->isEmpty())
        Edit5->setText(*escolhido);
}

bool TFrmCadImportacao::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        // F12 in Edit5 is consumed here, so the field never receives it.
        if (watched == Edit5 && tecla->key() == Qt::Key_F12) {
            Edit5Localizar();
            return true;
        }
    }
    return EditWindow::eventFilter(watched, event);
}

void TFrmCadImportacao::keyPressEvent(QKeyEvent* event) {
    // Escape with no modifier (the keypad flag is ignored) first closes an open dialog of the
    // first box that has one. Only when none is open does it call Button2Click.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        for (EditorSql* memo : caixas())
            if (memo->fechaDialogos())
                return;
        Button2Click();
        return;
    }
    EditWindow::keyPressEvent(event);
}

void TFrmCadImportacao::done(int result) {
    const QList<EditorSql*> memos = caixas();
    // Only edits to the five statement boxes count; other fields do not trigger the question.
    const bool alterada =
        std::any_of(memos.begin(), memos.end(), [](EditorSql* memo) { return memo->modificado(); });
    // Applies only when the window is not being accepted and a box was edited. If the user says
    // yes and the save fails, the window stays open; if they say no, it closes without saving.
    if (result != QDialog::Accepted && alterada &&
        UiService::instance().confirmacao(QStringLiteral("Salvar as alterações?"),
                                          UiService::Resposta::Sim) == UiService::Resposta::Sim &&
        !Gravar(true))
        return;
    // Each box's dialogs are closed before the window itself closes.
    for (EditorSql* memo : caixas())
        memo->fechaDialogos();
    EditWindow::done(result);
}
