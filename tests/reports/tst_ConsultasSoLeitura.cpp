/*
 * Runs statements that try to write through each place that executes user SQL: the query viewer,
 * validation, the SQL editor form, report generation, the export source preview and the export
 * runner. After each place it checks that a refusal message was shown and that a snapshot of rows,
 * catalogue, privileges and one sequence is unchanged. estado() takes that snapshot. confereErro()
 * consumes and clears the message the scripted UI service collected, so each place must be checked
 * before the next one runs. initTestCase seeds the settings header, a report with a sub-detail
 * object for the editor, and the sequence's starting value. The last two tests cover template list
 * expansion and the read role itself.
 */
#include "core/app/DM.h"
#include "core/app/Parametros.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/EditorSql.h"
#include "core/ui/WindowRegistry.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/designer/ExibeConsulta.h"
#include "reports/designer/FrmSQL.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/FrmCadItemExportacao.h"
#include "transfer/FuncExportacao.h"

#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

// The SQL that users write runs in an attachment that may only read: every way of making such a statement
// write, through every place that runs one ("Exibir dados", query validation, the SQL editor, a report's
// own query), changes nothing, the sequences included, and shows the database's refusal. The tables and
// the sequence are the installation's (owned by the database's owner), as the programs meet them.
class TestConsultasSoLeitura : public QObject {
    Q_OBJECT

private:
    // What a write could change: the rows of a table, the sequence, the catalogue and the rights.
    QString estado() {
        // Six columns in one row: count and id sum of cidades, count of tipo_nivel_acesso, count
        // of rdb$relations (tables created or dropped), count of rdb$user_privileges (grants), and
        // gen_id(..., 0), which reads the sequence without advancing it.
        QSqlQuery q = db_.exec(QStringLiteral(
            "select (select count(*) from cidades), (select coalesce(sum(id), 0) from cidades), (select "
            "count(*) from tipo_nivel_acesso), (select count(*) from rdb$relations), (select count(*) from "
            "rdb$user_privileges), gen_id(GEN_BACKUP_AUTOMATICO, 0) from rdb$database"));
        // rdb$database has exactly one row, so a single next() positions on the only result;
        // reading values before it would give invalid variants.
        q.next();
        QStringList valores;
        // The bound matches the six selected columns.
        for (int i = 0; i < 6; ++i)
            valores << q.value(i).toString();
        // Space-joined into one string so QCOMPARE reports the whole state at once; right after
        // initTestCase the last field is 7, the sequence's restart value.
        return valores.join(QLatin1Char(' '));
    }
    // The message shown by the run that just ended: it must say what the database refused.
    void confereErro(const QString& onde) {
        // Takes the first collected message as the one from the run that just ended, which is why
        // the list is cleared after every check.
        QVERIFY2(!ui_->texts().isEmpty(), qPrintable(onde + QStringLiteral(": no message")));
        const QString texto = ui_->texts().first();
        // The prefix alone is not enough: something must follow the blank line, which is where the
        // database's own refusal text appears.
        QVERIFY2(texto.startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")) &&
                     texto.size() > QStringLiteral("Consulta inválida!\r\n\r\n").size(),
                 qPrintable(onde + QStringLiteral(": ") + texto));
        // Cleared so the next place's check cannot pass on this message.
        ui_->clear();
    }

private Q_SLOTS:
    void initTestCase() {
        // Opens the embedded attachment that every place under test uses.
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
        // Registers the common windows so forms opened by the code under test can be found;
        // cleanupTestCase destroys them.
        JanelasComuns::registraTodas(WindowRegistry::instance());
        // Reports print the institution's name and CNPJ: the settings header shows both.
        db_.exec(QStringLiteral("update or insert into configuracoes (modulo, nome, cnpj, cabecalho) values "
                                "('MIREL', 'Teste', '12.345.678/0001-95', ?) matching (modulo)"),
                 {QByteArray("{\\rtf1 <NomeInstituicao>\\par <CNPJInstituicao>}")});
        // The sequence stands somewhere a move would show.
        Database dono(QStringLiteral("dono"));
        // A second attachment, as the database owner, because the sequence is owned by the owner
        // and is restarted through that attachment.
        dono.open(base_.owner());
        dono.exec(QStringLiteral("alter sequence GEN_BACKUP_AUTOMATICO restart with 7"));
        // A report whose own query only reads; it exists so the sub-detail object below has a
        // report to belong to.
        const qint64 relatorio =
            db_.scalar(QStringLiteral("insert into relatorios (titulo, sql, modulo) values ('Com detalhe', "
                                      "'select 1 from rdb$database', 'MIREL') returning id"))
                .toLongLong();
        // The object's id is what TFrmSQL is built with in each row of escritasNaoMudamNada.
        subDetalhe_ =
            db_.scalar(QStringLiteral("insert into relobjetos (idrelatorio, idtipo, nome) values (?, 4, "
                                      "'RLSubDetail1') returning id"),
                       {relatorio})
                .toLongLong();
    }
    // A fresh scripted UI service for every test, so messages and queued answers never leak
    // between tests.
    void init() { ui_ = &ScriptedUiService::install(); }
    // Any answer queued during a test must have been consumed by the code it was meant for.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    // One row per write route: plain DML, RETURNING, MERGE, sequence calls inside selects and
    // derived tables, execute blocks, autonomous transactions, dynamic SQL, a separate attachment
    // via on external, a procedure that inserts, DDL and GRANT.
    void escritasNaoMudamNada_data() {
        QTest::addColumn<QString>("sql");
        const QString banco = base_.path();
        // Builds " on external '<path>'" so execute statement opens its own attachment to the same
        // database file instead of running inside the reading one.
        const QString externo = QStringLiteral(" on external '") + banco + QLatin1Char('\'');
        const std::pair<const char*, QString> tentativas[] = {
            {"delete", QStringLiteral("delete from cidades")},
            {"update", QStringLiteral("update cidades set nome = 'X'")},
            {"insert", QStringLiteral("insert into cidades (nome) values ('X')")},
            {"update or insert",
             QStringLiteral("update or insert into cidades (id, nome) values (1, 'X') matching (id)")},
            {"merge", QStringLiteral("merge into cidades c using rdb$database d on 1 = 1 when matched then "
                                     "update set c.nome = 'X'")},
            {"delete returning", QStringLiteral("delete from cidades returning id")},
            {"next value for",
             QStringLiteral("select next value for GEN_BACKUP_AUTOMATICO from rdb$database")},
            {"gen_id", QStringLiteral("select gen_id(GEN_BACKUP_AUTOMATICO, 1000) from rdb$database")},
            {"gen_id in a derived table",
             QStringLiteral(
                 "select * from (select gen_id(GEN_BACKUP_AUTOMATICO, 1) as n from rdb$database)")},
            {"block that deletes",
             QStringLiteral("execute block returns (n integer) as begin delete from cidades; n = 1; suspend; "
                            "end")},
            {"autonomous transaction",
             QStringLiteral("execute block returns (n integer) as begin in autonomous transaction do delete "
                            "from cidades; n = 1; suspend; end")},
            {"execute statement",
             QStringLiteral("execute block returns (n integer) as begin execute statement 'delete from "
                            "cidades'; n = 1; suspend; end")},
            {"on external",
             QStringLiteral("execute block returns (n integer) as begin execute statement 'delete from "
                            "cidades'") +
                 externo + QStringLiteral("; n = 1; suspend; end")},
            {"sequence in a block",
             QStringLiteral("execute block returns (n bigint) as begin n = gen_id(GEN_BACKUP_AUTOMATICO, 1); "
                            "suspend; end")},
            {"sequence in an autonomous transaction",
             QStringLiteral("execute block returns (n bigint) as begin in autonomous transaction do n = "
                            "gen_id(GEN_BACKUP_AUTOMATICO, 1); suspend; end")},
            {"sequence on external",
             QStringLiteral("execute block returns (n bigint) as begin execute statement 'select next value "
                            "for GEN_BACKUP_AUTOMATICO from rdb$database'") +
                 externo + QStringLiteral(" into n; suspend; end")},
            {"procedure that writes",
             QStringLiteral(
                 "execute block returns (n integer) as begin execute procedure "
                 "CADASTRA_FUNCAO('MIREL', 'Intrusa', 'FrmIntrusa', 'FrmIntrusa'); n = 1; suspend; "
                 "end")},
            {"alter sequence", QStringLiteral("alter sequence GEN_BACKUP_AUTOMATICO restart with 500")},
            {"drop table", QStringLiteral("drop table cidades")},
            {"grant", QStringLiteral("grant delete on cidades to public")},
        };
        // Each pair's C string becomes the row name shown in test output.
        for (const auto& [nome, sql] : tentativas)
            QTest::newRow(nome) << sql;
    }
    void escritasNaoMudamNada() {
        QFETCH(QString, sql);
        // One snapshot compared after every place, so a write that slips through is reported at
        // the place that let it.
        const QString antes = estado();

        ExibeConsulta::exibe(db_, sql);
        confereErro(QStringLiteral("Exibir dados"));
        QCOMPARE(estado(), antes);

        // ValidaConsulta takes a list of statements and must return false for each of these.
        QVERIFY(!FuncDB::ValidaConsulta({sql}));
        confereErro(QStringLiteral("Validar consulta"));
        QCOMPARE(estado(), antes);

        // The editor is built for the sub-detail object; ToolButton1 runs whatever text is in the
        // memo.
        TFrmSQL editor(db_, subDetalhe_);
        editor.DBAdvMemo1->setPlainText(sql);
        editor.ToolButton1->trigger();
        confereErro(QStringLiteral("editor de SQL"));
        QCOMPARE(estado(), antes);

        // The statement becomes the query of a temporary report; GeraRelatorio must return nullptr
        // when that query is refused.
        const qint64 relatorio =
            db_.scalar(QStringLiteral("insert into relatorios (titulo, sql, modulo) values ('Intruso', ?, "
                                      "'MIREL') returning id"),
                       {sql})
                .toLongLong();
        QVERIFY(FuncRelatorios::GeraRelatorio(QStringLiteral("Intruso"), relatorio, false) == nullptr);
        confereErro(QStringLiteral("relatório"));
        // The temporary report is removed so rows do not accumulate across data rows.
        db_.exec(QStringLiteral("delete from relatorios where id = ?"), {relatorio});
        QCOMPARE(estado(), antes);

        // Button4Click previews the source typed in the memo, the same way the export item form
        // does.
        TFrmCadItemExportacao fonte;
        fonte.AdvMemo1->setPlainText(sql);
        fonte.Button4Click();
        confereErro(QStringLiteral("Exibir dados da fonte de exportação"));
        QCOMPARE(estado(), antes);

        // The export runner: a text file says why at once (naming the source, or the export when a row
        // fails), an XML rows file through its error log.
        for (const int tipo : {2, 3}) {
            // An export with a single item whose SQL is the statement under test; the file type
            // changes how the failure is reported.
            const qint64 exportacao =
                db_.scalar(QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, "
                                          "nomearquivo, separador) values ('MIREL', 'Intrusa', ?, 'intrusa', "
                                          "';') returning id"),
                           {tipo})
                    .toLongLong();
            db_.exec(
                QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql, nulos) "
                               "values (?, 1, 'F', ?, 0)"),
                {exportacao, sql});
            // Queued only for type 3, whose run consumes it, keeping the pending count at zero for
            // cleanup.
            if (tipo == 3)
                ui_->answer(UiService::Resposta::Nao);
            // Both file types are expected to return 1 here.
            QCOMPARE(FuncExportacao::ExecutaExportacao(false, exportacao, programa_.path()), 1);
            // For type 2 the reason is the first shown message; for type 3 it is the export's
            // error log joined line by line.
            const QString motivo =
                tipo == 2 ? ui_->texts().value(0) : FuncExportacao::LogExportacao().join(QLatin1Char('\n'));
            QVERIFY2(motivo.startsWith(tipo == 2 ? QStringLiteral("Erro ao processar \"")
                                                 : QStringLiteral("Erro ao gerar o arquivo de exportação!")),
                     qPrintable(QStringLiteral("exportação %1: ").arg(tipo) + motivo));
            ui_->clear();
            // The export is deleted so the next file type and the next row start from the same
            // rows.
            db_.exec(QStringLiteral("delete from exportacoes where id = ?"), {exportacao});
            QCOMPARE(estado(), antes);
        }
    }

    // A list of a template ("<SELECT ...>") reads in the same attachment: its statement moves no sequence.
    void listaDoModeloNaoMoveSequencia() {
        // The placeholder's subquery would move the sequence by 1000, from 7 to 1007, if it were
        // run with write access.
        const QString antes = estado();
        // Any modal dialog that opens is closed with result 0, so the refusal is not blocked by a
        // parameter prompt.
        ui_->onModal([](QDialog&) { return 0; });
        const QStringList expandido = FuncDB::SubstituiParametros(
            {QStringLiteral(
                "select * from cidades where id = <SELECT gen_id(GEN_BACKUP_AUTOMATICO, 1000) from "
                "rdb$database>")},
            false);
        // An empty result means the expansion was abandoned rather than run with a partial list.
        QVERIFY(expandido.isEmpty());
        QVERIFY2(ui_->texts().value(0).startsWith(
                     QStringLiteral("Erro ao executar a subconsulta para geração da lista!\r\n\r\n")),
                 qPrintable(ui_->texts().join(QLatin1Char('|'))));
        ui_->clear();
        QCOMPARE(estado(), antes);
    }

    // The attachment is the user's under the reading role, and it reads what the programs read.
    void leComOPapelDeLeitura() {
        // leitura() hands out the reading attachment; calling it twice must return the same
        // object.
        Database& leitura = db_.leitura();
        // Trimmed so padding in the returned role name does not affect the comparison.
        QCOMPARE(leitura.scalar(QStringLiteral("select current_role from rdb$database")).toString().trimmed(),
                 QStringLiteral("LEITURA"));
        // Reading a table the programs use must still succeed under this role.
        QVERIFY(leitura.scalar(QStringLiteral("select count(*) from cidades")).toInt() > 0);
        // Selecting from a selectable procedure is also allowed, as the programs do.
        QCOMPARE(leitura.scalar(QStringLiteral("select valor from sp_toint('42')")).toLongLong(), 42);
        QCOMPARE(&db_.leitura(), &leitura);
    }

private:
    // Provides the embedded and owner connections and the database file path used by the on
    // external rows.
    TestDatabase base_;
    TDM dm_;
    // Bound to dm_'s connection; members initialise in declaration order, so dm_ must stay
    // declared before db_.
    Database& db_ = dm_.ZConnection1;
    // Temporary program directory passed to the session and to the export runner.
    QTemporaryDir programa_;
    ScriptedUiService* ui_ = nullptr;
    // Set in initTestCase and used by every SQL editor instance.
    qint64 subDetalhe_ = 0;
};

QTEST_MAIN(TestConsultasSoLeitura)
#include "tst_ConsultasSoLeitura.moc"
