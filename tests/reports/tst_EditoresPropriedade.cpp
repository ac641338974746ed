/*
 * Exercises the property value dialog and the master-detail field picker of report objects on rows
 * written directly into a test database. init() rebuilds one report each time: a report object, a
 * band, a sub-detail object with its own query in property 35, and a second band recorded under
 * the sub-detail. The helpers insert objects and property rows and read back what a dialog stored.
 * The cases build a dialog for one object and property, check the editor and choices it offers,
 * confirm or cancel, and then compare the stored row and the messages the scripted UI service
 * collected.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "reports/designer/FrmMasterDetail.h"
#include "reports/designer/FrmValPropriedade.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using Editor = TFrmValPropriedade::Editor;

namespace {

// Gives the fields UM and NOME, which the dialogs list in upper case.
const QString sqlPrincipal = QStringLiteral("select 1 as um, 'a' as nome from rdb$database");
// Gives DOIS and USUARIO; the <IDINSTITUICAO> placeholder is filled from the session opened in
// initTestCase.
const QString sqlSubDetalhe =
    QStringLiteral("select 2 as dois, <IDINSTITUICAO> as usuario from rdb$database");

} // namespace

// Needed so the Editor column can be added with addColumn and read with QFETCH.
Q_DECLARE_METATYPE(TFrmValPropriedade::Editor)

// The value editor and the master-detail picker of report objects, on a report stored in a real
// database: what each property type offers, what confirming stores, and where the field lists come from.
class TestEditoresPropriedade : public QObject {
    Q_OBJECT

private:
    // Inserts a report with a fixed menu and returns its id; the module defaults to MIREL, the
    // module init() selects.
    qint64 relatorio(const QString& titulo, const QString& sql,
                     const QString& modulo = QStringLiteral("MIREL")) {
        return db_
            .scalar(QStringLiteral(
                        "insert into relatorios (titulo, menu, sql, modulo) values (?, 'MenuItens', ?, ?) "
                        "returning id"),
                    {titulo, sql, modulo})
            .toLongLong();
    }
    // Attaches the object to relatorio_, so relatorio_ must already be set; a non-empty pai is
    // stored by name as property 33.
    qint64 objeto(int tipo, const QString& nome, const QString& pai = {}) {
        const qint64 id =
            db_.scalar(
                   QStringLiteral(
                       "insert into relobjetos (idrelatorio, idtipo, nome) values (?, ?, ?) returning id"),
                   {relatorio_, tipo, nome})
                .toLongLong();
        // With no pai, no property row is written at all.
        if (!pai.isEmpty())
            grava(id, 33, pai);
        return id;
    }
    // Values are stored as UTF-8 bytes, and gravado() decodes them the same way, so accented text
    // round-trips.
    void grava(qint64 id, int propriedade, const QString& valor) {
        db_.exec(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?)"),
                 {id, propriedade, valor.toUtf8()});
    }
    // Reads the stored value back as text; it is empty when no row exists.
    QString gravado(qint64 id, int propriedade) {
        return QString::fromUtf8(
            db_.scalar(QStringLiteral("select valor from relpropriedades where idobjeto = ? and idtipo = ?"),
                       {id, propriedade})
                .toByteArray());
    }
    // Requires exactly one row, which tells a stored empty value apart from no row.
    bool temLinha(qint64 id, int propriedade) {
        return db_.scalar(QStringLiteral(
                              "select count(*) from relpropriedades where idobjeto = ? and idtipo = ?"),
                          {id, propriedade})
                   .toInt() == 1;
    }
    // Collects the combo box items in the order the dialog offers them.
    static QStringList escolhas(const QComboBox* lista) {
        QStringList itens;
        for (int i = 0; i < lista->count(); ++i)
            itens << lista->itemText(i);
        return itens;
    }
    // Reads whatever the active editor shows; numbers go through QString::number, so the spin
    // box's rounded value is what gets compared.
    static QString mostrado(const TFrmValPropriedade& janela) {
        switch (janela.editor()) {
        case Editor::Texto:
            return janela.Edit1->text();
        case Editor::Lista:
            return janela.ComboBox1->currentText();
        case Editor::Numero:
            return QString::number(janela.CurrencyEdit1->value());
        case Editor::Nenhum:
            break;
        }
        return {};
    }
    // For a list, findText gives -1 when the text is absent, which leaves nothing selected.
    static void altera(TFrmValPropriedade& janela, const QString& novo) {
        if (janela.editor() == Editor::Texto)
            janela.Edit1->setText(novo);
        else if (janela.editor() == Editor::Lista)
            janela.ComboBox1->setCurrentIndex(janela.ComboBox1->findText(novo));
        else if (janela.editor() == Editor::Numero)
            janela.CurrencyEdit1->setValue(novo.toInt());
    }
    // Only the ticked entries, in list order.
    static QStringList marcados(const TFrmMasterDetail& janela) {
        QStringList nomes;
        for (int i = 0; i < janela.CheckListBox1->count(); ++i)
            if (janela.CheckListBox1->item(i)->checkState() == Qt::Checked)
                nomes << janela.CheckListBox1->item(i)->text();
        return nomes;
    }
    static QStringList itens(const TFrmMasterDetail& janela) {
        QStringList nomes;
        for (int i = 0; i < janela.CheckListBox1->count(); ++i)
            nomes << janela.CheckListBox1->item(i)->text();
        return nomes;
    }

private Q_SLOTS:
    void initTestCase() {
        // Opens the embedded attachment and the program session once for the whole class.
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        // Lists of the program's reports are limited to this module; proximoRelatorioDoPrograma
        // relies on it to exclude the TAVON report.
        DM1::Modulo = QStringLiteral("MIREL");
        // Every test starts from a single report, so the object lists and counts below stay
        // predictable.
        db_.exec(QStringLiteral("delete from relatorios"));
        relatorio_ = relatorio(QStringLiteral("Itens por grupo"), sqlPrincipal);
        objeto(0, QStringLiteral("RLReport1"));
        banda_ = objeto(1, QStringLiteral("RLBand1"));
        subDetalhe_ = objeto(4, QStringLiteral("RLSubDetail1"));
        grava(subDetalhe_, 35, sqlSubDetalhe);
        // The parent is written in lower case; the field lists still reach the sub-detail's query,
        // so the name lookup ignores case.
        objeto(1, QStringLiteral("RLBand2"), QStringLiteral("rlsubdetail1"));
    }
    void cleanup() { QCOMPARE(ui_->pending(), 0); }

    // For each property: whether a row is stored beforehand, which editor appears, what it offers
    // and shows, an optional change before confirming, and what ends up stored.
    void valorPorTipo_data() {
        QTest::addColumn<int>("propriedade");
        QTest::addColumn<int>("tipoObjeto");
        QTest::addColumn<QString>("armazenado"); // null: no row
        QTest::addColumn<Editor>("editor");
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("novo");    // null: confirmed as shown
        QTest::addColumn<QString>("gravado"); // null: nothing stored
        const QString nada;
        const QString vazio = QStringLiteral(""); // stored empty
        const QStringList logico{QStringLiteral("True"), QStringLiteral("False")};
        QTest::newRow("1 alinhamento guardado")
            << 1 << 5 << QStringLiteral("taCenter") << Editor::Lista
            << QStringList{QStringLiteral("taLeftJustify"), QStringLiteral("taCenter"),
                           QStringLiteral("taRightJustify")}
            << QStringLiteral("taCenter") << nada << QStringLiteral("taCenter");
        // With nothing stored, nothing is shown, yet confirming still writes an empty row.
        QTest::newRow("2 sem valor guardado grava vazio")
            << 2 << 5 << nada << Editor::Lista << logico << QString() << nada << vazio;
        QTest::newRow("30 escolhido")
            << 30 << 5 << QStringLiteral("True") << Editor::Lista << logico << QStringLiteral("True")
            << QStringLiteral("False") << QStringLiteral("False");
        QTest::newRow("7 bandas na ordem do editor")
            << 7 << 1 << nada << Editor::Lista
            << QStringList{QStringLiteral("btTitle"),        QStringLiteral("btColumnHeader"),
                           QStringLiteral("btColumnFooter"), QStringLiteral("btDetail"),
                           QStringLiteral("btHeader"),       QStringLiteral("btFooter"),
                           QStringLiteral("btSummary")}
            << QString() << QStringLiteral("btSummary") << QStringLiteral("btSummary");
        // The stored dkCustom is not among the choices, so nothing is selected and an empty value
        // is stored over it.
        QTest::newRow("47 sem dkCustom")
            << 47 << 15 << QStringLiteral("dkCustom") << Editor::Lista
            << QStringList{QStringLiteral("dkRectangle"), QStringLiteral("dkLine"),
                           QStringLiteral("dkTriangle"), QStringLiteral("dkElipse"),
                           QStringLiteral("dkArrow")}
            << QString() << nada << vazio;
        // The stored value is in the list but not preselected, so confirming without a choice
        // stores empty.
        QTest::newRow("40 começa sem o guardado")
            << 40 << 18 << QStringLiteral("bcEAN13") << Editor::Lista
            << QStringList{QStringLiteral("bcCodaBar"),          QStringLiteral("bcCode128A"),
                           QStringLiteral("bcCode2OF5Industry"), QStringLiteral("bcCode39"),
                           QStringLiteral("bcEAN128A"),          QStringLiteral("bcEAN13")}
            << QString() << nada << vazio;
        // The choices are the main query's fields; the stored NOME is listed but not preselected.
        QTest::newRow("51 campos do relatório, começa vazio")
            << 51 << 0 << QStringLiteral("NOME") << Editor::Lista
            << QStringList{QStringLiteral("UM"), QStringLiteral("NOME")} << QString() << nada << vazio;
        // Property 39's choices depend on the object's type: one list for type 14, another for
        // type 17, and none for type 5.
        QTest::newRow("39 de SystemInfo")
            << 39 << 14 << QStringLiteral("itPageNumber") << Editor::Lista
            << QStringList{QStringLiteral("itDate"),       QStringLiteral("itFullDate"),
                           QStringLiteral("itHour"),       QStringLiteral("itLastPageNumber"),
                           QStringLiteral("itPageNumber"), QStringLiteral("itPagePreview"),
                           QStringLiteral("itRecNo"),      QStringLiteral("itCarbonCopy"),
                           QStringLiteral("itCopyNo")}
            << QStringLiteral("itPageNumber") << nada << QStringLiteral("itPageNumber");
        QTest::newRow("39 de DBResult")
            << 39 << 17 << nada << Editor::Lista
            << QStringList{QStringLiteral("riAverage"), QStringLiteral("riCount"),
                           QStringLiteral("riFirst"),   QStringLiteral("riFirstText"),
                           QStringLiteral("riLast"),    QStringLiteral("riLastText"),
                           QStringLiteral("riMax"),     QStringLiteral("riMin"),
                           QStringLiteral("riSimple"),  QStringLiteral("riSum")}
            << QString() << QStringLiteral("riSum") << QStringLiteral("riSum");
        QTest::newRow("39 de outro objeto")
            << 39 << 5 << nada << Editor::Lista << QStringList() << QString() << nada << vazio;
        // 12.7 is shown and stored as 13.
        QTest::newRow("20 fração arredondada")
            << 20 << 5 << QStringLiteral("12.7") << Editor::Numero << QStringList() << QStringLiteral("13")
            << nada << QStringLiteral("13");
        QTest::newRow("18 vazio é zero") << 18 << 5 << nada << Editor::Numero << QStringList()
                                         << QStringLiteral("0") << nada << QStringLiteral("0");
        QTest::newRow("31 digitado") << 31 << 5 << QStringLiteral("100") << Editor::Numero << QStringList()
                                     << QStringLiteral("100") << QStringLiteral("-40")
                                     << QStringLiteral("-40");
        // Neither a comma fraction nor plain text parses as an integer here, and both show and
        // store 1.
        QTest::newRow("55 fração dá 1") << 55 << 1 << QStringLiteral("2,5") << Editor::Numero << QStringList()
                                        << QStringLiteral("1") << nada << QStringLiteral("1");
        QTest::newRow("55 texto dá 1") << 55 << 1 << QStringLiteral("duas") << Editor::Numero << QStringList()
                                       << QStringLiteral("1") << nada << QStringLiteral("1");
        QTest::newRow("55 inteiro") << 55 << 1 << QStringLiteral("3") << Editor::Numero << QStringList()
                                    << QStringLiteral("3") << nada << QStringLiteral("3");
        // Quotes and accents must be stored verbatim.
        QTest::newRow("9 texto") << 9 << 5 << QStringLiteral("Título") << Editor::Texto << QStringList()
                                 << QStringLiteral("Título") << QStringLiteral("Relação de 'itens' \"ação\"")
                                 << QStringLiteral("Relação de 'itens' \"ação\"");
        // With no editor, confirming still accepts, but no row is written and gravou() stays
        // false.
        QTest::newRow("58 sem editor nada grava")
            << 58 << 0 << nada << Editor::Nenhum << QStringList() << QString() << nada << nada;
    }
    void valorPorTipo() {
        QFETCH(int, propriedade);
        QFETCH(int, tipoObjeto);
        QFETCH(QString, armazenado);
        QFETCH(Editor, editor);
        QFETCH(QStringList, lista);
        QFETCH(QString, mostrado);
        QFETCH(QString, novo);
        QFETCH(QString, gravado);
        // A new RLObjeto1 on RLBand1 with the row's object type; init() has removed the previous
        // row's objects.
        const qint64 id = objeto(tipoObjeto, QStringLiteral("RLObjeto1"), QStringLiteral("RLBand1"));
        if (!armazenado.isNull())
            grava(id, propriedade, armazenado);
        TFrmValPropriedade janela(db_, id, propriedade);
        QCOMPARE(janela.editor(), editor);
        // isVisibleTo is used because the dialog is never shown; isVisible would be false for
        // every editor.
        QCOMPARE(janela.Edit1->isVisibleTo(&janela), editor == Editor::Texto);
        QCOMPARE(janela.ComboBox1->isVisibleTo(&janela), editor == Editor::Lista);
        QCOMPARE(janela.CurrencyEdit1->isVisibleTo(&janela), editor == Editor::Numero);
        if (editor == Editor::Lista)
            QCOMPARE(escolhas(janela.ComboBox1), lista);
        // this-> reaches the helper, since the fetched local mostrado hides the member function of
        // the same name.
        QCOMPARE(this->mostrado(janela), mostrado);
        if (!novo.isNull())
            altera(janela, novo);
        QTest::mouseClick(janela.Button1, Qt::LeftButton);
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        // gravou() must be true exactly when a value is expected to be stored.
        QCOMPARE(janela.gravou(), !gravado.isNull());
        // A row exists afterwards if one was written now or one was stored beforehand.
        QCOMPARE(temLinha(id, propriedade), !gravado.isNull() || !armazenado.isNull());
        QCOMPARE(this->gravado(id, propriedade), gravado);
        QVERIFY(ui_->texts().isEmpty());
    }

    void cabecalhoEDica() {
        const qint64 id = objeto(5, QStringLiteral("RLLabel1"), QStringLiteral("RLBand1"));
        // The title and tooltip come from the property's name and description.
        TFrmValPropriedade janela(db_, id, 9);
        QCOMPARE(janela.windowTitle(), QStringLiteral("Caption"));
        QCOMPARE(janela.Edit1->toolTip(), QStringLiteral("Texto exibido pelo objeto."));
    }

    // Cancela and Esc store nothing; Enter in the text box confirms.
    void cancelaEEnter() {
        const qint64 id = objeto(5, QStringLiteral("RLLabel1"), QStringLiteral("RLBand1"));
        grava(id, 9, QStringLiteral("Antes"));
        {
            TFrmValPropriedade janela(db_, id, 9);
            janela.Edit1->setText(QStringLiteral("Depois"));
            // Button2 cancels, so the edited text is discarded.
            QTest::mouseClick(janela.Button2, Qt::LeftButton);
            QVERIFY(!janela.gravou());
        }
        QCOMPARE(gravado(id, 9), QStringLiteral("Antes"));
        TFrmValPropriedade janela(db_, id, 9);
        // The dialog is shown and exposed so the Return key reaches the line edit and confirms.
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        janela.Edit1->setText(QStringLiteral("Depois"));
        QTest::keyClick(janela.Edit1, Qt::Key_Return);
        QVERIFY(janela.gravou());
        QCOMPARE(gravado(id, 9), QStringLiteral("Depois"));
    }

    // The data field of an object lists the fields of the query that feeds it: inside a sub-detail
    // (also through a band held by it) that one's own query, elsewhere the report's.
    void camposDoDataField_data() {
        QTest::addColumn<QString>("pai");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("no relatório")
            << QStringLiteral("RLBand1") << QStringList{QStringLiteral("UM"), QStringLiteral("NOME")};
        QTest::newRow("na subdetail") << QStringLiteral("RLSubDetail1")
                                      << QStringList{QStringLiteral("DOIS"), QStringLiteral("USUARIO")};
        QTest::newRow("numa banda da subdetail")
            << QStringLiteral("RLBand2") << QStringList{QStringLiteral("DOIS"), QStringLiteral("USUARIO")};
    }
    void camposDoDataField() {
        QFETCH(QString, pai);
        QFETCH(QStringList, campos);
        // The data field is stored in lower case while the choices come back in upper case, as the
        // query returns them.
        const qint64 id = objeto(7, QStringLiteral("RLDBText1"), pai);
        grava(id, 10, QStringLiteral("nome"));
        TFrmValPropriedade janela(db_, id, 10);
        QCOMPARE(escolhas(janela.ComboBox1), campos);
        QVERIFY(ui_->texts().isEmpty());
    }

    void dataFieldSemConsultaPrincipal() {
        // An empty main query gives an information message and an empty list rather than an error.
        db_.exec(QStringLiteral("update relatorios set sql = '' where id = ?"), {relatorio_});
        const qint64 id = objeto(7, QStringLiteral("RLDBText1"), QStringLiteral("RLBand1"));
        TFrmValPropriedade janela(db_, id, 10);
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("A consulta principal ainda não foi criada ou salva! Os "
                                            "campos podem não estar disponíveis!")});
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        QCOMPARE(janela.ComboBox1->count(), 0);
    }

    // A report query that writes is never run to learn its fields.
    void consultaQueEscreveRecusada() {
        // The count of reports stays at the single one from init(), which shows the delete was
        // refused rather than run.
        db_.exec(QStringLiteral("update relatorios set sql = 'delete from relatorios' where id = ?"),
                 {relatorio_});
        const qint64 id = objeto(7, QStringLiteral("RLDBText1"), QStringLiteral("RLBand1"));
        TFrmValPropriedade janela(db_, id, 10);
        QCOMPARE(janela.ComboBox1->count(), 0);
        QCOMPARE(ui_->texts().size(), 1);
        QVERIFY(ui_->texts().constFirst().startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")));
        QCOMPARE(db_.scalar(QStringLiteral("select count(*) from relatorios")).toInt(), 1);
    }

    // RLLabel1 is offered its band and the other objects on RLBand1, but neither itself nor
    // RLDBText1, which sits on RLBand2.
    void holderListaContainerEVizinhos() {
        const qint64 id = objeto(5, QStringLiteral("RLLabel1"), QStringLiteral("RLBand1"));
        objeto(5, QStringLiteral("RLLabel2"), QStringLiteral("RLBand1"));
        objeto(7, QStringLiteral("RLDBText1"), QStringLiteral("RLBand2"));
        objeto(5, QStringLiteral("RLLabel3"), QStringLiteral("RLBand1"));
        TFrmValPropriedade janela(db_, id, 53);
        QCOMPARE(
            escolhas(janela.ComboBox1),
            (QStringList{QStringLiteral("RLBand1"), QStringLiteral("RLLabel2"), QStringLiteral("RLLabel3")}));
        // A band on the report: the report and the other objects on it.
        TFrmValPropriedade daBanda(db_, banda_, 53);
        QCOMPARE(escolhas(daBanda.ComboBox1),
                 (QStringList{QStringLiteral("RLReport1"), QStringLiteral("RLSubDetail1")}));
    }

    void proximoRelatorioDoPrograma() {
        // Almoxarifados is inserted after the report from init() yet is listed first, so the
        // choices are in title order; Veículos belongs to TAVON and is left out.
        relatorio(QStringLiteral("Almoxarifados"), sqlPrincipal);
        relatorio(QStringLiteral("Veículos"), sqlPrincipal, QStringLiteral("TAVON"));
        // Type 0 is the RLReport1 object created in init().
        const qint64 id =
            db_.scalar(QStringLiteral("select id from relobjetos where idrelatorio = ? and idtipo = 0"),
                       {relatorio_})
                .toLongLong();
        grava(id, 56, QStringLiteral("Itens por grupo"));
        TFrmValPropriedade janela(db_, id, 56);
        QCOMPARE(escolhas(janela.ComboBox1),
                 (QStringList{QStringLiteral("Almoxarifados"), QStringLiteral("Itens por grupo")}));
        QCOMPARE(janela.ComboBox1->currentText(), QStringLiteral("Itens por grupo"));
    }

    void mestreDetalhe_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("armazenado");
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QStringList>("marcadosAntes");
        QTest::addColumn<int>("alternar"); // the entry ticked or unticked before confirming; -1 none
        QTest::addColumn<QString>("gravado");
        // Ticking UM next to the stored NOME stores both in list order, separated by CRLF.
        QTest::newRow("42 marca e grava na ordem da lista")
            << 42 << QStringLiteral("NOME") << QStringList{QStringLiteral("UM"), QStringLiteral("NOME")}
            << QStringList{QStringLiteral("NOME")} << 0 << QStringLiteral("UM\r\nNOME");
        // A stored lower-case value with a trailing CRLF still ticks USUARIO, and confirming
        // rewrites it as USUARIO without the trailing line break.
        QTest::newRow("57 campos da própria consulta")
            << 57 << QStringLiteral("usuario\r\n")
            << QStringList{QStringLiteral("DOIS"), QStringLiteral("USUARIO")}
            << QStringList{QStringLiteral("USUARIO")} << -1 << QStringLiteral("USUARIO");
        // Unticking the only ticked entry leaves the stored NOME untouched.
        QTest::newRow("desmarcar tudo mantém")
            << 42 << QStringLiteral("NOME") << QStringList{QStringLiteral("UM"), QStringLiteral("NOME")}
            << QStringList{QStringLiteral("NOME")} << 1 << QStringLiteral("NOME");
    }
    void mestreDetalhe() {
        QFETCH(int, tag);
        QFETCH(QString, armazenado);
        QFETCH(QStringList, lista);
        QFETCH(QStringList, marcadosAntes);
        QFETCH(int, alternar);
        QFETCH(QString, gravado);
        // Writes the case's stored value for this tag on the sub-detail that init() just created.
        grava(subDetalhe_, tag, armazenado);
        TFrmMasterDetail janela(db_, subDetalhe_, tag);
        // The title is the same for both tags.
        QCOMPARE(janela.windowTitle(), QStringLiteral("MasterDetail (Filtro)"));
        QCOMPARE(itens(janela), lista);
        QCOMPARE(marcados(janela), marcadosAntes);
        if (alternar >= 0) {
            QListWidgetItem* item = janela.CheckListBox1->item(alternar);
            // Flips the one entry the row names before confirming.
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        QTest::mouseClick(janela.Button1, Qt::LeftButton);
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QCOMPARE(this->gravado(subDetalhe_, tag), gravado);
        QVERIFY(ui_->texts().isEmpty());
    }

    void mestreDetalheSemConsulta_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("propria");
        QTest::addColumn<QString>("mensagem");
        // A blank sub-detail query counts as undefined just like a missing one.
        QTest::newRow("sem a principal")
            << 42 << QString() << sqlSubDetalhe << QStringLiteral("A consulta principal não foi definida!");
        QTest::newRow("sem a da subdetail")
            << 57 << sqlPrincipal << QStringLiteral("  ")
            << QStringLiteral("A consulta secundária (SQL da SubDetail) não foi definida!");
    }
    void mestreDetalheSemConsulta() {
        QFETCH(int, tag);
        QFETCH(QString, principal);
        QFETCH(QString, propria);
        QFETCH(QString, mensagem);
        db_.exec(QStringLiteral("update relatorios set sql = ? where id = ?"), {principal, relatorio_});
        // Replaces the sub-detail query written in init().
        db_.exec(QStringLiteral("update relpropriedades set valor = ? where idobjeto = ? and idtipo = 35"),
                 {propria.toUtf8(), subDetalhe_});
        TFrmMasterDetail janela(db_, subDetalhe_, tag);
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        QCOMPARE(janela.CheckListBox1->count(), 0);
        // Confirming with nothing listed stores nothing.
        QTest::mouseClick(janela.Button1, Qt::LeftButton);
        QVERIFY(!janela.gravou());
    }

private:
    TestDatabase base_;
    // The placeholders of the queries read the program's session.
    TDM dm_;
    // Bound to dm_'s connection; dm_ must stay declared before db_ because members initialise in
    // declaration order.
    Database& db_ = dm_.ZConnection1;
    QTemporaryDir programa_;
    ScriptedUiService* ui_ = nullptr;
    // Reset by init() for every test, together with banda_ and subDetalhe_.
    qint64 relatorio_ = 0;
    qint64 banda_ = 0;
    qint64 subDetalhe_ = 0;
};

QTEST_MAIN(TestEditoresPropriedade)
#include "tst_EditoresPropriedade.moc"
