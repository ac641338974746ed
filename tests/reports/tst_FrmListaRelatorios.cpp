/*
 * Drives TFrmListaRelatorios through the shared window registry and checks its effects on an
 * embedded test database, with the scripted UI service answering every dialog. Setup happens once:
 * it opens the session, stores the header a preview needs, registers the windows, and swaps the
 * report viewer for a lambda that records titles. Before each test the module is set to MIREL and
 * reports are cleared; after each test the list is hidden and every queued answer must have been
 * used. Helpers create reports, sub-detail queries and export packages, select rows by title, and
 * grant or remove the Change access that imports and renaming check.
 */
#include "core/app/DM.h"
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/WindowRegistry.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/builder/RelatorioPreparado.h"
#include "reports/designer/ArquivosRelatorio.h"
#include "reports/designer/FrmListaRelatorios.h"
#include "reports/designer/JanelasRelatorios.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using Resposta = UiService::Resposta;

namespace {

// The message every access-checked command shows when the user lacks the right; compared in
// importsAndRenamingAskTheAccessOfChange.
const QString semAcesso = QStringLiteral("Você não tem acesso a este nível!");

} // namespace

// The report list: its count, keys and commands on its real widgets, the report files it moves, the
// access its imports and renaming ask, and the walk that validates the queries.
class TestFrmListaRelatorios : public QObject {
    Q_OBJECT

private:
    // The registry is a singleton; every window the tests reach goes through it, and
    // cleanupTestCase destroys them all.
    WindowRegistry& janelas() { return WindowRegistry::instance(); }
    // The same list window for every test, fetched by its registered name.
    TFrmListaRelatorios& lista() {
        return janelas().get<TFrmListaRelatorios>(QStringLiteral("FrmListaRelatorios"));
    }
    // New reports default to a query that succeeds and to the MIREL module. Menu 'Itens' and an
    // empty submenu give export names such as "B - Itens.rel".
    qint64 relatorio(const QString& titulo, const QString& sql = QStringLiteral("select 1 from rdb$database"),
                     const QString& modulo = QStringLiteral("MIREL")) {
        return db_
            .scalar(QStringLiteral(
                        "insert into relatorios (titulo, menu, submenu, sql, modulo) values (?, 'Itens', "
                        "'', ?, ?) returning id"),
                    {titulo, sql, modulo})
            .toLongLong();
    }
    // Adds a sub-detail object whose query is stored as UTF-8 in a property row of type 35.
    // theValidationWalkStopsAtTheFirstBadQuery uses this to hide a bad query below a report whose
    // own query is good.
    void subconsulta(qint64 rel, const QString& sql) {
        const qint64 obj =
            db_.scalar(QStringLiteral("insert into relobjetos (idrelatorio, idtipo, nome) values (?, "
                                      "4, 'RLSubDetail1') returning id"),
                       {rel})
                .toLongLong();
        db_.exec(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, 35, ?)"),
                 {obj, sql.toUtf8()});
    }
    void seleciona(const QString& titulo) {
        // locate gives the row whose titulo matches; selecting it makes that report current.
        lista().grid()->selectRow(lista().list().locate(QStringLiteral("titulo"), titulo));
    }
    int contagem() { return db_.scalar(QStringLiteral("select count(*) from relatorios")).toInt(); }
    // Exports a report to a file in the temporary folder and returns the package name that import
    // expects.
    QString pacote(qint64 id, const QString& nome) {
        const QString arquivo = pasta_.filePath(nome);
        // Set so the export does not stop to ask about an existing file; the scripted service has
        // no answer queued for it.
        ArquivosRelatorio::RespostaRelatorio = Resposta::SimParaTodos;
        // QVERIFY returns on failure, which a function returning QString cannot do, so it runs
        // inside a lambda.
        [&] { QVERIFY(ArquivosRelatorio::ExportaRelatorio(id, arquivo)); }();
        return Pacotes::NomePacote(arquivo);
    }
    // Grants or removes, for the session's user, the MIREL access rows tied to ToolButton2 of this
    // form, which is the right that imports and renaming ask for.
    void acessoAlterar(bool concede) {
        const QString deOnde =
            QStringLiteral("from tipo_nivel_acesso where formulario = 'FrmListaRelatorios' and "
                           "controle = 'ToolButton2' and modulo = 'MIREL'");
        if (concede)
            db_.exec(QStringLiteral(
                         "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, "
                         "id ") +
                         deOnde,
                     {DM1::IDUsuario});
        else
            db_.exec(QStringLiteral(
                         "delete from niveis_acesso where idusuario = ? and idnivelacesso in (select id ") +
                         deOnde + QLatin1Char(')'),
                     {DM1::IDUsuario});
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(pasta_.isValid());
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
        // The header a preview needs.
        db_.exec(QStringLiteral(
                     "insert into configuracoes (modulo, nome, cnpj, cabecalho, decimalmonetario) values "
                     "('MIREL', 'Prefeitura', '12.345.678/0001-95', ?, 2)"),
                 {QByteArray("{\\rtf1 <NomeInstituicao> <CNPJInstituicao>}")});
        // The common windows include FrmLocReg, which the type-to-locate key opens.
        JanelasComuns::registraTodas(janelas());
        JanelasRelatorios::registra(janelas());
        // A preview only records the report's title, so F4 shows no window and the test can count
        // previews.
        FuncRelatorios::defineVisualizador([this](const RelatorioPreparado& r) { mostrados_ << r.titulo; });
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        // Reset before each test so the list shows only MIREL reports; the report in TAVON is left
        // out of the count.
        DM1::Modulo = QStringLiteral("MIREL");
        db_.exec(QStringLiteral("delete from relatorios"));
        mostrados_.clear();
    }
    void cleanup() {
        // Each test starts with the list hidden and shows it itself after inserting its reports.
        lista().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() {
        // Gives back the default viewer before the windows go.
        FuncRelatorios::defineVisualizador({});
        janelas().destroiTodas();
    }

    // The caption counts the running program's reports and follows a deletion; New and Change are on;
    // F3 deletes with its children and audit row; F4 previews; F5 and F6 open the
    // file dialogs with the proposed name; a letter opens the type-to-locate box, which Esc closes first.
    void theListCountsAndRunsItsKeys() {
        const qint64 a = relatorio(QStringLiteral("A"));
        relatorio(QStringLiteral("C"));
        relatorio(QStringLiteral("B"));
        // Four reports are inserted but only three belong to MIREL, hence "3 relatórios
        // disponíveis".
        relatorio(QStringLiteral("Outro"), QString(), QStringLiteral("TAVON"));
        // One child object for A, so the deletion is seen to remove children too.
        db_.exec(
            QStringLiteral("insert into relobjetos (idrelatorio, idtipo, nome) values (?, 0, 'RLReport1')"),
            {a});
        lista().show();
        QCOMPARE(lista().windowTitle(), QStringLiteral("Relatórios [3 relatórios disponíveis]"));
        QCOMPARE(lista().currentValue(QStringLiteral("titulo")).toString(), QStringLiteral("A"));
        QVERIFY(lista().findChild<QToolButton*>(QStringLiteral("ToolButton1"))->isEnabled());
        QVERIFY(lista().findChild<QToolButton*>(QStringLiteral("ToolButton2"))->isEnabled());

        // The Yes is queued for the delete confirmation that F3 asks.
        ui_->answer(Resposta::Sim);
        QTest::keyClick(lista().grid(), Qt::Key_F3);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Confirma a exclusão do relatório selecionado?")});
        QCOMPARE(SessaoTeste::ultimoAcesso(db_), QStringLiteral("Excluiu relatório [A]"));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relobjetos")).toInt(), 0);
        QCOMPARE(lista().windowTitle(), QStringLiteral("Relatórios [2 relatórios disponíveis]"));

        // After A goes, the current report is B, so one preview is recorded.
        QTest::keyClick(lista().grid(), Qt::Key_F4);
        QCOMPARE(mostrados_.size(), 1);

        ui_->clear();
        // Two cancels, one each for the open-file dialog of F5 and the save dialog of F6; no
        // import or export happens.
        ui_->cancel();
        QTest::keyClick(lista().grid(), Qt::Key_F5);
        ui_->cancel();
        QTest::keyClick(lista().grid(), Qt::Key_F6);
        QCOMPARE(ui_->messages().size(), 2);
        QCOMPARE(ui_->messages().at(0).kind, ScriptedUiService::Kind::OpenFile);
        QCOMPARE(ui_->messages().at(0).caption, QStringLiteral("Importar relatório"));
        QCOMPARE(ui_->messages().at(1).caption, QStringLiteral("Salvar relatório"));
        // The proposed name is title, " - ", menu and ".rel"; for B that gives "B - Itens.rel".
        QCOMPARE(ui_->messages().at(1).defaultText, QStringLiteral("B - Itens.rel"));

        QTest::keyClick(lista().grid(), Qt::Key_C);
        auto& caixa = janelas().get<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        QVERIFY(caixa.isVisible());
        // The first Esc closes only the locate box; the second hides the list.
        QTest::keyClick(lista().grid(), Qt::Key_Escape);
        QVERIFY(!caixa.isVisible());
        QVERIFY(lista().isVisible());
        QTest::keyClick(lista().grid(), Qt::Key_Escape);
        QVERIFY(!lista().isVisible());
    }

    // Importing many: No counts as an error, All replaces the rest without asking; the summary counts
    // both. Exporting all: No to an existing package counts as an error too.
    void manyFilesAskOnceAfterAll() {
        const QStringList titulos{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QStringList pacotes;
        for (const QString& titulo : titulos)
            pacotes << pacote(relatorio(titulo), titulo + QStringLiteral(".rel"));
        lista().show();
        ui_->answer(Resposta::Nao);
        ui_->answer(Resposta::SimParaTodos);
        lista().importaVarios(pacotes);
        QCOMPARE(ui_->texts().size(), 3);
        QCOMPARE(ui_->texts().constLast(),
                 QStringLiteral("Importação de relatórios concluída.\r\n\r\nRelatórios "
                                "importados: 2\r\nRelatórios com erros: 1"));
        QCOMPARE(contagem(), 3);

        QTemporaryDir destino;
        ui_->clear();
        ui_->choose(destino.path());
        // The destination folder starts empty, so nothing is asked and one file is written per
        // report.
        lista().Exportartodososrelatrios1->trigger();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Relatórios exportados com sucesso.")});
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files).size(), 3);
        ui_->clear();
        ui_->choose(destino.path());
        ui_->answer(Resposta::Nao);
        ui_->answer(Resposta::SimParaTodos);
        lista().Exportartodososrelatrios1->trigger();
        QCOMPARE(ui_->texts().size(), 3);
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("Houve erro ao exportar 1 relatório(s)!"));
    }

    // "Importar relatório": a missing file is named so; a package taken in shows in the list.
    void importingOneRefreshesTheList() {
        const QString zip = pacote(relatorio(QStringLiteral("A")), QStringLiteral("um.rel"));
        // The package outlives the deleted report, so the list starts empty and the import adds
        // one report.
        db_.exec(QStringLiteral("delete from relatorios"));
        lista().show();
        QCOMPARE(lista().windowTitle(), QStringLiteral("Relatórios [0 relatórios disponíveis]"));
        ui_->choose(pasta_.filePath(QStringLiteral("nenhum.zip")));
        lista().Importarrelatrio1->trigger();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("O arquivo informado não foi localizado!")});
        ui_->clear();
        ui_->choose(zip);
        QTest::keyClick(lista().grid(), Qt::Key_F5);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Relatório importado com sucesso.")});
        QCOMPARE(lista().windowTitle(), QStringLiteral("Relatórios [1 relatórios disponíveis]"));
    }

    // The imports and the renaming ask the access of Change.
    void importsAndRenamingAskTheAccessOfChange() {
        relatorio(QStringLiteral("A"));
        lista().show();
        acessoAlterar(false);
        // With the right removed, each command shows only the refusal; a single recorded message
        // means no file dialog or question followed.
        for (QAction* item :
             {lista().Importarrelatrio1, lista().Importarvriosrelatrios1, lista().Corrigirnomesdeobjetos1}) {
            ui_->clear();
            item->trigger();
            QCOMPARE(ui_->texts(), QStringList{semAcesso});
            QCOMPARE(ui_->messages().size(), 1);
        }
        // The right is given back so later tests can import and rename.
        acessoAlterar(true);
    }

    // The walk starts at the current report and stops at the first bad query: the sub-detail of the
    // third report here, neither the bad report before the current one nor the one after being looked at.
    void theValidationWalkStopsAtTheFirstBadQuery() {
        relatorio(QStringLiteral("A"), QStringLiteral("select * from tabela_que_nao_existe"));
        relatorio(QStringLiteral("B"));
        const qint64 c = relatorio(QStringLiteral("C"));
        subconsulta(c, QStringLiteral("select x from tabela_que_nao_existe"));
        relatorio(QStringLiteral("D"), QStringLiteral("select * from outra_que_nao_existe"));
        lista().show();
        // The walk starts at B: A comes before it and is never validated.
        seleciona(QStringLiteral("B"));
        lista().Validarconsultasdosrelatrios1->trigger();
        // B passes; C's own query is good but its sub-detail fails, so the walk stops there and
        // never reaches D.
        QCOMPARE(ui_->texts().constLast(),
                 QStringLiteral("Erro ao validar uma subconsulta do relatório \"C\"!"));
        for (const QString& texto : ui_->texts())
            QVERIFY(!texto.contains(QStringLiteral("\"A\"")) && !texto.contains(QStringLiteral("\"D\"")));

        // Makes every stored property value, the sub-detail query among them, a query that
        // succeeds.
        db_.exec(
            QStringLiteral("update relpropriedades set valor = cast('select 1 from rdb$database' as blob)"));
        db_.exec(
            QStringLiteral("update relatorios set sql = 'select 1 from rdb$database' where titulo = 'D'"));
        ui_->clear();
        seleciona(QStringLiteral("B"));
        lista().Validarconsultasdosrelatrios1->trigger();
        // A is still bad, yet the walk from B ends with the completion message, so reports before
        // the current one are not looked at.
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Processo de validação concluído.")});
    }

    // "Corrigir nomes de objetos" renames the objects of every report of the program.
    void renamingRunsOverEveryReport() {
        const qint64 a = relatorio(QStringLiteral("A"));
        const qint64 b = relatorio(QStringLiteral("B"));
        // One object of type 1 named 'Banda' per report; the renaming must reach both.
        for (const qint64 r : {a, b})
            db_.exec(
                QStringLiteral("insert into relobjetos (idrelatorio, idtipo, nome) values (?, 1, 'Banda')"),
                {r});
        lista().show();
        ui_->answer(Resposta::Sim);
        lista().Corrigirnomesdeobjetos1->trigger();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral(
                     "Confirma a correção dos nomes de todos os objetos de todos os relatórios?")});
        // Each object is renamed "RLBand" followed by its own id, for example object 42 becomes
        // RLBand42; two matches mean both reports were renamed.
        QCOMPARE(
            db_.scalar(QStringLiteral("select count(*) from relobjetos where nome = 'RLBand' || id")).toInt(),
            2);
    }

    // New opens the designer on a new "Novo relatório" (one left without a title goes) and Change on the
    // current report.
    void newAndChangeOpenTheDesigner() {
        relatorio(QStringLiteral("A"));
        lista().show();
        QVERIFY(lista().findChild<QToolButton*>(QStringLiteral("ToolButton1"))->isEnabled());
        qint64 aberto = 0;
        // The designer is modal: the handler reads which report it opened and blanks its title
        // before returning. A report left without a title is then removed, so the count stays at
        // 1.
        ui_->onModal([&](QDialog& d) {
            aberto = d.property("IDRelatorio").toLongLong();
            db_.exec(QStringLiteral("update relatorios set titulo = '' where id = ?"), {aberto});
            return 0;
        });
        QTest::keyClick(lista().grid(), Qt::Key_F1);
        QVERIFY(aberto > 0);
        QCOMPARE(contagem(), 1);
        ui_->onModal([&](QDialog& d) {
            aberto = d.property("IDRelatorio").toLongLong();
            return 1;
        });
        QTest::keyClick(lista().grid(), Qt::Key_F1);
        // Title and cabecalho are checked in one concatenated value: the new report is titled
        // "Novo relatório" and its cabecalho reads True.
        QCOMPARE(
            db_.scalar(QStringLiteral("select titulo || cabecalho from relatorios where id = ?"), {aberto})
                .toString(),
            QStringLiteral("Novo relatórioTrue"));
        QCOMPARE(lista().windowTitle(), QStringLiteral("Relatórios [2 relatórios disponíveis]"));
        seleciona(QStringLiteral("A"));
        const qint64 a = lista().currentId();
        ui_->onModal([&](QDialog& d) {
            aberto = d.property("IDRelatorio").toLongLong();
            return 1;
        });
        // F2 opens the designer on the current report, A.
        QTest::keyClick(lista().grid(), Qt::Key_F2);
        QCOMPARE(aberto, a);
    }

private:
    // The embedded database that initTestCase opens.
    TestDatabase base_;
    // The query validation runs on the program's data module.
    TDM dm_;
    // Bound after dm_ is constructed, which holds only while it stays declared below dm_.
    Database& db_ = dm_.ZConnection1;
    QTemporaryDir programa_;
    QTemporaryDir pasta_;
    ScriptedUiService* ui_ = nullptr;
    // Titles the replacement viewer recorded; cleared in init.
    QStringList mostrados_;
};

QTEST_MAIN(TestFrmListaRelatorios)
#include "tst_FrmListaRelatorios.moc"
