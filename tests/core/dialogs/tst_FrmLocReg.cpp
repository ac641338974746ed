/*
 * Tests the locate box against a real caller list. Each test builds a query model, a sort proxy
 * and a table view over an embedded database, hands the query and the grid to a TFrmLocReg through
 * Consulta and Grade, shows it, then types keys or clicks. The box should offer the grid's visible
 * titled columns, move the grid's current row as text is typed, sort the proxy by the chosen
 * column, and drop its references to the caller when it closes. The tables are made once in
 * initTestCase and read by every test, so no test may change their rows.
 */
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/dialogs/FrmLocReg.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

// A list window's query and grid, as the list windows hand them to the box.
struct ListaChamador {
    // The grid sees the query only through the proxy, so sorting the proxy reorders the grid
    // without touching the query's rows; sorting by EditRole compares the values themselves rather
    // than their shown text.
    ListaChamador(Database& db, const QString& sql) {
        consulta.open(db, sql);
        ordem.setSourceModel(&consulta);
        ordem.setSortRole(Qt::EditRole);
        grade.setModel(&ordem);
        grade.setSelectionBehavior(QAbstractItemView::SelectRows);
        grade.setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // The current index is in the proxy's order, so the row is read back through the proxy; with
    // no current row the result is an empty string, which no value in the tables equals.
    QString noCursor(int coluna) const {
        return grade.currentIndex().isValid()
                   ? ordem.index(grade.currentIndex().row(), coluna).data().toString()
                   : QString();
    }

    // Members are destroyed in reverse order, so the grid goes before the proxy and the proxy
    // before the query it shows.
    ListModel consulta;
    QSortFilterProxyModel ordem;
    QTableView grade;
};

class TestFrmLocReg : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        db_.open(base_.embedded());
        db_.exec(QStringLiteral(
            "create table gente (id integer primary key, nome varchar(40), cidade varchar(40), "
            "codigo varchar(10))"));
        // In id order 'maria' comes before 'Mário' and 'Marta', so a bare 'm' lands on 'maria';
        // cities sort in an order unlike the ids, so a sort by city can be told apart.
        const QVariantList linhas[] = {
            {1, "Bruno", "Recife", "Z1"}, {2, "maria", "Natal", "A7"}, {3, "Mário", "Belém", "C3"},
            {4, "Marta", "Olinda", "B2"}, {5, "Ana", "Maceió", "M9"},
        };
        for (const QVariantList& linha : linhas)
            db_.exec(QStringLiteral("insert into gente values (?, ?, ?, ?)"), linha);
        db_.exec(QStringLiteral("create table numeros (id integer primary key, texto varchar(20))"));
        // Fills numeros with 1000 rows whose text is 'Número ' and the id padded to four digits,
        // e.g. 900 gives 'Número 0900'.
        db_.exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 1000) do begin "
                                "insert into numeros values (:i, 'Número ' || lpad(:i, 4, '0')); i = i + 1; "
                                "end end"));
    }

    // What is typed after the first key moves the caller's cursor to the first row (in the grid's
    // order) that begins with the text, case ignored; a text no row begins with leaves it.
    void typingLocatesInTheCallersGrid_data() {
        QTest::addColumn<QString>("primeira");
        QTest::addColumn<QString>("resto");
        QTest::addColumn<QString>("nome");
        QTest::newRow("lower finds lower") << "m"
                                           << "a"
                                           << "maria";
        QTest::newRow("upper finds lower") << "M"
                                           << "AR"
                                           << "maria";
        // 'mÁ' matches 'Mário' with case ignored, but not 'maria', because 'á' and 'a' stay
        // different letters.
        QTest::newRow("accent matters, case not") << "m"
                                                  << "Á"
                                                  << "Mário";
        QTest::newRow("further letters") << "m"
                                         << "art"
                                         << "Marta";
        // 'mx' begins no name, so the cursor stays where the first key 'm' already put it.
        QTest::newRow("no row: cursor stays") << "m"
                                              << "x"
                                              << "maria";
    }

    // TextoInicial is shown already typed with the cursor after it, so keyClicks appends resto to
    // it; the searched field starts as the first offered column, and column 1 of the grid holds
    // the name.
    void typingLocatesInTheCallersGrid() {
        QFETCH(QString, primeira);
        QFETCH(QString, resto);
        QFETCH(QString, nome);
        ListaChamador lista(db_,
                            QStringLiteral("select id, nome as \"Nome\", cidade as \"Cidade\" from gente "
                                           "order by id"));
        TFrmLocReg caixa;
        caixa.Consulta = &lista.consulta;
        caixa.Grade = &lista.grade;
        caixa.TextoInicial = primeira;
        caixa.show();
        // The box is not modal, so show() returns at once and the test keeps control to type into
        // it.
        QVERIFY(!caixa.isModal());
        QCOMPARE(caixa.Edit1->text(), primeira);
        QCOMPARE(caixa.Edit1->cursorPosition(), primeira.size());
        QCOMPARE(caixa.Campo, QStringLiteral("Nome"));
        QTest::keyClicks(caixa.Edit1, resto);
        QCOMPARE(lista.noCursor(1), nome);
        caixa.close();
    }

    // The columns offered are the grid's titles but "ID" and hidden ones; choosing one makes its field
    // the searched one and sorts the caller's list by it.
    void choosingAColumnSortsAndSearchesIt() {
        ListaChamador lista(db_,
                            QStringLiteral("select id, nome as \"Nome\", cidade as \"Cidade\", codigo from "
                                           "gente order by id"));
        // Column 3, codigo, is hidden in the grid and so must not be offered.
        lista.grade.setColumnHidden(3, true);
        TFrmLocReg caixa;
        caixa.Consulta = &lista.consulta;
        caixa.Grade = &lista.grade;
        caixa.show();
        QStringList titulos;
        for (int i = 0; i < caixa.ComboBox1->count(); ++i)
            titulos << caixa.ComboBox1->itemText(i);
        QCOMPARE(titulos, (QStringList{"Nome", "Cidade"}));
        QCOMPARE(caixa.ComboBox1->currentIndex(), 0);

        // Letters typed in the list of columns do not choose one.
        QTest::keyClick(caixa.ComboBox1, Qt::Key_C);
        QCOMPARE(caixa.ComboBox1->currentIndex(), 0);
        QCOMPARE(caixa.Campo, QStringLiteral("Nome"));

        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the test emits it to act as one.
        caixa.ComboBox1->setCurrentIndex(1);
        Q_EMIT caixa.ComboBox1->activated(1);
        QCOMPARE(caixa.Campo, QStringLiteral("Cidade"));
        QStringList cidades;
        // Column 2 of the proxy is Cidade; reading through the proxy gives the sorted order.
        for (int linha = 0; linha < lista.ordem.rowCount(); ++linha)
            cidades << lista.ordem.index(linha, 2).data().toString();
        QCOMPARE(cidades, (QStringList{"Belém", "Maceió", "Natal", "Olinda", "Recife"}));

        // Enter in the list of columns goes to the box.
        QTest::keyClick(caixa.ComboBox1, Qt::Key_Return);
        QTest::keyClicks(caixa.Edit1, QStringLiteral("n"));
        // With Cidade searched, 'n' finds 'Natal', whose row holds 'maria'.
        QCOMPARE(lista.noCursor(1), QStringLiteral("maria"));
        caixa.close();
    }

    void locateReadsFurtherRows() {
        ListaChamador lista(db_, QStringLiteral("select id, texto as \"Texto\" from numeros order by id"));
        // The model still has rows it has not read when the box opens.
        QVERIFY(lista.consulta.canFetchMore());
        TFrmLocReg caixa;
        caixa.Consulta = &lista.consulta;
        caixa.Grade = &lista.grade;
        // Case ignored, the first row beginning with this text is id 900, 'Número 0900', so the
        // box has to make the model read further rows to reach it.
        caixa.TextoInicial = QStringLiteral("número 09");
        caixa.show();
        QCOMPARE(lista.noCursor(1), QStringLiteral("Número 0900"));
        caixa.close();
    }

    // Enter in the box, OK and Esc close it; closing forgets the caller and the text, but not the
    // first key, which every caller sets anyway.
    void closingForgetsTheCaller_data() {
        QTest::addColumn<int>("como");
        QTest::newRow("Enter") << 0;
        QTest::newRow("OK") << 1;
        QTest::newRow("Esc") << 2;
    }

    void closingForgetsTheCaller() {
        QFETCH(int, como);
        ListaChamador lista(db_, QStringLiteral("select id, nome as \"Nome\" from gente order by id"));
        TFrmLocReg caixa;
        caixa.Consulta = &lista.consulta;
        caixa.Grade = &lista.grade;
        caixa.TextoInicial = QStringLiteral("a");
        caixa.show();
        // Only 'Ana' begins with 'a', so the opening text has already moved the cursor before the
        // box is closed.
        QCOMPARE(lista.noCursor(1), QStringLiteral("Ana"));
        if (como == 0)
            QTest::keyClick(caixa.Edit1, Qt::Key_Return);
        else if (como == 1)
            caixa.Button1->click();
        else
            QTest::keyClick(caixa.Edit1, Qt::Key_Escape);
        QVERIFY(!caixa.isVisible());
        // Both references are checked with isNull, so closing must clear them, not merely hide the
        // box.
        QVERIFY(caixa.Consulta.isNull());
        QVERIFY(caixa.Grade.isNull());
        QCOMPARE(caixa.Campo, QString());
        QCOMPARE(caixa.Edit1->text(), QString());
        QCOMPARE(caixa.TextoInicial, QStringLiteral("a"));
        // Closing leaves the caller's cursor where the search put it.
        QCOMPARE(lista.noCursor(1), QStringLiteral("Ana"));
    }

private:
    // base_ is declared before db_, so the connection is destroyed before the test database it was
    // opened on.
    TestDatabase base_;
    Database db_;
};

QTEST_MAIN(TestFrmLocReg)
#include "tst_FrmLocReg.moc"
