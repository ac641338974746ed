/*
 * Edits one user of the current module: name, login, password, institution, and which functions of
 * the program the user is granted. The record fields go through the editor, while the two grids
 * list the module's functions still available and those already granted. prepare clears the
 * password boxes and loads both grids, validate checks the record, and setFixedColumns writes the
 * module and, when one was typed, the password hash before the save. Each grant or revoke button
 * first saves the record so a new user has an id. concede or revoga then change the niveis_acesso
 * rows in one transaction with an audit line each, and reload both grids. Gravar stores
 * doBotaoConfirma_ for afterSave, which may then grant every function to a first user.
 */
#include "core/app/FrmCadUsuario.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/data/Transaction.h"
#include "core/security/Acesso.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/UiService.h"
#include "core/windows/ListWindow.h"
#include "core/windows/LocalizaGrade.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The parent owns the button; the caller connects its click.
QToolButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

// The functions or grants chosen: (id, description) pairs read before anything changes.
QList<std::pair<qint64, QString>> linhas(Database& db, const QString& sql, const QVariantList& params) {
    QList<std::pair<qint64, QString>> lista;
    // Column 0 must be the id and column 1 the description: any query passed in has to select them
    // in that order.
    QSqlQuery consulta = db.exec(sql, params);
    while (consulta.next())
        lista.append({consulta.value(0).toLongLong(), consulta.value(1).toString()});
    return lista;
}

// The functions of the program not yet granted to a user (module, module, user id).
const QString funcoesDisponiveis =
    QStringLiteral("select id, descricao from tipo_nivel_acesso where modulo = ? and id not in "
                   "(select idnivelacesso from niveis_acesso where modulo = ? and idusuario = ?) "
                   "order by descricao");

// Read-only grid picking one whole row at a time, without row numbers; column setup happens in
// carregaFuncoes, once the model has been opened.
QTableView* makeGrid(QWidget* parent, const QString& name, ListModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setMinimumSize(460, 220);
    return grid;
}

} // namespace

TFrmCadUsuario::TFrmCadUsuario(QWidget* parent)
    : EditWindow(QStringLiteral("FrmCadUsuario"), QStringLiteral("Cadastro de usuários"),
                 QStringLiteral("usuarios"), parent),
      DBEdit1(new QLineEdit(body())), DBEdit2(new QLineEdit(body())), Edit1(new QLineEdit(body())),
      Edit2(new QLineEdit(body())), Edit3(new QLineEdit(body())), QAux3(new ListModel(this)),
      QAux4(new ListModel(this)) {
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Both password boxes hide what is typed and take at most 10 characters; validate also demands
    // at least 2 after trimming.
    for (QLineEdit* senha : {Edit1, Edit2}) {
        senha->setEchoMode(QLineEdit::Password);
        senha->setMaxLength(10);
    }
    SpeedButton5 = makeButton(body(), QStringLiteral("SpeedButton5"), QStringLiteral("..."),
                              QStringLiteral("Localizar instituição"));
    // The pick list starts with a single row from rdb$database, id 0 shown as "Todas", so 0 stands
    // for every institution; only institutions with status above 0 follow, and width 0 hides the
    // id column.
    LookupEdit::Definition instituicao;
    instituicao.column = QStringLiteral("idinstituicao");
    instituicao.pickList = QStringLiteral(
        "select 0 as id, 'Todas' as \"Instituição\" from rdb$database union all select id, razao as "
        "\"Instituição\" from instituicoes where status > 0");
    instituicao.searchColumn = QStringLiteral("Instituição");
    instituicao.emptyMessage = QStringLiteral("Não existem instituições cadastradas");
    instituicao.widths = {0, 600};
    instituicao.read = QStringLiteral("select id, razao from instituicoes where id = ?");
    instituicao.noneText = QStringLiteral("Todas");
    // A cancelled pick means every institution.
    instituicao.cancelledValue = 0;
    instituicao.backspace = true;
    // Kept for SpeedButton5Click, which opens this lookup's pick list.
    instituicao_ = &addLookup(Edit3, SpeedButton5, instituicao);
    SpeedButton1 = makeButton(body(), QStringLiteral("SpeedButton1"), QStringLiteral(">"),
                              QStringLiteral("Adicionar ação selecionada"));
    SpeedButton2 = makeButton(body(), QStringLiteral("SpeedButton2"), QStringLiteral(">>"),
                              QStringLiteral("Adicionar todas as ações disponíveis"));
    SpeedButton3 = makeButton(body(), QStringLiteral("SpeedButton3"), QStringLiteral("<"),
                              QStringLiteral("Remover ação selecionada"));
    SpeedButton4 = makeButton(body(), QStringLiteral("SpeedButton4"), QStringLiteral("<<"),
                              QStringLiteral("Remover todas as ações"));
    DBGrid1 = makeGrid(body(), QStringLiteral("DBGrid1"), QAux3);
    DBGrid2 = makeGrid(body(), QStringLiteral("DBGrid2"), QAux4);

    // Only name and login are bound to the record: the password reaches it in setFixedColumns, and
    // the institution through the lookup.
    fields().bind(DBEdit1, QStringLiteral("nome"));
    fields().bind(DBEdit2, QStringLiteral("usuario"));

    auto* dados = new QFormLayout;
    dados->addRow(QStringLiteral("Nome completo:"), DBEdit1);
    dados->addRow(QStringLiteral("Login:"), DBEdit2);
    dados->addRow(QStringLiteral("Senha:"), Edit1);
    dados->addRow(QStringLiteral("Confirmação da senha:"), Edit2);
    auto* linhaInstituicao = new QHBoxLayout;
    linhaInstituicao->addWidget(Edit3);
    linhaInstituicao->addWidget(SpeedButton5);
    dados->addRow(QStringLiteral("Instituição:"), linhaInstituicao);

    auto* disponiveisBox = new QGroupBox(QStringLiteral(" Ações disponíveis: "), body());
    (new QVBoxLayout(disponiveisBox))->addWidget(DBGrid1);
    auto* permitidasBox = new QGroupBox(QStringLiteral(" Ações permitidas ao usuário: "), body());
    (new QVBoxLayout(permitidasBox))->addWidget(DBGrid2);
    auto* meio = new QVBoxLayout;
    meio->addStretch();
    for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        meio->addWidget(button);
    meio->addStretch();
    auto* funcoes = new QHBoxLayout;
    funcoes->addWidget(disponiveisBox);
    funcoes->addLayout(meio);
    funcoes->addWidget(permitidasBox);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(dados);
    layout->addLayout(funcoes);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmCadUsuario::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmCadUsuario::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmCadUsuario::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmCadUsuario::SpeedButton4Click);
    auto* localiza = new LocalizaGrade(this);
    localiza->observa(DBGrid1, QAux3);
    localiza->observa(DBGrid2, QAux4);
    // A double-click acts as ">" on an available row, or "<" on a granted one.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmCadUsuario::SpeedButton1Click);
    connect(DBGrid2, &QTableView::doubleClicked, this, &TFrmCadUsuario::SpeedButton3Click);
}

void TFrmCadUsuario::prepare() {
    // A stored password is never shown: an empty box keeps it.
    Edit1->clear();
    Edit2->clear();
    // Both grids depend on the record's id, so they are loaded again for each record edited.
    carregaFuncoes();
    DBEdit1->setFocus();
}

void TFrmCadUsuario::carregaFuncoes() {
    // A record being inserted has no id yet; -1 matches no user, so every function of the module
    // shows as available and none as granted.
    const qint64 id = editor().isInsert() ? -1 : editor().id();
    QAux3->open(DM->ZConnection1, funcoesDisponiveis, {DM1::Modulo, DM1::Modulo, id});
    QAux4->open(
        DM->ZConnection1,
        QStringLiteral("select n.id, tn.descricao from niveis_acesso n inner join tipo_nivel_acesso tn "
                       "on tn.id = n.idnivelacesso where tn.modulo = ? and n.idusuario = ? "
                       "order by tn.descricao"),
        {DM1::Modulo, id});
    // The id column stays hidden but is still read by the buttons; selecting the first row gives
    // ">" and "<" a current row at once.
    for (auto [grid, model] : {std::pair{DBGrid1, QAux3}, std::pair{DBGrid2, QAux4}}) {
        model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
        grid->setColumnHidden(0, true);
        grid->setColumnWidth(1, 450);
        if (model->hasRows())
            grid->selectRow(0);
    }
}

// On insert a password is always required. On edit, text in either box counts: Edit1 empty and
// Edit2 "ab" is a typed password, which validate then rejects for length. Both boxes empty keep
// the stored one.
bool TFrmCadUsuario::senhaDigitada() const {
    return editor().isInsert() || !Edit1->text().isEmpty() || !Edit2->text().isEmpty();
}

// Checks run in order and the first failure returns, putting focus on the box at fault; the login
// lookup against the database runs last.
bool TFrmCadUsuario::validate() {
    if (editor().value(QStringLiteral("nome")).toString().trimmed().isEmpty())
        return fail(QStringLiteral("Informe o nome do usuário!"), DBEdit1);
    const QString login = editor().value(QStringLiteral("usuario")).toString().trimmed();
    if (login.isEmpty())
        return fail(QStringLiteral("Informe o login do usuário!"), DBEdit2);
    if (senhaDigitada()) {
        // Lengths and the comparison use trimmed text, so " a " counts as one character and is
        // rejected.
        if (Edit1->text().trimmed().size() < 2)
            return fail(QStringLiteral("A senha de usuário deve ter ao menos 2 caracteres!"), Edit1);
        if (Edit1->text().trimmed() != Edit2->text().trimmed())
            return fail(QStringLiteral("A senha e sua confirmação devem ser idênticas!"), Edit2);
    }
    if (findOther(QStringLiteral("select id from usuarios where modulo = ? and usuario = ?"),
                  {DM1::Modulo, login})
            .isValid())
        return fail(QStringLiteral("Já existe um outro usuário cadastrado com este mesmo login! "), DBEdit2);
    return true;
}

// Runs before each save: the module is always the current one, and senha is replaced only when
// senhaDigitada says a password was typed.
void TFrmCadUsuario::setFixedColumns() {
    editor().setValue(QStringLiteral("modulo"), DM1::Modulo);
    if (senhaDigitada())
        editor().setValue(QStringLiteral("senha"), SenhaUsuario::Gera(Edit1->text()));
}

QString TFrmCadUsuario::auditText() const {
    return QStringLiteral("Cadastro de usuários - Usuário: ") +
           editor().value(QStringLiteral("nome")).toString();
}

// Only a save from this button may trigger the grant of every function in afterSave; on success
// DM1::Cancelou is cleared and the window closes as accepted.
void TFrmCadUsuario::Button1Click() {
    if (!Gravar(true))
        return;
    DM1::Cancelou = false;
    accept();
}

// The flag must be set before save(), since afterSave reads it during the save.
bool TFrmCadUsuario::Gravar(bool doBotaoConfirma) {
    doBotaoConfirma_ = doBotaoConfirma;
    return save();
}

void TFrmCadUsuario::afterSave() {
    // The password boxes keep what was typed: a grant saves the user first, and the window stays.
    carregaFuncoes();
    // Counts the module's users other than the one just saved: 0 means it is the only one.
    const int outros =
        DM->ZConnection1
            .scalar(QStringLiteral("select count(id) from usuarios where modulo = ? and id <> ?"),
                    {DM1::Modulo, editor().id()})
            .toInt();
    // Example: a first user confirmed while 12 functions are still available gets a message naming
    // 12, then all 12 are granted, without asking.
    if (outros == 0 && doBotaoConfirma_ && QAux3->hasRows()) {
        UiService::instance().informacao(
            QStringLiteral(
                "ATENÇÃO: aparentemente este é o único usuário cadastrado no sistema até este momento. É "
                "importante que o usuário inicial (administrador) tenha todos os privilégios de ações "
                "disponíveis no sistema! Existem ") +
            QString::number(QAux3->count()) +
            QStringLiteral(
                " ações que não forma disponibilizadas para o usuário atual e isto pode comprometer a "
                "utilzação do sistema posteriormente! Todas as funções serão atribuidas ao usuário atual."));
        // The saved record now has an id, so the same query as the ">>" button picks every
        // function not yet granted.
        concede(funcoesDisponiveis, {DM1::Modulo, DM1::Modulo, editor().id()});
    }
}

// The query with its params yields the (id, description) pairs of the functions to grant. Each
// becomes a niveis_acesso row for this module and user, audited with the user's name, and both
// grids are reloaded after the commit.
void TFrmCadUsuario::concede(const QString& funcoes, const QVariantList& params) {
    Database& db = DM->ZConnection1;
    const QString usuario = editor().value(QStringLiteral("nome")).toString();
    {
        // Each grant and its audit row go in one transaction: all of them or none.
        Transaction transacao(db);
        for (const auto& [funcao, descricao] : linhas(db, funcoes, params)) {
            db.exec(QStringLiteral(
                        "insert into niveis_acesso (modulo, idusuario, idnivelacesso) values (?, ?, ?)"),
                    {DM1::Modulo, editor().id(), funcao});
            Acesso::GravaAcesso(QStringLiteral("Cadastrou registro na tabela \"niveis_acesso\" [Usuário: ") +
                                usuario + QStringLiteral(" - Ação: ") + descricao + QLatin1Char(']'));
        }
        transacao.commit();
    }
    carregaFuncoes();
}

// The query yields the (grant id, description) pairs to remove; each niveis_acesso row is deleted
// by id and audited with module, user name and description, then both grids are reloaded.
void TFrmCadUsuario::revoga(const QString& concessoes, const QVariantList& params) {
    Database& db = DM->ZConnection1;
    const QString usuario = editor().value(QStringLiteral("nome")).toString();
    {
        Transaction transacao(db);
        for (const auto& [concessao, descricao] : linhas(db, concessoes, params)) {
            db.exec(QStringLiteral("delete from niveis_acesso where id = ?"), {concessao});
            Acesso::GravaAcesso(QStringLiteral("Excluiu ação do usuário - Módulo: ") + DM1::Modulo +
                                QStringLiteral(" - Usuário: ") + usuario + QStringLiteral(" - Ação: ") +
                                descricao);
        }
        transacao.commit();
    }
    carregaFuncoes();
}

// Nothing happens without a current row. Saving first gives a new user its id and stores pending
// edits; if the save fails, nothing is granted.
void TFrmCadUsuario::SpeedButton1Click() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (!QAux3->hasRows() || !current.isValid() || !Gravar(false))
        return;
    const qint64 funcao = QAux3->value(current.row(), QStringLiteral("id")).toLongLong();
    concede(QStringLiteral("select id, descricao from tipo_nivel_acesso where id = ?"), {funcao});
}

// Grants what the query finds at this moment, not the rows the grid showed.
void TFrmCadUsuario::SpeedButton2Click() {
    if (!QAux3->hasRows() || !Gravar(false))
        return;
    concede(funcoesDisponiveis, {DM1::Modulo, DM1::Modulo, editor().id()});
}

void TFrmCadUsuario::SpeedButton3Click() {
    const QModelIndex current = DBGrid2->currentIndex();
    if (!QAux4->hasRows() || !current.isValid() || !Gravar(false))
        return;
    const qint64 concessao = QAux4->value(current.row(), QStringLiteral("id")).toLongLong();
    // The left join still finds a grant whose function row no longer exists; its description then
    // comes back empty.
    revoga(QStringLiteral("select n.id, tn.descricao from niveis_acesso n left join tipo_nivel_acesso tn "
                          "on tn.id = n.idnivelacesso where n.id = ?"),
           {concessao});
}

// Removes every grant of the user in this module, including those whose function row is gone,
// which the grid (an inner join) does not list.
void TFrmCadUsuario::SpeedButton4Click() {
    if (!QAux4->hasRows() || !Gravar(false))
        return;
    revoga(QStringLiteral("select n.id, tn.descricao from niveis_acesso n left join tipo_nivel_acesso tn "
                          "on tn.id = n.idnivelacesso where n.modulo = ? and n.idusuario = ? "
                          "order by tn.descricao"),
           {DM1::Modulo, editor().id()});
}

void TFrmCadUsuario::SpeedButton5Click() {
    instituicao_->pick();
}
