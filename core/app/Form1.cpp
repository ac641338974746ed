/*
 * The program's main window: a maximised dialog with a menu bar, a tool bar that starts with the
 * login/logoff button and ends with "Sair", a seven-panel status bar and a logo centred behind
 * them. Programs add their own buttons and menu items through adicionaBotao, adicionaItem and the
 * item helpers; each action runs through TAplicacao::protege, and items given a refusal text check
 * Acesso::TemAcesso first. Everything but the login button stays disabled until TFrmSenha signals
 * autenticado and logado enables it; saiDoSistema clears the session user and disables it again.
 * Closing asks for confirmation unless the program is ending, then Sai writes the audit row, may
 * make the automatic backup, closes the connection and ends the application.
 */
#include "core/app/Form1.h"

#include "core/app/AtualizaVersao.h"

#include "core/app/Aplicacao.h"
#include "core/app/Backup.h"
#include "core/app/DM.h"
#include "core/app/FrmSenha.h"
#include "core/app/FuncDB.h"
#include "core/app/LinhaLog.h"
#include "core/app/Manutencao.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/Seguranca.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmEvolucao.h"
#include "core/dialogs/FrmSobre.h"
#include "core/security/Acesso.h"
#include "core/ui/Icones.h"
#include "core/ui/TeclasJanela.h"
#include "core/ui/UiService.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "core/windows/ListWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The login button's text doubles as the login state: adicionaBotao, adicionaItem and
// ToolButton1Click compare it with textoLogoff to know whether a user is logged in, so both texts
// must stay distinct.
const QString textoLogin = QStringLiteral("Login [F1]");
// The tool buttons' width while the bar has room for all of them.
constexpr int larguraBotao = 117;
const QString textoLogoff = QStringLiteral("Logoff [F1]");

// A text-only button whose minimum width starts at larguraBotao; ajustaBotoes later lowers that
// minimum when the window is too narrow for all of them.
QToolButton* botao(QToolBar* barra, const QString& nome, const QString& texto) {
    auto* button = new QToolButton(barra);
    button->setObjectName(nome);
    button->setText(texto);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(larguraBotao);
    return button;
}

// Waits the given time inside a local event loop, so the windows keep painting meanwhile;
// backupAutomatico uses it to leave a failure message readable for 2.5 seconds.
void aguarda(int milissegundos) {
    QEventLoop loop;
    QTimer::singleShot(milissegundos, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// The child widgets are parented to this window, which owns and deletes them.
TForm1::TForm1(QWidget* parent)
    : QDialog(parent), StatusBar1(new QStatusBar(this)), MainMenu1(new QMenuBar(this)),
      Timer1(new QTimer(this)), Image1(new QLabel(this)), ToolBar1(new QToolBar(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(TAplicacao::titulo().toUpper() + QStringLiteral(" [") + DM1::Versao + QStringLiteral("]"));
    setWindowFlags(Qt::Window);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // The login button goes first and "Sair" last; adicionaBotao inserts every program button
    // before the last action, so program buttons always sit between the two.
    ToolButton1 = botao(ToolBar1, QStringLiteral("ToolButton1"), textoLogin);
    ToolButton1->setToolTip(QStringLiteral("Logar no sistema"));
    Icones::aplica(ToolButton1, Icones::Icone::Login);
    ToolBar1->addWidget(ToolButton1);
    ToolButton5 = botao(ToolBar1, QStringLiteral("ToolButton5"), QStringLiteral("Sair [ESC]"));
    Icones::aplica(ToolButton5, Icones::Icone::Sair);
    ToolBar1->addWidget(ToolButton5);

    // Seven panels: terminal, server, user, date, time, an empty one and the institution.
    for (int painel = 0; painel < 7; ++painel) {
        auto* panel = new QLabel(StatusBar1);
        StatusBar1->addWidget(panel);
        paineis_ << panel;
    }
    // Panel 4 holds the time written by Timer1Timer; the other panels keep their default
    // alignment.
    paineis_.at(4)->setAlignment(Qt::AlignCenter);
    // Created here but added to the menu bar only by menusComuns, between "Ferramentas" and
    // "Ajuda"; programs fill it with their own items.
    MenuPrincipal = new QMenu(QStringLiteral("Relatórios"), MainMenu1);
    MenuPrincipal->setObjectName(QStringLiteral("MenuPrincipal"));

    // The bars sit in the layout with a stretch between them; the logo is not in the layout at
    // all, posicionaLogo places it by hand in the space the stretch leaves.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ToolBar1);
    layout->addStretch(1);
    layout->addWidget(StatusBar1);
    // Kept below its siblings so that the tool bar and the status bar paint over it.
    Image1->lower();

    // The login button's work goes through TAplicacao::protege like every other action of the
    // window, with the button as the sender.
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { TAplicacao::protege(ToolButton1, [this] { ToolButton1Click(); }); });
    // Closing goes through closeEvent, which asks for confirmation and runs Sai.
    connect(ToolButton5, &QToolButton::clicked, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // The keys act wherever the focus is: on a tool button, on the menu bar after a menu closed.
    TeclasJanela::instala(this, [this](QKeyEvent* event) { return tecla(event); });

    // DesabilitaTudo checks DM for null, since the window may be built before the data module's
    // connection is in use; here it leaves only the login button enabled.
    DesabilitaTudo();
    // Without a window manager the maximised state alone leaves the window at the size of its
    // contents, its tool buttons folded away: it is given the screen's room itself.
    setGeometry(screen()->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    // Terminal and server are written once; the user panel follows logins and the institution
    // panel follows mostraInstituicao.
    setPainel(0, QStringLiteral("Terminal: ") + DM1::Terminal);
    setPainel(1, QStringLiteral("Servidor: ") + DM1::Servidor);
    // Called once at once so date and time show before the first tick; the 15-second interval
    // means the minute shown can lag the clock by up to 15 seconds.
    Timer1Timer();
    Timer1->start(15000);
}

// An index outside the panels gives an empty string, because QList::value returns a null pointer
// there.
QString TForm1::painel(int indice) const {
    return paineis_.value(indice) ? paineis_.at(indice)->text() : QString();
}

// Out-of-range indices are ignored, so callers need not check the panel count.
void TForm1::setPainel(int indice, const QString& texto) {
    if (indice < 0 || indice >= paineis_.size())
        return;
    QLabel* panel = paineis_.at(indice);
    panel->setText(texto);
    // Sized to its text in this font: the bar never cuts the year of the date or the institution, and
    // short or empty panels leave room for the long ones.
    panel->setMinimumWidth(panel->sizeHint().width());
}

// The date is written in Brazilian Portuguese with weekday and month names; its first letter is
// raised to upper case in case the locale writes the weekday in lower case.
void TForm1::Timer1Timer() {
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    QString data = portugues.toString(QDate::currentDate(), QStringLiteral("dddd, dd 'de' MMMM 'de' yyyy"));
    if (!data.isEmpty())
        data[0] = data.at(0).toUpper();
    setPainel(3, data);
    setPainel(4, QTime::currentTime().toString(QStringLiteral("hh:mm")));
}

// The key is kept in teclas_ for tecla(), and the button is enabled at once when a user is already
// logged in, so buttons added after login work without a new HabilitaTudo.
QToolButton* TForm1::adicionaBotao(const QString& nome, const QString& texto, int tecla,
                                   std::function<void()> acao, Icones::Icone icone) {
    QToolButton* button = botao(ToolBar1, nome, texto);
    Icones::aplica(button, icone);
    ToolBar1->insertWidget(ToolBar1->actions().last(), button);
    connect(button, &QToolButton::clicked, this,
            [button, acao = std::move(acao)] { TAplicacao::protege(button, acao); });
    teclas_.append({tecla, button});
    button->setEnabled(ToolButton1->text() == textoLogoff);
    return button;
}

// Each item runs in this order: the institution check when exigeInstituicao is given, then the
// access check when recusa is given, then the action; an empty recusa means no access check, only
// the login-dependent enabling.
QAction* TForm1::adicionaItem(QMenu* menu, const QString& nome, const QString& texto,
                              std::function<void()> acao, const QString& recusa,
                              const QString& exigeInstituicao) {
    QAction* item = menu->addAction(texto);
    item->setObjectName(nome);
    // Checked controls need their row in the catalogue of functions; the catalogue test finds them so.
    item->setProperty("protegido", !recusa.isEmpty());
    connect(item, &QAction::triggered, this,
            [this, item, nome, recusa, exigeInstituicao, acao = std::move(acao)] {
                TAplicacao::protege(item, [&] {
                    // An IDInstituicao of zero or less means no institution was chosen at login;
                    // the item then only shows exigeInstituicao.
                    if (!exigeInstituicao.isEmpty() && DM1::IDInstituicao <= 0) {
                        UiService::instance().informacao(exigeInstituicao);
                        return;
                    }
                    // The access check receives the item's object name together with this window's
                    // name ("Form1"), so renaming an item changes what Acesso::TemAcesso is asked
                    // about.
                    if (!recusa.isEmpty() && !Acesso::TemAcesso(nome, objectName())) {
                        UiService::instance().informacao(recusa);
                        return;
                    }
                    acao();
                });
            });
    item->setEnabled(ToolButton1->text() == textoLogoff);
    return item;
}

// The window is looked up in WindowRegistry only when the item is triggered, and shown modally.
QAction* TForm1::itemJanela(QMenu* menu, const QString& nome, const QString& texto, const QString& janela,
                            const QString& recusa, const QString& exigeInstituicao) {
    return adicionaItem(
        menu, nome, texto,
        [janela] { UiService::instance().executaModal(WindowRegistry::instance().get<QDialog>(janela)); },
        recusa, exigeInstituicao);
}

// The "janela" property lets HabilitaTudo enable the item only when the program has registered
// that window; other items are enabled unconditionally at login.
QAction* TForm1::itemProprio(QMenu* menu, const QString& nome, const QString& texto, const QString& janela,
                             const QString& recusa, const QString& exigeInstituicao) {
    QAction* item = itemJanela(menu, nome, texto, janela, recusa, exigeInstituicao);
    item->setProperty("janela", janela);
    return item;
}

// The button triggers the item, so it passes the same institution and access checks; the pair is
// kept so that HabilitaTudo gives the button the item's enabled state.
QToolButton* TForm1::botaoDoItem(const QString& nome, const QString& texto, int tecla, QAction* item,
                                 Icones::Icone icone) {
    QToolButton* button = adicionaBotao(
        nome, texto, tecla, [item] { item->trigger(); }, icone);
    botoesDosItens_.append({button, item});
    return button;
}

// The object names below, odd spellings included, are the names passed to Acesso::TemAcesso and
// must stay as they are for access checks to keep their meaning.
QAction* TForm1::itemUsuarios(QMenu* menu) {
    QAction* item = itemJanela(menu, QStringLiteral("Usuarios1"), QStringLiteral("Usuarios"),
                               QStringLiteral("FrmUsuarios"), Acesso::SemAcessoFuncao);
    Icones::aplica(item, Icones::Icone::Usuarios);
    return item;
}

// The institution windows' selection signals are connected before the list opens, so a change made
// there updates status panel 6.
QAction* TForm1::itemInstituicoes(QMenu* menu) {
    return adicionaItem(
        menu, QStringLiteral("Instituies1"), QStringLiteral("Instituições"),
        [this] {
            acompanhaInstituicao();
            UiService::instance().executaModal(
                WindowRegistry::instance().get<QDialog>(QStringLiteral("FrmInstituicoes")));
        },
        Acesso::SemAcessoFuncao);
}

QAction* TForm1::itemDepartamentos(QMenu* menu) {
    return itemJanela(menu, QStringLiteral("Departamentos1"), QStringLiteral("Departamentos"),
                      QStringLiteral("FrmDepartamentos"), Acesso::SemAcessoFuncao,
                      QStringLiteral("É necessário definir uma instituição no momento do \"log-in\" para "
                                     "cadastrar departamentos!"));
}

QAction* TForm1::itemFuncionarios(QMenu* menu) {
    return itemJanela(menu, QStringLiteral("Funcionrios1"), QStringLiteral("Funcionários"),
                      QStringLiteral("FrmFuncionarios"), Acesso::SemAcessoFuncao,
                      QStringLiteral("É necessário definir uma instituição no momento do \"log-in\" para "
                                     "cadastrar funcionários!"));
}

QAction* TForm1::itemFornecedores(QMenu* menu) {
    return itemJanela(menu, QStringLiteral("Fornecedores1"), QStringLiteral("Fornecedores"),
                      QStringLiteral("FrmFornecedores"), Acesso::SemAcessoFuncao);
}

QAction* TForm1::itemItens(QMenu* menu) {
    return itemJanela(menu, QStringLiteral("Itens1"), QStringLiteral("Itens"), QStringLiteral("FrmItens"),
                      Acesso::SemAcessoFuncao);
}

// The backup, restore and maintenance items also require the owner account inside their own
// handlers, via FuncDB::ExigeContaDono.
QAction* TForm1::itemGerarBackup(QMenu* menu) {
    QAction* item = adicionaItem(
        menu, QStringLiteral("Gerarbackup1"), QStringLiteral("Gerar backup"), [this] { Gerarbackup1Click(); },
        Acesso::SemAcessoFuncao);
    Icones::aplica(item, Icones::Icone::Gravar);
    return item;
}

QAction* TForm1::itemRestaurarBackup(QMenu* menu) {
    return adicionaItem(
        menu, QStringLiteral("Restaurarbackup1"), QStringLiteral("Restaurar backup"),
        [this] { Restaurarbackup1Click(); }, Acesso::SemAcessoNivel);
}

QAction* TForm1::itemManutencao(QMenu* menu) {
    return adicionaItem(
        menu, QStringLiteral("Manutenodabasededados1"), QStringLiteral("Manutenção da base de dados"),
        [this] { Manutenodabasededados1Click(); }, Acesso::SemAcessoNivel);
}

QAction* TForm1::itemConfiguracoes(QMenu* menu) {
    QAction* item = itemJanela(menu, QStringLiteral("Setup1"), QStringLiteral("Configurações"),
                               QStringLiteral("FrmSetup"), Acesso::SemAcessoFuncao);
    Icones::aplica(item, Icones::Icone::Configuracoes);
    return item;
}

// An empty refusal text: "Sobre" has no access check, though it stays disabled while nobody is
// logged in.
QAction* TForm1::itemSobre(QMenu* menu) {
    QAction* item =
        itemJanela(menu, QStringLiteral("Sobre1"), QStringLiteral("Sobre"), QStringLiteral("FrmSobre"), {});
    Icones::aplica(item, Icones::Icone::Sobre);
    return item;
}

QAction* TForm1::itemCargos(QMenu* menu) {
    return itemJanela(menu, QStringLiteral("Cargos1"), QStringLiteral("Cargos"), QStringLiteral("FrmCargos"),
                      Acesso::SemAcessoFuncao,
                      QStringLiteral("É necessário definir uma instituição no momento do \"log-in\" para "
                                     "cadastrar cargos!"));
}

// "Exportações" with its generator and groups, then "Importações"; the two "Exportar" submenus are
// left empty here and kept in members for the program to fill.
void TForm1::menusExportacao(QMenu* ferramentas) {
    Exportaes1 = ferramentas->addMenu(QStringLiteral("Exportações"));
    Exportaes1->setObjectName(QStringLiteral("Exportaes1"));
    itemProprio(Exportaes1, QStringLiteral("Geradordeexportaes1"), QStringLiteral("Gerador"),
                QStringLiteral("FrmExportacao"), Acesso::SemAcessoNivel);
    QMenu* grupos = Exportaes1->addMenu(QStringLiteral("Grupos"));
    grupos->setObjectName(QStringLiteral("Gruposexportacao1"));
    itemProprio(grupos, QStringLiteral("Listasdegrupos1"), QStringLiteral("Listas de grupos"),
                QStringLiteral("FrmGruposExportacao"), Acesso::SemAcessoNivel);
    grupos->addSeparator();
    Exportar2 = grupos->addMenu(QStringLiteral("Exportar"));
    Exportar2->setObjectName(QStringLiteral("Exportar2"));
    Exportaes1->addSeparator();
    Exportar1 = Exportaes1->addMenu(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    // The imports follow the exports.
    QMenu* importacoes = ferramentas->addMenu(QStringLiteral("Importações"));
    importacoes->setObjectName(QStringLiteral("Importaes1"));
    itemProprio(importacoes, QStringLiteral("Gerador1"), QStringLiteral("Gerador"),
                QStringLiteral("FrmImportacoes"), Acesso::SemAcessoNivel);
    itemProprio(importacoes, QStringLiteral("Grupos1"), QStringLiteral("Grupos"),
                QStringLiteral("FrmGruposImportacao"), Acesso::SemAcessoNivel);
}

// The standard menus in their order on the bar: Cadastro, Ferramentas, the program's Relatórios
// menu and Ajuda; it ends with DesabilitaTudo so all of them wait for a login.
void TForm1::menusComuns() {
    QMenu* cadastro = MainMenu1->addMenu(QStringLiteral("Cadastro"));
    itemDepartamentos(cadastro);
    itemFornecedores(cadastro);
    itemFuncionarios(cadastro);
    itemInstituicoes(cadastro);
    itemItens(cadastro);
    itemUsuarios(cadastro);
    cadastro->addSeparator();
    Tabelasoperacionais1 = cadastro->addMenu(QStringLiteral("Tabelas operacionais"));
    Tabelasoperacionais1->setObjectName(QStringLiteral("Tabelasoperacionais1"));
    itemCargos(Tabelasoperacionais1);
    QMenu* ferramentas = MainMenu1->addMenu(QStringLiteral("Ferramentas"));
    itemGerarBackup(ferramentas);
    itemRestaurarBackup(ferramentas);
    ferramentas->addSeparator();
    itemManutencao(ferramentas);
    ferramentas->addSeparator();
    menusExportacao(ferramentas);
    ferramentas->addSeparator();
    itemProprio(ferramentas, QStringLiteral("Geradorderelatrios1"), QStringLiteral("Gerador de relatórios"),
                QStringLiteral("FrmListaRelatorios"), Acesso::SemAcessoNivel);
    ferramentas->addSeparator();
    itemConfiguracoes(ferramentas);
    MainMenu1->addMenu(MenuPrincipal);
    QMenu* ajuda = MainMenu1->addMenu(QStringLiteral("Ajuda"));
    itemSobre(ajuda);
    // Checking for new versions has no access check, like "Sobre".
    adicionaItem(ajuda, QStringLiteral("Verificarnovasverses1"), QStringLiteral("Verificar novas versões"),
                 AtualizaVersao::VerificaVersao, {});
    DesabilitaTudo();
}

// Order matters: every button and item is enabled first, item windows are then checked against the
// registry, and only afterwards do the buttons of items copy their item's state, overriding the
// blanket enable.
void TForm1::HabilitaTudo() {
    for (QToolButton* button : ToolBar1->findChildren<QToolButton*>())
        button->setEnabled(true);
    for (QAction* item : MainMenu1->findChildren<QAction*>()) {
        const QVariant janela = item->property("janela");
        item->setEnabled(!janela.isValid() || WindowRegistry::instance().existe(janela.toString()));
    }
    for (const auto& [button, item] : botoesDosItens_)
        button->setEnabled(item->isEnabled());
    // An invalid value means no active institution (status 1) exists; a valid one ends the login
    // here.
    if (DM->ZConnection1.scalar(QStringLiteral("select first 1 id from instituicoes where status = 1"))
            .isValid())
        return;
    // With no active institution the user is offered to register one; "Sim" opens the list
    // window's first tool button action, when the program registered that window.
    const auto resposta = UiService::instance().confirmacao(
        QStringLiteral(
            "ATENÇÃO: não exitem instituições cadastradas no momento! Algumas das principais funções do "
            "sistema somente poderão ser utilizadas após o cadastro de ao menos uma instituição! Gostaria "
            "de cadastrar uma instituição agora?"),
        UiService::Resposta::Sim);
    if (resposta == UiService::Resposta::Sim &&
        WindowRegistry::instance().existe(QStringLiteral("FrmInstituicoes")))
        WindowRegistry::instance().get<ListWindow>(QStringLiteral("FrmInstituicoes")).ToolButton1Click();
}

// The login button is enabled again last, since the loop above disables it with the others.
void TForm1::DesabilitaTudo() {
    // Nobody is logged in: the attachment of the queries users write goes too, and comes back at its
    // next use.
    if (DM != nullptr)
        DM->ZConnection1.fechaLeitura();
    for (QToolButton* button : ToolBar1->findChildren<QToolButton*>())
        button->setEnabled(false);
    for (QAction* item : MainMenu1->findChildren<QAction*>())
        item->setEnabled(false);
    ToolButton1->setEnabled(true);
}

// With no user for this module, login is impossible: the user registration opens on an empty
// record with institution 0 and no save callback. Cancelou is set before it opens, so unless the
// window clears it the click ends there.
void TForm1::ToolButton1Click() {
    UiService& ui = UiService::instance();
    WindowRegistry& janelas = WindowRegistry::instance();
    if (!DM->ZConnection1
             .scalar(QStringLiteral("select first 1 id from usuarios where modulo = ?"), {DM1::Modulo})
             .isValid()) {
        DM1::Cancelou = true;
        ui.informacao(
            QStringLiteral("Não existem usuários cadastrados! Cadastre um usuário antes de fazer login."));
        auto& cadastro = janelas.get<EditWindow>(QStringLiteral("FrmCadUsuario"));
        cadastro.editor().openEmpty();
        cadastro.editor().setValue(QStringLiteral("idinstituicao"), 0);
        cadastro.setOnSaved({});
        ui.executaModal(cadastro);
        if (DM1::Cancelou)
            return;
    }
    // The button's text decides between login and logoff.
    if (ToolButton1->text() == textoLogin) {
        auto& senha = janelas.get<TFrmSenha>(QStringLiteral("FrmSenha"));
        // The password window is reused on every login; UniqueConnection keeps repeated clicks
        // from connecting the same slot twice.
        connect(&senha, &TFrmSenha::autenticado, this, &TForm1::logado, Qt::UniqueConnection);
        connect(&senha, &TFrmSenha::instituicaoEscolhida, this, &TForm1::mostraInstituicao,
                Qt::UniqueConnection);
        connect(&senha, &TFrmSenha::acessoNegado, this, &TForm1::acessoNegado, Qt::UniqueConnection);
        ui.executaModal(senha);
        // The login window can ask the program to end, for instance after three failed logins;
        // closeEvent then closes without the question and the backup.
        if (DM1::Terminando)
            close();
        return;
    }
    // "Não" is the default answer, so an accidental Enter keeps the user logged in.
    if (ui.confirmacao(QStringLiteral("Fazer logoff do sistema?"), UiService::Resposta::Nao) ==
        UiService::Resposta::Nao)
        return;
    // A logoff writes no audit row; leaving the program does.
    saiDoSistema();
}

// Clears the user panel and returns the button to login, leaving the program connected.
void TForm1::saiDoSistema() {
    // Nobody is logged in any more: no access checks pass and no later audit row names the user.
    DM1::IDUsuario = 0;
    DM1::NomeUsuario.clear();
    setPainel(2, QString());
    ToolButton1->setText(textoLogin);
    DesabilitaTudo();
}

void TForm1::mostraInstituicao(const QString& painel) {
    setPainel(6, painel);
}

// Reached from the password window's acessoNegado signal; the program ends without the closing
// question.
void TForm1::acessoNegado() {
    TAplicacao::termina();
}

// The institution windows are connected by name through the old signal/slot strings, since only
// their registry names are known here; UniqueConnection makes the repeated calls from each login
// and each "Instituições" use harmless.
void TForm1::acompanhaInstituicao() {
    // "Selecionar [F4]", the deletion of the current institution and the save of the only one change the
    // current institution, from the menu or from any window's New: the status bar follows.
    for (const QString& nome : {QStringLiteral("FrmInstituicoes"), QStringLiteral("FrmCadInstituicao")})
        if (WindowRegistry::instance().existe(nome))
            connect(&WindowRegistry::instance().janela(nome), SIGNAL(instituicaoSelecionada(QString)), this,
                    SLOT(mostraInstituicao(QString)), Qt::UniqueConnection);
}

// Connects the institution windows, enables the menus and buttons, shows the user and turns the
// button into logoff.
void TForm1::logado() {
    acompanhaInstituicao();
    HabilitaTudo();
    setPainel(2, QStringLiteral("Usuário: ") + DM1::NomeUsuario);
    ToolButton1->setText(textoLogoff);
}

// Only keys without modifiers (the keypad flag aside) are handled. A registered key is consumed
// even while its button is disabled, so it never reaches the focused widget; false lets other keys
// go on normally.
bool TForm1::tecla(QKeyEvent* event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_Escape) {
        // A menu bar left highlighted by a menu closed before lets it go, as it would itself.
        MainMenu1->setActiveAction(nullptr);
        close();
        return true;
    }
    if (event->key() == Qt::Key_F1) {
        ToolButton1->click();
        return true;
    }
    for (const auto& [codigo, button] : teclas_) {
        if (event->key() == codigo) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    return false;
}

// Escape or any other reject becomes close(), so it passes through closeEvent and its confirmation
// instead of simply hiding the dialog.
void TForm1::reject() {
    close();
}

// "Não" is the default answer to the closing question; a refusal ignores the event and the window
// stays open.
void TForm1::closeEvent(QCloseEvent* event) {
    // A program asked to end (a second instance, a replaced program file, three failed logins) closes
    // without the question and the backup. One the system asked to quit leaves without the question.
    if (!DM1::Terminando) {
        if (!TAplicacao::encerramentoPedido() &&
            UiService::instance().confirmacao(QStringLiteral("Confirma a saida do sistema?"),
                                              UiService::Resposta::Nao) != UiService::Resposta::Sim) {
            event->ignore();
            return;
        }
        Sai();
    }
    // Not QDialog's own close handling: it would reject() again, which asks again.
    event->accept();
}

// The audit row is written while the connection is still open; the backup comes next, and the
// connection is closed only after both, just before the application ends.
void TForm1::Sai() {
    // Leaving never stops on the audit row or the backup: their failures go to the error log.
    try {
        Acesso::GravaAcesso(QStringLiteral("Abandonou o sistema."));
    } catch (const std::exception& erro) {
        DM->RegistraErro(this, erro);
    }
    // Without the owner account (a terminal whose secrets file lacks it) no backup can be made.
    if (DM1::BackupAutomatico && DM->ZConnection1.isOpen() && !Seguranca::temContaDono())
        LinhaLog::registra(QStringLiteral("Backup automático não gerado: ") + FuncDB::MensagemSemContaDono());
    else if (DM1::BackupAutomatico && DM->ZConnection1.isOpen())
        backupAutomatico();
    DM->ZConnection1.close();
    TAplicacao::termina();
}

// Shows progress in FrmEvolucao when the program registered it, with a wait cursor; only
// std::exception failures are caught, and they are logged and shown for 2.5 seconds. The progress
// window is closed and the cursor restored in either case.
void TForm1::backupAutomatico() {
    auto* evolucao = WindowRegistry::instance().existe(QStringLiteral("FrmEvolucao"))
                         ? &WindowRegistry::instance().get<TFrmEvolucao>(QStringLiteral("FrmEvolucao"))
                         : nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (evolucao != nullptr) {
        evolucao->Barra1->setValue(0);
        evolucao->Label1->setText(QStringLiteral("ATENÇÃO: aguarde, gerando backup automático.."));
        evolucao->mostraAgora();
    }
    // The windows keep painting while the server writes: the queue runs after each line it reports.
    const auto aoLer = [](const QString&) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        // The file is named from PathBackupAutomatico and the current time; NoServidor tells
        // whether this machine is the server, which decides where the backup is made.
        Backup::GeraBackupAutomatico(DM1::PathBackupAutomatico, QDateTime::currentDateTime(),
                                     Backup::NoServidor(DM1::Servidor), aoLer);
    } catch (const std::exception& erro) {
        DM->RegistraErro(this, erro);
        if (evolucao != nullptr) {
            evolucao->Label1->setText(QStringLiteral("Falha ao gerar o backup automático: ") +
                                      QString::fromUtf8(erro.what()));
            aguarda(2500);
        }
    }
    if (evolucao != nullptr)
        evolucao->close();
    QApplication::restoreOverrideCursor();
}

// On the server the user picks the file; on a terminal the backup is written on the server beside
// the database (CaminhoNoServidor of PathBanco) and the user is told that path. The audit row is
// written only when GeraBackupBanco reports success.
void TForm1::Gerarbackup1Click() {
    if (!FuncDB::ExigeContaDono())
        return;
    UiService& ui = UiService::instance();
    const QString nome = Backup::NomeBackupManual(QDate::currentDate());
    QString arquivo;
    if (Backup::NoServidor(DM1::Servidor)) {
        const auto escolhido = ui.salvarArquivo(
            QStringLiteral("Salvar backup"), QStringLiteral("Arquivos de backup|*.fbk"), DM1::Caminho, nome);
        if (!escolhido)
            return;
        arquivo = *escolhido;
    } else {
        arquivo = Backup::CaminhoNoServidor(DM1::PathBanco, nome);
        ui.informacao(
            QStringLiteral("ATENÇÃO: o backup sempre é executado no servidor e no momento você esta tentando "
                           "criar um backup em um terminal de rede! O backup será criado como \"") +
            arquivo + QStringLiteral("\" no servidor!"));
    }
    if (Backup::GeraBackupBanco(arquivo, true))
        Acesso::GravaAcesso(QStringLiteral("Gerou backup"));
}

// Requires the owner account and the password confirmed again. On the server the user picks an
// existing file; on a terminal the path on the server is typed, proposed as today's manual backup
// name beside the database.
void TForm1::Restaurarbackup1Click() {
    if (!FuncDB::ExigeContaDono())
        return;
    UiService& ui = UiService::instance();
    if (!TFrmConfirmaSenha::Confirma())
        return;
    std::optional<QString> arquivo;
    if (Backup::NoServidor(DM1::Servidor)) {
        arquivo = ui.abrirArquivo(QStringLiteral("Restaurar backup"),
                                  QStringLiteral("Arquivos de backup|*.fbk"), DM1::Caminho);
        if (arquivo && !QFileInfo::exists(*arquivo)) {
            ui.informacao(QStringLiteral("Arquivo de backup não encontrado!"));
            return;
        }
    } else {
        // The server restores what it holds: on a terminal the backup is named by its path there.
        arquivo = ui.inputBox(
            QStringLiteral("Restaurar backup"), QStringLiteral("Caminho do arquivo de backup no servidor:"),
            Backup::CaminhoNoServidor(DM1::PathBanco, Backup::NomeBackupManual(QDate::currentDate())));
    }
    // A cancelled dialog or a blank path stops without restoring.
    if (!arquivo || arquivo->trimmed().isEmpty())
        return;
    // The program stays connected, and the user logged in, when the restored database still knows the
    // user by the same id and login; otherwise its rights would be another's: a new login.
    if (Manutencao::RestauraBanco(*arquivo, true) && !usuarioNoBanco())
        saiDoSistema();
}

// The user counts as still present only when id, module and login all match one row; a closed
// connection or an AppError from the query counts as absent, which forces a new login.
bool TForm1::usuarioNoBanco() {
    try {
        return DM->ZConnection1.isOpen() &&
               DM->ZConnection1
                       .scalar(QStringLiteral("select count(*) from usuarios where id = ? and modulo = ? and "
                                              "usuario = ?"),
                               {DM1::IDUsuario, DM1::Modulo, DM1::NomeUsuario})
                       .toInt() > 0;
    } catch (const AppError&) {
        return false;
    }
}

// Requires the owner account; on a terminal the question warns that the server is the advised
// place, and the result is reported either way.
void TForm1::Manutenodabasededados1Click() {
    if (!FuncDB::ExigeContaDono())
        return;
    const QString pergunta =
        Backup::NoServidor(DM1::Servidor)
            ? QStringLiteral("Confirma a execução da manutenção da base de dados?")
            : QStringLiteral(
                  "ATENÇÃO: é aconselhável que o processo de manutenção da base de dados seja feito no "
                  "servidor (") +
                  DM1::Servidor +
                  QStringLiteral(
                      ")! Neste momento você esta tentando executar a manuntenção em um terminal de "
                      "acesso (") +
                  DM1::Terminal + QStringLiteral("). Confirma a manutenção?");
    if (UiService::instance().confirmacao(pergunta, UiService::Resposta::Sim) != UiService::Resposta::Sim)
        return;
    UiService::instance().informacao(
        Manutencao::ManutencaoBanco() ? QStringLiteral("Manutenção executada com sucesso.")
                                      : QStringLiteral("Falha ao executar a manutenção da base de dados."));
}

// The buttons are refitted on every resize; the logo is left alone while the program is ending.
void TForm1::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ajustaBotoes();
    if (!DM1::Terminando)
        posicionaLogo();
}

// Worked example: six buttons whose texts are all narrower than 117 and 600 pixels free:
// total(117) is 702, so the width drops one pixel at a time until six times it fits, at 100 pixels
// each.
void TForm1::ajustaBotoes() {
    // 117 pixels a button while the bar has room; in a narrower window narrower, down to each one's own
    // text, so that every button shows rather than some going behind the bar's overflow mark.
    QList<QToolButton*> botoes;
    for (QAction* acao : ToolBar1->actions())
        if (auto* botao = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(acao));
            botao && acao->isVisible())
            botoes << botao;
    if (botoes.isEmpty())
        return;
    const QMargins margens = ToolBar1->contentsMargins() + ToolBar1->layout()->contentsMargins();
    // The free width subtracts the margins, the bar's handle and, for each button, the layout
    // spacing plus 2 pixels.
    const int livre = width() - margens.left() - margens.right() -
                      style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, ToolBar1) -
                      int(botoes.size()) * (ToolBar1->layout()->spacing() + 2);
    const auto total = [&botoes](int largura) {
        int soma = 0;
        for (const QToolButton* botao : botoes)
            soma += std::max(largura, botao->sizeHint().width());
        return soma;
    };
    int largura = larguraBotao;
    // Stops at zero when even each button's own text width does not fit; each then keeps its text
    // width.
    while (largura > 0 && total(largura) > livre)
        --largura;
    for (QToolButton* botao : botoes)
        botao->setMinimumWidth(std::max(largura, botao->sizeHint().width()));
}

// logo.jpg is read from DM1::Caminho again on each resize; without a readable image the label is
// hidden.
void TForm1::posicionaLogo() {
    const QPixmap logo(DM1::Caminho + QStringLiteral("logo.jpg"));
    if (logo.isNull()) {
        Image1->hide();
        return;
    }
    // A logo wider than the window is scaled to the window's width, its height in the same
    // proportion by integer arithmetic: 1600×400 in an 800-wide window becomes 800×200, centred
    // vertically at the left edge.
    if (logo.width() > width()) {
        Image1->setPixmap(logo.scaled(width(), logo.height() * width() / logo.width(), Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
        Image1->setGeometry(0, (height() - Image1->pixmap().height()) / 2, width(),
                            Image1->pixmap().height());
    } else {
        // A logo that fits keeps its size and is centred both ways.
        Image1->setPixmap(logo);
        Image1->setGeometry((width() - logo.width()) / 2, (height() - logo.height()) / 2, logo.width(),
                            logo.height());
    }
    Image1->show();
    // Lowered again after show so the bars stay painted over it.
    Image1->lower();
}
