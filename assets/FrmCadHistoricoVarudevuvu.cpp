/*
 * Edit window for one row of historico_varudevuvu, an asset's history entry, with a data page and
 * a pictures page. The chosen history type drives the form: tipoEscolhido stores what was typed,
 * sets idtipohistorico and clears the columns the type's flags do not ask for. It then reloads the
 * fields and calls VerObjetos, which hides, shows and lays out the optional rows by those same
 * flags. prepare loads the types and selects the entry's own without firing tipoEscolhido, then
 * opens the pictures for the entry and lays out the page. validate checks the fields in a fixed
 * order and stops at the first refusal, and Button1Click turns the database's ordering error into
 * a message on the date.
 */
#include "assets/FrmCadHistoricoVarudevuvu.h"

#include "core/base/AppError.h"
#include "core/base/Booleano.h"
#include "core/base/DM1.h"
#include "core/base/Decimal.h"
#include "core/base/Funcoes.h"
#include "core/data/Database.h"
#include "core/data/ExcecaoBanco.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "registries/Imagens.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Data page layout in pixels: the memo starts at y 72 and is 313 tall when no optional row shows;
// each optional row (a label above an edit) takes 48.
constexpr int topoMemo = 72;
constexpr int alturaMemo = 313;
constexpr int alturaLinha = 48;
constexpr int larguraPagina = 600;
// Leaves a 16-pixel margin on each side of the 600-wide page: 16 + 568 + 16 = 600.
constexpr int larguraMemo = 568;

// Sized to its text, so a later move alone places it.
QLabel* rotulo(const QString& nome, const QString& texto, QWidget* pai) {
    auto* label = new QLabel(texto, pai);
    label->setObjectName(nome);
    label->adjustSize();
    return label;
}

// True only for a value that reads as a Decimal above zero; blank or unreadable gives false.
bool positivo(const QVariant& valor) {
    const std::optional<Decimal> numero = Decimal::fromVariant(valor);
    return numero && *numero > Decimal(0, 0);
}

QString dia(const QDate& data) {
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrmCadHistoricoVarudevuvu::TFrmCadHistoricoVarudevuvu(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadHistoricoVarudevuvu"),
                 QStringLiteral("Cadastro de histórico de roduvidiro"),
                 QStringLiteral("historico_varudevuvu"), parent),
      Edit1(lineEdit(QStringLiteral("Edit1"))), RxDBLookupCombo1(new QComboBox(body())),
      PageControl1(new QTabWidget(body())) {
    // Shows the asset's code and description, filled by prepare; it is never edited and Tab skips
    // it.
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    RxDBLookupCombo1->setMaxVisibleItems(8);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(dadosDoHistorico(), QStringLiteral("Dados do hsitórico"));
    Imagens::Dono dono(QStringLiteral("imagens_historico_varudevuvu"),
                       QStringLiteral("idhistoricovarudevuvu"), QStringLiteral("roduvidiro"),
                       QStringLiteral("Imagem Histórico Roduvidiro"), true);
    TabSheet2 = new Imagens(dono);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    // Pictures go to an entry in the database: a new one is confirmed first.
    TabSheet2->donoGravado = [this] {
        if (!editor().isInsert())
            return true;
        TabSheet2->avisaDonoNovo();
        PageControl1->setCurrentIndex(0);
        return false;
    };
    // Both are read on each call, so they follow the entry and asset currently open.
    TabSheet2->idDono = [this] { return editor().id(); };
    TabSheet2->nomeDono = [this] { return descricaoDoBem(); };
    PageControl1->addTab(TabSheet2, QStringLiteral("Imagens"));
    auto* form = new QFormLayout(body());
    form->addRow(QStringLiteral("Item de roduvidiro:"), Edit1);
    form->addRow(QStringLiteral("Tipo de histórico:"), RxDBLookupCombo1);
    form->addRow(PageControl1);

    using Format = FieldBinder::Format;
    // These edits are created by dadosDoHistorico in the addTab call above; binding before it
    // would use unset pointers.
    fields().bind(DBEdit1, QStringLiteral("data"), Format::Date);
    fields().bind(DBEdit3, QStringLiteral("validade"), Format::Date);
    fields().bind(DBMemo1, QStringLiteral("descricao"));
    fields().bind(DBEdit4, QStringLiteral("depreciacao"), Format::Decimal);
    fields().bind(DBEdit5, QStringLiteral("valor"), Format::Decimal);
    // Needs linhas_, which dadosDoHistorico fills, so it must come after the tab is built.
    montaBusca();
    // Enter goes from the type box to the date and on through the page's fields: the page's tab bar
    // takes no focus (Ctrl+Tab still turns the pages).
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Connected last. carregaTipos and prepare block the combo's signals, so loading never runs
    // tipoEscolhido.
    connect(RxDBLookupCombo1, &QComboBox::currentIndexChanged, this,
            &TFrmCadHistoricoVarudevuvu::tipoEscolhido);
}

QWidget* TFrmCadHistoricoVarudevuvu::dadosDoHistorico() {
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    // 72 + 313 + 11 + 48 = 444: the memo at full height, an 11-pixel gap and room for one row
    // below it.
    TabSheet1->setFixedSize(larguraPagina, topoMemo + alturaMemo + 11 + alturaLinha);
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Data:"), TabSheet1);
    DBEdit1 = lineEdit(QStringLiteral("DBEdit1"), TabSheet1);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Validade\\Garantia:"), TabSheet1);
    DBEdit3 = lineEdit(QStringLiteral("DBEdit3"), TabSheet1);
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("Descrição:"), TabSheet1);
    DBMemo1 = new QPlainTextEdit(TabSheet1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // Tab leaves the memo instead of typing a tab character.
    DBMemo1->setTabChangesFocus(true);
    Label2->move(16, 8);
    DBEdit1->setGeometry(16, 24, 113, 23);
    Label3->move(160, 8);
    DBEdit3->setGeometry(160, 24, 113, 23);
    Label4->move(16, topoMemo - 16);
    DBMemo1->setGeometry(16, topoMemo, larguraMemo, alturaMemo);

    const QString dica = QStringLiteral("Localizar tipo de item");
    // The first three members are references to the member pointers, so the loop assigns
    // Label5..7, Edit2..4 and SpeedButton1..3. For numero 5 that gives Label5, Edit2 and
    // SpeedButton1, along with the type's flag column and the entry's id column.
    const std::tuple<QLabel*&, QLineEdit*&, QToolButton*&, int, QString, const char*, const char*> linhas[] =
        {{Label5, Edit2, SpeedButton1, 5, QStringLiteral("Departamento responsável - executor do histórico:"),
          "departamento", "iddepartamento"},
         {Label6, Edit3, SpeedButton2, 6, QStringLiteral("Funcionário responsável - executor do histórico:"),
          "funcionario", "idfuncionario"},
         {Label7, Edit4, SpeedButton3, 7,
          QStringLiteral("Localização (define a nova localização - departamento do item de roduvidiro):"),
          "localizacao", "idlocalizacao"}};
    for (const auto& [label, edit, botao, numero, texto, flag, coluna] : linhas) {
        label = rotulo(QStringLiteral("Label%1").arg(numero), texto, TabSheet1);
        edit = lineEdit(QStringLiteral("Edit%1").arg(numero - 3), TabSheet1);
        botao = lookupButton(QStringLiteral("SpeedButton%1").arg(numero - 4), dica, TabSheet1);
        // linhas_ keeps this order (departamento, funcionario, localizacao); montaBusca and
        // validate index it the same way.
        linhas_.append({label, edit, botao, flag, coluna});
    }
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral("Depreciação:"), TabSheet1);
    DBEdit4 = lineEdit(QStringLiteral("DBEdit4"), TabSheet1);
    Label9 = rotulo(QStringLiteral("Label9"), QStringLiteral("Valor:"), TabSheet1);
    DBEdit5 = lineEdit(QStringLiteral("DBEdit5"), TabSheet1);
    return TabSheet1;
}

void TFrmCadHistoricoVarudevuvu::montaBusca() {
    const QString departamentos = QStringLiteral("select id, codigo as \"Código\", descricao as "
                                                 "\"Departamento\" from departamentos where status=1 and "
                                                 "idinstituicao = ?");
    const QString leDepartamento = QStringLiteral("select id, descricao from departamentos where id = ?");

    LookupEdit::Definition departamento;
    departamento.column = QStringLiteral("iddepartamento");
    departamento.pickList = departamentos + QStringLiteral(" order by descricao");
    // Read when the list is opened, so it uses the institution current at that moment.
    departamento.pickValues = [] { return QVariantList{DM1::IDInstituicao}; };
    departamento.searchColumn = QStringLiteral("Departamento");
    departamento.emptyMessage =
        QStringLiteral("Não existem departamentos cadastrados para a instituição atual!");
    departamento.widths = {0, 120, 250};
    departamento.read = leDepartamento;

    LookupEdit::Definition funcionario;
    funcionario.column = QStringLiteral("idfuncionario");
    funcionario.pickList = QStringLiteral(
        "select id, nome as \"Funcionário\", departamento as \"Departamento\", cargo as \"Cargo\" from "
        "cfuncionarios where status=1 and idinstituicao = ? order by nome");
    // Same single parameter as the department list: the current institution.
    funcionario.pickValues = departamento.pickValues;
    funcionario.searchColumn = QStringLiteral("Funcionário");
    funcionario.emptyMessage =
        QStringLiteral("Não existem funcionários cadastrados para a instituição atual!");
    funcionario.widths = {0, 250, 250, 250};
    funcionario.read = QStringLiteral("select id, nome from funcionarios where id = ?");

    // The asset's present location is no new one.
    LookupEdit::Definition localizacao = departamento;
    localizacao.column = QStringLiteral("idlocalizacao");
    localizacao.pickList = departamentos + QStringLiteral(" and id <> ? order by descricao");
    localizacao.pickValues = [this] {
        const QVariant atual =
            Database::principal().scalar(QStringLiteral("select idlocalizacao from varudevuvu where id = ?"),
                                         {editor().value(QStringLiteral("idvarudevuvu"))});
        // A null location becomes 0, because "id <> NULL" is never true in SQL and would empty the
        // list.
        return QVariantList{DM1::IDInstituicao, atual.isNull() ? QVariant(0) : atual};
    };
    localizacao.emptyMessage = QStringLiteral(
        "Não existem departamentos cadastrados para a instituição atual deiferente da localização atual do "
        "item\\roduvidiro!");

    const LookupEdit::Definition* definicoes[] = {&departamento, &funcionario, &localizacao};
    // i follows the order of linhas_. buscas_ keeps the addresses of what addLookup returns, in
    // that same order.
    for (int i = 0; i < 3; ++i) {
        // Copied so that backspace and digits are set on this row's definition only.
        LookupEdit::Definition definicao = *definicoes[i];
        definicao.backspace = true;
        definicao.digits = true;
        buscas_.append(&addLookup(linhas_.at(i).edit, linhas_.at(i).botao, definicao));
    }
}

void TFrmCadHistoricoVarudevuvu::carregaTipos() {
    // Whole rows are kept so the type's flags can be read. Entry i of tipos_ matches combo item i
    // because both are filled in the same order.
    tipos_.clear();
    QSqlQuery consulta = Database::principal().exec(
        QStringLiteral("select * from tipo_historico_varudevuvu order by descricao"));
    while (consulta.next())
        tipos_.append(consulta.record());
    // Clearing and refilling would otherwise fire tipoEscolhido with -1 and wipe the entry's
    // columns.
    const QSignalBlocker bloqueio(RxDBLookupCombo1);
    RxDBLookupCombo1->clear();
    for (const QSqlRecord& tipo : tipos_)
        RxDBLookupCombo1->addItem(tipo.value(QStringLiteral("descricao")).toString(),
                                  tipo.value(QStringLiteral("id")));
}

QString TFrmCadHistoricoVarudevuvu::descricaoDoBem() const {
    return Database::principal()
        .scalar(QStringLiteral("select descricao from varudevuvu where id = ?"),
                {editor().value(QStringLiteral("idvarudevuvu"))})
        .toString();
}

void TFrmCadHistoricoVarudevuvu::prepare() {
    RecordEditor& entrada = editor();
    carregaTipos();
    QSqlQuery bem =
        Database::principal().exec(QStringLiteral("select codigo, descricao from varudevuvu where id = ?"),
                                   {entrada.value(QStringLiteral("idvarudevuvu"))});
    // An asset that is not found leaves the field empty.
    Edit1->setText(bem.next() ? bem.value(0).toString() + QStringLiteral(" - ") + bem.value(1).toString()
                              : QString());
    {
        const QSignalBlocker bloqueio(RxDBLookupCombo1);
        // A new entry starts with no type. An existing one selects its stored type, and a type no
        // longer listed gives -1.
        RxDBLookupCombo1->setCurrentIndex(entrada.isInsert() ? -1
                                                             : RxDBLookupCombo1->findData(entrada.value(
                                                                   QStringLiteral("idtipohistorico"))));
    }
    const int indice = RxDBLookupCombo1->currentIndex();
    // Set here directly, since the blocked signal did not reach tipoEscolhido.
    tipo_ = indice >= 0 ? tipos_.at(indice) : QSqlRecord();
    // 0 for a new entry, which has no id yet.
    TabSheet2->abre(entrada.isInsert() ? 0 : entrada.id());
    PageControl1->setCurrentIndex(0);
    VerObjetos();
    RxDBLookupCombo1->setFocus();
}

void TFrmCadHistoricoVarudevuvu::tipoEscolhido(int index) {
    // What was typed so far stays; what the new type does not ask for goes.
    fields().store();
    // -1, or an index past the list, gives an empty record, which hides every optional row.
    tipo_ = index >= 0 && index < tipos_.size() ? tipos_.at(index) : QSqlRecord();
    editor().setValue(QStringLiteral("idtipohistorico"),
                      tipo_.isEmpty() ? QVariant() : tipo_.value(QStringLiteral("id")));
    limpaOcultos();
    fields().load();
    // The lookup edits are refreshed too, since the columns they show may have just been cleared.
    for (LookupEdit* busca : buscas_)
        busca->display();
    VerObjetos();
}

void TFrmCadHistoricoVarudevuvu::limpaOcultos() {
    // Each pair is the type's flag column and the entry column it governs; only the three lookups
    // differ in name.
    const std::pair<const char*, const char*> campos[] = {
        {"validade", "validade"},         {"departamento", "iddepartamento"},
        {"funcionario", "idfuncionario"}, {"localizacao", "idlocalizacao"},
        {"depreciacao", "depreciacao"},   {"valor", "valor"}};
    // A column is set only when it holds something, so columns already null are left alone.
    for (const auto& [flagDoTipo, coluna] : campos)
        if (!flag(flagDoTipo) && !editor().value(QLatin1String(coluna)).isNull())
            editor().setValue(QLatin1String(coluna), QVariant());
}

bool TFrmCadHistoricoVarudevuvu::flag(const char* coluna) const {
    return Booleano::verdadeiro(tipo_.value(QLatin1String(coluna)));
}

void TFrmCadHistoricoVarudevuvu::Button1Click() {
    try {
        EditWindow::Button1Click();
    } catch (AppError& erro) {
        // An entry dated before a later one that already sets the asset's location or status would
        // change nothing: the database refuses it, and its words are told on the date.
        if (!ExcecaoBanco::levantada(erro, QStringLiteral("E_HISTORICO_VARUDEVUVU_ORDEM")))
            throw;
        // falha switches to the data page first, so the date edit can take focus.
        falha(Funcoes::ExtraiMensagem(erro.message()), DBEdit1);
    }
}

void TFrmCadHistoricoVarudevuvu::VerObjetos() {
    // Each call starts from a clean state: every optional widget hidden, the value row back at x
    // 16, the pictures tab hidden and the memo at full height. With no type, that state is final.
    for (QWidget* campo :
         {static_cast<QWidget*>(Label3), static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(Label8),
          static_cast<QWidget*>(DBEdit4), static_cast<QWidget*>(Label9), static_cast<QWidget*>(DBEdit5)})
        campo->hide();
    for (const Linha& linha : linhas_) {
        linha.rotulo->hide();
        linha.edit->hide();
        linha.botao->hide();
    }
    Label9->move(16, Label9->y());
    DBEdit5->move(16, DBEdit5->y());
    PageControl1->setTabVisible(1, false);
    DBMemo1->setFixedHeight(alturaMemo);
    if (tipo_.isEmpty())
        return;

    Label3->setVisible(flag("validade"));
    DBEdit3->setVisible(flag("validade"));
    int altura = alturaMemo;
    // The memo gives up 48 pixels for each row shown. Depreciation and value share one row, so
    // they take only one 48 between them.
    for (const Linha& linha : linhas_)
        if (flag(linha.flag))
            altura -= alturaLinha;
    if (flag("valor") || flag("depreciacao"))
        altura -= alturaLinha;
    DBMemo1->setFixedHeight(altura);
    // Example: a type flagging departamento and valor gives a memo of 313 − 48 − 48 = 217. The
    // department row then starts at y = 72 + 217 + 11 = 300, and the value row at 348.
    int y = topoMemo + altura + 11;
    for (const Linha& linha : linhas_) {
        if (!flag(linha.flag))
            continue;
        linha.rotulo->move(16, y);
        // The edit is 568 − 32 = 536 wide. The button at x 16 + 568 − 26 = 558 ends at 584, the
        // memo's right edge.
        linha.edit->setGeometry(16, y + 16, larguraMemo - 32, 23);
        // As tall as the label and the edit together.
        linha.botao->setGeometry(16 + larguraMemo - 26, y + 4, 26, 35);
        for (QWidget* parte : {static_cast<QWidget*>(linha.rotulo), static_cast<QWidget*>(linha.edit),
                               static_cast<QWidget*>(linha.botao)})
            parte->show();
        y += alturaLinha;
    }
    const bool depreciacao = flag("depreciacao");
    if (depreciacao) {
        Label8->move(16, y);
        DBEdit4->setGeometry(16, y + 16, 130, 23);
        Label8->show();
        DBEdit4->show();
    }
    if (flag("valor")) {
        // With a depreciation field on the same row, the value moves right to x 160.
        const int x = depreciacao ? 160 : 16;
        Label9->move(x, y);
        DBEdit5->setGeometry(x, y + 16, 130, 23);
        Label9->show();
        DBEdit5->show();
    }
    PageControl1->setTabVisible(1, flag("imagens"));
}

bool TFrmCadHistoricoVarudevuvu::falha(const QString& message, QWidget* focus) {
    // Shows the data page, where every field validate checks lives, before focusing one.
    PageControl1->setCurrentIndex(0);
    return fail(message, focus);
}

// Refuses with no message; the user has already answered a question.
bool TFrmCadHistoricoVarudevuvu::recusa(QWidget* focus) {
    PageControl1->setCurrentIndex(0);
    focus->setFocus();
    return false;
}

bool TFrmCadHistoricoVarudevuvu::validate() {
    RecordEditor& entrada = editor();
    // The date first: everything after it compares it.
    if (!entrada.value(QStringLiteral("data")).toDate().isValid())
        return falha(QStringLiteral("Informe a data do histórico!"), DBEdit1);
    // A null type reads as 0 and is refused.
    if (entrada.value(QStringLiteral("idtipohistorico")).toLongLong() <= 0)
        return falha(QStringLiteral("Informe o tipo de histórico!"), RxDBLookupCombo1);
    if (trimmed(QStringLiteral("descricao")).isEmpty())
        return falha(QStringLiteral("Informe a descrição de histórico!"), DBMemo1);
    const QString exigidos[] = {
        QStringLiteral("Informe o departamento relacionado ao histórico!"),
        QStringLiteral("Informe o funcionário relacionado ao histórico!"),
        QStringLiteral(
            "Informe o departamento para onde será redirecionado o item de roduvidiro relacionado ao "
            "histórico!")};
    // Only rows shown for the type are required; hidden ones were cleared by limpaOcultos.
    // exigidos[i] is the message for linhas_ row i.
    for (int i = 0; i < linhas_.size(); ++i) {
        const Linha& linha = linhas_.at(i);
        if (!linha.edit->isHidden() && entrada.value(QLatin1String(linha.coluna)).toLongLong() <= 0)
            return falha(exigidos[i], linha.edit);
    }
    // Short-circuited: each later check runs only when the earlier ones pass, so the user sees at
    // most one message or question.
    return semValorConfirmado(
               DBEdit4, "depreciacao",
               QStringLiteral(
                   "ATENÇÃO: o valor da depreciação não foi informado! Continuar sem esta informação?")) &&
           semValorConfirmado(
               DBEdit5, "valor",
               QStringLiteral(
                   "ATENÇÃO: o valor do histórico não foi informado! Continuar sem esta informação?")) &&
           depreciacaoCabe() && mesmoDiaConfirmado() && dataAquisicaoAceita();
}

bool TFrmCadHistoricoVarudevuvu::semValorConfirmado(QLineEdit* campo, const char* coluna,
                                                    const QString& pergunta) {
    // A field hidden for the type, or a value above zero, needs nothing more.
    if (campo->isHidden() || positivo(editor().value(QLatin1String(coluna))))
        return true;
    // Only a value left out may be confirmed; a negative one would be stored as it is.
    const std::optional<Decimal> valor = Decimal::fromVariant(editor().value(QLatin1String(coluna)));
    if (valor && *valor < Decimal())
        return falha(campo == DBEdit4 ? QStringLiteral("O valor da depreciação não pode ser negativo!")
                                      : QStringLiteral("O valor do histórico não pode ser negativo!"),
                     campo);
    // The default answer is Nao. A "no" returns false through recusa and leaves the focus on this
    // field.
    return UiService::instance().confirmacao(pergunta, UiService::Resposta::Nao) ==
               UiService::Resposta::Sim ||
           recusa(campo);
}

bool TFrmCadHistoricoVarudevuvu::depreciacaoCabe() {
    const std::optional<Decimal> depreciacao =
        Decimal::fromVariant(editor().value(QStringLiteral("depreciacao")));
    if (DBEdit4->isHidden() || !depreciacao || *depreciacao <= Decimal())
        return true;
    // What the asset may still lose: its current value above the residual one, plus what this entry
    // already took when it is changed.
    const QVariant id = editor().isEdit() ? editor().id() : QVariant(0);
    // Example: current value 1000 and residual 100, on an existing entry that took 50, give a
    // margin of 950. Entering 960 is then refused with "no máximo 950,00".
    const std::optional<Decimal> margem = Decimal::fromVariant(Database::principal().scalar(
        QStringLiteral(
            "select coalesce(valoratual, 0) - coalesce(valorresidual, 0) + coalesce((select "
            "depreciacao from historico_varudevuvu where id = ?), 0) from varudevuvu where id = ?"),
        {id, editor().value(QStringLiteral("idvarudevuvu"))}));
    // When the margin cannot be read, for example because the asset is not found, the check
    // passes.
    if (!margem || *depreciacao <= *margem)
        return true;
    // A negative margin is shown as 0.
    return falha(
        QStringLiteral("ATENÇÃO: a depreciação informada deixaria o valor atual do item de roduvidiro "
                       "abaixo do valor residual! A depreciação pode ser de no máximo ") +
            std::max(*margem, Decimal()).toBrazilian(2, true) + QStringLiteral("!"),
        DBEdit4);
}

bool TFrmCadHistoricoVarudevuvu::mesmoDiaConfirmado() {
    const RecordEditor& entrada = editor();
    const QVariant outra = findOther(
        QStringLiteral(
            "select id from historico_varudevuvu where idtipohistorico = ? and idvarudevuvu = ? and "
            "data = ?"),
        {entrada.value(QStringLiteral("idtipohistorico")), entrada.value(QStringLiteral("idvarudevuvu")),
         entrada.value(QStringLiteral("data")).toDate()});
    if (!outra.isValid())
        return true;
    // The default answer is Nao. A "no" sends the focus back to the type combo.
    const auto resposta = UiService::instance().pergunta(
        QStringLiteral("Confirmatção"),
        QStringLiteral(
            "ATENÇÃO: já existe um outro histórico para este item de roduvidiro, deste mesmo tipo nesta "
            "mesma data! Confirma o novo histórico?"),
        UiService::Icone::Pergunta, UiService::Resposta::Nao);
    return resposta == UiService::Resposta::Sim || recusa(RxDBLookupCombo1);
}

bool TFrmCadHistoricoVarudevuvu::dataAquisicaoAceita() {
    const QDate data = editor().value(QStringLiteral("data")).toDate();
    const QDate aquisicao = Database::principal()
                                .scalar(QStringLiteral("select dataaquisicao from varudevuvu where id = ?"),
                                        {editor().value(QStringLiteral("idvarudevuvu"))})
                                .toDate();
    // An asset with no acquisition date passes, and so does an entry dated on the acquisition day
    // itself.
    if (!aquisicao.isValid() || aquisicao <= data)
        return true;
    return falha(
        QStringLiteral("ATENÇÃO: a data do histórico não pode ser inferior à data de aquisição do item de "
                       "roduvidiro relacionado!\r\rData de aquisição do item de roduvidiro: ") +
            dia(aquisicao) + QStringLiteral("\rData do histórico: ") + dia(data),
        DBEdit1);
}
