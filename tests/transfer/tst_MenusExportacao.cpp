/*
 * Checks the Exportações menus that MenusExportacao builds on a TForm1. It covers which rows of
 * exportacoes and grupo_exportacao show, that rebuilding neither doubles items nor enables them
 * before login, that opening the menu reloads from the database, and what triggering an item or a
 * group does. initTestCase seeds two MIREL exports, one TAVON export and one group per module into
 * a shared embedded database. Each test then builds its own Principal window and drives it, with
 * the ScriptedUiService answering folder prompts and recording messages.
 */
#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/security/Acesso.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/MenusExportacao.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The main window with the menus every program has; logado: as after a login, everything enabled.
class Principal : public TForm1 {
public:
    explicit Principal(bool logado = true) {
        menusComuns();
        if (logado)
            entra();
    }
    // Enables every action under MainMenu1 at the time of the call, including the submenu items
    // built by then.
    void entra() {
        for (QAction* item : MainMenu1->findChildren<QAction*>())
            item->setEnabled(true);
    }
};

// Collects the action texts in display order, so a comparison checks both which rows show and how
// they are sorted.
QStringList textos(const QMenu* menu) {
    QStringList lista;
    for (const QAction* item : menu->actions())
        lista << item->text();
    return lista;
}

} // namespace

class TestMenusExportacao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
        ui_ = &ScriptedUiService::install();
        // Inserts one export of file type 2 with ';' as separator, plus a single item reading the
        // one-row rdb$database table. It returns the new id so a group can point at it.
        const auto exportacao = [this](const char* modulo, const char* descricao, const char* nome) {
            const QVariant id = db_.scalar(
                QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, "
                               "nomearquivo, separador) values (?, ?, 2, ?, ';') returning id"),
                {QString::fromLatin1(modulo), QString::fromUtf8(descricao), QString::fromLatin1(nome)});
            db_.exec(QStringLiteral(
                         "insert into itens_exportacao (idexportacao, ordem, descricao, sql) values (?, 1, "
                         "'F', 'select 1 from rdb$database')"),
                     {id});
            return id;
        };
        exportacao("MIREL", "Saídas", "saidas");
        // Only Entradas joins a group, so the Mensal group runs exactly one export.
        const QVariant entradas = exportacao("MIREL", "Entradas", "entradas");
        // The TAVON rows, Veículos and the Frota group, exist only to show that the menus list
        // nothing from another module.
        exportacao("TAVON", "Veículos", "veiculos");
        const QVariant grupo = db_.scalar(QStringLiteral(
            "insert into grupo_exportacao (descricao, modulo) values ('Mensal', 'MIREL') returning id"));
        db_.exec(
            QStringLiteral("insert into grupo_exportacao (descricao, modulo) values ('Frota', 'TAVON')"));
        db_.exec(QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) values (?, ?)"),
                 {grupo, entradas});
    }

    void theMenusListTheProgramsOwnRows() {
        // Not logged in, so the checks below see items built while the main menu is still
        // disabled.
        Principal form(false);
        MenusExportacao::CarregaMenusExportacao(form);
        // The expected lists hold only MIREL rows in alphabetical order, which puts Entradas
        // before Saídas.
        QCOMPARE(textos(form.Exportar1), (QStringList{"Entradas", "Saídas"}));
        QCOMPARE(textos(form.Exportar2), QStringList{"Mensal"});
        // Built again, nothing is doubled; before login the items are disabled like the rest.
        MenusExportacao::CarregaMenusExportacao(form);
        QCOMPARE(textos(form.Exportar1), (QStringList{"Entradas", "Saídas"}));
        QVERIFY(!form.Exportar1->actions().at(0)->isEnabled());
        form.entra();
        // Rebuilt after entra, the new items come out enabled; at(0) is Entradas in both checks.
        MenusExportacao::CarregaMenusExportacao(form);
        QVERIFY(form.Exportar1->actions().at(0)->isEnabled());
    }

    // Opening "Exportações" lists what the database holds then: a definition or group made, read or
    // deleted since the window was built (here or on another terminal) shows, or goes, at once.
    void theMenusFollowTheDatabase() {
        Principal form;
        MenusExportacao::Liga(form);
        QCOMPARE(textos(form.Exportar1), (QStringList{"Entradas", "Saídas"}));
        // A second connection under another name stands for the other terminal. Its rows must show
        // on the next aboutToShow, without rebuilding the window.
        Database outro(QStringLiteral("outro_terminal"));
        outro.open(base_.embedded());
        const QVariant id = outro.scalar(QStringLiteral(
            "insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo) values ('MIREL', "
            "'Depois', 2, 'depois') returning id"));
        outro.exec(
            QStringLiteral("insert into grupo_exportacao (descricao, modulo) values ('Anual', 'MIREL')"));
        Q_EMIT form.Exportaes1->aboutToShow();
        // Depois sorts first, and the rebuilt item is enabled because this form was created logged
        // in.
        QCOMPARE(textos(form.Exportar1), (QStringList{"Depois", "Entradas", "Saídas"}));
        QCOMPARE(textos(form.Exportar2), (QStringList{"Anual", "Mensal"}));
        QVERIFY(form.Exportar1->actions().at(0)->isEnabled());
        outro.exec(QStringLiteral("delete from exportacoes where id = ?"), {id});
        outro.exec(QStringLiteral("delete from grupo_exportacao where descricao = 'Anual'"));
        Q_EMIT form.Exportaes1->aboutToShow();
        QCOMPARE(textos(form.Exportar1), (QStringList{"Entradas", "Saídas"}));
        QCOMPARE(textos(form.Exportar2), QStringList{"Mensal"});
    }

    void anItemWritesIntoTheChosenFolder() {
        Principal form;
        MenusExportacao::CarregaMenusExportacao(form);
        QTemporaryDir pasta;
        ui_->clear();
        // The folder answer is queued before the trigger, and the export writes into that folder.
        ui_->choose(pasta.path());
        // Item 0 is Entradas, whose nomearquivo 'entradas' must give entradas.csv in the chosen
        // folder.
        form.Exportar1->actions().at(0)->trigger();
        QCOMPARE(ui_->messages().value(0).caption,
                 QStringLiteral("Selecione a pasta de destino do arquivo:"));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Arquivo gerado com sucesso.")});
        QVERIFY(QFile::exists(pasta.filePath(QStringLiteral("entradas.csv"))));

        ui_->clear();
        ui_->choose(pasta.path());
        // The group's prompt and success text are plural even though Mensal holds a single export.
        form.Exportar2->actions().at(0)->trigger();
        QCOMPARE(ui_->messages().value(0).caption,
                 QStringLiteral("Selecione a pasta de destino dos arquivos:"));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Arquivos gerados com sucesso.")});
    }

    void anExportIsCheckedAsExportar1() {
        Principal form;
        MenusExportacao::CarregaMenusExportacao(form);
        // Removes only the access levels bound to the Exportar1 control of Form1, so triggering
        // the export item must show Acesso::SemAcessoNivel as its only message.
        db_.exec(QStringLiteral(
            "delete from niveis_acesso where idnivelacesso in (select id from tipo_nivel_acesso "
            "where formulario = 'Form1' and controle = 'Exportar1')"));
        ui_->clear();
        form.Exportar1->actions().at(0)->trigger();
        QCOMPARE(ui_->texts(), QStringList{Acesso::SemAcessoNivel});
        // A group has no check of its own: the run refuses.
        db_.exec(QStringLiteral("delete from niveis_acesso"));
        QTemporaryDir pasta;
        ui_->clear();
        ui_->choose(pasta.path());
        form.Exportar2->actions().at(0)->trigger();
        // The empty folder listing shows that the refusal comes before anything is written.
        QCOMPARE(ui_->texts(), QStringList{Acesso::SemSuporteNivel});
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList());
    }

private:
    TestDatabase base_;
    Database db_;
    QTemporaryDir programa_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestMenusExportacao)
#include "tst_MenusExportacao.moc"
