/*
 * Drives the report designer TFrmCadRelatorio through its real widgets against a test database,
 * answering its messages and inner dialogs through ScriptedUiService. Each test inserts a report
 * row with relatorio and opens the designer modally with abre. It then runs its checks in a
 * callback while the dialog is shown. The helpers click buttons by caption, pick combo items by
 * text, switch tabs with mostra and read back the stored wizard rows with linhas. initTestCase
 * builds the PESSOAS and LUGARES data once; init gives each test a fresh scripted UI and an empty
 * relatorios table, and cleanup fails a test that leaves a queued answer unused.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/dialogs/FrmExibeDados.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/DialogoLocalizar.h"
#include "core/ui/EditorSql.h"
#include "core/ui/WindowRegistry.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/designer/AssistenteConsulta.h"
#include "reports/designer/FrmCadRelatorio.h"
#include "reports/designer/JanelasRelatorios.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using Resposta = UiService::Resposta;
using Tipo = AtributosRelatorio::Tipo;

namespace {

// Column names in the form the wizard stores them, table and column each in double quotes; the
// expected SQL and linhas strings are built from these.
const QString nome = QStringLiteral("\"PESSOAS\".\"NOME\"");
const QString valor = QStringLiteral("\"PESSOAS\".\"VALOR\"");
const QString nascimento = QStringLiteral("\"PESSOAS\".\"NASCIMENTO\"");
const QString idLugar = QStringLiteral("\"PESSOAS\".\"IDLUGAR\"");
const QString lugar = QStringLiteral("\"LUGARES\".\"NOME\"");
const QString idDoLugar = QStringLiteral("\"LUGARES\".\"ID\"");

using Filtro = QStringList; // field, operator, element

// Clicks the first button under pai with that exact caption that is visible within its window, so
// a same-named button on a hidden page is skipped. If none matches, it fails the test.
void clica(QWidget* pai, const QString& texto) {
    for (QPushButton* b : pai->findChildren<QPushButton*>())
        if (b->text() == texto && b->isVisibleTo(pai->window()))
            return b->click();
    QFAIL(qPrintable(QStringLiteral("no button ") + texto));
}

// Fails the test with the missing text instead of setting index -1, since QVERIFY2 returns before
// setCurrentIndex.
void escolhe(QComboBox* caixa, const QString& texto) {
    const int i = caixa->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    caixa->setCurrentIndex(i);
}

// All item texts in list order, for comparing a combo's offered choices.
QStringList itens(const QComboBox* caixa) {
    QStringList textos;
    for (int i = 0; i < caixa->count(); ++i)
        textos << caixa->itemText(i);
    return textos;
}

} // namespace

// The report designer on its real widgets: the query wizard's rows and the SQL they give (run on the
// test database), the numbering of the rows, the join choices, the save's checks and audit row, the
// question about an unsaved query, and queries that may only read.
class TestFrmCadRelatorio : public QObject {
    Q_OBJECT

private:
    // One registry instance is shared by every test, so desenho always yields the same designer
    // window.
    WindowRegistry& janelas() { return WindowRegistry::instance(); }
    // Looks the designer up by its registered name; the window is reused across tests and only its
    // IDRelatorio property changes.
    TFrmCadRelatorio& desenho() { return janelas().get<TFrmCadRelatorio>(QStringLiteral("FrmCadRelatorio")); }
    // PageControl2 is the query wizard; its pages (TabSheet4 to TabSheet9 here) hold the fields,
    // joins, filters and the SQL editor.
    AssistenteConsulta& assistente() { return *desenho().PageControl2; }
    // Inserts a report under module MIREL and returns its new id. An empty sql is stored as NULL
    // rather than as an empty string.
    qint64 relatorio(const QString& titulo, const QString& menu = QStringLiteral("MenuPrincipal"),
                     const QString& submenu = QString(), const QString& sql = QString()) {
        return db_
            .scalar(QStringLiteral(
                        "insert into relatorios (titulo, menu, submenu, sql, modulo) values (?, ?, ?, ?, "
                        "'MIREL') returning id"),
                    {titulo, menu, submenu, sql.isEmpty() ? QVariant() : QVariant(sql)})
            .toLongLong();
    }
    // Opens the designer on the report and runs the body while it is shown.
    int abre(qint64 id, std::function<void(TFrmCadRelatorio&)> corpo) {
        // The report id must be set before the dialog runs so the designer loads that report.
        desenho().setProperty("IDRelatorio", id);
        // The callback is registered before executaModal, so it runs once the designer is shown.
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) { corpo(desenho()); }));
        // Returns the dialog's result code; confirmaConfereOTitulo expects QDialog::Accepted after
        // a valid save.
        return ui_->executaModal(desenho());
    }
    // TabSheet1 and TabSheet3 are pages of PageControl1 itself. Every other page belongs to the
    // wizard, which lives on TabSheet2, so the wizard page is chosen and then TabSheet2 is brought
    // forward.
    void mostra(QWidget* pagina) {
        if (pagina == desenho().TabSheet1 || pagina == desenho().TabSheet3) {
            desenho().PageControl1->setCurrentWidget(pagina);
            return;
        }
        assistente().setCurrentWidget(pagina);
        desenho().PageControl1->setCurrentWidget(desenho().TabSheet2);
    }
    // Reads one attribute type of a report as "ordem valor" pairs joined by "; ", e.g. "1 PESSOAS;
    // 2 ..." for joins. Sorting by ordem then id lets the string expose both renumbering and
    // order.
    QString linhas(qint64 id, int tipo) {
        QStringList textos;
        QSqlQuery q =
            db_.exec(QStringLiteral("select ordem, valor from relatributorelatorio where idrelatorio = ? "
                                    "and idtipo = ? order by ordem, id"),
                     {id, tipo});
        while (q.next())
            textos << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return textos.join(QStringLiteral("; "));
    }
    // Adds one field through the wizard: table from the first box, field name typed into the
    // second, then Novo.
    void novoCampo(const QString& tabela, const QString& campo) {
        mostra(assistente().TabSheet4);
        escolhe(assistente().ComboBox1, tabela);
        assistente().ComboBox2->setEditText(campo);
        clica(assistente().TabSheet4, QStringLiteral("Novo"));
    }
    // Grid names indexed by the Tipo value; slot 1 has no name, so only the other types can have a
    // row selected this way. Column 2 is the one made current.
    void selecionaLinha(Tipo tipo, int linha) {
        const QString nomes[] = {"DBGrid4", "", "DBGrid5", "DBGrid6", "DBGrid7", "DBGrid8"};
        auto* grade = assistente().findChild<QTableView*>(nomes[tipo]);
        grade->setCurrentIndex(grade->model()->index(linha, 2));
    }

private Q_SLOTS:
    // The temporary directory stands as the program path for the session. The embedded test
    // database then gets one place, Centro, and two people in it: Ana with value 10 and Bruno with
    // 20. The later tests count on these rows.
    void initTestCase() {
        QVERIFY(programa_.isValid());
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
        // The wizard lists these columns: PESSOAS has five and LUGARES two, which gives the 7 and
        // 6 item counts in escolhasDeAssociacao.
        db_.exec(QStringLiteral("create table lugares (id integer primary key, nome varchar(40))"));
        db_.exec(
            QStringLiteral("create table pessoas (id integer primary key, nome varchar(60), idlugar integer, "
                           "nascimento date, valor numeric(15,2))"));
        db_.exec(QStringLiteral("insert into lugares values (1, 'Centro')"));
        db_.exec(QStringLiteral("insert into pessoas values (1, 'Ana', 1, '2000-01-01', 10)"));
        db_.exec(QStringLiteral("insert into pessoas values (2, 'Bruno', 1, '1990-05-05', 20)"));
        JanelasComuns::registraTodas(janelas());
        JanelasRelatorios::registra(janelas());
    }
    // Each test starts with no queued answers, the MIREL module that relatorio writes, and no
    // reports left from earlier tests.
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::Modulo = QStringLiteral("MIREL");
        db_.exec(QStringLiteral("delete from relatorios"));
    }
    // Every answer a test queued must have been taken by some question.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }
    void cleanupTestCase() { janelas().destroiTodas(); }

    // The wizard's rows give the SQL, text filters between single quotes; "Validar consulta" opens it.
    void geraSQL_data() {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QStringList>("associacoes");
        QTest::addColumn<QList<Filtro>>("filtros");
        QTest::addColumn<QStringList>("agrupamentos");
        QTest::addColumn<QStringList>("ordenacao");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("validacao");
        const QString ok = QStringLiteral("Consulta executada com sucesso.");
        QTest::newRow("picked values on a text and a number, order")
            << QStringList{nome, valor} << QStringList{"PESSOAS"}
            << QList<Filtro>{{nome, "=", "<?>"}, {valor, ">", "<?>"}} << QStringList() << QStringList{nome}
            << "SELECT \n  \"PESSOAS\".\"NOME\", \n  \"PESSOAS\".\"VALOR\"\nFROM \n  PESSOAS\nWHERE \n"
               "  \"PESSOAS\".\"NOME\" = '<?>' AND \n  \"PESSOAS\".\"VALOR\" > <?>\nORDER BY \n  "
               "\"PESSOAS\".\"NOME\""
            << ok;
        QTest::newRow("typed text, a date and the period")
            << QStringList{nome, nascimento, valor} << QStringList{"PESSOAS"}
            << QList<Filtro>{{nome, "<>", "D'Ávila"},
                             {nascimento, "<", "<DATA>"},
                             {nascimento, "=", "<DATA INICIAL - DATA FINAL>"},
                             {valor, ">=", "<IDREF>"}}
            << QStringList() << QStringList()
            << "SELECT \n  \"PESSOAS\".\"NOME\", \n  \"PESSOAS\".\"NASCIMENTO\", \n  \"PESSOAS\".\"VALOR\"\n"
               "FROM \n  PESSOAS\nWHERE \n  \"PESSOAS\".\"NOME\" <> 'D''Ávila' AND \n"
               "  \"PESSOAS\".\"NASCIMENTO\" < <DATA> AND \n"
               "  \"PESSOAS\".\"NASCIMENTO\" BETWEEN <DATA INICIAL> AND <DATA FINAL> AND \n"
               "  \"PESSOAS\".\"VALOR\" >= <IDREF>"
            << ok;
        QTest::newRow("a join with <>, a field as element, groups")
            << QStringList{nome, lugar} << QStringList{"PESSOAS", idDoLugar + " <> " + idLugar}
            << QList<Filtro>{{nome, "=", lugar}} << QStringList{nome, lugar} << QStringList{lugar}
            << "SELECT \n  \"PESSOAS\".\"NOME\", \n  \"LUGARES\".\"NOME\" AS \"NOME_1\"\nFROM \n  PESSOAS\n"
               "  LEFT JOIN LUGARES ON \"LUGARES\".\"ID\" <> \"PESSOAS\".\"IDLUGAR\"\nWHERE \n"
               "  \"PESSOAS\".\"NOME\" = \"LUGARES\".\"NOME\"\nGROUP BY \n  \"PESSOAS\".\"NOME\", \n"
               "  \"LUGARES\".\"NOME\"\nORDER BY \n  \"LUGARES\".\"NOME\""
            << ok;
        QTest::newRow("the main table's row deleted")
            << QStringList{nome, lugar} << QStringList{idDoLugar + " = " + idLugar} << QList<Filtro>()
            << QStringList() << QStringList()
            << "SELECT \n  \"PESSOAS\".\"NOME\", \n  \"LUGARES\".\"NOME\" AS \"NOME_1\"\nFROM \n"
               "  LUGARES ON \"LUGARES\".\"ID\" = \"PESSOAS\".\"IDLUGAR\""
            << "Consulta inválida!\r\n\r\n";
    }

    // Filters go through ComboBox6, 7 and 8 and the Novo button rather than straight into
    // atributos, so the filter page's own quoting and period handling shape the SQL.
    void geraSQL() {
        QFETCH(QStringList, campos);
        QFETCH(QStringList, associacoes);
        QFETCH(QList<Filtro>, filtros);
        QFETCH(QStringList, agrupamentos);
        QFETCH(QStringList, ordenacao);
        QFETCH(QString, sql);
        QFETCH(QString, validacao);
        const qint64 id = relatorio(QStringLiteral("Pessoas"));
        abre(id, [&](TFrmCadRelatorio& d) {
            AtributosRelatorio& atributos = assistente().atributos();
            for (const QString& campo : campos)
                atributos.adiciona(Tipo::Campo, campo);
            for (const QString& associacao : associacoes)
                atributos.adiciona(Tipo::Associacao, associacao);
            for (const QString& campo : agrupamentos)
                atributos.adiciona(Tipo::Agrupamento, campo);
            for (const QString& campo : ordenacao)
                atributos.adiciona(Tipo::Ordenacao, campo);
            mostra(assistente().TabSheet6);
            for (const Filtro& filtro : filtros) {
                escolhe(assistente().ComboBox6, filtro.at(0));
                escolhe(assistente().ComboBox7, filtro.at(1));
                assistente().ComboBox8->setFocus();
                assistente().ComboBox8->setEditText(filtro.at(2));
                clica(assistente().TabSheet6, QStringLiteral("Novo"));
            }
            mostra(d.TabSheet9);
            clica(d.TabSheet9, QStringLiteral("Gera consulta"));
            QCOMPARE(d.AdvMemo1->toPlainText(), sql);
            // Clearing the recorded texts means lastMessage below is the validation message alone.
            ui_->clear();
            clica(d.TabSheet9, QStringLiteral("Validar consulta"));
            // Only the start is compared, since an invalid query's message carries the database's
            // reason after the prefix.
            QVERIFY2(ui_->lastMessage().text.startsWith(validacao), qPrintable(ui_->lastMessage().text));
            // This No is left for the save question asked as the designer closes, which the check
            // after abre expects as the last text.
            ui_->answer(Resposta::Nao);
        });
        QCOMPARE(ui_->texts().last(), QStringLiteral("Salvar as alterações feitas na consulta?"));
    }

    // Fields are numbered as added; a deletion renumbers the rest; moves swap neighbours and do
    // nothing at either end.
    void camposNumeradosEMovidos() {
        // Novo first with no table and then with no field gives two distinct refusals. Adding
        // "nome" after "NOME" is refused, so the duplicate check ignores case. Deleting row 1
        // (NOME) with Sim queued leaves ID and VALOR renumbered 1 and 2, and NOME comes back as 3.
        // Moving row 0 up and row 2 down change nothing. Row 2 then moves up, giving ID, NOME,
        // VALOR again.
        const qint64 id = relatorio(QStringLiteral("Ordem"));
        abre(id, [&](TFrmCadRelatorio&) {
            mostra(assistente().TabSheet4);
            clica(assistente().TabSheet4, QStringLiteral("Novo"));
            QCOMPARE(ui_->texts().last(), QStringLiteral("Selecione uma tabela!"));
            escolhe(assistente().ComboBox1, QStringLiteral("PESSOAS"));
            QVERIFY(itens(assistente().ComboBox2).contains(QStringLiteral("NASCIMENTO")));
            clica(assistente().TabSheet4, QStringLiteral("Novo"));
            QCOMPARE(ui_->texts().last(), QStringLiteral("Selecione um campo!"));
            for (const char* campo : {"ID", "NOME", "VALOR"})
                novoCampo(QStringLiteral("PESSOAS"), QLatin1String(campo));
            novoCampo(QStringLiteral("PESSOAS"), QStringLiteral("nome"));
            QCOMPARE(ui_->texts().last(), QStringLiteral("Este campo ja foi adicionado anteriormente!"));
            QCOMPARE(linhas(id, Tipo::Campo),
                     QStringLiteral("1 \"PESSOAS\".\"ID\"; 2 \"PESSOAS\".\"NOME\"; 3 \"PESSOAS\".\"VALOR\""));
            selecionaLinha(Tipo::Campo, 1);
            ui_->answer(Resposta::Sim);
            clica(assistente().TabSheet4, QStringLiteral("Excluir"));
            QCOMPARE(ui_->texts().last(), QStringLiteral("Confirma a exclusão do campo selecionado?"));
            QCOMPARE(linhas(id, Tipo::Campo),
                     QStringLiteral("1 \"PESSOAS\".\"ID\"; 2 \"PESSOAS\".\"VALOR\""));
            novoCampo(QStringLiteral("PESSOAS"), QStringLiteral("NOME"));
            const QString antes = linhas(id, Tipo::Campo);
            selecionaLinha(Tipo::Campo, 0);
            clica(assistente().TabSheet4, QStringLiteral("Mover para cima"));
            selecionaLinha(Tipo::Campo, 2);
            clica(assistente().TabSheet4, QStringLiteral("Mover para baixo"));
            QCOMPARE(linhas(id, Tipo::Campo), antes);
            clica(assistente().TabSheet4, QStringLiteral("Mover para cima"));
            QCOMPARE(linhas(id, Tipo::Campo),
                     QStringLiteral("1 \"PESSOAS\".\"ID\"; 2 \"PESSOAS\".\"NOME\"; 3 \"PESSOAS\".\"VALOR\""));
        });
    }

    // Before the first join the left box offers the bare tables and the others are off; afterwards it
    // offers every field of those tables, and the right box the same without the left choice.
    void escolhasDeAssociacao() {
        // Entering the join page with no fields only warns. With a field from each table, the left
        // box lists the two table names sorted and the operator and right boxes are disabled. The
        // first Novo with PESSOAS stores join row 1. The left box then offers all 7 fields of both
        // tables, and the right box the 6 left after removing the left choice. A join without an
        // operator is refused; with "=" it is stored as row 2.
        const qint64 id = relatorio(QStringLiteral("Junções"));
        abre(id, [&](TFrmCadRelatorio& d) {
            mostra(assistente().TabSheet5);
            QCOMPARE(ui_->texts().last(),
                     QStringLiteral(
                         "Não foram selecionadas tabelas e campos para compor os dados para o relatório!"));
            novoCampo(QStringLiteral("PESSOAS"), QStringLiteral("NOME"));
            novoCampo(QStringLiteral("LUGARES"), QStringLiteral("NOME"));
            mostra(assistente().TabSheet5);
            QCOMPARE(itens(assistente().ComboBox3), (QStringList{"LUGARES", "PESSOAS"}));
            QVERIFY(!assistente().ComboBox4->isEnabled());
            QVERIFY(!assistente().ComboBox5->isEnabled());
            clica(assistente().TabSheet5, QStringLiteral("Novo"));
            QCOMPARE(ui_->texts().last(), QStringLiteral("Selecione a tabela de referência!"));
            escolhe(assistente().ComboBox3, QStringLiteral("PESSOAS"));
            clica(assistente().TabSheet5, QStringLiteral("Novo"));
            QCOMPARE(itens(assistente().ComboBox3).size(), 7);
            QVERIFY(itens(assistente().ComboBox3).contains(idLugar));
            QVERIFY(assistente().ComboBox4->isEnabled());
            escolhe(assistente().ComboBox3, idDoLugar);
            QCOMPARE(itens(assistente().ComboBox5).size(), 6);
            QVERIFY(!itens(assistente().ComboBox5).contains(idDoLugar));
            escolhe(assistente().ComboBox5, idLugar);
            clica(assistente().TabSheet5, QStringLiteral("Novo"));
            QCOMPARE(ui_->texts().last(), QStringLiteral("Defina o tipo de associação entre as tabelas!"));
            escolhe(assistente().ComboBox3, idDoLugar);
            escolhe(assistente().ComboBox4, QStringLiteral("="));
            escolhe(assistente().ComboBox5, idLugar);
            clica(assistente().TabSheet5, QStringLiteral("Novo"));
            QCOMPARE(linhas(id, Tipo::Associacao),
                     QStringLiteral("1 PESSOAS; 2 \"LUGARES\".\"ID\" = \"PESSOAS\".\"IDLUGAR\""));
            // Called with two joins stored; nothing here checks what it shows.
            d.VerTabelasAssociacoes();
        });
    }

    // The title refuses "/"; a blank title and a repeated title, menu and submenu are refused; another
    // submenu saves, with an apostrophe in the title, and writes the audit row.
    void confirmaConfereOTitulo() {
        // A report titled with an apostrophe under MenuItens, so choosing the same title and menu
        // below collides. The report under test starts under MenuPrincipal.
        relatorio(QStringLiteral("Entradas d'água"), QStringLiteral("MenuItens"));
        const qint64 id = relatorio(QStringLiteral("Novo relatório"));
        // Typing "a/b" leaves "ab", so the slash is dropped on entry. A title of spaces counts as
        // blank. The duplicate title, menu and empty submenu is refused and the window stays open.
        // Setting submenu " Estoque " makes it distinct and the save closes the window.
        const int resultado = abre(id, [&](TFrmCadRelatorio& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Relatório: Novo relatório"));
            d.DBEdit1->clear();
            QTest::keyClicks(d.DBEdit1, QStringLiteral("a/b"));
            QCOMPARE(d.DBEdit1->text(), QStringLiteral("ab"));
            d.DBEdit1->setText(QStringLiteral("  "));
            d.Button1->click();
            QCOMPARE(ui_->texts().last(), QStringLiteral("Informe o título do relatório!"));
            d.DBEdit1->setText(QStringLiteral("Entradas d'água"));
            escolhe(d.DBComboBox1, QStringLiteral("MenuItens"));
            d.Button1->click();
            QCOMPARE(ui_->texts().last(),
                     QStringLiteral(
                         "Já existe um outro relatório com o mesmo título para o mesmo menu e submenu!"));
            QVERIFY(d.isVisible());
            d.DBComboBox2->setEditText(QStringLiteral(" Estoque "));
            d.DBCheckBox1->setChecked(false);
            d.Button1->click();
            QVERIFY(!d.isVisible());
        });
        // After a save DM1::Cancelou and FuncRelatorios::EditandoRelatorio are both false, the
        // stored submenu is trimmed to "Estoque", the cleared header box is stored as the text
        // False, and the last audit row names the title.
        QCOMPARE(resultado, int(QDialog::Accepted));
        QVERIFY(!DM1::Cancelou);
        QVERIFY(!FuncRelatorios::EditandoRelatorio);
        QCOMPARE(db_.scalar(QStringLiteral(
                                "select titulo || '|' || menu || '|' || submenu || '|' || cabecalho from "
                                "relatorios where id = ?"),
                            {id})
                     .toString(),
                 QStringLiteral("Entradas d'água|MenuItens|Estoque|False"));
        QVERIFY2(SessaoTeste::ultimoAcesso(db_).contains(QStringLiteral("Entradas d'água")),
                 qPrintable(SessaoTeste::ultimoAcesso(db_)));
    }

    // Leaving the query tab, confirming and closing with unsaved changes each ask once; Yes stores the
    // trimmed text, No keeps the stored query.
    void consultaNaoSalva_data() {
        // Three exits times two answers give six rows. The stored query starts as "select 1 ...";
        // No must keep it, and Yes must store the typed text without its leading spaces and
        // trailing newline.
        QTest::addColumn<QString>("saida");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("gravada");
        for (const char* saida : {"aba", "confirma", "fecha"}) {
            QTest::addRow("%s, no", saida) << saida << int(Resposta::Nao) << "select 1 from rdb$database";
            QTest::addRow("%s, yes", saida) << saida << int(Resposta::Sim) << "select 2 from rdb$database";
        }
    }

    // The memo is marked modified by hand along with its new text. The answer is queued before the
    // exit, and when the window is still open afterwards it is closed with Button2. The check
    // after abre shows the question was asked only once across both steps.
    void consultaNaoSalva() {
        QFETCH(QString, saida);
        QFETCH(int, resposta);
        QFETCH(QString, gravada);
        const qint64 id = relatorio(QStringLiteral("Consulta"), QStringLiteral("MenuPrincipal"), QString(),
                                    QStringLiteral("select 1 from rdb$database"));
        abre(id, [&](TFrmCadRelatorio& d) {
            mostra(d.TabSheet9);
            QCOMPARE(d.AdvMemo1->toPlainText(), QStringLiteral("select 1 from rdb$database"));
            d.AdvMemo1->setPlainText(QStringLiteral("  select 2 from rdb$database\n"));
            d.AdvMemo1->setModificado(true);
            ui_->answer(Resposta(resposta));
            if (saida == QStringLiteral("aba"))
                mostra(assistente().TabSheet8);
            else if (saida == QStringLiteral("confirma"))
                d.Button1->click();
            else
                d.Button2->click();
            // Nothing asks again on the way out.
            if (d.isVisible())
                d.Button2->click();
        });
        // Exactly one occurrence, so the later close after leaving the tab or answering did not
        // ask again.
        QCOMPARE(ui_->texts().count(QStringLiteral("Salvar as alterações feitas na consulta?")), 1);
        QCOMPARE(db_.scalar(QStringLiteral("select sql from relatorios where id = ?"), {id}).toString(),
                 gravada);
    }

    // Esc closes the query editor's find box first, then the window.
    void escFechaALocalizacaoPrimeiro() {
        // The first Esc must only hide the find box and leave the designer open; the second closes
        // the designer.
        const qint64 id = relatorio(QStringLiteral("Esc"));
        abre(id, [&](TFrmCadRelatorio& d) {
            mostra(d.TabSheet9);
            d.AdvMemo1->abreLocalizar();
            QVERIFY(d.AdvMemo1->dialogo()->isVisible());
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(!d.AdvMemo1->dialogo()->isVisible());
            QVERIFY(d.isVisible());
            QTest::keyClick(&d, Qt::Key_Escape);
            QVERIFY(!d.isVisible());
        });
    }

    // "Exibir dados" shows the rows of a query and refuses, unrun, a statement that would write.
    void exibirDadosSoLe() {
        // A report with no query refuses to show data. A delete is refused with caption Atenção,
        // and the closing count of 2 people shows it was never run. <IDREF> takes DM1::IDRef, 15,
        // so "valor > 15" matches only Bruno (20) and the count reads "1 registros retornados...".
        const qint64 id = relatorio(QStringLiteral("Dados"));
        abre(id, [&](TFrmCadRelatorio& d) {
            mostra(d.TabSheet9);
            clica(d.TabSheet9, QStringLiteral("Exibir dados"));
            QCOMPARE(ui_->texts().last(), QStringLiteral("A consulta ainda não foi gerada!"));
            d.AdvMemo1->setPlainText(QStringLiteral("delete from pessoas"));
            clica(d.TabSheet9, QStringLiteral("Exibir dados"));
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Atenção"));
            QVERIFY(ui_->lastMessage().text.startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")));
            d.AdvMemo1->setPlainText(
                QStringLiteral("select nome from pessoas where valor > <IDREF> order by 1"));
            DM1::IDRef = 15;
            QString contagem;
            // QTRY_VERIFY waits for Label1 to be filled, since the count appears only after the
            // rows.
            ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
                QTRY_VERIFY(!janela.findChild<QLabel*>(QStringLiteral("Label1"))->text().isEmpty());
                contagem = janela.findChild<QLabel*>(QStringLiteral("Label1"))->text();
            }));
            clica(d.TabSheet9, QStringLiteral("Exibir dados"));
            QCOMPARE(contagem, QStringLiteral("1 registros retornados..."));
            // Many rows: counted by the database, read as the grid scrolls.
            d.AdvMemo1->setPlainText(
                QStringLiteral("with recursive n as (select 1 i from rdb$database union all "
                               "select i + 1 from n where i < 600) select i from n"));
            // For 600 rows the label is still empty when the dialog first shows. Once the count is
            // in, the grid must hold some rows but fewer than 600, so the rows are read as the
            // grid scrolls.
            int lidas = 0;
            ui_->onModal(ScriptedUiService::checked([&](QDialog& janela) {
                // The first rows show before the count, which follows them.
                QVERIFY(janela.findChild<QLabel*>(QStringLiteral("Label1"))->text().isEmpty());
                QTRY_VERIFY(!janela.findChild<QLabel*>(QStringLiteral("Label1"))->text().isEmpty());
                contagem = janela.findChild<QLabel*>(QStringLiteral("Label1"))->text();
                lidas = static_cast<TFrmExibeDados&>(janela).dataSet()->rowCount();
            }));
            clica(d.TabSheet9, QStringLiteral("Exibir dados"));
            QCOMPARE(contagem, QStringLiteral("600 registros retornados..."));
            QVERIFY2(lidas > 0 && lidas < 600, qPrintable(QString::number(lidas)));
            // Clearing the modified mark keeps closing from raising the unsaved-query question,
            // for which no answer is queued.
            d.AdvMemo1->setModificado(false);
        });
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 2);
    }

    // A query whose rows fail, at the first, at a later one or past the first screen, is no shorter
    // result: "Consulta inválida!" with the database's reason, and the rows read so far are not left showing.
    void exibirDadosFalhaNaLeitura_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("janela"); // the first screen of rows is sound: the window opens first
        QTest::newRow("first row") << QStringLiteral("select 1 / 0 from rdb$database") << false;
        QTest::newRow("third row")
            << QStringLiteral("with recursive n as (select 1 i from rdb$database union all select "
                              "i + 1 from n where i < 3) select i, 1 / (i - 3) from n")
            << false;
        QTest::newRow("block that deletes")
            << QStringLiteral(
                   "execute block returns (n integer) as begin delete from pessoas; n = 1; suspend; "
                   "end")
            << false;
        QTest::newRow("past the first screen")
            << QStringLiteral(
                   "with recursive n as (select 1 i from rdb$database union all select i + 1 from n "
                   "where i < 900) select i, 1 / (i - 800) from n")
            << true;
    }
    // The callback fetches every row, which reaches the failing one, and then waits for the window
    // to close itself. In each case exactly one message must follow.
    void exibirDadosFalhaNaLeitura() {
        QFETCH(QString, sql);
        QFETCH(bool, janela);
        const qint64 id = relatorio(QStringLiteral("Falha ") + QString::fromLatin1(QTest::currentDataTag()));
        abre(id, [&](TFrmCadRelatorio& d) {
            mostra(d.TabSheet9);
            d.AdvMemo1->setPlainText(sql);
            bool aberta = false;
            ui_->clear();
            if (janela)
                ui_->onModal(ScriptedUiService::checked([&](QDialog& j) {
                    aberta = true;
                    // The user scrolls to the end: the failing row is read.
                    ListModel* dados = static_cast<TFrmExibeDados&>(j).dataSet();
                    while (dados->canFetchMore())
                        dados->fetchMore();
                    QTRY_VERIFY(!j.isVisible());
                }));
            clica(d.TabSheet9, QStringLiteral("Exibir dados"));
            QCOMPARE(aberta, janela);
            QCOMPARE(ui_->texts().size(), 1);
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Atenção"));
            // "Consulta inválida!" with CR LF twice is 22 characters, so a longer text proves the
            // database's reason follows.
            QVERIFY2(ui_->lastMessage().text.startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")) &&
                         ui_->lastMessage().text.size() > 22,
                     qPrintable(ui_->lastMessage().text));
            d.AdvMemo1->setModificado(false);
        });
        // Still two people, so the execute block's delete did not remain in the table.
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from pessoas")).toInt(), 2);
    }

private:
    // dm_ is declared before db_ because db_ is bound to dm_'s ZConnection1 during construction.
    TestDatabase base_;
    TDM dm_;
    Database& db_ = dm_.ZConnection1;
    QTemporaryDir programa_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestFrmCadRelatorio)
#include "tst_FrmCadRelatorio.moc"
