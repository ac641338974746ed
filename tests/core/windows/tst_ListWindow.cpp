#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/EditWindow.h"
#include "core/windows/ListWindow.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A registry of the tests' own: things with a name, a list window and an edit window.
class TFrmCadCoisa : public EditWindow {
    Q_OBJECT

public:
    TFrmCadCoisa()
        : EditWindow(QStringLiteral("FrmCadCoisa"), QStringLiteral("Cadastro de coisas"),
                     QStringLiteral("coisas")),
          Edit1(new QLineEdit(body())) {
        Edit1->setObjectName(QStringLiteral("Edit1"));
        (new QVBoxLayout(body()))->addWidget(Edit1);
        fields().bind(Edit1, QStringLiteral("nome"));
    }
    QLineEdit* Edit1;

protected:
    bool validate() override { return true; }
    QString auditText() const override {
        return QStringLiteral("Coisas - ") + editor().value(QStringLiteral("nome")).toString();
    }
};

// Deleted as the registries' lists do, with the audit row written before or after the removal.
class TFrmCoisas : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmCoisas(bool auditoriaAntes)
        : ListWindow(QStringLiteral("FrmCoisas"), QStringLiteral("Coisas"), QStringLiteral("Coisas")) {
        setEditWindow(QStringLiteral("FrmCadCoisa"));
        setColumns({{QStringLiteral("Nome"), QStringLiteral("nome"), 200}});
        Deletion exclusao;
        exclusao.question = QStringLiteral("Confirma a exclusão da coisa ");
        exclusao.nameField = QStringLiteral("nome");
        exclusao.steps = Deletion::Steps::QuestionOnly;
        exclusao.removal = Deletion::Removal::Delete;
        exclusao.auditText = [](const QString& nome) {
            return QStringLiteral("Excluiu coisa [") + nome + QLatin1Char(']');
        };
        exclusao.auditBefore = auditoriaAntes;
        setDeletion(exclusao);
    }

protected:
    Query query() const override {
        return {QStringLiteral("select id, nome from coisas"), {}, QStringLiteral("nome")};
    }
};

// Parts listed with a long name, a unit whose title is wider than its layout and a document wider than
// its layout: the columns' sizes.
class TFrmPecas : public ListWindow {
    Q_OBJECT

public:
    TFrmPecas() : ListWindow(QStringLiteral("FrmPecas"), QStringLiteral("Peças"), QString()) {
        setColumns({{QStringLiteral("Código"), QStringLiteral("id"), 60},
                    {QStringLiteral("Descrição"), QStringLiteral("nome"), 250},
                    {QStringLiteral("Unidade/Medida"), QStringLiteral("unidade"), 40},
                    {QStringLiteral("CNPJ"), QStringLiteral("cnpj"), 80}});
    }

protected:
    Query query() const override {
        return {QStringLiteral("select id, nome, unidade, cnpj from pecas"), {}, QStringLiteral("id")};
    }
};

// Rows listed in an order given by the test, opened on the row given.
class TFrmFichas : public ListWindow {
    Q_OBJECT

public:
    TFrmFichas(QString order, qint64 onShow)
        : ListWindow(QStringLiteral("FrmFichas"), QStringLiteral("Fichas"), QString()),
          order_(std::move(order)), onShow_(onShow) {
        setColumns({{QStringLiteral("Nome"), QStringLiteral("nome"), 200},
                    {QStringLiteral("Valor"), QStringLiteral("valor"), 80}});
    }

protected:
    Query query() const override {
        return {QStringLiteral("select f.id, f.nome, f.valor from fichas f where f.grupo = ?"), {1}, order_};
    }
    qint64 rowOnShow() const override { return onShow_; }

public:
    void opensOn(qint64 id) { onShow_ = id; }

private:
    QString order_;
    qint64 onShow_;
};

// Entries listed by day and by moment, in columns laid out narrower than their dates.
class TFrmEntradas : public ListWindow {
    Q_OBJECT

public:
    TFrmEntradas() : ListWindow(QStringLiteral("FrmEntradas"), QStringLiteral("Entradas"), QString()) {
        setColumns({{QStringLiteral("Data"), QStringLiteral("dia"), 40},
                    {QStringLiteral("Data"), QStringLiteral("momento"), 40},
                    {QStringLiteral("Descrição"), QStringLiteral("nome"), 200}});
    }

protected:
    Query query() const override {
        return {QStringLiteral("select id, dia, momento, nome from entradas"), {}, QStringLiteral("id")};
    }
};

const QString falha = QStringLiteral("Houve uma falha no sistema! Um arquivo de log foi gerado.\n\n");

} // namespace

class TestListWindow : public QObject {
    Q_OBJECT

private:
    Database& db() { return dm_.ZConnection1; }
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toInt();
    }
    // 300 cards of group 1 whose names and values repeat and some are null, and one of group 2 that stays
    // out of the list.
    void fichas() {
        db().exec(QStringLiteral("recreate table fichas (id integer generated by default as identity primary "
                                 "key, grupo integer, nome varchar(20), valor integer)"));
        db().exec(QStringLiteral(
            "execute block as declare i integer = 0; begin while (i < 300) do begin insert into fichas "
            "(grupo, nome, valor) values (1, iif(mod(:i, 13) = 0, null, 'Ficha ' || mod(:i * 7, 50)), "
            "iif(mod(:i, 11) = 0, null, mod(:i, 5))); i = i + 1; end insert into fichas (grupo, nome) values "
            "(2, 'Outra'); end"));
    }
    // Rows this attachment has read from tables so far.
    qint64 rowsRead() {
        return db()
            .scalar(QStringLiteral(
                "select r.mon$record_seq_reads + r.mon$record_idx_reads from mon$attachments a "
                "join mon$record_stats r on r.mon$stat_id = a.mon$stat_id "
                "where a.mon$attachment_id = current_connection"))
            .toLongLong();
    }
    TFrmCadCoisa& cad() {
        return WindowRegistry::instance().get<TFrmCadCoisa>(QStringLiteral("FrmCadCoisa"));
    }
    QString log() {
        QFile arquivo(DM1::Caminho + QStringLiteral("MIREL.log"));
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        DM1::Caminho = folder_.path() + QLatin1Char('/');
        DM1::Modulo = QStringLiteral("MIREL");
        db().open(base_.embedded());
        db().exec(QStringLiteral("create table coisas (id integer generated by default as identity primary "
                                 "key, nome varchar(40))"));
        db().exec(QStringLiteral("create exception e_coisa 'recusada'"));
        // The database refuses some saves, some removals and some audit rows.
        db().exec(QStringLiteral("create trigger recusa_coisa for coisas before insert or delete as begin "
                                 "if (inserting and new.nome = 'Recusada') then exception e_coisa '<|Esta "
                                 "coisa nao pode ser gravada|>'; "
                                 "if (deleting and old.nome = 'Presa') then exception e_coisa '<|Esta coisa "
                                 "nao pode ser excluida|>'; "
                                 "end"));
        db().exec(QStringLiteral("create trigger recusa_acesso for acessos before insert as begin "
                                 "if (new.descricao containing 'Sem registro') then exception e_coisa "
                                 "'sem registro'; end"));
        // A user holding the deletion of the tests' list.
        DM1::IDUsuario =
            db().scalar(QStringLiteral("insert into usuarios (modulo, usuario, nome, idinstituicao) "
                                       "values ('MIREL', 'admin', 'Administrador', 0) returning id"))
                .toInt();
        DM1::NomeUsuario = QStringLiteral("admin");
        const QVariant funcao = db().scalar(
            QStringLiteral("insert into tipo_nivel_acesso (modulo, descricao, formulario, controle) values "
                           "('MIREL', 'Coisas - Excluir', 'FrmCoisas', 'ToolButton3') returning id"));
        db().exec(QStringLiteral(
                      "insert into niveis_acesso (modulo, idusuario, idnivelacesso) values ('MIREL', ?, ?)"),
                  {DM1::IDUsuario, funcao});
        WindowRegistry::instance().registra<TFrmCadCoisa>(QStringLiteral("FrmCadCoisa"));
        // As in the fleet and asset programs: errors are logged, not shown.
        DM1::ExibeErros = false;
        TAplicacao::setTratadorErros(
            [this](QObject* sender, const std::exception& erro) { dm_.GravaErro(sender, erro); });
    }
    void init() { ui_ = &ScriptedUiService::install(); }
    void cleanup() { QCOMPARE(ui_->pending(), 0); }
    void cleanupTestCase() {
        TAplicacao::setTratadorErros({});
        WindowRegistry::instance().destroiTodas();
    }

    // The audit row of a deletion and the removal commit together or not at all, whichever comes
    // first; a deletion that failed is told to the user although errors are not shown.
    void theDeletionAndItsAuditRowGoTogether_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("auditoriaAntes");
        QTest::addColumn<bool>("excluida");
        QTest::addColumn<QString>("aviso"); // empty: none; else how the error box begins
        QTest::newRow("removed, audit before") << "Livre 1" << true << true << QString();
        QTest::newRow("removed, audit after") << "Livre 2" << false << true << QString();
        QTest::newRow("removal refused, audit before")
            << "Presa" << true << false << falha + QStringLiteral("Esta coisa nao pode ser excluida");
        QTest::newRow("removal refused, audit after")
            << "Presa" << false << false << falha + QStringLiteral("Esta coisa nao pode ser excluida");
        QTest::newRow("audit refused, audit before") << "Sem registro" << true << false << falha;
        QTest::newRow("audit refused, audit after") << "Sem registro" << false << false << falha;
    }
    void theDeletionAndItsAuditRowGoTogether() {
        QFETCH(QString, nome);
        QFETCH(bool, auditoriaAntes);
        QFETCH(bool, excluida);
        QFETCH(QString, aviso);
        const qint64 id =
            db().scalar(QStringLiteral("insert into coisas (nome) values (?) returning id"), {nome})
                .toLongLong();
        TFrmCoisas lista(auditoriaAntes);
        lista.show();
        lista.grid()->selectRow(lista.list().locate(QStringLiteral("id"), id));
        QCOMPARE(lista.currentId(), id);
        ui_->answer(UiService::Resposta::Sim);
        TAplicacao::protege(nullptr, [&] { lista.ToolButton3Click(); });

        QCOMPARE(ui_->messages().first().text,
                 QStringLiteral("Confirma a exclusão da coisa \"") + nome + QStringLiteral("\"?"));
        QCOMPARE(count(QStringLiteral("select count(*) from coisas where id = ?"), {id}), excluida ? 0 : 1);
        QCOMPARE(count(QStringLiteral("select count(*) from acessos where descricao = ?"),
                       {QStringLiteral("Excluiu coisa [") + nome + QLatin1Char(']')}),
                 excluida ? 1 : 0);
        if (aviso.isEmpty()) {
            QCOMPARE(ui_->messages().size(), 1);
        } else {
            QCOMPARE(ui_->messages().size(), 2);
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Erro"));
            QVERIFY2(ui_->lastMessage().text.startsWith(aviso), qPrintable(ui_->lastMessage().text));
        }
        db().exec(QStringLiteral("delete from coisas where nome <> 'Presa' and nome <> 'Sem registro'"));
    }

    // A save the database refuses leaves neither the row nor its audit row, and the user hears of it
    // although errors are not shown; the error log has it too.
    void aRefusedSaveIsToldAndLeavesNothing() {
        cad().editor().openEmpty();
        cad().show();
        cad().Edit1->setText(QStringLiteral("Recusada"));
        DM1::Cancelou = true;
        TAplicacao::protege(nullptr, [&] { cad().Button1Click(); });
        QCOMPARE(ui_->texts(), QStringList{falha + QStringLiteral("Esta coisa nao pode ser gravada")});
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Erro"));
        QVERIFY(DM1::Cancelou);
        QVERIFY(cad().isVisible());
        QCOMPARE(count(QStringLiteral("select count(*) from coisas where nome = 'Recusada'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from acessos where descricao containing 'Recusada'")),
                 0);
        QVERIFY(log().contains(QStringLiteral("Esta coisa nao pode ser gravada")));
        cad().hide();
    }

    // Each column is as wide as its layout says (its title when that is wider), whatever the window's
    // width: a narrow window scrolls its columns, never squeezes them; in a wide one the long text
    // column takes what the others leave. Titles stand at the left.
    void columnsTakeTheirLayoutsWidths() {
        db().exec(QStringLiteral("create table pecas (id integer generated by default as identity primary "
                                 "key, nome varchar(100), unidade varchar(10), cnpj varchar(18))"));
        db().exec(QStringLiteral("insert into pecas (nome, unidade, cnpj) values ('Parafuso sextavado de "
                                 "aço inoxidável M8 x 40', 'UN', '11.444.777/0001-42')"));
        TFrmPecas lista;
        QTableView* grade = lista.grid();
        QHeaderView* titulos = grade->horizontalHeader();
        const auto coluna = [&lista](const char* campo) {
            return lista.list().fieldIndex(QLatin1String(campo));
        };
        const auto propria = [titulos](int logica, int largura) {
            return std::max(largura, titulos->sectionSizeHint(logica));
        };
        for (const int largura : {1000, 1400, 300}) {
            lista.resize(largura, 400);
            lista.show();
            QVERIFY(QTest::qWaitForWindowExposed(&lista));
            QCOMPARE(grade->columnWidth(coluna("id")), propria(coluna("id"), 60));
            QCOMPARE(grade->columnWidth(coluna("unidade")), titulos->sectionSizeHint(coluna("unidade")));
            QVERIFY(titulos->sectionSizeHint(coluna("unidade")) > 40);
            QCOMPARE(grade->columnWidth(coluna("cnpj")), propria(coluna("cnpj"), 80));
            if (largura > 600) {
                QTRY_COMPARE(titulos->length(), grade->viewport()->width());
                QVERIFY(grade->columnWidth(coluna("nome")) > 250);
            } else {
                QCOMPARE(grade->columnWidth(coluna("nome")), 250);
                QVERIFY(titulos->length() > grade->viewport()->width());
                QVERIFY(grade->horizontalScrollBar()->maximum() > 0);
            }
            QCOMPARE(titulos->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
            lista.hide();
        }
    }

    // A date column shows its dates whole, with their times, whatever its layout says and whatever the
    // font: as wide as the grid itself asks for the texts it holds.
    void dateColumnsShowTheirDatesWhole() {
        db().exec(QStringLiteral("recreate table entradas (id integer generated by default as identity "
                                 "primary key, dia date, momento timestamp, nome varchar(40))"));
        db().exec(QStringLiteral("insert into entradas (dia, momento, nome) values ('2026-12-15', "
                                 "'2026-12-15 14:30', 'Revisão')"));
        db().exec(QStringLiteral("insert into entradas (dia, momento, nome) values ('2088-08-28', "
                                 "'2088-08-28 08:08', 'Troca de óleo')"));
        TFrmEntradas lista;
        lista.resize(600, 300);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        // The grid's measure of the texts a column holds.
        const QAbstractItemView* grade = lista.grid();
        for (const char* campo : {"dia", "momento"}) {
            const int coluna = lista.list().fieldIndex(QLatin1String(campo));
            QVERIFY2(lista.grid()->columnWidth(coluna) >= grade->sizeHintForColumn(coluna),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(QLatin1String(campo))
                                    .arg(lista.grid()->columnWidth(coluna))
                                    .arg(grade->sizeHintForColumn(coluna))));
        }
        lista.hide();
    }

    // Ctrl+End goes to the list's last row, also beyond the rows read so far and in a list opened on a
    // row deep in its order; it stays in its column, the first columns in view.
    void ctrlEndGoesToTheLastRow_data() {
        QTest::addColumn<int>("place"); // of the row the list opens on
        QTest::newRow("opened at the top") << 0;
        QTest::newRow("opened on row 100") << 100;
    }
    void ctrlEndGoesToTheLastRow() {
        QFETCH(int, place);
        fichas();
        QList<qint64> ids;
        QSqlQuery rows = db().exec(QStringLiteral("select id from fichas where grupo = 1 order by id"));
        while (rows.next())
            ids << rows.value(0).toLongLong();
        QVERIFY(ids.size() > 256);
        TFrmFichas lista(QStringLiteral("id"), ids.at(place));
        lista.resize(600, 300);
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        QCOMPARE(lista.currentId(), ids.at(place));
        lista.grid()->setFocus();
        const int coluna = lista.grid()->currentIndex().column();
        QTest::keyClick(lista.grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(lista.currentId(), ids.last());
        QCOMPARE(lista.grid()->currentIndex().row(), int(ids.size()) - 1);
        QCOMPARE(lista.grid()->currentIndex().column(), coluna);
        QCOMPARE(lista.grid()->horizontalScrollBar()->value(), 0);
        lista.hide();
    }

    // A list opened on a row reads the rows from that row on, and the rows before it only when they are
    // shown, in the list's order with its ties and nulls; an order it cannot read so opens from the start.
    void aListOpensOnItsRowWithoutReadingTheRowsBefore_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("place"); // of the row opened on, in the whole order
        const QStringList orders = {QStringLiteral("nome"), QStringLiteral("nome desc"),
                                    QStringLiteral("valor desc, nome"), QStringLiteral("id desc"),
                                    QStringLiteral("upper(nome)")};
        for (const QString& order : orders)
            for (const int place : {0, 7, 150, 299})
                QTest::addRow("%s, row %d", qPrintable(order), place) << order << place;
    }
    void aListOpensOnItsRowWithoutReadingTheRowsBefore() {
        QFETCH(QString, order);
        QFETCH(int, place);
        fichas();
        const QString byId = order.startsWith(QLatin1String("id")) ? QString() : QStringLiteral(", id");
        QList<qint64> expected;
        QSqlQuery rows =
            db().exec(QStringLiteral("select id from fichas where grupo = 1 order by ") + order + byId);
        while (rows.next())
            expected << rows.value(0).toLongLong();
        const qint64 id = expected.at(place);

        // Shown on its first row before, as a list opens on another current row the next time; and drawn,
        // as a user sees it.
        TFrmFichas lista(order, expected.first());
        lista.resize(600, 300);
        lista.show();
        lista.hide();
        lista.opensOn(id);
        lista.show();
        ListModel& model = lista.list();
        // Its first screen is drawn before the rows before it are counted: the row stands first.
        const bool readsFromRow = !order.startsWith(QLatin1String("upper"));
        QCOMPARE(model.rowsBeforePending(), readsFromRow);
        QCOMPARE(lista.currentId(), id);
        lista.grab();
        // Then the rows before it are put in front, the row current and still at the top of the grid.
        QTRY_VERIFY(!model.rowsBeforePending());
        lista.grab();
        QCOMPARE(lista.currentId(), id);
        QTableView& grade = *lista.grid();
        const QModelIndex shown =
            model.index(grade.currentIndex().row(), grade.horizontalHeader()->logicalIndexAt(0));
        QVERIFY(grade.viewport()->rect().intersects(grade.visualRect(shown)));
        if (readsFromRow)
            QCOMPARE(grade.currentIndex().row(), place);
        if (readsFromRow && place <= 150)
            QCOMPARE(grade.rowAt(0), place);
        QVERIFY(lista.grid()->isColumnHidden(model.fieldIndex(QStringLiteral("id"))));
        // Changed after the list opened: a row before the opened row shows the change when it was not read.
        if (readsFromRow)
            QCOMPARE(model.value(place, QStringLiteral("id")).toLongLong(), id);
        if (place > 0) {
            // The row just before it is off the screen too, unless the row is near the end of the list (a
            // change of a column of the order would move it elsewhere).
            const bool justBefore = place <= 150 && !order.contains(QLatin1String("valor"));
            db().exec(QStringLiteral("update fichas set valor = 99 where id = ?"), {expected.first()});
            if (justBefore) {
                db().exec(QStringLiteral("update fichas set valor = 99 where id = ?"),
                          {expected.at(place - 1)});
                QCOMPARE(model.value(place - 1, QStringLiteral("valor")).toInt() == 99, readsFromRow);
            }
            QCOMPARE(model.value(0, QStringLiteral("valor")).toInt() == 99, readsFromRow);
        }
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.rowCount(), int(expected.size()));
        if (readsFromRow)
            for (int row = 0; row < expected.size(); ++row)
                QCOMPARE(model.value(row, QStringLiteral("id")).toLongLong(), expected.at(row));
        lista.hide();
    }

    // The key row's values and the count of the rows before it are read once, not again for every row:
    // opening in the middle of 300 rows and reading every row after it reads a few times the table.
    void aListOpenedOnARowReadsTheTableAFewTimes_data() {
        QTest::addColumn<QString>("order");
        for (const QString& order :
             {QStringLiteral("nome"), QStringLiteral("valor desc, nome"), QStringLiteral("id desc")})
            QTest::newRow(qPrintable(order)) << order;
    }
    void aListOpenedOnARowReadsTheTableAFewTimes() {
        QFETCH(QString, order);
        fichas();
        const QString byId = order.startsWith(QLatin1String("id")) ? QString() : QStringLiteral(", id");
        const qint64 id = db().scalar(QStringLiteral("select id from fichas where grupo = 1 order by ") +
                                      order + byId + QStringLiteral(" rows 151 to 151"))
                              .toLongLong();
        const qint64 before = rowsRead();
        TFrmFichas lista(order, id);
        lista.show();
        lista.grab();
        ListModel& model = lista.list();
        QTRY_VERIFY(!model.rowsBeforePending());
        QCOMPARE(lista.currentId(), id);
        while (model.canFetchMore())
            model.fetchMore();
        QCOMPARE(model.rowCount(), 300);
        const qint64 read = rowsRead() - before;
        QVERIFY2(read < 10 * 301, qPrintable(QString::number(read)));
        lista.hide();
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestListWindow)
#include "tst_ListWindow.moc"
