/*
 * Drives the import windows end to end against an embedded test database. Each slot seeds
 * definitions and groups with direct SQL, then works the forms through the WindowRegistry
 * instances. Every dialog answer and file choice is scripted through ScriptedUiService, and each
 * slot checks the messages shown and the rows left behind. initTestCase opens the database,
 * session and window registrations once. init installs a fresh scripted UI and empties the import
 * tables and destino before each slot; cleanup hides the four windows and fails the slot if any
 * scripted answer was left unused.
 */
#include "core/app/Pacotes.h"
#include "core/base/DM1.h"
#include "core/data/ArquivoTabela.h"
#include "core/data/Database.h"
#include "core/data/GravadorTabela.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/security/Acesso.h"
#include "core/ui/EditorSql.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/GradeDetalhe.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"
#include "transfer/ArquivosImportacao.h"
#include "transfer/DadosConexao.h"
#include "transfer/FrmCadGrupoImportacao.h"
#include "transfer/FrmCadImportacao.h"
#include "transfer/FrmGruposImportacao.h"
#include "transfer/FrmImportacoes.h"
#include "transfer/JanelasImportacao.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using Resposta = UiService::Resposta;
using Tipo = CampoTabela::Tipo;

namespace {

// Builds the connection text stored in importacoes.dadosconexao by filling a DadosConexao with
// only the kind, password and file, then serializing it with texto(). Every other connection field
// stays at its default, and most callers leave the password empty.
QString arquivoDescritor(int tipo, const QString& arquivo, const QString& senha = {}) {
    DadosConexao d;
    d.tipo = tipo;
    d.senha = senha;
    d.banco = arquivo;
    return d.texto();
}

// Default insert statement for definicao. Its <ID> and <NOME> placeholders match the two fields
// that fonte writes, so running a definition over such a source fills destino's id and nome.
const QString insere = QStringLiteral("insert into destino (id, nome) values (<ID>, '<NOME>')");

} // namespace

// The import windows: saving a definition, trying its statements, running definitions and groups, and
// the .imp and .gim files.
class TestJanelasImportacao : public QObject {
    Q_OBJECT

private:
    // Every accessor below goes through this one registry instance, so all slots work on the same
    // registered form objects.
    WindowRegistry& janelas() { return WindowRegistry::instance(); }
    TFrmImportacoes& lista() { return janelas().get<TFrmImportacoes>(QStringLiteral("FrmImportacoes")); }
    TFrmCadImportacao& cad() { return janelas().get<TFrmCadImportacao>(QStringLiteral("FrmCadImportacao")); }
    TFrmGruposImportacao& grupos() {
        return janelas().get<TFrmGruposImportacao>(QStringLiteral("FrmGruposImportacao"));
    }
    TFrmCadGrupoImportacao& cadGrupo() {
        return janelas().get<TFrmCadGrupoImportacao>(QStringLiteral("FrmCadGrupoImportacao"));
    }

    // An XML source of rows "id:nome".
    QString fonte(const QString& nome, const QStringList& linhas) {
        // The file is named after nome inside the per-run temporary folder, so two sources in one
        // slot need different names.
        const QString arquivo = pasta_.filePath(nome + QStringLiteral(".xml"));
        GravadorTabela gravador(
            arquivo, {{QStringLiteral("ID"), Tipo::Inteiro32}, {QStringLiteral("NOME"), Tipo::Texto, 20}});
        // Each line is split at its first colon: "7:Ana" becomes (7, "Ana"). The name section runs
        // to the end, so a later colon stays in the name, and a non-numeric id turns into 0.
        for (const QString& l : linhas)
            gravador.adiciona({l.section(QLatin1Char(':'), 0, 0).toInt(), l.section(QLatin1Char(':'), 1)});
        // The writer is closed before the path is handed to a window that will read it.
        gravador.fecha();
        return arquivo;
    }
    qint64 definicao(const QString& descricao, const QString& dados, const QString& insercao = insere,
                     const QString& modulo = QStringLiteral("MIREL")) {
        // Inserts the row directly and returns the generated id. Every definition gets the same
        // source query, a check query keyed on <ID>, insertion kind 1 and the given insert
        // statement; the alteration and deletion columns keep their defaults. The module defaults
        // to MIREL, the module the saving test's queries filter on.
        return db_
            .scalar(QStringLiteral("insert into importacoes (modulo, descricao, dadosconexao, sqlorigem, "
                                   "sqlconferencia, idtipoinsersao, sqlinsersao) values (?, ?, ?, "
                                   "'select * from t', 'select id from destino where id = <ID>', 1, ?) "
                                   "returning id"),
                    {modulo, descricao, dados, insercao})
            .toLongLong();
    }
    qint64 grupo(const QString& descricao, const QList<qint64>& definicoes) {
        // The group is created under MIREL and its id is read back through the returning clause.
        const qint64 id = db_.scalar(QStringLiteral("insert into grupo_importacao (descricao, modulo) values "
                                                    "(?, 'MIREL') returning id"),
                                     {descricao})
                              .toLongLong();
        // Positions start at 1 and follow the list order, so grupo("G", {b, a}) stores b at 1 and
        // a at 2. An empty list makes a group with no items.
        int ordem = 0;
        for (const qint64 d : definicoes)
            db_.exec(
                QStringLiteral(
                    "insert into itens_grupo_importacao (idgrupo, idimportacao, ordem) values (?, ?, ?)"),
                {id, d, ++ordem});
        return id;
    }
    // The group's items as "ordem:descricao", in their order.
    QString itens(qint64 grupo) {
        // The join brings in each definition's description, so a group holding B then A reads
        // "1:B,2:A", and an empty group gives an empty string.
        QSqlQuery q =
            db_.exec(QStringLiteral("select ordem, descricao from itens_grupo_importacao join "
                                    "importacoes on importacoes.id = idimportacao where idgrupo = ? "
                                    "order by ordem"),
                     {grupo});
        QStringList lista;
        while (q.next())
            lista << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return lista.join(QLatin1Char(','));
    }
    // Every definition, group and item, to compare before and after.
    QStringList tudo() {
        QStringList linhas;
        // Three queries, each ordered by id, so two equal snapshots mean the same rows in all
        // three tables. Every value is turned to text and joined with '|', giving one string per
        // row.
        for (const QString& sql :
             {QStringLiteral(
                  "select id, descricao, dadosconexao, sqlorigem, sqlinsersao from importacoes order "
                  "by id"),
              QStringLiteral("select id, descricao, modulo from grupo_importacao order by id"),
              QStringLiteral(
                  "select id, idgrupo, idimportacao, ordem from itens_grupo_importacao order by id")}) {
            QSqlQuery q = db_.exec(sql);
            while (q.next()) {
                QStringList valores;
                // The column count is taken from each row's record, so it follows whichever of the
                // three queries is running.
                for (int c = 0; c < q.record().count(); ++c)
                    valores << q.value(c).toString();
                linhas << valores.join(QLatin1Char('|'));
            }
        }
        return linhas;
    }
    // Lists the .imp and .gim files lying in DM1::Caminho. Packages are unpacked there, as the
    // resolution of DescompactaArquivo's result below shows, so an empty list means a read left
    // nothing behind.
    QStringList soltos() const { return QDir(DM1::Caminho).entryList({"*.imp", "*.gim"}, QDir::Files); }
    // openById loads the row and edit() puts the editor into edit mode before the window shows, so
    // typed changes belong to that stored definition.
    void abre(qint64 id) {
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
    }
    // Starts an empty record. A new definition comes up with ACCESS as its kind, as
    // savingChecksEachPart checks.
    void novo() {
        cad().editor().openEmpty();
        cad().show();
    }
    // Returns a handler for the next modal dialog. It treats the dialog as the TFrmLoc search
    // window, selects the row whose "Importação" column equals descricao and confirms it, standing
    // in for a user picking a definition.
    static ScriptedUiService::ModalHandler escolhe(const QString& descricao) {
        return ScriptedUiService::checked([descricao](QDialog& dialog) {
            auto& loc = static_cast<TFrmLoc&>(dialog);
            loc.DBGrid1->selectRow(loc.lista()->locate(QStringLiteral("Importação"), descricao));
            loc.confirma();
        });
    }
    void linhaDe(GradeDetalhe& grade, int linha) { grade.DBGrid1->selectRow(linha); }
    // Revoking deletes the Form1_Importacao_Exportacao levels for every user, while granting
    // inserts them only for DM1::IDUsuario in MIREL. The two calls are used as a pair around a run
    // so later slots keep the right.
    void concedeImportacoes(bool concede) {
        if (!concede) {
            db_.exec(QStringLiteral("delete from niveis_acesso where idnivelacesso in (select id from "
                                    "tipo_nivel_acesso where formulario = 'Form1_Importacao_Exportacao')"));
            return;
        }
        db_.exec(
            QStringLiteral("insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, "
                           "id from tipo_nivel_acesso where formulario = 'Form1_Importacao_Exportacao'"),
            {DM1::IDUsuario});
    }

private Q_SLOTS:
    // The database is opened and made principal before the session opens and the windows are
    // registered.
    void initTestCase() {
        db_.open(base_.embedded());
        Database::setPrincipal(&db_);
        SessaoTeste::abre(db_, programa_.path());
        JanelasComuns::registraTodas(janelas());
        JanelasImportacao::registra(janelas());
        // destino is the table every insert statement here targets; it is created once for the run
        // and only emptied by init.
        db_.exec(QStringLiteral("create table destino (id integer, nome varchar(20))"));
    }
    // A fresh scripted UI per slot keeps one slot's messages and queued answers out of the next.
    void init() {
        ui_ = &ScriptedUiService::install();
        // Every slot starts with no groups, no definitions and an empty destino; the rows the
        // helpers then insert get fresh ids.
        db_.exec(QStringLiteral("delete from grupo_importacao"));
        db_.exec(QStringLiteral("delete from importacoes"));
        db_.exec(QStringLiteral("delete from destino"));
    }
    // Hiding all four windows leaves nothing on screen for the next slot. The pending check fails
    // the slot when a queued answer or modal handler went unused, which catches a question the
    // window did not ask.
    void cleanup() {
        cad().hide();
        cadGrupo().hide();
        lista().hide();
        grupos().hide();
        QCOMPARE(ui_->pending(), 0);
    }
    // The registry outlives every slot, so its windows are destroyed once at the end.
    void cleanupTestCase() { janelas().destroiTodas(); }

    // Each check of a save shows its message on its page with its box focused; what passes is stored
    // with the kinds shown (0 for combos left alone).
    void savingChecksEachPart_data() {
        // Each row gives the fields typed into a new definition. An empty message means the save
        // must pass; otherwise the row names the message, the page index and the widget that must
        // get focus.
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("conferencia");
        QTest::addColumn<QString>("alteracao");
        QTest::addColumn<int>("tipoAlteracao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("foco");
        const QString sel = QStringLiteral("select * from t");
        const QString upd = QStringLiteral("update destino set nome = '<NOME>'");
        // The first three rows pass: kinds 7 and 8 are saved without a source query, and a
        // description used only under another module is free in MIREL.
        QTest::newRow("XML without a source query") << "Importação d'água" << 7 << ""
                                                    << "" << upd << 0 << "" << 0 << "";
        QTest::newRow("CSV without a source query") << "C" << 8 << ""
                                                    << "" << upd << 0 << "" << 0 << "";
        QTest::newRow("the description of another module")
            << "Outro" << 0 << sel << "" << upd << 0 << "" << 0 << "";
        // A description of a single space is refused like an empty one.
        QTest::newRow("no description") << " " << 0 << sel << "" << upd << 0
                                        << "Informe a descrição para a importação!" << 0 << "DBEdit1";
        QTest::newRow("no kind") << "A" << -1 << sel << "" << upd << 0 << "Informe o tipo de conexão!" << 0
                                 << "ComboBox1";
        QTest::newRow("ACCESS without a source query")
            << "A" << 0 << " "
            << "" << upd << 0 << "Informe a consulta de origem para a importação!" << 0 << "AdvMemo1";
        // A tipoAlteracao of -1 clears ComboBox2, so the alteration statement has no kind and the
        // failure moves to page 2.
        QTest::newRow("a statement without its kind")
            << "A" << 0 << sel << "" << upd << -1 << "Selecione o tipo de consulta!" << 2 << "ComboBox2";
        // Only a check query is given, in AdvMemo2, with no alteration, deletion or insertion
        // statement. The message then lands on page 4 with AdvMemo5 focused.
        QTest::newRow("a check query alone")
            << "A" << 0 << sel << "select 1 from rdb$database"
            << "" << 0 << "Ao menos uma das consultas (alteração, exclusão ou insersão) devem ser definidas!"
            << 4 << "AdvMemo5";
        QTest::newRow("a check query that is no SELECT")
            << "A" << 0 << sel << "delete from destino" << upd << 0
            << "Somente consultas do tipo \"SELECT\" devem ser utilizadas para a consulta de conferência!"
            << 1 << "AdvMemo2";
        // The slot itself seeds "Tomada" in MIREL, so this row hits the duplicate check.
        QTest::newRow("a description taken")
            << "Tomada" << 0 << sel << "" << upd << 0 << "Já existe um modelo importação com esta descrição!"
            << 0 << "DBEdit1";
    }
    void savingChecksEachPart() {
        QFETCH(QString, descricao);
        QFETCH(int, tipo);
        QFETCH(QString, origem);
        QFETCH(QString, conferencia);
        QFETCH(QString, alteracao);
        QFETCH(int, tipoAlteracao);
        QFETCH(QString, mensagem);
        QFETCH(int, pagina);
        QFETCH(QString, foco);
        // Seeds the two descriptions the rows collide with: "Tomada" in MIREL and "Outro" in
        // TAVON.
        definicao(QStringLiteral("Tomada"), arquivoDescritor(7, QStringLiteral("x.xml")));
        definicao(QStringLiteral("Outro"), arquivoDescritor(7, QStringLiteral("x.xml")), insere,
                  QStringLiteral("TAVON"));
        novo();
        TFrmCadImportacao& janela = cad();
        QCOMPARE(janela.ComboBox1->currentText(), QStringLiteral("ACCESS"));
        janela.DBEdit1->setText(descricao);
        janela.ComboBox1->setCurrentIndex(tipo);
        // Edit5 holds the file, which every passing row must store in dadosconexao as banco.
        janela.Edit5->setText(QStringLiteral("dados.xml"));
        janela.AdvMemo1->setPlainText(origem);
        janela.AdvMemo2->setPlainText(conferencia);
        janela.AdvMemo3->setPlainText(alteracao);
        // ComboBox2 is cleared only for the row that tests a missing kind; the other rows leave it
        // as the form set it.
        if (tipoAlteracao < 0)
            janela.ComboBox2->setCurrentIndex(-1);
        // Every expected page differs from 3, so starting on page 3 proves that the failing check
        // switches the page itself.
        janela.PageControl1->setCurrentIndex(3);
        // Gravar(true) must return true exactly when no message is expected.
        QCOMPARE(janela.Gravar(true), mensagem.isEmpty());
        QCOMPARE(ui_->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        const QString sql =
            QStringLiteral("select count(*) from importacoes where modulo = 'MIREL' and descricao = ?");
        if (!mensagem.isEmpty()) {
            QCOMPARE(janela.PageControl1->currentIndex(), pagina);
            QCOMPARE(janela.focusWidget()->objectName(), foco);
            // A refused save writes nothing. The count stays 0, or 1 for "Tomada" because of the
            // seeded row.
            QCOMPARE(db_.scalar(sql, {descricao}).toInt(), descricao == QStringLiteral("Tomada") ? 1 : 0);
            return;
        }
        // For a passing save, all three statement kinds are stored as 0. The connection text must
        // come back through DadosConexao::le with the chosen kind and the file from Edit5.
        QSqlQuery q =
            db_.exec(QStringLiteral("select idtipoalteracao, idtipoexclusao, idtipoinsersao, dadosconexao "
                                    "from importacoes where modulo = 'MIREL' and descricao = ?"),
                     {descricao});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 0);
        // The deletion kind must be a stored 0, not a NULL that toInt would also read as 0.
        QVERIFY(!q.value(1).isNull());
        QCOMPARE(DadosConexao::le(q.value(3).toString()).tipo, tipo);
        QCOMPARE(DadosConexao::le(q.value(3).toString()).banco, QStringLiteral("dados.xml"));
    }

    // The insert statement written from the source's fields: numbers bare, anything else quoted.
    void anInsertIsWrittenFromTheSourceFields() {
        // The source has one field of each of four types and no rows, so only its field list feeds
        // the generated statement.
        const QString arquivo = pasta_.filePath(QStringLiteral("campos.xml"));
        {
            GravadorTabela gravador(arquivo, {{QStringLiteral("Codigo"), Tipo::Inteiro32},
                                              {QStringLiteral("Valor"), Tipo::Decimal, 15, 2},
                                              {QStringLiteral("Dia"), Tipo::Data},
                                              {QStringLiteral("Nome"), Tipo::Texto, 20}});
            gravador.fecha();
        }
        novo();
        cad().ComboBox1->setCurrentIndex(7);
        cad().Edit5->setText(arquivo);
        // Generating into an empty AdvMemo5 asks nothing. Field names come out upper-cased, the
        // integer and decimal fields bare, the date and text fields quoted, and no table name
        // follows INSERT INTO.
        cad().Button13Click();
        QCOMPARE(cad().AdvMemo5->toPlainText(),
                 QStringLiteral(
                     "INSERT INTO \n(\n  CODIGO, \n  VALOR, \n  DIA, \n  NOME\n)\nVALUES\n(\n  <CODIGO>, "
                     "\n  <VALOR>, \n  '<DIA>', \n  '<NOME>'\n)"));
        QCOMPARE(ui_->texts(), QStringList());
        // The second click finds AdvMemo5 filled and asks before replacing it; that question is
        // the only message, answered No.
        ui_->answer(Resposta::Nao);
        cad().Button13Click();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("ATENÇÃO: a consulta existente será excluída! Confirma a "
                                            "geração da nova consulta?")});
    }

    // Only the statement boxes bring the question on closing; Yes saves what was typed.
    // A SQL Server source that cannot be reached is told in the system's words, the driver's text as the
    // detail, by each button that reads the source.
    void anUnreachableSourceIsToldInTheSystemsWords_data() {
        // Each row is an index into the slot's botoes array, in the same order as the three
        // buttons.
        QTest::addColumn<int>("botao");
        QTest::newRow("Testar consulta") << 0;
        QTest::newRow("Exibir dados") << 1;
        QTest::newRow("Gerar insert") << 2;
    }

    // The source's password is typed masked: a secret is never shown on screen.
    void theSourcesPasswordIsMasked() {
        novo();
        QCOMPARE(cad().Edit3->echoMode(), QLineEdit::Password);
        // cancel drops the empty record that novo opened.
        cad().editor().cancel();
    }

    void anUnreachableSourceIsToldInTheSystemsWords() {
        QFETCH(int, botao);
        // FreeTDS on a closed loopback port.
        QTcpServer livre;
        // listen picks a free loopback port and close releases it, so the port is known and
        // nothing answers on it when the form connects.
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const QString porta = QString::number(livre.serverPort());
        livre.close();
        novo();
        // Edit1 to Edit5 take server, user, password, port and database, as filled here.
        cad().ComboBox1->setCurrentIndex(DadosConexao::SqlServer);
        cad().Edit1->setText(QStringLiteral("127.0.0.1"));
        cad().Edit2->setText(QStringLiteral("sa"));
        cad().Edit3->setText(QStringLiteral("x"));
        cad().Edit4->setText(porta);
        cad().Edit5->setText(QStringLiteral("base"));
        cad().AdvMemo1->setPlainText(QStringLiteral("select 1"));
        // Member function pointers let one data row pick the button; at() throws for an index
        // outside 0 to 2.
        const std::array<void (TFrmCadImportacao::*)(), 3> botoes{&TFrmCadImportacao::TestarConsultaClick,
                                                                  &TFrmCadImportacao::Button3Click,
                                                                  &TFrmCadImportacao::Button13Click};
        (cad().*botoes.at(size_t(botao)))();
        // Exactly one message is expected. The driver's detail after "Detalhe: " varies, so only
        // the prefix is compared, and the whole text is printed on failure.
        QCOMPARE(ui_->texts().size(), 1);
        QVERIFY2(ui_->texts().at(0).startsWith(QStringLiteral(
                     "Erro ao executar a consulta!\r\n\r\nNão foi possível conectar com a base "
                     "de origem.\r\nDetalhe: ")),
                 qPrintable(ui_->texts().at(0)));
        cad().editor().cancel();
    }

    // Changing a connection box closes the window without a question; changing a statement box
    // asks, and only Yes stores the statement.
    void closingAsksAfterAStatementChanged_data() {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<int>("resposta");
        QTest::newRow("a connection box") << "Edit1" << false << 0;
        QTest::newRow("a statement box, No") << "AdvMemo3" << true << int(Resposta::Nao);
        QTest::newRow("a statement box, Yes") << "AdvMemo3" << true << int(Resposta::Sim);
    }
    void closingAsksAfterAStatementChanged() {
        QFETCH(QString, caixa);
        QFETCH(bool, pergunta);
        QFETCH(int, resposta);
        const qint64 id = definicao(QStringLiteral("D"), arquivoDescritor(7, QStringLiteral("x.xml")));
        abre(id);
        // AdvMemo3 gets the alteration statement and ComboBox2 the kind index 1, so Yes stores a
        // statement that has a kind.
        if (caixa == QStringLiteral("Edit1"))
            cad().Edit1->setText(QStringLiteral("servidor"));
        else {
            cad().AdvMemo3->insertPlainText(QStringLiteral("update destino set nome = ''"));
            cad().ComboBox2->setCurrentIndex(1);
        }
        // An answer is queued only when a question is expected; otherwise cleanup's pending check
        // would fail.
        if (pergunta)
            ui_->answer(Resposta(resposta));
        // Escape on the source memo closes the window, and that close is what asks the question.
        QTest::keyClick(cad().AdvMemo1, Qt::Key_Escape);
        QVERIFY(!cad().isVisible());
        QCOMPARE(ui_->texts(),
                 pergunta ? QStringList{QStringLiteral("Salvar as alterações?")} : QStringList());
        // sqlalteracao stays empty unless Yes was answered. The first row's 0 is also compared as
        // an answer, and it expects the column empty.
        QCOMPARE(db_.scalar(QStringLiteral("select coalesce(sqlalteracao, '') from importacoes where id = ?"),
                            {id})
                     .toString()
                     .isEmpty(),
                 Resposta(resposta) != Resposta::Sim);
    }

    // "ClipBoard" copies the statement with the first source record merged in, and nothing when it fails.
    void theClipboardGetsTheMergedStatement() {
        // The source holds one record, 7:Ana, whose values replace <ID> and <NOME>.
        const qint64 id =
            definicao(QStringLiteral("D"), arquivoDescritor(7, fonte(QStringLiteral("um"), {"7:Ana"})));
        abre(id);
        // The clipboard is primed with "antes" so an untouched clipboard can be told apart from a
        // copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        cad().AdvMemo5->setPlainText(QStringLiteral("select '<NOME>' from rdb$database where 0 = <ID>"));
        cad().Button17Click();
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("select 'Ana' from rdb$database where 0 = 7"));
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        // A column that does not exist makes the validation fail. The error is the only message,
        // and the clipboard keeps "antes".
        cad().AdvMemo5->setPlainText(QStringLiteral("select nada from rdb$database"));
        cad().Button17Click();
        QCOMPARE(ui_->texts().size(), 1);
        QVERIFY(ui_->texts().constFirst().startsWith(
            QStringLiteral("Erro ao executar a validação da consulta!")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
    }

    // A definition travels without its password: read over the existing one (Yes) it keeps its id and its
    // stored password; No changes nothing; a new one has none. A package of another kind or a file
    // that does not read changes nothing either.
    void aDefinitionTravelsWithoutItsPassword() {
        // The apostrophe in the description exercises quoting, both in SQL and in the suggested
        // file name.
        const QString descricao = QStringLiteral("Importação d'água");
        // Kind 0, file base.mdb and password "segredo"; the password must not reach the exported
        // file.
        const QString dados = arquivoDescritor(0, QStringLiteral("base.mdb"), QStringLiteral("segredo"));
        const qint64 id = definicao(descricao, dados);
        const QString arquivo = pasta_.filePath(QStringLiteral("agua.imp"));
        // The package path is derived from the .imp name, and any earlier package is removed so
        // this run writes a fresh one.
        const QString pacote = Pacotes::NomePacote(arquivo);
        QFile::remove(pacote);
        lista().show();
        // choose answers the save dialog with arquivo. F6 on the grid saves the selected
        // definition and suggests its description plus ".imp" as the file name.
        ui_->choose(arquivo);
        QTest::keyClick(lista().grid(), Qt::Key_F6);
        QCOMPARE(ui_->messages().constFirst().defaultText, descricao + QStringLiteral(".imp"));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Arquivo salvo com sucesso.")});
        // Only the package remains; the plain .imp file is gone.
        QVERIFY(QFile::exists(pacote) && !QFile::exists(arquivo));

        const QString nome = Pacotes::DescompactaArquivo(pacote, false);
        const QString unpacked = QDir(DM1::Caminho).filePath(nome);
        const ArquivoTabela tabela = ArquivoTabela::le(unpacked);
        QStringList nomes;
        for (const CampoTabela& campo : tabela.campos())
            nomes << campo.nome;
        // Ten fields in this order; neither id nor module is written to the file.
        QCOMPARE(nomes, (QStringList{"DadosConexao", "Descricao", "SQLOrigem", "SQLConferencia",
                                     "IDTipoAlteracao", "SQLAlteracao", "IDTipoExclusao", "SQLExclusao",
                                     "IDTipoInsersao", "SQLInsersao"}));
        QCOMPARE(tabela.linhas(), 1);
        QCOMPARE(DadosConexao::le(tabela.valor(0, QStringLiteral("DadosConexao")).toString()).senha,
                 QString());
        QCOMPARE(DadosConexao::le(tabela.valor(0, QStringLiteral("DadosConexao")).toString()).banco,
                 QStringLiteral("base.mdb"));
        // The raw bytes are checked too, both for the password and for the fourth '|' section of
        // the stored connection text.
        QFile bruto(unpacked);
        QVERIFY(bruto.open(QIODevice::ReadOnly));
        const QByteArray bytes = bruto.readAll();
        QVERIFY(!bytes.contains("segredo"));
        QVERIFY(!bytes.contains(dados.section(QLatin1Char('|'), 3, 3).toUtf8()));
        bruto.close();
        // The unpacked copy is removed so soltos starts from nothing.
        QFile::remove(unpacked);

        // Changing the stored statements makes an overwrite visible, because Yes must bring back
        // the file's values.
        db_.exec(QStringLiteral("update importacoes set sqlorigem = 'mudou', sqlinsersao = 'mudou'"));
        const QStringList antes = tudo();
        ui_->clear();
        ui_->choose(pacote);
        // F5 reads the package. The same description asks about replacing, and No ends with a
        // failure message, no table change and no unpacked file left behind.
        ui_->answer(Resposta::Nao);
        QTest::keyClick(lista().grid(), Qt::Key_F5);
        QCOMPARE(ui_->texts(),
                 (QStringList{
                     QStringLiteral("ATENÇÃO: já existe uma importação de dados com esta mesma descrição (") +
                         descricao + QStringLiteral(")!\r\n\r\nSubstituir a importação existente?"),
                     QStringLiteral("Houve uma falha ao importar o arquivo!")}));
        QCOMPARE(tudo(), antes);
        QCOMPARE(soltos(), QStringList());

        ui_->clear();
        ui_->choose(pacote);
        ui_->answer(Resposta::Sim);
        // The menu item reads the same package. Yes replaces the row in place: the same id, the
        // password kept from the database and the statements taken from the file.
        lista().ItemAbrir->trigger();
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("Arquivo importado com sucesso."));
        QSqlQuery q =
            db_.exec(QStringLiteral("select id, dadosconexao, sqlorigem, sqlinsersao from importacoes"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), id);
        QCOMPARE(DadosConexao::le(q.value(1).toString()).senha, QStringLiteral("segredo"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("select * from t"));
        QCOMPARE(q.value(3).toString(), insere);
        QVERIFY(!q.next());

        // With no row of that description, ImportarImportacao inserts without asking, and the new
        // row has no password.
        db_.exec(QStringLiteral("delete from importacoes"));
        ui_->clear();
        QVERIFY(TFrmImportacoes::ImportarImportacao(pacote));
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(
            DadosConexao::le(db_.scalar(QStringLiteral("select dadosconexao from importacoes")).toString())
                .senha,
            QString());
        QCOMPARE(db_.scalar(QStringLiteral("select descricao from importacoes")).toString(), descricao);

        // Another kind of file, and a file that does not read.
        const QString outro = pasta_.filePath(QStringLiteral("grupo.gim"));
        const QString quebrado = pasta_.filePath(QStringLiteral("quebrado.imp"));
        // Both files hold only "<DATAPACKET" and are packed. The .gim gets the not-an-import-file
        // message; the .imp gets a read error followed by the failure message.
        for (const QString& f : {outro, quebrado}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<DATAPACKET");
            file.close();
            QVERIFY(Pacotes::CompactaArquivo(f, Pacotes::NomePacote(f), true));
        }
        const QStringList lido = tudo();
        ui_->clear();
        ui_->choose(Pacotes::NomePacote(outro));
        lista().AbrirClick();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("O arquivo selecionado não se refere a um arquivo de "
                                            "importações!")});
        ui_->clear();
        ui_->choose(Pacotes::NomePacote(quebrado));
        lista().AbrirClick();
        QCOMPARE(ui_->texts().size(), 2);
        QVERIFY(ui_->texts().constFirst().startsWith(
            QStringLiteral("Houve um erro ao tentar abrir o arquivo de relatório!\r\n\r\n")));
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("Houve uma falha ao importar o arquivo!"));
        QCOMPARE(tudo(), lido);
        // The unpacked quebrado.imp is removed here so the folder is clean for later slots.
        QFile::remove(QDir(DM1::Caminho).filePath(QStringLiteral("quebrado.imp")));
    }

    // A group travels with its definitions and their positions. Over an existing group: No changes
    // nothing; Yes keeps the group's id, gives it exactly the file's items and replaces definitions of
    // the same names keeping their ids; a preset All asks nothing. A read leaves the answer at No, while
    // an All given to the writer still holds at the next read.
    // A text too long for its column is refused with the row and the field, and nothing is written.
    void aDescriptionLongerThanItsColumnIsSaidSo() {
        // Exports a real definition to get a file with the right fields. Its one row is then
        // rewritten with a 300-character Descricao and packed again under the same name.
        const qint64 id = definicao(QStringLiteral("Curta"), arquivoDescritor(7, QStringLiteral("x.xml")));
        const QString arquivo = pasta_.filePath(QStringLiteral("longa.imp"));
        const QString pacote = Pacotes::NomePacote(arquivo);
        QFile::remove(pacote);
        QVERIFY(TFrmImportacoes::Exportaimportacao(id, arquivo));
        const QString desempacotado = QDir(DM1::Caminho).filePath(Pacotes::DescompactaArquivo(pacote, true));
        const ArquivoTabela lida = ArquivoTabela::le(desempacotado);
        ArquivoTabela longa(lida.campos());
        QVariantList linha;
        for (int c = 0; c < lida.campos().size(); ++c)
            linha << lida.valor(0, c);
        // Only Descricao changes; every other value is copied from row 0 by field index.
        linha[lida.indiceCampo(QStringLiteral("Descricao"))] = QString(300, QLatin1Char('d'));
        longa.adiciona(linha);
        longa.grava(arquivo);
        QFile::remove(desempacotado);
        QVERIFY(Pacotes::CompactaArquivo(arquivo, pacote, true));
        const QStringList antes = tudo();
        // The import refuses and names row 1 (rows counted from 1), the field, the length and the
        // limit of 50, and the tables stay unchanged.
        QVERIFY(!TFrmImportacoes::ImportarImportacao(pacote));
        QCOMPARE(ui_->texts(),
                 QStringList{"Houve um erro ao tentar abrir o arquivo de relatório!\r\n\r\nA linha 1 do "
                             "arquivo traz no campo \"Descricao\" um texto de 300 caracteres; o "
                             "máximo é 50."});
        QCOMPARE(tudo(), antes);
        // Files the failed read left in DM1::Caminho are removed.
        for (const QString& solto : soltos())
            QFile::remove(QDir(DM1::Caminho).filePath(solto));
    }

    // The menu "Ferramentas" of the group list names the group file; its dialogs keep their own titles.
    void theGroupListsToolsNameTheirFiles() {
        grupos().show();
        QCOMPARE(grupos().ItemAbrir->text(), QStringLiteral("Abrir arquivo de grupo de importação"));
        QCOMPARE(grupos().ItemSalvar->text(), QStringLiteral("Salvar arquivo de grupo de importação"));
        // The queued cancel answers the file dialog that the action opens, so only that dialog's
        // caption is checked.
        ui_->cancel();
        grupos().ItemAbrir->trigger();
        QCOMPARE(ui_->messages().last().caption,
                 QStringLiteral("Abrir arquivo de Grupo de importação de dados"));
        // A group is created and the list refreshed so the save action has a group to work on.
        grupo(QStringLiteral("G"), {});
        grupos().refresh();
        ui_->cancel();
        grupos().ItemSalvar->trigger();
        QCOMPARE(ui_->messages().last().caption,
                 QStringLiteral("Salvar arquivo de grupo de importação de dados"));
    }

    void aGroupTravelsWithItsDefinitions() {
        const QString xml = arquivoDescritor(7, QStringLiteral("x.xml"));
        const qint64 a = definicao(QStringLiteral("A"), xml);
        const qint64 b = definicao(QStringLiteral("B"), xml);
        const qint64 c = definicao(QStringLiteral("C"), xml);
        // The items are stored as 1:B and 2:A, and the file must keep this order.
        const qint64 g = grupo(QStringLiteral("Mensal d'água"), {b, a});
        const QString arquivo = pasta_.filePath(QStringLiteral("mensal.gim"));
        const QString pacote = Pacotes::NomePacote(arquivo);
        QFile::remove(pacote);
        QVERIFY(TFrmGruposImportacao::ExportaGrupo(g, arquivo));

        // After the export, A's source query is changed and the items are replaced by C alone, so
        // an overwrite shows in both tables.
        db_.exec(QStringLiteral("update importacoes set sqlorigem = 'mudou' where id = ?"), {a});
        db_.exec(QStringLiteral("delete from itens_grupo_importacao"));
        db_.exec(QStringLiteral(
                     "insert into itens_grupo_importacao (idgrupo, idimportacao, ordem) values (?, ?, 1)"),
                 {g, c});
        const QStringList antes = tudo();
        grupos().show();
        // With No answered, the same description asks once and ImportarGrupo returns false,
        // leaving the tables and the folder unchanged.
        ui_->answer(Resposta::Nao);
        QVERIFY(!TFrmGruposImportacao::ImportarGrupo(pacote));
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("ATENÇÃO: já existe um grupo de importações de dados com "
                                            "esta mesma descrição (Mensal d'água)!\r\n\r\n"
                                            "Substituir o grupo existente?")});
        QCOMPARE(tudo(), antes);
        QCOMPARE(soltos(), QStringList());

        // Yes leaves one group, still with id g, holding exactly B then A (C is dropped). A's
        // query comes back from the file, and there are three definitions in all.
        ui_->answer(Resposta::Sim);
        QVERIFY(TFrmGruposImportacao::ImportarGrupo(pacote));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from grupo_importacao")).toInt(), 1);
        QCOMPARE(itens(g), QStringLiteral("1:B,2:A"));
        QCOMPARE(db_.scalar(QStringLiteral("select sqlorigem from importacoes where id = ?"), {a}).toString(),
                 QStringLiteral("select * from t"));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from importacoes")).toInt(), 3);
        QCOMPARE(ArquivosImportacao::RespostaGrupo, Resposta::Nao);

        // The intake's preset.
        ui_->clear();
        db_.exec(QStringLiteral("delete from importacoes where id = ?"), {b});
        // With B deleted and SimParaTodos preset, the read asks nothing, recreates B at position
        // 1, and resets the preset to Nao afterwards.
        ArquivosImportacao::RespostaGrupo = Resposta::SimParaTodos;
        QVERIFY(TFrmGruposImportacao::ImportarGrupo(pacote));
        QCOMPARE(ui_->texts(), QStringList());
        QCOMPARE(itens(g), QStringLiteral("1:B,2:A"));
        QCOMPARE(ArquivosImportacao::RespostaGrupo, Resposta::Nao);

        // All to the writer's question holds for the next read; after it the reader asks again.
        ui_->answer(Resposta::SimParaTodos);
        QVERIFY(TFrmGruposImportacao::ExportaGrupo(g, arquivo));
        QVERIFY(TFrmGruposImportacao::ImportarGrupo(pacote));
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Substituir o arquivo existente?")});
        // The next read asks again; No makes it fail and adds its question as the second message.
        ui_->answer(Resposta::Nao);
        QVERIFY(!TFrmGruposImportacao::ImportarGrupo(pacote));
        QCOMPARE(ui_->texts().size(), 2);

        // Into an installation without them: the group and its definitions are made.
        db_.exec(QStringLiteral("delete from grupo_importacao"));
        db_.exec(QStringLiteral("delete from importacoes"));
        QVERIFY(TFrmGruposImportacao::ImportarGrupo(pacote));
        const qint64 novo = db_.scalar(QStringLiteral("select id from grupo_importacao")).toLongLong();
        QCOMPARE(itens(novo), QStringLiteral("1:B,2:A"));
    }

    // A group runs its definitions in order: one that cannot start shows its message and the others
    // count; an empty group counts 0; a user who may not import sees the refusal once.
    void aGroupRunsItsDefinitions() {
        // A and C read XML sources of 2 and 3 rows. B points at a .fdb file never created in the
        // folder, so it cannot start.
        const qint64 a =
            definicao(QStringLiteral("A"), arquivoDescritor(7, fonte(QStringLiteral("a"), {"1:x", "2:y"})));
        const qint64 b =
            definicao(QStringLiteral("B"), arquivoDescritor(3, pasta_.filePath(QStringLiteral("nada.fdb"))));
        const qint64 c = definicao(QStringLiteral("C"),
                                   arquivoDescritor(7, fonte(QStringLiteral("c"), {"3:z", "4:w", "5:v"})));
        // The order is A, B, C, so the failing B sits between two that succeed.
        grupo(QStringLiteral("Com três"), {a, b, c});
        grupo(QStringLiteral("Vazio"), {});
        grupos().show();
        const QString total = QStringLiteral(" registros foram importados, alterados ou excluídos.");
        grupos().grid()->selectRow(
            grupos().list().locate(QStringLiteral("descricao"), QStringLiteral("Com três")));
        // F4 runs the selected group after its confirmation, answered Yes.
        ui_->answer(Resposta::Sim);
        QTest::keyClick(grupos().grid(), Qt::Key_F4);
        const QStringList textos = ui_->texts();
        // The run shows the confirmation first, B's error exactly once, and last the total of 2 +
        // 3 = 5, matching the rows in destino.
        QCOMPARE(textos.constFirst(),
                 QStringLiteral("Confirma a execução do grupo de importações \"Com três\"?"));
        QCOMPARE(textos.count(QStringLiteral("Erro ao importar \"B!")), 1);
        QCOMPARE(textos.constLast(), QStringLiteral("5") + total);
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from destino")).toInt(), 5);

        ui_->clear();
        grupos().grid()->selectRow(
            grupos().list().locate(QStringLiteral("descricao"), QStringLiteral("Vazio")));
        // The empty group still asks for confirmation and reports 0.
        ui_->answer(Resposta::Sim);
        grupos().ToolButton4Click();
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("0") + total);

        // Without the import levels, the run shows the refusal after the confirmation and inserts
        // nothing. The levels are granted back before the checks, so a failing check cannot leave
        // them removed.
        concedeImportacoes(false);
        ui_->clear();
        grupos().grid()->selectRow(
            grupos().list().locate(QStringLiteral("descricao"), QStringLiteral("Com três")));
        ui_->answer(Resposta::Sim);
        grupos().ToolButton4Click();
        concedeImportacoes(true);
        QCOMPARE(ui_->texts(),
                 (QStringList{QStringLiteral("Confirma a execução do grupo de importações \"Com três\"?"),
                              Acesso::SemAcessoNivel}));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from destino")).toInt(), 5);
    }

    // The items of a group keep positions 1 to n, and a definition appears once in a group.
    void itemsKeepTheirPositions_data() {
        // Each row acts on grid row linha of group G, which holds A, B and C, and expects the
        // items afterwards in itens' form.
        QTest::addColumn<QString>("acao");
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("escolha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("depois");
        QTest::newRow("delete the middle") << "excluir" << 1 << ""
                                           << ""
                                           << "1:A,2:C";
        // Moving the first item up or the last item down leaves the order unchanged.
        QTest::newRow("move the first up") << "acima" << 0 << ""
                                           << ""
                                           << "1:A,2:B,3:C";
        QTest::newRow("move the last down") << "abaixo" << 2 << ""
                                            << ""
                                            << "1:A,2:B,3:C";
        QTest::newRow("move the middle up") << "acima" << 1 << ""
                                            << ""
                                            << "1:B,2:A,3:C";
        // Adding or switching to a definition the group already holds shows the message and
        // changes nothing; replacing B by B itself is allowed.
        QTest::newRow("add one it holds") << "novo" << 0 << "B"
                                          << "Esta importação já foi adicionada a este grupo!"
                                          << "1:A,2:B,3:C";
        QTest::newRow("add another") << "novo" << 0 << "D"
                                     << ""
                                     << "1:A,2:B,3:C,4:D";
        QTest::newRow("replace by its own") << "alterar" << 1 << "B"
                                            << ""
                                            << "1:A,2:B,3:C";
        QTest::newRow("replace by one it holds") << "alterar" << 1 << "C"
                                                 << "Esta importação já foi adicionada a este grupo!"
                                                 << "1:A,2:B,3:C";
    }
    void itemsKeepTheirPositions() {
        QFETCH(QString, acao);
        QFETCH(int, linha);
        QFETCH(QString, escolha);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        const QString xml = arquivoDescritor(7, QStringLiteral("x.xml"));
        QList<qint64> ids;
        // Four definitions are created. The group holds the first three as 1:A,2:B,3:C, and D is
        // free to add.
        for (const QString d : {"A", "B", "C", "D"})
            ids << definicao(d, xml);
        const qint64 g = grupo(QStringLiteral("G"), ids.mid(0, 3));
        cadGrupo().editor().openById(g);
        cadGrupo().editor().edit();
        cadGrupo().show();
        linhaDe(*cadGrupo().Itens, linha);
        // The handler picks escolha in the search window that the add and replace keys open.
        if (!escolha.isEmpty())
            ui_->onModal(escolhe(escolha));
        if (acao == QStringLiteral("excluir")) {
            // Deleting asks with No as the default button. The slot answers Sim, then clears the
            // messages so only later ones are compared.
            ui_->answer(Resposta::Sim);
            QTest::keyClick(cadGrupo().Itens->DBGrid1, Qt::Key_F3);
            QCOMPARE(ui_->lastMessage().text,
                     QStringLiteral("Confirma a exclusão da importação \"B\" do grupo \"G\"?"));
            QCOMPARE(ui_->lastMessage().defaultButton, Resposta::Nao);
            ui_->clear();
        } else if (acao == QStringLiteral("acima")) {
            cadGrupo().Button6Click();
        } else if (acao == QStringLiteral("abaixo")) {
            cadGrupo().Button7Click();
        } else if (acao == QStringLiteral("novo")) {
            // F1 adds an item and F2 replaces the selected one.
            QTest::keyClick(cadGrupo().Itens->DBGrid1, Qt::Key_F1);
        } else {
            QTest::keyClick(cadGrupo().Itens->DBGrid1, Qt::Key_F2);
        }
        QCOMPARE(ui_->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(itens(g), depois);
        // The grid's model must hold as many rows as the stored items: one more than the commas.
        QCOMPARE(cadGrupo().Itens->modelo().count(), depois.count(QLatin1Char(',')) + 1);
    }

    // A new group is stored with its first item and stays when the window is then cancelled; deleting
    // it from the list takes its items along and leaves the definitions.
    void aNewGroupStaysWithItsFirstItem() {
        definicao(QStringLiteral("A"), arquivoDescritor(7, QStringLiteral("x.xml")));
        grupos().show();
        // This handler runs while ToolButton1 has the group form open. It types the description,
        // queues a second handler that picks A, adds the item with Button3 and then closes with
        // Button2, which DM1::Cancelou reports as cancelled.
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            cadGrupo().DBEdit1->setText(QStringLiteral("Novo"));
            ui_->onModal(escolhe(QStringLiteral("A")));
            cadGrupo().Button3Click();
            cadGrupo().Button2Click();
        }));
        grupos().ToolButton1Click();
        QVERIFY(DM1::Cancelou);
        // The group was stored when its first item was added, so it exists with A at position 1
        // even though the form was cancelled.
        const qint64 g =
            db_.scalar(QStringLiteral("select id from grupo_importacao where descricao = 'Novo'"))
                .toLongLong();
        QCOMPARE(itens(g), QStringLiteral("1:A"));
        // refresh(g) reloads the list at the new group before F3 deletes it.
        grupos().refresh(g);
        ui_->answer(Resposta::Sim);
        QTest::keyClick(grupos().grid(), Qt::Key_F3);
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma a exclusão do grupo de importações \"Novo\"?"));
        // The deletion is logged under the group's description, takes the items along and leaves
        // the definition.
        QCOMPARE(SessaoTeste::ultimoAcesso(db_), QStringLiteral("Excluiu grupo de importações [Novo]"));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from itens_grupo_importacao")).toInt(), 0);
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from importacoes")).toInt(), 1);
    }

    // Deleting a definition needs the right of "Excluir", as every other list's delete; its group items
    // go with it.
    void deletingADefinitionNeedsTheRight() {
        const qint64 a = definicao(QStringLiteral("A"), arquivoDescritor(7, QStringLiteral("x.xml")));
        // A sits in group G so that its item can be seen to go along with it.
        grupo(QStringLiteral("G"), {a});
        // With ToolButton3's level for FrmImportacoes removed, F3 shows the refusal and nothing
        // else.
        db_.exec(QStringLiteral(
            "delete from niveis_acesso where idnivelacesso in (select id from tipo_nivel_acesso "
            "where formulario = 'FrmImportacoes' and controle = 'ToolButton3')"));
        lista().show();
        QTest::keyClick(lista().grid(), Qt::Key_F3);
        QCOMPARE(ui_->texts(), QStringList{Acesso::SemAcessoNivel});
        // Once the level is granted back for the test's user, F3 asks, logs the deletion and
        // removes the group item.
        db_.exec(QStringLiteral(
                     "insert into niveis_acesso (modulo, idusuario, idnivelacesso) select 'MIREL', ?, id "
                     "from tipo_nivel_acesso where formulario = 'FrmImportacoes' and controle = "
                     "'ToolButton3'"),
                 {DM1::IDUsuario});
        ui_->clear();
        ui_->answer(Resposta::Sim);
        QTest::keyClick(lista().grid(), Qt::Key_F3);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Confirma a exclusão da importação \"A\"?")});
        QCOMPARE(SessaoTeste::ultimoAcesso(db_), QStringLiteral("Excluiu importação de dados [A]"));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from itens_grupo_importacao")).toInt(), 0);
    }

private:
    // Provides the embedded database that initTestCase opens.
    TestDatabase base_;
    Database db_;
    // Program folder handed to the session when it opens.
    QTemporaryDir programa_;
    // Holds the XML sources and exported files for the run.
    QTemporaryDir pasta_;
    // Set in init by install(), so every slot uses a fresh instance.
    ScriptedUiService* ui_ = nullptr;
};

// Generates a main that creates the application object, which the widgets and the clipboard need,
// and runs every slot.
QTEST_MAIN(TestJanelasImportacao)
#include "tst_JanelasImportacao.moc"
