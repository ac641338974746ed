/*
 * Drives the export windows end to end against an embedded test database, with every modal dialog
 * and question answered by a ScriptedUiService. The helpers insert exports, sources and groups
 * with plain SQL, then fetch the shared windows from the WindowRegistry singleton and press their
 * buttons or keys. Each test checks two things: the messages the scripted service recorded, and
 * the rows left in the database. initTestCase opens the database and session and registers the
 * windows once. init installs a fresh scripted service and empties exports and groups. cleanup
 * hides the windows and requires that nothing scripted is still pending.
 */
#include "core/app/Form1.h"
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/security/Acesso.h"
#include "core/ui/EditorSql.h"
#include "core/ui/HeadingPanel.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/GradeDetalhe.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/FrmCadExportacao.h"
#include "transfer/FrmCadGrupoExportacao.h"
#include "transfer/FrmCadItemExportacao.h"
#include "transfer/FrmExportacao.h"
#include "transfer/FrmGruposExportacao.h"
#include "transfer/JanelasExportacao.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using Resposta = UiService::Resposta;

namespace {

// The main window with the menus every program has, as after a login.
class Principal : public TForm1 {
public:
    // Builds the common menus in the constructor, so the Form1 registered for the tests carries
    // them; the last test reads its Exportar1 menu.
    Principal() { menusComuns(); }
};

} // namespace

// The export windows: the order of an export's sources, the file types, running exports and groups,
// and the files saved and opened from the lists.
class TestJanelasExportacao : public QObject {
    Q_OBJECT

private:
    // Windows are looked up by name in the process-wide registry, so every test gets the same
    // instances; cleanup hides them and only cleanupTestCase destroys them.
    WindowRegistry& janelas() { return WindowRegistry::instance(); }
    TFrmExportacao& lista() { return janelas().get<TFrmExportacao>(QStringLiteral("FrmExportacao")); }
    TFrmCadExportacao& cad() { return janelas().get<TFrmCadExportacao>(QStringLiteral("FrmCadExportacao")); }
    TFrmCadGrupoExportacao& cadGrupo() {
        return janelas().get<TFrmCadGrupoExportacao>(QStringLiteral("FrmCadGrupoExportacao"));
    }
    TFrmGruposExportacao& grupos() {
        return janelas().get<TFrmGruposExportacao>(QStringLiteral("FrmGruposExportacao"));
    }

    // Inserts an export for module MIREL with separator ";" and returns its id from the returning
    // clause. tipo is stored as idtipoarquivo; theFileTypes maps 0, 1, 2 and 3 to XML
    // (DATAPACKET), TXT, CSV and XML (UTF-8). The default name "arq" is what the import in the
    // last test must restore.
    qint64 exportacao(const QString& descricao, int tipo, const QString& nome = QStringLiteral("arq")) {
        return db_
            .scalar(QStringLiteral("insert into exportacoes (modulo, descricao, idtipoarquivo, nomearquivo, "
                                   "separador) values ('MIREL', ?, ?, ?, ';') returning id"),
                    {descricao, tipo, nome})
            .toLongLong();
    }
    // Inserts one source with nulos 0. A mestre of 0 or less is stored as a NULL idmestre, giving
    // a source with no master.
    qint64 fonte(qint64 exportacao, int ordem, const QString& descricao, const QString& sql,
                 qint64 mestre = 0) {
        return db_
            .scalar(
                QStringLiteral("insert into itens_exportacao (idexportacao, ordem, descricao, sql, nulos, "
                               "idmestre) values (?, ?, ?, ?, 0, ?) returning id"),
                {exportacao, ordem, descricao, sql, mestre > 0 ? QVariant(mestre) : QVariant()})
            .toLongLong();
    }
    // Sources as "ordem:descricao" or "ordem:descricao>mestre", in that order.
    qint64 exportacaoCom(const QString& fontes) {
        // Every export built here is a CSV (type 2) whose sources all run the same one-row query.
        // For "2:D>M" the split on ":" or ">" gives ["2","D","M"], so D gets order 2 and M's id as
        // master. A master must appear earlier in the string; otherwise ids.value returns 0 and
        // the source is stored with no master.
        const qint64 id = exportacao(QStringLiteral("E"), 2);
        QHash<QString, qint64> ids;
        for (const QString& f : fontes.split(QLatin1Char(','))) {
            const QStringList partes = f.split(QRegularExpression(QStringLiteral("[:>]")));
            ids.insert(partes.at(1), fonte(id, partes.at(0).toInt(), partes.at(1),
                                           QStringLiteral("select 1 as id from rdb$database"),
                                           partes.size() > 2 ? ids.value(partes.at(2)) : 0));
        }
        return id;
    }
    // Lists the sources as "ordem:descricao", sorted by order and joined by commas. This is the
    // same format as the depois column, so the two compare directly.
    QString ordens(qint64 exportacao) {
        QSqlQuery q = db_.exec(
            QStringLiteral(
                "select ordem, descricao from itens_exportacao where idexportacao = ? order by ordem"),
            {exportacao});
        QStringList lista;
        while (q.next())
            lista << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return lista.join(QLatin1Char(','));
    }
    // Loads the export into the registration window's editor and puts it in edit mode before
    // showing the window.
    void abre(qint64 id) {
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
    }
    // Selects the grid row whose descricao matches, using the model's locate. The overload below
    // does the same for a list window.
    void linhaDe(GradeDetalhe& grade, const QString& descricao) {
        grade.DBGrid1->selectRow(grade.modelo().locate(QStringLiteral("descricao"), descricao));
    }
    void linhaDe(ListWindow& janela, const QString& descricao) {
        janela.grid()->selectRow(janela.list().locate(QStringLiteral("descricao"), descricao));
    }
    // The pick list's answer: the export of that description.
    static ScriptedUiService::ModalHandler escolhe(const QString& descricao) {
        // The handler assumes the next modal is the TFrmLoc pick list. That list locates by its
        // displayed column "Descrição", not by the field name.
        return ScriptedUiService::checked([descricao](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            loc.DBGrid1->selectRow(loc.lista()->locate(QStringLiteral("Descrição"), descricao));
            loc.confirma();
        });
    }
    // Reads the descricao column of the group window's item grid, row by row, in grid order.
    QStringList itensDoGrupo() {
        QStringList lista;
        for (int l = 0; l < cadGrupo().Itens->modelo().rowCount(); ++l)
            lista << cadGrupo().Itens->modelo().value(l, QStringLiteral("descricao")).toString();
        return lista;
    }
    // The source window's answer: a field typed, then Confirma (Cancela when the save was refused).
    static ScriptedUiService::ModalHandler fonteCom(const QString& campo, const QString& valor) {
        // For an order, DBEdit1Exit is called after setText, because setting the text alone does
        // not run the field's exit handling. An empty statement is filled with a fixed query.
        // After Confirma, a window still visible means the save was refused, so Cancela closes it
        // and the queued handler finishes.
        return ScriptedUiService::checked([=](QDialog& dialog) {
            auto& janela = static_cast<TFrmCadItemExportacao&>(dialog);
            if (campo == QStringLiteral("ordem")) {
                janela.DBEdit1->setText(valor);
                janela.DBEdit1Exit();
            } else {
                janela.DBEdit2->setText(valor);
            }
            if (janela.AdvMemo1->toPlainText().isEmpty())
                janela.AdvMemo1->setPlainText(QStringLiteral("select 2 as id from rdb$database"));
            janela.Button1Click();
            if (janela.isVisible())
                janela.Button2Click();
        });
    }

private Q_SLOTS:
    // Opens the embedded database and makes it the principal connection before the session starts;
    // the temporary directory stands as the program's path. All common and export windows are
    // registered once, plus Form1 as Principal.
    void initTestCase() {
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
        JanelasComuns::registraTodas(janelas());
        JanelasExportacao::registra(janelas());
        janelas().registra(QStringLiteral("Form1"), std::make_unique<Principal>());
    }
    // A new scripted service for each test drops answers and messages left by the previous one.
    // Deleting exports and groups lets each test count rows and reuse descriptions from a known
    // empty start.
    void init() {
        ui_ = &ScriptedUiService::install();
        db_.exec(QStringLiteral("delete from exportacoes"));
        db_.exec(QStringLiteral("delete from grupo_exportacao"));
    }
    // pending() must be 0: every queued answer, choice or modal handler has to have been consumed
    // by the test.
    void cleanup() {
        cad().hide();
        lista().hide();
        grupos().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { janelas().destroiTodas(); }

    // Moving sources and saving their orders: a detail stays after its master; orders and descriptions
    // are one per export; an order of 0 becomes the next one.
    void sourcesKeepTheirOrder_data() {
        // fontes uses the exportacaoCom format. acao is acima, abaixo, novo, ordem or descricao.
        // alvo is the source selected first and valor the text typed. mensagem is the one message
        // expected, or empty. depois is the ordens() result afterwards.
        QTest::addColumn<QString>("fontes");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("depois");
        // junto has consecutive orders; espacado leaves orders 1 and 3 free, so the order can be
        // edited into a gap.
        const QString junto = QStringLiteral("1:M,2:D>M,3:X");
        const QString espacado = QStringLiteral("2:M,4:D>M,5:X");
        // Moving D up would put it at order 1, before its master M, so the move is refused and
        // nothing changes.
        QTest::newRow("up: a detail right after its master")
            << junto << "acima"
            << "D"
            << ""
            << "A fonte de dados \"D\" é uma fonte \"detalhe\" que tem como \"fonte mestre\" a fonte de "
               "dados \"M\" "
               "e não pode ter uma ordem anterior à mesma!"
            << "1:M,2:D,3:X";
        // Moving M down would swap it with its own detail D, so the move is refused.
        QTest::newRow("down: a master right before its detail")
            << junto << "abaixo"
            << "M"
            << ""
            << "A fonte de dados \"M\" foi utilizada como \"fonte mestre\" para a fonte de dados detalhe "
               "\"D\" e "
               "não pode ter uma ordem posterior à mesma!"
            << "1:M,2:D,3:X";
        // Moving up swaps orders with the neighbour: X takes 2 and D drops to 3.
        QTest::newRow("up") << junto << "acima"
                            << "X"
                            << ""
                            << ""
                            << "1:M,2:X,3:D";
        // M and X swap orders 1 and 2; D at 3 still follows its master, so the move is allowed.
        QTest::newRow("down") << "1:M,2:X,3:D>M"
                              << "abaixo"
                              << "M"
                              << ""
                              << ""
                              << "1:X,2:M,3:D";
        // Typing order 1 for D, whose master M has order 2, is refused. The message quotes both
        // orders, and the stored orders are unchanged.
        QTest::newRow("a detail saved before its master")
            << espacado << "ordem"
            << "D"
            << "1"
            << "ATENÇÃO: foi selecionada como fonte de dados mestre a consulta \"M\", com uma ordem superior "
               "(2) à "
               "ordem da fonte atual (1! Reveja a ordem da fonte atual posicionando-a após a fonte mestre."
            << "2:M,4:D,5:X";
        // M typed as 6 would follow its detail D at 4, so the save is refused.
        QTest::newRow("a master saved after its detail")
            << espacado << "ordem"
            << "M"
            << "6"
            << "ATENÇÃO: a consulta detalhe \"D\" foi definida com sua ordem (4) inferior à ordem da fonte "
               "atual (6! "
               "Reveja a ordem da fonte atual posicionando-a anterior à fonte detalhe."
            << "2:M,4:D,5:X";
        // Order 2 already belongs to M in this export.
        QTest::newRow("an order taken")
            << espacado << "ordem"
            << "X"
            << "2"
            << "Já existe uma outra fonte de dados com a mesma ordem para esta exportação!"
            << "2:M,4:D,5:X";
        // The description M already exists in this export.
        QTest::newRow("a description taken")
            << espacado << "descricao"
            << "X"
            << "M"
            << "Já existe uma outra fonte de dados com a mesma descrição para esta exportação!"
            << "2:M,4:D,5:X";
        // Order 3 is free, so X is saved there and sorts between M and D.
        QTest::newRow("a free order") << espacado << "ordem"
                                      << "X"
                                      << "3"
                                      << ""
                                      << "2:M,3:X,4:D";
        // A new source typed with order 0 is stored as 4, one past the highest order, 3.
        QTest::newRow("order 0 is the next") << junto << "novo"
                                             << ""
                                             << "0"
                                             << ""
                                             << "1:M,2:D,3:X,4:N";
    }
    void sourcesKeepTheirOrder() {
        QFETCH(QString, fontes);
        QFETCH(QString, acao);
        QFETCH(QString, alvo);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        const qint64 id = exportacaoCom(fontes);
        abre(id);
        // The novo case has no target row; the new source is opened from the header field with F1.
        if (!alvo.isEmpty())
            linhaDe(*cad().Fontes, alvo);
        // Button6 moves the selected source up and Button7 moves it down. F2 on the grid opens the
        // selected source for editing.
        if (acao == QStringLiteral("acima")) {
            cad().Button6Click();
        } else if (acao == QStringLiteral("abaixo")) {
            cad().Button7Click();
        } else if (acao == QStringLiteral("novo")) {
            ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
                auto& janela = static_cast<TFrmCadItemExportacao&>(dialog);
                janela.DBEdit1->setText(QStringLiteral("0"));
                janela.DBEdit1Exit();
                janela.DBEdit2->setText(QStringLiteral("N"));
                janela.AdvMemo1->setPlainText(QStringLiteral("select 3 from rdb$database"));
                janela.Button1Click();
            }));
            QTest::keyClick(cad().DBEdit1, Qt::Key_F1);
        } else {
            ui_->onModal(fonteCom(acao, valor));
            QTest::keyClick(cad().Fontes->DBGrid1, Qt::Key_F2);
        }
        // The recorded texts must be exactly the expected message, or none at all.
        QCOMPARE(ui_->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(ordens(id), depois);
        // The grid follows, on the source acted on.
        QCOMPARE(cad().Fontes->modelo().count(), depois.count(QLatin1Char(',')) + 1);
        // Unless the action was refused, the grid's current row is still the source acted on.
        if (mensagem.isEmpty() && !alvo.isEmpty())
            QCOMPARE(cad().Fontes->valorAtual(QStringLiteral("descricao")).toString(), alvo);
    }

    // Each label stores its type; TXT and CSV have a separator and master links, and "XML (DATAPACKET)"
    // clears the separator. The list names the type, but for the XML rows file.
    void theFileTypes_data() {
        // rotulo is the combo label. tipo is the stored idtipoarquivo. texto tells whether the
        // separator and the master lookup are enabled. separador is the stored separator, and
        // naLista is what the list shows in tipoarquivo.
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("texto");
        QTest::addColumn<QString>("separador");
        QTest::addColumn<QString>("naLista");
        QTest::newRow("CSV") << "CSV" << 2 << true << ";"
                             << "CSV";
        QTest::newRow("TXT") << "TXT" << 1 << true << ";"
                             << "TXT";
        // DATAPACKET stores 0 with an empty separator, and the list shows it as plain "XML".
        QTest::newRow("XML (DATAPACKET)") << "XML (DATAPACKET)" << 0 << false << ""
                                          << "XML";
        // UTF-8 disables the separator field but keeps the ";" already typed.
        QTest::newRow("XML (UTF-8)") << "XML (UTF-8)" << 3 << false << ";"
                                     << "XML (UTF-8)";
    }
    void theFileTypes() {
        QFETCH(QString, rotulo);
        QFETCH(int, tipo);
        QFETCH(bool, texto);
        QFETCH(QString, separador);
        QFETCH(QString, naLista);
        // An apostrophe saves, and is checked and found as any other letter.
        const QString descricao = rotulo + QStringLiteral(" d'água");
        // An existing export with this description is there to provoke the duplicate-description
        // refusal inside the dialog.
        exportacao(QStringLiteral("XML d'água"), 0);
        lista().show();
        // The handler uses cad() rather than the dialog argument; the first modal opened is the
        // export registration window.
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            TFrmCadExportacao& janela = cad();
            // A new export starts as XML (DATAPACKET), with the separator field disabled.
            QCOMPARE(janela.ComboBox1->currentText(), QStringLiteral("XML (DATAPACKET)"));
            QVERIFY(!janela.DBEdit2->isEnabled());
            janela.DBEdit1->setText(QStringLiteral("XML d'água"));
            // Confirma with the duplicate description shows the refusal and leaves the window
            // open, so editing goes on.
            janela.Button1Click();
            QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                       "Já existe uma outra exportação de dados com a mesma descrição!")});
            janela.DBEdit1->setText(descricao);
            // Switching to CSV first enables the separator so ";" can be typed. The switch to the
            // tested label then shows its effect on that typed value.
            janela.ComboBox1Change(janela.ComboBox1->findText(QStringLiteral("CSV")));
            QVERIFY(janela.DBEdit2->isEnabled());
            janela.DBEdit2->setText(QStringLiteral(";"));
            janela.ComboBox1Change(janela.ComboBox1->findText(rotulo));
            QCOMPARE(janela.DBEdit2->isEnabled(), texto);
            QCOMPARE(janela.DBEdit2->text(), separador);
            janela.Button3Click();
            janela.Button1Click();
        }));
        // The source window opened after those clicks proposes order 1 for an export with no
        // sources. Its master lookup is enabled only for the text types. It is cancelled, so the
        // export is saved without sources.
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            auto& fonte = static_cast<TFrmCadItemExportacao&>(dialog);
            QCOMPARE(fonte.DBEdit1->text(), QStringLiteral("1"));
            QCOMPARE(fonte.RxDBLookupCombo1->isEnabled(), texto);
            fonte.Button2Click();
        }));
        lista().ToolButton1Click();
        // The stored row is read back by its description, apostrophe included, to check the type,
        // the separator and the module.
        QSqlQuery q = db_.exec(
            QStringLiteral(
                "select idtipoarquivo, coalesce(separador, ''), modulo from exportacoes where descricao = ?"),
            {descricao});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), tipo);
        QCOMPARE(q.value(1).toString(), separador);
        QCOMPARE(q.value(2).toString(), QStringLiteral("MIREL"));
        // After saving, the list is positioned on the new export and shows its type label.
        QCOMPARE(lista().currentValue(QStringLiteral("descricao")).toString(), descricao);
        QCOMPARE(lista().currentValue(QStringLiteral("tipoarquivo")).toString(), naLista);
    }

    // Closing the source window with a changed statement asks to save it.
    void aChangedStatementIsOfferedForSaving() {
        const qint64 id = exportacao(QStringLiteral("E"), 2);
        const qint64 f =
            fonte(id, 1, QStringLiteral("F"), QStringLiteral("select 1 as id from rdb$database"));
        abre(id);
        // Runs twice on the same source: first refusing the save, which leaves the statement as it
        // was, then accepting it.
        for (const Resposta resposta : {Resposta::Nao, Resposta::Sim}) {
            ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
                auto& janela = static_cast<TFrmCadItemExportacao&>(dialog);
                // The text is appended at the end, so an accepted save stores the original
                // statement plus " where 1 = 1".
                janela.AdvMemo1->moveCursor(QTextCursor::End);
                janela.AdvMemo1->insertPlainText(QStringLiteral(" where 1 = 1"));
                QVERIFY(janela.AdvMemo1->modificado());
                // Escape closes the source window, which asks the save question answered below.
                QTest::keyClick(&janela, Qt::Key_Escape);
            }));
            // The answer is queued before Button4Click opens the source window, so it is ready
            // when Escape asks.
            ui_->answer(resposta);
            cad().Button4Click();
            QCOMPARE(ui_->lastMessage().text, QStringLiteral("Salvar as alterações?"));
            QCOMPARE(ui_->lastMessage().defaultButton, Resposta::Sim);
            QCOMPARE(
                db_.scalar(QStringLiteral("select sql from itens_exportacao where id = ?"), {f}).toString(),
                resposta == Resposta::Sim ? QStringLiteral("select 1 as id from rdb$database where 1 = 1")
                                          : QStringLiteral("select 1 as id from rdb$database"));
        }
    }

    // A group run counts its failed exports; a user who may not run exports sees the refusal alone.
    void aGroupRunsAndCountsItsFailures() {
        const qint64 a = exportacao(QStringLiteral("A"), 2, QStringLiteral("a"));
        fonte(a, 1, QStringLiteral("F"), QStringLiteral("select 1 as id from rdb$database"));
        const qint64 b = exportacao(QStringLiteral("B"), 2, QStringLiteral("b"));
        // B selects a column that does not exist, so it is the single failure counted below.
        fonte(b, 1, QStringLiteral("F"), QStringLiteral("select nada from rdb$database"));
        const qint64 c = exportacao(QStringLiteral("C"), 1, QStringLiteral("c"));
        fonte(c, 1, QStringLiteral("F"), QStringLiteral("select 3 as id from rdb$database"));
        const QVariant g = db_.scalar(QStringLiteral(
            "insert into grupo_exportacao (descricao, modulo) values ('Mensal', 'MIREL') returning id"));
        for (const qint64 e : {a, b, c})
            db_.exec(
                QStringLiteral("insert into itens_grupo_exportacao (idgrupo, idexportacao) values (?, ?)"),
                {g, e});
        QTemporaryDir pasta;
        grupos().show();
        // One answer confirms the run and the chosen path becomes the output folder; F4 on the
        // list then runs the group.
        ui_->answer(Resposta::Sim);
        ui_->choose(pasta.path());
        QTest::keyClick(grupos().grid(), Qt::Key_F4);
        QCOMPARE(ui_->texts().constFirst(),
                 QStringLiteral("Confirma a execução do grupo de exportações \"Mensal\"?"));
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("Houveram 1 erro(s) ao gerar os arquivos!"));
        // Each file takes the export's nomearquivo plus its type's extension: a.csv for CSV and
        // c.txt for TXT. The failed B writes nothing.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), (QStringList{"a.csv", "c.txt"}));

        // Removing the access level for the export form makes the next run refused after its
        // confirmation, with the access message as the only other text.
        db_.exec(QStringLiteral(
            "delete from niveis_acesso where idnivelacesso in (select id from tipo_nivel_acesso "
            "where formulario = 'Form1_Importacao_Exportacao')"));
        ui_->clear();
        ui_->answer(Resposta::Sim);
        ui_->choose(pasta.path());
        grupos().ToolButton4Click();
        QCOMPARE(ui_->texts(),
                 (QStringList{QStringLiteral("Confirma a execução do grupo de exportações \"Mensal\"?"),
                              Acesso::SemSuporteNivel}));
        // Grants the access level back to the session user. init does not restore niveis_acesso,
        // and later tests run exports with it.
        db_.exec(QStringLiteral(
                     "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                     "from tipo_nivel_acesso where formulario = 'Form1_Importacao_Exportacao'"),
                 {DM1::IDUsuario});
    }

    // A group's exports are written at once by their buttons, the first one saving the new group; the
    // group stays when the window is then cancelled. Deleting it from the list writes its audit row.
    void aGroupKeepsItsExports() {
        exportacao(QStringLiteral("A"), 2);
        exportacao(QStringLiteral("B"), 2);
        grupos().show();
        // The handler works on the group registration window opened by ToolButton1Click below.
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            TFrmCadGrupoExportacao& janela = cadGrupo();
            QCOMPARE(janela.findChild<HeadingPanel*>(QStringLiteral("Panel1"))->text(),
                     QStringLiteral("Grupos de exportação..."));
            // Button3 with no description is refused before any pick list opens.
            janela.Button3Click();
            QCOMPARE(ui_->texts(),
                     QStringList{QStringLiteral("Informe a descrição para o grupo de exportações!")});
            janela.DBEdit1->setText(QStringLiteral("Mensal"));
            // With a description set, Button3 opens the pick list and adds B. This first add saves
            // the new group.
            ui_->onModal(escolhe(QStringLiteral("B")));
            janela.Button3Click();
            ui_->onModal(escolhe(QStringLiteral("A")));
            QTest::keyClick(janela.Itens->DBGrid1, Qt::Key_F1);
            QCOMPARE(itensDoGrupo(), (QStringList{"A", "B"}));
            // Replacing A on row 0 with B is accepted even though B is already listed, leaving two
            // B items.
            janela.Itens->DBGrid1->selectRow(0);
            ui_->onModal(escolhe(QStringLiteral("B")));
            QTest::keyClick(janela.Itens->DBGrid1, Qt::Key_F2);
            QCOMPARE(itensDoGrupo(), (QStringList{"B", "B"}));
            ui_->answer(Resposta::Sim);
            QTest::keyClick(janela.Itens->DBGrid1, Qt::Key_F3);
            QCOMPARE(ui_->lastMessage().text,
                     QStringLiteral("Confirma a exclusão do item \"B\" do grupo \"Mensal\"?"));
            QCOMPARE(itensDoGrupo(), QStringList{"B"});
            // Button2 cancels the window, yet the group and its one remaining item stay in the
            // database, because each item was written when added.
            janela.Button2Click();
        }));
        grupos().ToolButton1Click();
        QVERIFY(DM1::Cancelou);
        QCOMPARE(grupos().currentValue(QStringLiteral("descricao")).toString(), QStringLiteral("Mensal"));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from itens_grupo_exportacao")).toInt(), 1);

        ui_->clear();
        // A second group named Mensal is refused as a duplicate; the window is then cancelled.
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            cadGrupo().DBEdit1->setText(QStringLiteral("Mensal"));
            cadGrupo().Button1Click();
            QCOMPARE(ui_->texts(),
                     QStringList{QStringLiteral(
                         "Já existe um outro grupo de exportação de dados com a mesma descrição!")});
            cadGrupo().Button2Click();
        }));
        grupos().ToolButton1Click();

        ui_->clear();
        ui_->answer(Resposta::Sim);
        QTest::keyClick(grupos().grid(), Qt::Key_F3);
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma a exclusão do grupo de exportações \"Mensal\"?"));
        // The delete question defaults to No, and the confirmed delete writes the audit text
        // checked next.
        QCOMPARE(ui_->lastMessage().defaultButton, Resposta::Nao);
        QCOMPARE(SessaoTeste::ultimoAcesso(db_), QStringLiteral("Excluiu grupo de exportações [Mensal]"));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from grupo_exportacao")).toInt(), 0);
    }

    // Saving proposes the description without "/" as the file's name; opening refuses a package of
    // another kind and reads its own; closing the list rebuilds the main window's export menu.
    void theListSavesAndOpensFiles() {
        const qint64 id = exportacao(QStringLiteral("Entradas/Saídas"), 2);
        fonte(id, 1, QStringLiteral("F"), QStringLiteral("select 1 as id from rdb$database"));
        QTemporaryDir pasta;
        lista().show();
        // The chosen path drops the "/" from the description, matching the proposed name checked
        // below.
        const QString arquivo = pasta.filePath(QStringLiteral("EntradasSaídas.exp"));
        ui_->choose(arquivo);
        QTest::keyClick(lista().grid(), Qt::Key_F6);
        QCOMPARE(ui_->messages().constFirst().defaultText, QStringLiteral("EntradasSaídas.exp"));
        QCOMPARE(ui_->messages().constFirst().caption,
                 QStringLiteral("Salvar arquivo de exportação de dados"));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Arquivo salvo com sucesso.")});
        // Saving also leaves a zip package with the same base name in the folder.
        const QString pacote = pasta.filePath(QStringLiteral("EntradasSaídas.zip"));
        QVERIFY(QFile::exists(pacote));

        // Builds a package from a .gex file holding only an empty DATAPACKET, so it is a package
        // of another kind than an export.
        const QString outro = pasta.filePath(QStringLiteral("Grupo.gex"));
        {
            QFile file(outro);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<DATAPACKET/>");
        }
        QVERIFY(Pacotes::CompactaArquivo(outro, Pacotes::NomePacote(outro), true));
        ui_->clear();
        ui_->choose(Pacotes::NomePacote(outro));
        lista().ItemAbrir->trigger();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "O arquivo selecionado não se refere a um arquivo de exportações!")});

        // Changing every nomearquivo makes the import visible: reading the saved package brings
        // back "arq".
        db_.exec(QStringLiteral("update exportacoes set nomearquivo = 'outro'"));
        ui_->clear();
        ui_->choose(pacote);
        // The answer confirms the import started by F5 on the list.
        ui_->answer(Resposta::Sim);
        QTest::keyClick(lista().grid(), Qt::Key_F5);
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("Arquivo importado com sucesso."));
        QCOMPARE(db_.scalar(QStringLiteral("select nomearquivo from exportacoes")).toString(),
                 QStringLiteral("arq"));

        auto& principal = janelas().get<TForm1>(QStringLiteral("Form1"));
        // The export menu is empty until the list closes. Closing rebuilds it with one action per
        // export, titled with the description including its "/".
        QCOMPARE(principal.Exportar1->actions().size(), 0);
        lista().close();
        QCOMPARE(principal.Exportar1->actions().size(), 1);
        QCOMPARE(principal.Exportar1->actions().constFirst()->text(), QStringLiteral("Entradas/Saídas"));
    }

private:
    // base_ supplies the embedded database file. db_ is the one connection shared by every test.
    // programa_ serves as the session's program path.
    TestDatabase base_;
    Database db_;
    QTemporaryDir programa_;
    // Set by init to the freshly installed scripted service, so it is valid only within a test.
    ScriptedUiService* ui_ = nullptr;
};

// Generates main, which runs the slots in order with initTestCase first and cleanupTestCase last.
QTEST_MAIN(TestJanelasExportacao)
#include "tst_JanelasExportacao.moc"
