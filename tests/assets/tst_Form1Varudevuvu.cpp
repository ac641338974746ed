/*
 * Qt Test suite that drives the Varudevuvu main window through a ProgramaEmTeste built from
 * ProgramaVarudevuvu, with a ScriptedUiService answering dialogs and questions. initTestCase
 * creates the program, adds an institution and the user "ana", then shows Form1 once for every
 * test. init installs a fresh scripted service before each test or data row. cleanup insists that
 * every queued reply was used and logs off, so each test starts logged out. The helpers entra and
 * sai press F1 to log in or out, and concede rewrites ana's access rows.
 */
#include "assets/AposLoginVarudevuvu.h"
#include "assets/Form1Varudevuvu.h"
#include "assets/ProgramaVarudevuvu.h"
#include "core/app/DM.h"
#include "core/app/FrmSenha.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/Database.h"
#include "core/security/Acesso.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/ScriptedUiService.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Varudevuvu's main window: its buttons, menus and keys, before and after login.
class TestForm1Varudevuvu : public QObject {
    Q_OBJECT

private:
    Database& db() { return programa_->db(); }
    WindowRegistry& janelas() { return programa_->janelas(); }
    // Login state is read only from ToolButton1's caption, so these tests depend on it switching
    // to "Logoff [F1]".
    bool logado() const { return form_->ToolButton1->text() == QStringLiteral("Logoff [F1]"); }

    // F1 with the login window answered by the user "ana".
    void entra() {
        // The handler must be queued before the key that opens FrmSenha. It types the credentials,
        // calls Button1Click as a click would, and returns the dialog's resulting code.
        ui_->onModal([](QDialog& dialog) -> int {
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("ana"));
            dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("segredo"));
            static_cast<TFrmSenha&>(dialog).Button1Click();
            return dialog.result();
        });
        QTest::keyClick(form_, Qt::Key_F1);
        QVERIFY(logado());
    }
    void sai() {
        // F1 while logged in asks a question, and answering Sim lets the logoff go ahead.
        ui_->answer(UiService::Resposta::Sim);
        QTest::keyClick(form_, Qt::Key_F1);
        QVERIFY(!logado());
    }
    // The user holds only this function of the main window.
    void concede(const QString& controle) {
        // All of ana's rows are removed first, so afterwards only the given control or, when it is
        // empty, none at all remains.
        db().exec(QStringLiteral("delete from niveis_acesso where idusuario = ?"), {ana_});
        // The level id is copied from tipo_nivel_acesso; if no row matches the module, Form1 and
        // the control, nothing is inserted.
        if (!controle.isEmpty())
            db().exec(QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select "
                                     "'VARUDEVUVU', ?, id from tipo_nivel_acesso where modulo = 'VARUDEVUVU' "
                                     "and formulario = 'Form1' and controle = ?"),
                      {ana_, controle});
    }
    // A window the program does not have yet, standing in for it under its name.
    void janelaProvisoria(const QString& nome) {
        // The factory captures the name by value, so each created dialog carries it as its object
        // name.
        janelas().registra(nome, [nome] {
            auto janela = std::make_unique<QDialog>();
            janela->setObjectName(nome);
            return std::unique_ptr<QWidget>(std::move(janela));
        });
    }
    // findChild searches recursively, so items inside submenus are found by object name.
    QAction* item(const QString& nome) { return form_->MainMenu1->findChild<QAction*>(nome); }

private Q_SLOTS:
    void initTestCase() {
        programa_ = std::make_unique<ProgramaEmTeste>(ProgramaVarudevuvu());
        db().exec(QStringLiteral("insert into instituicoes (codigo, razao, nome) values (1, 'Prefeitura', "
                                 "'Prefeitura')"));
        // The generated id is kept in ana_ for concede.
        ana_ =
            db().scalar(QStringLiteral("insert into usuarios (modulo, usuario, senha, nome, idinstituicao) "
                                       "values ('VARUDEVUVU', 'ana', ?, 'Ana', 0) returning id"),
                        {SenhaUsuario::Gera(QStringLiteral("segredo"))})
                .toInt();
        // form_ does not own the window; it is obtained once from the registry and shared by all
        // tests.
        form_ = &janelas().get<TForm1Varudevuvu>(QStringLiteral("Form1"));
        form_->show();
    }
    void init() { ui_ = &ScriptedUiService::install(); }
    void cleanup() {
        // A nonzero count means a reply queued by the test was never consumed.
        QCOMPARE(ui_->pending(), 0);
        if (logado())
            sai();
    }
    // Destroying the program also ends the window form_ points to, so form_ is not used
    // afterwards.
    void cleanupTestCase() { programa_.reset(); }

    void toolbarAndRegistryMenu() {
        QStringList botoes;
        const auto* barra = form_->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        // Only actions backed by a QToolButton are listed; separators and other widgets are
        // skipped.
        for (QAction* acao : barra->actions())
            if (auto* botao = qobject_cast<QToolButton*>(barra->widgetForAction(acao)))
                botoes << botao->objectName() + QLatin1Char('=') + botao->text();
        QCOMPARE(botoes, (QStringList{"ToolButton1=Login [F1]", "ToolButton4=Instituições [F2]",
                                      "ToolButton10=Departamentos [F3]",
                                      "ToolButton2=    Fornecedores [F4]    ", "ToolButton7=Roduvidiro [F5]",
                                      "ToolButton8=Histórico [F6]", "ToolButton5=Sair [ESC]"}));
        // ToolButton2's caption is padded with spaces, while its tooltip is the bare name.
        QCOMPARE(form_->ToolButton2->toolTip(), QStringLiteral("Fornecedores"));

        QStringList cadastro;
        // The first top-level menu is read, with separators written as "-".
        for (QAction* acao : form_->MainMenu1->actions().constFirst()->menu()->actions())
            cadastro << (acao->isSeparator() ? QStringLiteral("-") : acao->text());
        QCOMPARE(cadastro,
                 (QStringList{"Departamentos", "Fornecedores", "Funcionários", "Histórico", "Instituições",
                              "Itens", "Roduvidiro", "Usuarios", "-", "Tabelas operacionais"}));
    }

    // "Ajuda" > "Sobre" shows the application title, not the module's name.
    void aboutShowsTheApplicationTitle() {
        entra();
        QString titulo;
        ui_->onModal([&titulo](QDialog& janela) {
            titulo = janela.findChild<QLabel*>(QStringLiteral("Label1"))->text();
            return 0;
        });
        // trigger runs the action directly, and the queued handler reads Label1 before closing
        // with 0.
        item(QStringLiteral("Sobre1"))->trigger();
        QCOMPARE(titulo, QStringLiteral("Teskal - Módulo Roduvidiro"));
    }

    // Before login only F1 (the login) and Esc (the exit question) do anything.
    void keysBeforeLogin_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("mostrado"); // the window or question shown; empty for nothing
        QTest::newRow("F1") << int(Qt::Key_F1) << "FrmSenha";
        // F2 to F6 have consecutive key codes, so a row name is built from them; for example,
        // Key_F4 - Key_F1 + 1 gives "F4".
        for (int tecla = Qt::Key_F2; tecla <= Qt::Key_F6; ++tecla)
            QTest::newRow(qPrintable(QStringLiteral("F%1").arg(tecla - Qt::Key_F1 + 1))) << tecla << "";
        QTest::newRow("Esc") << int(Qt::Key_Escape) << "Confirma a saida do sistema?";
    }
    void keysBeforeLogin() {
        QFETCH(int, tecla);
        QFETCH(QString, mostrado);
        // The login window is rejected so no login happens, and the exit question gets Nao so the
        // window stays open.
        if (mostrado == QLatin1String("FrmSenha"))
            ui_->onModal(ScriptedUiService::reject);
        else if (!mostrado.isEmpty())
            ui_->answer(UiService::Resposta::Nao);
        QTest::keyClick(form_, Qt::Key(tecla));
        // Exactly one recorded message is expected when something is shown, and none otherwise.
        QCOMPARE(ui_->messages().size(), mostrado.isEmpty() ? 0 : 1);
        if (!mostrado.isEmpty())
            QCOMPARE(ui_->lastMessage().text, mostrado);
        QVERIFY(form_->isVisible());
        QVERIFY(!logado());
        ui_->clear();
    }

    // The asset commands and their buttons are on after login: the asset list, the history and the
    // history types are there (F6 is covered below).
    void commandsAfterLogin() {
        entra();
        QVERIFY(item(QStringLiteral("Histrico1"))->isEnabled());
        QVERIFY(form_->ToolButton8->isEnabled());
        QVERIFY(item(QStringLiteral("iposdehistricodepatrimnio1"))->isEnabled());
        QVERIFY(item(QStringLiteral("Patrimnio1"))->isEnabled());
        QVERIFY(form_->ToolButton7->isEnabled());
        QVERIFY(item(QStringLiteral("Grupospatrimoniais1"))->isEnabled());
        QVERIFY(form_->ToolButton4->isEnabled());
    }

    // After login F2 to F6 run their menu commands, each only with the access level of its menu item.
    void keysAfterLogin_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<bool>("concedido");
        const QList<std::tuple<int, QString, QString>> comandos{
            {Qt::Key_F2, "Instituies1", "FrmInstituicoes"},
            {Qt::Key_F3, "Departamentos1", "FrmDepartamentos"},
            {Qt::Key_F4, "Fornecedores1", "FrmFornecedores"},
            {Qt::Key_F5, "Patrimnio1", "FrmListaVarudevuvu"},
            {Qt::Key_F6, "Histrico1", "FrmHistorico"},
        };
        for (const auto& [tecla, controle, janela] : comandos) {
            QTest::newRow(qPrintable(controle + QStringLiteral(" granted")))
                << tecla << controle << janela << true;
            QTest::newRow(qPrintable(controle + QStringLiteral(" refused")))
                << tecla << controle << janela << false;
        }
    }
    void keysAfterLogin() {
        QFETCH(int, tecla);
        QFETCH(QString, controle);
        QFETCH(QString, janela);
        QFETCH(bool, concedido);
        // Placeholders are added only when the name is missing, so an existing registration is
        // kept and later rows do not register twice.
        for (const QString& nome : {QStringLiteral("FrmListaVarudevuvu"), QStringLiteral("FrmHistorico")})
            if (!janelas().existe(nome))
                janelaProvisoria(nome);
        entra();
        // Messages from the login are dropped so that the count below sees only the key's effect.
        ui_->clear();
        concede(concedido ? controle : QString());
        // With access granted, the window opens as a modal and is rejected, and its name becomes
        // the message. With access refused, no modal is queued and the message is
        // Acesso::SemAcessoFuncao.
        if (concedido)
            ui_->onModal(ScriptedUiService::reject);
        QTest::keyClick(form_, Qt::Key(tecla));
        QCOMPARE(ui_->messages().size(), 1);
        QCOMPARE(ui_->lastMessage().text, concedido ? janela : Acesso::SemAcessoFuncao);
        ui_->clear();
    }

    // The due depreciation runs after every login, also after a logoff and a new login, while the
    // settings ask for it; Cancelou is false once the login has ended.
    void stepAfterLogin_data() {
        QTest::addColumn<QStringList>("chaves"); // section Config of the settings file
        QTest::addColumn<int>("logins");
        QTest::addColumn<int>("execucoes");
        QTest::newRow("off") << QStringList{"DepreciacaoAutomatica=0"} << 2 << 0;
        QTest::newRow("on by default") << QStringList() << 1 << 1;
        QTest::newRow("on, logoff and login again") << QStringList{"DepreciacaoAutomatica=1"} << 2 << 2;
    }
    void stepAfterLogin() {
        QFETCH(QStringList, chaves);
        QFETCH(int, logins);
        QFETCH(int, execucoes);
        // Deleting the key before writing means the "on by default" row runs with the key absent.
        // LeConfiguracoes then reloads the saved file.
        IniFile ini(DM1::arquivoIni());
        ini.deleteKey(QStringLiteral("Config"), QStringLiteral("DepreciacaoAutomatica"));
        for (const QString& chave : chaves)
            ini.writeString(QStringLiteral("Config"), chave.section(u'=', 0, 0), chave.section(u'=', 1));
        ini.save();
        DM->LeConfiguracoes();
        int executadas = 0;
        QStringList cancelou;
        // The hook stands in for the depreciation. It counts calls and sets Cancelou to true, so a
        // "false" read after each login shows it was reset.
        AposLoginVarudevuvu::depreciacaoPendente = [&] {
            ++executadas;
            // The main window is enabled and the login window gone before the depreciation shows.
            QVERIFY(logado());
            QVERIFY(!janelas().janela(QStringLiteral("FrmSenha")).isVisible());
            DM1::Cancelou = true;
        };
        for (int login = 0; login < logins; ++login) {
            // From the second pass on, the previous login is ended first. With two logins, "off"
            // expects 0 runs and the last row expects 2.
            if (login > 0)
                sai();
            entra();
            cancelou << (DM1::Cancelou ? QStringLiteral("true") : QStringLiteral("false"));
        }
        // The hook is emptied because the lambda refers to locals of this function.
        AposLoginVarudevuvu::depreciacaoPendente = {};
        QCOMPARE(executadas, execucoes);
        // QStringList(logins, "false") builds one "false" per login, for example two entries for
        // two logins.
        QCOMPARE(cancelou, QStringList(logins, QStringLiteral("false")));
    }

private:
    std::unique_ptr<ProgramaEmTeste> programa_;
    TForm1Varudevuvu* form_ = nullptr;
    ScriptedUiService* ui_ = nullptr;
    int ana_ = 0;
};

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestForm1Varudevuvu)
#include "tst_Form1Varudevuvu.moc"
