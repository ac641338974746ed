/*
 * Tests the report designer's surface, SuperficieDesenho, over a report stored in the test
 * database. Each test writes rows straight into relatorios, relobjetos and relpropriedades through
 * novoRelatorio, objeto, bandaComRotulo or bandaDeRotulos, opens the surface with abre, drives it
 * by menu actions, keys on the property grid, mouse events and scripted dialog answers, and reads
 * back with valor and nomes what the surface stored. ScriptedUiService takes the message boxes,
 * questions, file choices and modal dialogs, and cleanup fails a test that left a queued answer
 * unused. Some cases compare the design page with the pages ReportLayout prepares from the same
 * nodes.
 */
#include "core/app/DM.h"
#include "core/data/Database.h"
#include "core/data/FiltroLista.h"
#include "core/data/Transaction.h"
#include "core/dialogs/JanelasComuns.h"
#include "core/ui/DelegateGrade.h"
#include "core/ui/WindowRegistry.h"
#include "reports/builder/FuncRelatorios.h"
#include "reports/builder/RelatorioPreparado.h"
#include "reports/designer/DesenhoRelatorio.h"
#include "reports/designer/DialogoFonte.h"
#include "reports/designer/FrmCadRelatorio.h"
#include "reports/designer/FrmValPropriedade.h"
#include "reports/designer/JanelasRelatorios.h"
#include "reports/designer/ObjetoDesenho.h"
#include "reports/designer/SuperficieDesenho.h"
#include "reports/designer/ssControlSizer.h"
#include "reports/designer/ssGrabHandle.h"
#include "reports/engine/ReportLayout.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/EventoMouse.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using Resposta = UiService::Resposta;

namespace {

// Texts the surface shows; tests compare ui_->texts() with them.
const QString semContainer =
    QStringLiteral("Selecione uma \"Band\" ou \"DetailGrid\" para adicionar o novo objeto!");
const QString naoCola = QStringLiteral("O objeto recortado não pode ser colado no objeto selecionado!");
// Returned by valor() when no property row exists, so a missing property differs from an empty
// value; data rows also use it for "no parent" and "no stored row".
const QString semValor = QStringLiteral("<sem linha>");

// Where the pages print a report's one control: the box around what it draws on the first page.
QRect caixaImpressa(const ReportNode& relatorio) {
    // Prepares the report with no dataset bound and reads the first page only.
    ReportLayout layout(relatorio);
    const PreparedReport preparado = layout.prepare();
    QRectF caixa;
    // Plain and rich text items are united; with one control on the page, the union is that
    // control's printed box.
    for (const PageItem& item : preparado.pages.front().items) {
        if (const auto* texto = std::get_if<TextItem>(&item))
            caixa |= texto->rect;
        else if (const auto* rico = std::get_if<RichTextItem>(&item))
            caixa |= rico->rect;
    }
    return caixa.toRect();
}

// The cursor shown each time an object of the design page is made.
class CursoresVistos : public QObject {
public:
    QList<int> formas;

protected:
    // Records the override cursor each time a child is added to an ObjetoDesenho, that is while
    // the page is being built, or -1 when no override is set. Returning false lets each event go
    // on as usual.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::ChildAdded && qobject_cast<ObjetoDesenho*>(objeto) != nullptr) {
            const QCursor* cursor = QApplication::overrideCursor();
            formas << (cursor != nullptr ? int(cursor->shape()) : -1);
        }
        return false;
    }
};

} // namespace

// The design surface on a report of the test database: adding, selecting, dragging, copying, cutting,
// pasting and deleting objects, the property grid's own editors and the default layout of a query.
class TestSuperficieDesenho : public QObject {
    Q_OBJECT

private:
    // Inserts a report titled "Teste" on the main menu and returns its id; an empty sql is stored
    // as NULL.
    qint64 novoRelatorio(const QString& sql = QString()) {
        return db_
            .scalar(QStringLiteral("insert into relatorios (titulo, menu, sql, modulo) values ('Teste', "
                                   "'MenuPrincipal', ?, 'MIREL') returning id"),
                    {sql.isEmpty() ? QVariant() : QVariant(sql)})
            .toLongLong();
    }
    // ordem is the count of all object rows, of every report, so each object gets a higher order
    // than those made before it. Property values are written as UTF-8 bytes, which valor reads
    // back the same way.
    qint64 objeto(int tipo, const QString& nome, const QList<std::pair<int, QString>>& propriedades = {}) {
        const qint64 id =
            db_.scalar(
                   QStringLiteral("insert into relobjetos (idrelatorio, idtipo, ordem, nome) values (?, ?, "
                                  "(select count(*) from relobjetos), ?) returning id"),
                   {relatorio_, tipo, nome})
                .toLongLong();
        for (const auto& [tipoPropriedade, valor] : propriedades)
            db_.exec(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?)"),
                     {id, tipoPropriedade, valor.toUtf8()});
        return id;
    }
    // Reads one property of an object of the current report, found by the object's name and the
    // property's type.
    QString valor(const QString& nome, int tipo) {
        QSqlQuery q =
            db_.exec(QStringLiteral("select p.valor from relpropriedades p join relobjetos o on o.id = "
                                    "p.idobjeto where o.idrelatorio = ? and o.nome = ? and p.idtipo = ?"),
                     {relatorio_, nome, tipo});
        return q.next() ? QString::fromUtf8(q.value(0).toByteArray()) : semValor;
    }
    // Names are trimmed and sorted, so comparisons do not depend on creation order.
    QStringList nomes() {
        QStringList lista;
        QSqlQuery q = db_.exec(
            QStringLiteral("select nome from relobjetos where idrelatorio = ? order by nome"), {relatorio_});
        while (q.next())
            lista << q.value(0).toString().trimmed();
        return lista;
    }
    // Waits until the window is active before opening the report, since some tests send presses
    // through its window handle; focus goes to the property grid so later key clicks (Delete,
    // Ctrl+V, E) reach it.
    void abre() {
        superficie_ = std::make_unique<SuperficieDesenho>();
        superficie_->resize(1200, 800);
        superficie_->show();
        superficie_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(superficie_.get()));
        superficie_->abre(relatorio_);
        superficie_->DBGrid6()->setFocus();
    }
    // Searches only under the page. A redraw can replace widgets, so tests fetch an object again
    // after an edit rather than keep an old pointer.
    ObjetoDesenho* widget(const QString& nome) {
        return superficie_->RLReport1()->findChild<ObjetoDesenho*>(nome);
    }
    // Triggers the popup menu entry whose Tag property equals the object type, skipping
    // separators; a type with no entry fails the test.
    void novo(int tipo) {
        for (QAction* acao : superficie_->PopupMenu1()->actions()) {
            if (acao->property("Tag").toInt() == tipo && !acao->isSeparator())
                return acao->trigger();
        }
        QFAIL("no such entry");
    }
    // A band of 60 pixels with a label at (10,5) in it.
    void bandaComRotulo() {
        // As the other tests read these rows: parent (33) RLBand1, text (9) "Rótulo", AutoSize (6)
        // off, left (22) 10, top (28) 5, width (31) 80, height (20) 17.
        objeto(0, QStringLiteral("RLReport1"));
        objeto(1, QStringLiteral("RLBand1"), {{7, QStringLiteral("btDetail")}, {20, QStringLiteral("60")}});
        objeto(5, QStringLiteral("RLLabel1"),
               {{33, QStringLiteral("RLBand1")},
                {9, QStringLiteral("Rótulo")},
                {6, QStringLiteral("False")},
                {22, QStringLiteral("10")},
                {28, QStringLiteral("5")},
                {31, QStringLiteral("80")},
                {20, QStringLiteral("17")}});
    }

    // A detail band of the given height holding `quantos` labels of 18 x 17 pixels, each where `lugar` puts
    // it; those from `vazios` on have no size.
    void bandaDeRotulos(int altura, const std::function<QPoint(int)>& lugar, int quantos = 2500,
                        int vazios = 2500) {
        objeto(0, QStringLiteral("RLReport1"));
        objeto(1, QStringLiteral("RLBand1"),
               {{7, QStringLiteral("btDetail")}, {20, QString::number(altura)}});
        // All rows go in one transaction through two prepared statements, committed once at the
        // end.
        Transaction transacao(db_);
        QSqlQuery novo = db_.prepare(QStringLiteral("insert into relobjetos (idrelatorio, idtipo, ordem, "
                                                    "nome) values (?, 5, ?, ?) returning id"));
        QSqlQuery propriedade = db_.prepare(
            QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) values (?, ?, ?)"));
        for (int i = 0; i < quantos; ++i) {
            // Labels are named RLLabel0 upward, with ordem i + 2 after the report and the band.
            Database::run(novo, {relatorio_, i + 2, QStringLiteral("RLLabel%1").arg(i)});
            // From index vazios on, width and height are 0; by default quantos equals vazios, so
            // every label is 18 by 17.
            const QByteArray lado = i < vazios ? "18" : "0";
            // next() moves onto the row returned by RETURNING, which holds the new id.
            QVERIFY(novo.next());
            const QVariant id = novo.value(0);
            const QPoint ponto = lugar(i);
            for (const auto& [tipo, valor] :
                 QList<std::pair<int, QByteArray>>{{33, "RLBand1"},
                                                   {6, "False"},
                                                   {22, QByteArray::number(ponto.x())},
                                                   {28, QByteArray::number(ponto.y())},
                                                   {31, lado},
                                                   {20, i < vazios ? QByteArray("17") : lado}})
                Database::run(propriedade, {id, tipo, valor});
        }
        transacao.commit();
    }
    // A press and release where the widget under the point of the band gets them, as the mouse would.
    static void pressionaNaBanda(ObjetoDesenho* banda, QPoint ponto) {
        // childAt finds the deepest visible child under the point, so a label nested in any
        // intermediate widget is found; where there is none, the band takes the press.
        QWidget* alvo = banda->childAt(ponto);
        if (alvo == nullptr)
            alvo = banda;
        const QPoint local = alvo->mapFrom(banda, ponto);
        EventoMouse::envia(alvo, QEvent::MouseButtonPress, local);
        EventoMouse::envia(alvo, QEvent::MouseButtonRelease, local);
    }

private Q_SLOTS:
    // The session uses the temporary directory as the program's path; pictures and
    // aSavedReportOpensWithItsObjects write their files there. The viewer callback only records
    // titles in mostrados_, so no preview window opens.
    void initTestCase() {
        db_.open(base_.embedded());
        SessaoTeste::abre(db_, programa_.path());
        FuncRelatorios::defineVisualizador([this](const RelatorioPreparado& r) { mostrados_ << r.titulo; });
        JanelasComuns::registraTodas(WindowRegistry::instance());
        JanelasRelatorios::registra(WindowRegistry::instance());
    }
    // Each test starts with a newly installed scripted UI service and a single report whose query
    // returns one column; earlier reports are deleted.
    void init() {
        ui_ = &ScriptedUiService::install();
        db_.exec(QStringLiteral("delete from relatorios"));
        relatorio_ = novoRelatorio(QStringLiteral("select 1 as um from rdb$database"));
        mostrados_.clear();
    }
    // The surface is destroyed first, then every answer a test queued must have been used.
    void cleanup() {
        superficie_.reset();
        QCOMPARE(ui_->pending(), 0);
    }
    // Unsets the viewer, since its callback captures this test object.
    void cleanupTestCase() {
        FuncRelatorios::defineVisualizador({});
        WindowRegistry::instance().destroiTodas();
    }

    // The report's own row is made on opening; a band goes on the report, a label is refused while the report
    // is selected and goes into the selected band, half across the page and halfway down a low band.
    void addsABandAndALabelInIt() {
        abre();
        // Opening adds the report's own row, and nothing else.
        QCOMPARE(nomes(), QStringList{QStringLiteral("RLReport1")});
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLReport1"));
        // The page widget for this report is 1123 by 794.
        QCOMPARE(superficie_->RLReport1()->size(), QSize(1123, 794));
        novo(1);
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLBand1"));
        QVERIFY(widget(QStringLiteral("RLBand1")) != nullptr);
        // A band added on the report stores no parent row.
        QCOMPARE(valor(QStringLiteral("RLBand1"), 33), semValor);

        superficie_->ApontaObjeto(QStringLiteral("RLReport1"));
        // With the report selected, adding a label is refused with semContainer, and nothing is
        // stored.
        novo(5);
        QCOMPARE(ui_->texts(), QStringList{semContainer});
        QCOMPARE(nomes().size(), 2);

        auto* caixa = superficie_->RxDBLookupCombo1();
        const int linha = caixa->findText(QStringLiteral("RLBand1"));
        caixa->setCurrentIndex(linha);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
        // choice in the box would.
        Q_EMIT caixa->activated(linha);
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLBand1"));
        novo(5);
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLLabel1"));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 33), QStringLiteral("RLBand1"));
        // With integer division: 1123 / 2 - 8 = 553 across the page and 25 / 2 = 12 down.
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 22), QString::number(1123 / 2 - 8));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 28), QString::number(25 / 2));
        ObjetoDesenho* rotulo = widget(QStringLiteral("RLLabel1"));
        QVERIFY(rotulo != nullptr);
        QCOMPARE(rotulo->parentWidget(), widget(QStringLiteral("RLBand1")));
        // The widget stands where the stored properties put it.
        QCOMPARE(rotulo->pos(), QPoint(1123 / 2 - 8, 12));
        QCOMPARE(rotulo->texto(), QStringLiteral("RLLabel1"));
        // The new label is the one the sizer's handles surround.
        QCOMPARE(superficie_->ssControlSizer1().Control(), rotulo);
        // The value column takes what the name column leaves of the grid.
        QTableView* grade = superficie_->DBGrid6();
        QCOMPARE(grade->columnViewportPosition(2) + grade->columnWidth(2), grade->viewport()->width());
    }

    // Pressed where the label is, the label is selected and dragged: its place is stored at release and the
    // page drawn again puts it there; a handle resizes it; the band's edge stops it; the page moves nothing.
    void dragsTheLabelAndItsHandle() {
        bandaComRotulo();
        abre();
        ObjetoDesenho* pagina = superficie_->RLReport1();
        ObjetoDesenho* rotulo = widget(QStringLiteral("RLLabel1"));
        // Through the window, so that the press lands on the deepest widget under the mouse.
        QWindow* janela = superficie_->windowHandle();
        // (4,4) inside the label, mapped to the surface's coordinates for the press sent through
        // the window.
        const QPoint noRotulo = rotulo->mapTo(superficie_.get(), QPoint(4, 4));
        QTest::mousePress(janela, Qt::LeftButton, {}, noRotulo);
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLLabel1"));
        // The moves go straight to the label. Releasing 30 right and 10 down of the press takes
        // the label from (10,5) to (40,15).
        EventoMouse::envia(rotulo, QEvent::MouseMove, QPoint(6, 5));
        EventoMouse::envia(rotulo, QEvent::MouseMove, QPoint(24, 12));
        QTest::mouseRelease(janela, Qt::LeftButton, {}, noRotulo + QPoint(30, 10));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 22), QStringLiteral("40"));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 28), QStringLiteral("15"));
        // The page is drawn again on release, so the label is fetched anew.
        rotulo = widget(QStringLiteral("RLLabel1"));
        QCOMPARE(rotulo->pos(), QPoint(40, 15));
        QCOMPARE(superficie_->ssControlSizer1().Control(), rotulo);

        // Handle 4 is dragged from (2,2) to (22,12), 20 right and 10 down: width 80 + 20 = 100 and
        // height 17 + 10 = 27, so this handle grows both.
        TssGrabHandle* canto = superficie_->ssControlSizer1().handle(4);
        EventoMouse::envia(canto, QEvent::MouseButtonPress, QPoint(2, 2));
        EventoMouse::envia(canto, QEvent::MouseMove, QPoint(12, 8));
        EventoMouse::envia(canto, QEvent::MouseButtonRelease, QPoint(22, 12));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 31), QStringLiteral("100"));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 20), QStringLiteral("27"));
        QCOMPARE(widget(QStringLiteral("RLLabel1"))->geometry(), QRect(40, 15, 100, 27));

        rotulo = widget(QStringLiteral("RLLabel1"));
        const int larguraBanda = widget(QStringLiteral("RLBand1"))->width();
        EventoMouse::envia(rotulo, QEvent::MouseButtonPress, QPoint(3, 3));
        // Dragged far past the band's right edge, the label stops with its left at the band's
        // width - 100 - 1.
        EventoMouse::envia(rotulo, QEvent::MouseMove, QPoint(5000, 3));
        EventoMouse::envia(rotulo, QEvent::MouseButtonRelease, QPoint(5000, 3));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 22), QString::number(larguraBanda - 100 - 1));

        pagina = superficie_->RLReport1();
        // (20,300) is a point of the page where no band stands, so the press lands on the page
        // itself.
        const QPoint vazio = pagina->mapTo(superficie_.get(), QPoint(20, 300));
        QTest::mousePress(janela, Qt::LeftButton, {}, vazio);
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLReport1"));
        EventoMouse::envia(pagina, QEvent::MouseMove, QPoint(70, 350));
        QTest::mouseRelease(janela, Qt::LeftButton, {}, vazio + QPoint(50, 50));
        // The page does not move: no left is stored for the report, and the widget stays at (8,8).
        QCOMPARE(valor(QStringLiteral("RLReport1"), 22), semValor);
        QCOMPARE(superficie_->RLReport1()->pos(), QPoint(8, 8));
    }

    void pastes_data() {
        QTest::addColumn<bool>("recorta");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("colado"); // the object pasted, empty when nothing was
        QTest::addColumn<QString>("pai");    // its parent afterwards
        QTest::addColumn<bool>("recusado");
        // RLLabel1 and RLLabel3 exist, so a copy takes the lowest free number, 2.
        QTest::newRow("copy onto a band: lowest free number") << false << "RLLabel3"
                                                              << "RLBand2"
                                                              << "RLLabel2"
                                                              << "RLBand2" << false;
        // Pasted onto RLLabel1, the copy goes into RLBand1, the band holding both labels.
        QTest::newRow("copy onto a control: the source's band") << false << "RLLabel3"
                                                                << "RLLabel1"
                                                                << "RLLabel2"
                                                                << "RLBand1" << false;
        // A control cannot be pasted onto the report: refused with naoCola, and nothing is stored.
        QTest::newRow("copy of a control onto the report") << false << "RLLabel3"
                                                           << "RLReport1"
                                                           << ""
                                                           << "" << true;
        // RLBand1 to RLBand3 exist, so the copied band is RLBand4, and on the report it stores no
        // parent.
        QTest::newRow("copy of a band onto the report") << false << "RLBand2"
                                                        << "RLReport1"
                                                        << "RLBand4" << semValor << false;
        QTest::newRow("copy of a band onto a group") << false << "RLBand2"
                                                     << "RLGroup1"
                                                     << "RLBand4"
                                                     << "RLGroup1" << false;
        // A cut keeps the object's name; only its parent changes.
        QTest::newRow("cut onto a band") << true << "RLLabel3"
                                         << "RLBand2"
                                         << "RLLabel3"
                                         << "RLBand2" << false;
        // A cut pasted onto itself changes nothing and shows nothing.
        QTest::newRow("cut onto itself") << true << "RLLabel3"
                                         << "RLLabel3"
                                         << ""
                                         << "" << false;
        QTest::newRow("cut onto the report") << true << "RLBand3"
                                             << "RLReport1"
                                             << "RLBand3" << semValor << false;
        // RLSubDetail1 is inside RLGroup1, so pasting the group there is refused.
        QTest::newRow("cut into its own descendant") << true << "RLGroup1"
                                                     << "RLSubDetail1"
                                                     << ""
                                                     << "" << true;
        QTest::newRow("cut of a control onto a group") << true << "RLLabel3"
                                                       << "RLGroup1"
                                                       << "RLLabel3"
                                                       << "RLGroup1" << false;
        QTest::newRow("cut of a control onto a sub-detail") << true << "RLLabel3"
                                                            << "RLSubDetail1"
                                                            << "RLLabel3"
                                                            << "RLSubDetail1" << false;
        QTest::newRow("copy of a control onto a sub-detail") << false << "RLLabel3"
                                                             << "RLSubDetail1"
                                                             << "RLLabel2"
                                                             << "RLSubDetail1" << false;
    }
    void pastes() {
        QFETCH(bool, recorta);
        QFETCH(QString, fonte);
        QFETCH(QString, destino);
        QFETCH(QString, colado);
        QFETCH(QString, pai);
        QFETCH(bool, recusado);
        // RLGroup1 holds RLBand3 and RLSubDetail1, RLBand1 holds both labels, and RLLabel3's text
        // is "Três", so a copy's text can be compared.
        objeto(0, QStringLiteral("RLReport1"));
        objeto(1, QStringLiteral("RLBand1"));
        objeto(1, QStringLiteral("RLBand2"));
        objeto(3, QStringLiteral("RLGroup1"));
        objeto(1, QStringLiteral("RLBand3"), {{33, QStringLiteral("RLGroup1")}});
        objeto(4, QStringLiteral("RLSubDetail1"), {{33, QStringLiteral("RLGroup1")}});
        objeto(5, QStringLiteral("RLLabel1"), {{33, QStringLiteral("RLBand1")}});
        objeto(5, QStringLiteral("RLLabel3"), {{33, QStringLiteral("RLBand1")}, {9, QStringLiteral("Três")}});
        abre();
        const QStringList antes = nomes();
        const QString paiAntes = valor(fonte, 33);
        superficie_->ApontaObjeto(fonte);
        // Either call marks the source; the paste is the Ctrl+V on the grid, where abre left the
        // focus.
        recorta ? superficie_->RecortaObjeto() : superficie_->CopiaObjeto();
        superficie_->ApontaObjeto(destino);
        QTest::keyClick(superficie_->DBGrid6(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ui_->texts(), recusado ? QStringList{naoCola} : QStringList{});
        // When nothing is pasted, the names and the source's parent stay as they were, a cut
        // included.
        if (colado.isEmpty()) {
            QCOMPARE(nomes(), antes);
            QCOMPARE(valor(fonte, 33), paiAntes);
            return;
        }
        QCOMPARE(superficie_->selecionado().nome, colado);
        QCOMPARE(valor(colado, 33), pai);
        // An object pasted onto the report has no parent row, and then its widget is not required.
        QVERIFY(widget(colado) != nullptr || pai == semValor);
        // A copy adds one object; a cut moves one.
        QCOMPARE(nomes().size(), antes.size() + (recorta ? 0 : 1));
        if (!recorta)
            QCOMPARE(valor(colado, 9), valor(fonte, 9));
    }

    // Deleting asks, takes what the object holds (a cycle of parents included) and selects the report; the
    // report's own object, whatever its name, is never deleted, copied or cut.
    void deletesWithContents() {
        // The report's own object is not named RLReport1 here, and it must still be left alone.
        objeto(0, QStringLiteral("RLReport57"));
        objeto(3, QStringLiteral("RLGroup1"));
        objeto(1, QStringLiteral("RLBand1"), {{33, QStringLiteral("RLGroup1")}});
        objeto(5, QStringLiteral("RLLabel1"), {{33, QStringLiteral("RLBand1")}});
        // RLBand2 and RLBand3 name each other as parent, a cycle.
        objeto(1, QStringLiteral("RLBand2"), {{33, QStringLiteral("RLBand3")}});
        objeto(1, QStringLiteral("RLBand3"), {{33, QStringLiteral("RLBand2")}});
        objeto(1, QStringLiteral("RLBand4"));
        abre();
        // On opening, the selection is RLBand1.
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLBand1"));
        superficie_->ApontaObjeto(QStringLiteral("RLGroup1"));
        ui_->answer(Resposta::Sim);
        // Delete on the grid asks, naming the object, and the queued Sim answers.
        QTest::keyClick(superficie_->DBGrid6(), Qt::Key_Delete);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Confirma a exclusão do objeto 'RLGroup1'?")});
        // Deleting RLGroup1 takes RLBand1 and RLLabel1 with it, and then the report is selected.
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLReport57"));
        superficie_->ApontaObjeto(QStringLiteral("RLBand2"));
        ui_->answer(Resposta::Sim);
        // Deleting RLBand2 takes RLBand3 through the cycle and ends, leaving RLBand4 and the
        // report.
        superficie_->ExcluiObjeto();
        QCOMPARE(nomes(), (QStringList{QStringLiteral("RLBand4"), QStringLiteral("RLReport57")}));
        // No property row is left without its object.
        QCOMPARE(db_.scalar(QStringLiteral(
                                "select count(*) from relpropriedades p where not exists (select 1 from "
                                "relobjetos o where o.id = p.idobjeto)"))
                     .toInt(),
                 0);

        // Nothing is queued from here on: deleting, cutting and pasting the report's own object
        // must do nothing and show no message.
        ui_->clear();
        superficie_->ApontaObjeto(QStringLiteral("RLReport57"));
        superficie_->ExcluiObjeto();
        superficie_->RecortaObjeto();
        superficie_->ApontaObjeto(QStringLiteral("RLBand4"));
        superficie_->ColaObjeto();
        QVERIFY(ui_->messages().isEmpty());
        QCOMPARE(nomes().size(), 2);
    }

    // Drawing the page again after an edit shows the wait while the objects are made, and lets go of it.
    void anEditShowsTheWaitWhileThePageIsDrawnAgain() {
        bandaComRotulo();
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLLabel1"));
        // 11 is the property that E toggles, BorderBottom in toggles_data.
        QVERIFY(superficie_->selecionaPropriedade(11));
        CursoresVistos vistos;
        // The filter is installed on the whole application, so each child added to a design object
        // during the redraw is seen.
        qApp->installEventFilter(&vistos);
        QTest::keyClick(superficie_->DBGrid6(), Qt::Key_E);
        qApp->removeEventFilter(&vistos);
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 11), QStringLiteral("True"));
        // At least one object was made, so the redraw did happen.
        QVERIFY(!vistos.formas.isEmpty());
        QCOMPARE(vistos.formas.count(int(Qt::WaitCursor)), vistos.formas.size());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void toggles_data() {
        QTest::addColumn<int>("propriedade");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("depois");
        // With no stored row, AutoSize counts as on for a label and Visible counts as on, so E
        // turns both off; BorderBottom counts as off.
        QTest::newRow("AutoSize without a row: a label fits its text") << 6 << semValor << "False";
        QTest::newRow("Visible without a row") << 30 << semValor << "False";
        QTest::newRow("BorderBottom without a row") << 11 << semValor << "True";
        // An empty value counts as off.
        QTest::newRow("empty") << 11 << ""
                               << "True";
        QTest::newRow("False") << 11 << "False"
                               << "True";
        // "true" in lower case counts as on.
        QTest::newRow("true in any case") << 11 << "true"
                                          << "False";
    }
    void toggles() {
        QFETCH(int, propriedade);
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        objeto(0, QStringLiteral("RLReport1"));
        objeto(1, QStringLiteral("RLBand1"));
        QList<std::pair<int, QString>> propriedades{{33, QStringLiteral("RLBand1")}};
        // A semValor row means no property row is written.
        if (antes != semValor)
            propriedades.append({propriedade, antes});
        objeto(5, QStringLiteral("RLLabel1"), propriedades);
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLLabel1"));
        QVERIFY(superficie_->selecionaPropriedade(propriedade));
        // E on the grid toggles the selected property; the grid stays on that property and the
        // label stays selected.
        QTest::keyClick(superficie_->DBGrid6(), Qt::Key_E);
        QCOMPARE(valor(QStringLiteral("RLLabel1"), propriedade), depois);
        QCOMPARE(superficie_->propriedadeAtual(), propriedade);
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLLabel1"));
    }

    // The font dialog writes the five font rows and the colour as the stored colour number; the family is
    // the one picked, as the dialog names it (a family of two makers is listed with its maker).
    void fontDialogWritesTheFont() {
        bandaComRotulo();
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLLabel1"));
        QVERIFY(superficie_->selecionaPropriedade(17));
        QString familia;
        ui_->onModal([&familia](QDialog& d) {
            // Runs when the font dialog opens modally; dynamic_cast on a reference throws if
            // another dialog comes.
            auto& dialogo = dynamic_cast<DialogoFonte&>(d);
            QFont fonte(QStringLiteral("Arial"), 12);
            fonte.setBold(true);
            dialogo.define(fonte, QColor(255, 0, 0));
            auto* nome = dialogo.findChild<QFontComboBox*>(QStringLiteral("Nome"));
            // Switches to another entry of the family list, so the stored family is one picked
            // from the list, not Arial as given.
            nome->setCurrentIndex(nome->currentIndex() == 0 ? 1 : 0);
            familia = dialogo.fonte().family();
            return int(QDialog::Accepted);
        });
        superficie_->EditaPropriedade();
        QVERIFY(!familia.isEmpty());
        // Bold gives 15 True, 16 and 19 stay False, and 18 is the size, 12.
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 15), QStringLiteral("True"));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 16), QStringLiteral("False"));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 19), QStringLiteral("False"));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 17), familia);
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 18), QStringLiteral("12"));
        // Pure red, (255,0,0), is stored as 255.
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 45), QStringLiteral("255"));
        QVERIFY(widget(QStringLiteral("RLLabel1"))->font().bold());
    }

    // The dialog keeps the stored family, though the machine shows a stand-in for it, and stores none
    // when none was stored, unless the user picks one.
    void fontDialogKeepsTheStoredFamily_data() {
        QTest::addColumn<QString>("guardada");
        QTest::newRow("a family the machine lacks") << QStringLiteral("Courier New");
        QTest::newRow("none stored") << semValor;
    }
    void fontDialogKeepsTheStoredFamily() {
        QFETCH(QString, guardada);
        bandaComRotulo();
        // Courier New is written as the stored family (17) before opening; with semValor, no
        // family row exists.
        if (guardada != semValor)
            db_.exec(QStringLiteral("insert into relpropriedades (idobjeto, idtipo, valor) select id, 17, ? "
                                    "from relobjetos where nome = 'RLLabel1'"),
                     {guardada.toUtf8()});
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLLabel1"));
        // 16 is the row the italic box sets, as the checks below show; from it the dialog edits
        // several rows at once.
        QVERIFY(superficie_->selecionaPropriedade(16));
        ui_->onModal([](QDialog& d) {
            d.findChild<QCheckBox*>(QStringLiteral("Italico"))->setChecked(true);
            d.findChild<QSpinBox*>(QStringLiteral("Tamanho"))->setValue(14);
            return int(QDialog::Accepted);
        });
        superficie_->EditaPropriedade();
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 16), QStringLiteral("True"));
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 18), QStringLiteral("14"));
        // The family row is unchanged: Courier New is kept even though the machine may show
        // another family, and it stays absent when none was stored.
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 17), guardada);
    }

    // The font stored is a family of the list by its name alone, without its maker; a typed name is no font.
    void theFontIsAFamilyOfTheList() {
        // The dialog is built on its own, with no surface around it.
        DialogoFonte dialogo;
        auto* nome = dialogo.findChild<QFontComboBox*>(QStringLiteral("Nome"));
        QVERIFY(nome != nullptr);
        QVERIFY(!nome->isEditable());
        QVERIFY(nome->count() > 0);
        for (int i = 0; i < nome->count(); ++i) {
            nome->setCurrentIndex(i);
            const QString familia = dialogo.fonte().family();
            // An item of a family offered by two makers shows the maker in brackets; the stored
            // family must be the bare name, with which the item's text begins.
            QVERIFY2(!familia.contains(QLatin1Char('[')) && !familia.isEmpty(),
                     qPrintable(nome->itemText(i)));
            QVERIFY2(nome->itemText(i).startsWith(familia), qPrintable(nome->itemText(i)));
        }
        const QString antes = dialogo.fonte().family();
        // The combo box is not editable, so typed keys can at most move to a listed family; "70"
        // is never taken as a family name.
        QTest::keyClicks(nome, QStringLiteral("70"));
        QVERIFY(dialogo.fonte().family() != QStringLiteral("70"));
        QVERIFY(dialogo.fonte().family() == antes ||
                QFontDatabase::families().contains(dialogo.fonte().family()));
    }

    // After a property is edited the grid stands where it stood: the row under the mouse is the same
    // property, so that the next double click edits it again.
    void theGridKeepsItsScrollAfterAnEdit() {
        bandaComRotulo();
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLLabel1"));
        QTableView* grade = superficie_->DBGrid6();
        // A grid 120 pixels high cannot show every property row, so it has to scroll.
        grade->setFixedHeight(120);
        QCoreApplication::processEvents();
        // AutoSize (6) toggles at a double click; it stands at the top of the grid's window.
        QVERIFY(superficie_->selecionaPropriedade(6));
        const int linha = grade->currentIndex().row();
        // AutoSize's row is not the first, so putting it at the top scrolls the grid.
        QVERIFY(linha > 0);
        grade->scrollTo(grade->currentIndex(), QAbstractItemView::PositionAtTop);
        const int rolagem = grade->verticalScrollBar()->value();
        QVERIFY(rolagem > 0);
        // (5,2) is just inside the top of the viewport; before and after the edit, the row there
        // is AutoSize's.
        QCOMPARE(grade->indexAt(QPoint(5, 2)).row(), linha);
        superficie_->EditaPropriedade();
        QCOMPARE(superficie_->propriedadeAtual(), 6);
        QCOMPARE(grade->verticalScrollBar()->value(), rolagem);
        QCOMPARE(grade->indexAt(QPoint(5, 2)).row(), linha);
    }

    // A property's name wider than its column is cut with "...", as its value is.
    void propertyNamesAreCutWithDots() {
        bandaComRotulo();
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLLabel1"));
        QTableView* grade = superficie_->DBGrid6();
        auto* lista = qobject_cast<FiltroLista*>(grade->model());
        QVERIFY(lista != nullptr);
        // Corte exposes the text that DelegateGrade's initStyleOption leaves for a cell of a given
        // width and font, which is the text the cell draws.
        struct Corte : DelegateGrade {
            using DelegateGrade::DelegateGrade;
            QString texto(const QModelIndex& indice, int largura, const QFont& fonte) const {
                QStyleOptionViewItem opcao;
                opcao.rect = QRect(0, 0, largura, 20);
                opcao.font = fonte;
                initStyleOption(&opcao, indice);
                return opcao.text;
            }
        } corte(*lista);
        QVERIFY(superficie_->selecionaPropriedade(9));
        // Column 1 holds the property's name.
        const QModelIndex nome = lista->index(grade->currentIndex().row(), 1);
        // In 1000 pixels the name shows whole, without dots.
        const QString inteiro = corte.texto(nome, 1000, grade->font());
        QVERIFY(inteiro.size() > 3 && !inteiro.endsWith(QStringLiteral("...")));
        const QString cortado =
            corte.texto(nome, QFontMetrics(grade->font()).horizontalAdvance(inteiro) / 2, grade->font());
        QVERIFY2(cortado.endsWith(QStringLiteral("...")) && cortado.size() < inteiro.size() + 3,
                 qPrintable(cortado));
        // A name just narrower than its cell, but wider than the room the style leaves it, is cut too.
        const QString justo =
            corte.texto(nome, QFontMetrics(grade->font()).horizontalAdvance(inteiro) + 1, grade->font());
        QVERIFY2(justo.endsWith(QStringLiteral("...")), qPrintable(justo));
    }

    // A barcode on the surface shows its bars, as the preview draws them.
    void aBarcodeShowsItsBars() {
        objeto(0, QStringLiteral("RLReport1"));
        // A band 80 high holding a bcCode39 barcode of "123456" at (10,5), 200 by 60.
        objeto(1, QStringLiteral("RLBand1"), {{7, QStringLiteral("btDetail")}, {20, QStringLiteral("80")}});
        objeto(18, QStringLiteral("RLBarcode1"),
               {{33, QStringLiteral("RLBand1")},
                {9, QStringLiteral("123456")},
                {40, QStringLiteral("bcCode39")},
                {6, QStringLiteral("False")},
                {22, QStringLiteral("10")},
                {28, QStringLiteral("5")},
                {31, QStringLiteral("200")},
                {20, QStringLiteral("60")}});
        abre();
        ObjetoDesenho* codigo = widget(QStringLiteral("RLBarcode1"));
        QVERIFY(codigo != nullptr);
        const QImage imagem = codigo->grab().toImage();
        // Across the middle of the box, dark and light alternate many times.
        int trocas = 0;
        bool escuro = false;
        const int y = imagem.height() / 2;
        for (int x = 0; x < imagem.width(); ++x) {
            const bool agora = qGray(imagem.pixel(x, y)) < 128;
            if (agora != escuro)
                ++trocas;
            escuro = agora;
        }
        QVERIFY2(trocas > 20, qPrintable(QString::number(trocas)));
    }

    // "Editar propriedade" opens the editor of the property; what it stores is drawn at once, the grid still
    // on the property.
    void theValueEditorStoresAndTheObjectIsDrawnAgain() {
        bandaComRotulo();
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLLabel1"));
        QVERIFY(superficie_->selecionaPropriedade(9));
        // The value editor gets the new text and its first button is clicked before Accepted is
        // returned.
        ui_->onModal([](QDialog& d) {
            auto& janela = dynamic_cast<TFrmValPropriedade&>(d);
            janela.Edit1->setText(QStringLiteral("Novo texto"));
            QTest::mouseClick(janela.Button1, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        // Triggered through the popup's action, as the menu entry would be.
        superficie_->findChild<QAction*>(QStringLiteral("Editarpropriedade1"))->trigger();
        QCOMPARE(valor(QStringLiteral("RLLabel1"), 9), QStringLiteral("Novo texto"));
        QCOMPARE(widget(QStringLiteral("RLLabel1"))->texto(), QStringLiteral("Novo texto"));
        QCOMPARE(superficie_->propriedadeAtual(), 9);
    }

    // In the designer, showing "Criação" opens the surface on the report; closing the window lets the sizer
    // go.
    void theDesignerShowsTheSurfaceOnItsThirdTab() {
        bandaComRotulo();
        // The designer window comes from the registry; IDRelatorio tells it which report to open.
        auto& desenho = WindowRegistry::instance().get<TFrmCadRelatorio>(QStringLiteral("FrmCadRelatorio"));
        desenho.setProperty("IDRelatorio", relatorio_);
        // The checks run inside the modal, while the designer is open; showing the third tab
        // builds the surface on the report.
        ui_->onModal(ScriptedUiService::checked([&](QDialog&) {
            desenho.PageControl1->setCurrentWidget(desenho.TabSheet3);
            SuperficieDesenho& superficie = *desenho.Superficie;
            QVERIFY(superficie.RLReport1()->findChild<ObjetoDesenho*>(QStringLiteral("RLLabel1")) != nullptr);
            superficie.ApontaObjeto(QStringLiteral("RLLabel1"));
            QVERIFY(superficie.ssControlSizer1().Control() != nullptr);
        }));
        ui_->executaModal(desenho);
        // After the modal closes, the sizer holds no control and its handles have no parent.
        QVERIFY(desenho.Superficie->ssControlSizer1().Control() == nullptr);
        QVERIFY(desenho.Superficie->ssControlSizer1().handle(0)->parentWidget() == nullptr);
    }

    void pictures_data() {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<bool>("aceita");
        // A picture is accepted only when the file is a JPEG and its name ends in jpg or jpeg, in
        // any case.
        QTest::newRow("a JPEG") << "foto.jpg" << true << true;
        QTest::newRow("a JPEG named .JPEG") << "foto.JPEG" << true << true;
        // A .jpg name whose content is text is refused.
        QTest::newRow("text named .jpg") << "falsa.jpg" << false << false;
        // A JPEG named .png is refused.
        QTest::newRow("a JPEG named .png") << "foto.png" << true << false;
    }
    void pictures() {
        QFETCH(QString, arquivo);
        QFETCH(bool, jpeg);
        QFETCH(bool, aceita);
        objeto(0, QStringLiteral("RLReport1"));
        objeto(1, QStringLiteral("RLBand1"), {{20, QStringLiteral("80")}});
        objeto(12, QStringLiteral("RLImage1"), {{33, QStringLiteral("RLBand1")}});
        // Written into the program's temporary directory.
        const QString caminho = QDir(programa_.path()).filePath(arquivo);
        QImage imagem(4, 4, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QFile saida(caminho);
        QVERIFY(saida.open(QIODevice::WriteOnly));
        if (jpeg)
            QVERIFY(imagem.save(&saida, "JPEG"));
        else
            saida.write("não é uma imagem");
        saida.close();
        abre();
        superficie_->ApontaObjeto(QStringLiteral("RLImage1"));
        QVERIFY(superficie_->selecionaPropriedade(38));
        // The queued path answers the file chooser that EditaPropriedade opens for property 38.
        ui_->choose(caminho);
        superficie_->EditaPropriedade();
        // The file is removed whatever the outcome, before the checks.
        QFile::remove(caminho);
        QCOMPARE(ui_->texts(), aceita
                                   ? QStringList{}
                                   : QStringList{QStringLiteral(
                                         "Somente imagens no formato \"jpg\" ou \"jpeg\" são suportadas!")});
        // Property 38 is stored only for an accepted picture.
        QCOMPARE(valor(QStringLiteral("RLImage1"), 38) != semValor, aceita);
    }

    // The default layout of a query: a title, a header label and a data object per field, kinds, masks,
    // widths and lefts; run again it replaces everything; a statement without fields changes nothing.
    void generatesObjectsFromTheQuery() {
        db_.exec(
            QStringLiteral("create table gera_teste (codigo integer, preco numeric(15,2), nome varchar(40), "
                           "obs blob sub_type text)"));
        db_.exec(
            QStringLiteral("update relatorios set sql = 'select codigo, preco, nome, obs from gera_teste' "
                           "where id = ?"),
            {relatorio_});
        // The report starts in landscape with a band RLBand9; generating replaces both.
        objeto(0, QStringLiteral("RLReport1"), {{43, QStringLiteral("poLandscape")}});
        objeto(1, QStringLiteral("RLBand9"));
        abre();
        // Landscape A4 less two margins of 10 mm, less the gaps, in four columns.
        const int w = int(1123 - 2 * 10 / 25.4 * 96 - (12 * 4 - 24)) / 4;
        // Run twice: the second run replaces the first's objects, so names and count come out the
        // same.
        for (int vez = 0; vez < 2; ++vez) {
            ui_->clear();
            ui_->answer(Resposta::Sim);
            superficie_->findChild<QAction*>(QStringLiteral("Gerarobjetos1"))->trigger();
            QCOMPARE(ui_->texts().constLast(), QStringLiteral("Objetos criados com sucesso."));
            // 13 objects: the report, title, column header and detail bands, the title label, four
            // header labels and four data objects.
            QCOMPARE(nomes().size(), 13);
            // The landscape row is gone after generating.
            QCOMPARE(valor(QStringLiteral("RLReport1"), 43), semValor);
            QCOMPARE(valor(QStringLiteral("RLBand1"), 7), QStringLiteral("btTitle"));
            QCOMPARE(valor(QStringLiteral("RLLabel1"), 9), QStringLiteral("Teste"));
            QCOMPARE(valor(QStringLiteral("RLBand2"), 7), QStringLiteral("btColumnHeader"));
            QCOMPARE(valor(QStringLiteral("RLBand3"), 7), QStringLiteral("btDetail"));
            // RLLabel1 is the title, so RLLabel3 heads the second field, PRECO, aligned right,
            // while RLLabel4 over NOME has no alignment row.
            QCOMPARE(valor(QStringLiteral("RLLabel3"), 9), QStringLiteral("PRECO"));
            QCOMPARE(valor(QStringLiteral("RLLabel3"), 1), QStringLiteral("taRightJustify"));
            QCOMPARE(valor(QStringLiteral("RLLabel4"), 1), semValor);
            QCOMPARE(valor(QStringLiteral("RLLabel5"), 22), QString::number(3 * (w + 12)));
            QCOMPARE(valor(QStringLiteral("RLLabel5"), 31), QString::number(w));
            // Data objects: integer and money as DBText (the money with its mask), text and memo as DBMemo.
            QCOMPARE(valor(QStringLiteral("RLDBText1"), 10), QStringLiteral("CODIGO"));
            QCOMPARE(valor(QStringLiteral("RLDBText1"), 32), semValor);
            QCOMPARE(valor(QStringLiteral("RLDBText2"), 32), QStringLiteral(",0.00"));
            QCOMPARE(valor(QStringLiteral("RLDBText2"), 33), QStringLiteral("RLBand3"));
            QCOMPARE(valor(QStringLiteral("RLDBMemo1"), 10), QStringLiteral("NOME"));
            QCOMPARE(valor(QStringLiteral("RLDBMemo1"), 21), semValor);
            QCOMPARE(valor(QStringLiteral("RLDBMemo2"), 21), QStringLiteral("False"));
            QCOMPARE(valor(QStringLiteral("RLDBMemo2"), 22), QString::number(3 * (w + 12)));
            QVERIFY(widget(QStringLiteral("RLDBMemo2")) != nullptr);
        }
        // A data text shows its field in brackets on the design page.
        QCOMPARE(widget(QStringLiteral("RLDBText1"))->texto(), QStringLiteral("[CODIGO]"));

        ui_->clear();
        // A statement that returns no fields: nothing is generated, and the report's title stays
        // "Teste", so the update was not run.
        db_.exec(
            QStringLiteral("update relatorios set sql = 'update relatorios set titulo = ''x''' where id = ?"),
            {relatorio_});
        ui_->answer(Resposta::Sim);
        superficie_->GeraObjetos();
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("A consulta não retornou nenhum campo!"));
        QCOMPARE(nomes().size(), 13);
        QCOMPARE(
            db_.scalar(QStringLiteral("select titulo from relatorios where id = ?"), {relatorio_}).toString(),
            QStringLiteral("Teste"));

        ui_->clear();
        db_.exec(QStringLiteral("update relatorios set sql = 'select nada from lugar_nenhum' where id = ?"),
                 {relatorio_});
        ui_->answer(Resposta::Sim);
        superficie_->GeraObjetos();
        // A statement that fails is reported under "Atenção", with the error after the first line.
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Atenção"));
        QVERIFY(ui_->lastMessage().text.startsWith(QStringLiteral("Consulta inválida!\r\n\r\n")));

        ui_->clear();
        // With no statement stored, the surface says so without asking, so no answer is queued.
        db_.exec(QStringLiteral("update relatorios set sql = null where id = ?"), {relatorio_});
        superficie_->GeraObjetos();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("A consulta ainda não foi salva!")});
        db_.exec(QStringLiteral("drop table gera_teste"));
    }

    // A query typed with two columns of one name gives each its own data object and header.
    void generatedObjectsNameARepeatedColumnApart() {
        // Two columns named NOME and one named NOME_1: the second NOME becomes NOME_2, skipping
        // the name already taken.
        db_.exec(
            QStringLiteral("update relatorios set sql = 'select a.rdb$relation_id as nome, b.rdb$relation_id "
                           "as nome, 1 as nome_1 from rdb$database a, rdb$database b' where id = ?"),
            {relatorio_});
        objeto(0, QStringLiteral("RLReport1"));
        abre();
        superficie_->GeraObjetos();
        QCOMPARE(ui_->texts().constLast(), QStringLiteral("Objetos criados com sucesso."));
        QCOMPARE(valor(QStringLiteral("RLDBText1"), 10), QStringLiteral("NOME"));
        QCOMPARE(valor(QStringLiteral("RLDBText2"), 10), QStringLiteral("NOME_2"));
        QCOMPARE(valor(QStringLiteral("RLDBText3"), 10), QStringLiteral("NOME_1"));
        // RLLabel3 is the second field's header and carries the same new name.
        QCOMPARE(valor(QStringLiteral("RLLabel3"), 9), QStringLiteral("NOME_2"));
    }

    // A band of thousands of labels: Qt paints overlapping siblings one recursion deeper each, so they stand
    // in lots of a bounded size; a press still lands on the label under the mouse, or on the band.
    void aBandOfThousandsOfLabelsStandsInLots() {
        // 50 columns by 10 rows of places, 20 apart, make 500 places, so the 2500 labels stand
        // five deep on each.
        bandaDeRotulos(200, [](int i) { return QPoint(i % 50 * 20, i / 50 % 10 * 20); });
        abre();
        ObjetoDesenho* banda = widget(QStringLiteral("RLBand1"));
        QVERIFY(banda != nullptr);
        QVERIFY(widget(QStringLiteral("RLLabel2499")) != nullptr);
        // No widget under the page has more than 1000 widget children, the bound the lots keep.
        for (QWidget* w : superficie_->RLReport1()->findChildren<QWidget*>()) {
            qsizetype irmaos = 0;
            for (QObject* filho : w->children())
                irmaos += filho->isWidgetType() ? 1 : 0;
            QVERIFY2(irmaos <= 1000, qPrintable(w->objectName()));
        }
        // grab() paints the whole page, each lot of overlapping labels included.
        superficie_->RLReport1()->grab();
        // RLLabel2499 stands at 2499 % 50 × 20 = 980 and 2499 / 50 % 10 × 20 = 180, so a press at
        // (985,185) must pick it, the last made, above the four earlier labels at that place.
        pressionaNaBanda(banda, QPoint(980 + 5, 180 + 5));
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLLabel2499"));
        // No label stands five pixels from the band's right edge, so the band is selected.
        pressionaNaBanda(banda, QPoint(banda->width() - 5, 100));
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLBand1"));
    }

    // Labels that overlap nothing, in every lot: a press on one selects it whatever lot holds it, its
    // handles stand above every lot, and a press where no label is selects the band.
    void aPressReachesTheLabelOfAnyLot_data() {
        // Qt pairs this table with aPressReachesTheLabelOfAnyLot by name; the test declared
        // between them takes no rows. The rows include 999 and 1000 and the last label, 2499.
        QTest::addColumn<int>("rotulo");
        for (int rotulo : {0, 5, 999, 1000, 1777, 2499})
            QTest::addRow("label %d", rotulo) << rotulo;
    }
    // A lot whose objects have no size takes the mouse nowhere: a press below it reaches the lot under it.
    void aLotOfObjectsWithoutSizeTakesNoPress() {
        // 30 places per row, 20 apart across and 17 down, so labels of 18 by 17 touch from row to
        // row but never overlap.
        const auto lugar = [](int i) { return QPoint(i % 30 * 20, i / 30 * 17); };
        // 1001 labels; from 1000 on they have no size, so only RLLabel1000 has none.
        bandaDeRotulos(600, lugar, 1001, 1000);
        abre();
        ObjetoDesenho* banda = widget(QStringLiteral("RLBand1"));
        QVERIFY(banda != nullptr);
        // lugar(5) is (100,0), so the press at (105,8) falls inside RLLabel5.
        pressionaNaBanda(banda, lugar(5) + QPoint(5, 8));
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLLabel5"));
    }

    void aPressReachesTheLabelOfAnyLot() {
        QFETCH(int, rotulo);
        const auto lugar = [](int i) { return QPoint(i % 30 * 20, i / 30 * 17); };
        // 2500 labels need 84 rows, the last at 83 × 17 = 1411, so a band 1430 high holds them
        // all.
        bandaDeRotulos(1430, lugar);
        abre();
        ObjetoDesenho* banda = widget(QStringLiteral("RLBand1"));
        QVERIFY(banda != nullptr);
        // Inside the label's box, 5 right of and 8 below its corner.
        pressionaNaBanda(banda, lugar(rotulo) + QPoint(5, 8));
        const QString nome = QStringLiteral("RLLabel%1").arg(rotulo);
        QCOMPARE(superficie_->selecionado().nome, nome);
        QCOMPARE(superficie_->ssControlSizer1().Control(), widget(nome));
        TssGrabHandle* canto = superficie_->ssControlSizer1().handle(4);
        QVERIFY(canto->isVisible());
        const QPoint noCanto = canto->mapTo(banda, canto->rect().center());
        // The corner handle is the topmost widget at its centre, above whichever lot holds the
        // label.
        QCOMPARE(banda->childAt(noCanto), canto);
        // x = 650 is past the last column, which ends at 29 × 20 + 18 = 598, so no label stands
        // there.
        pressionaNaBanda(banda, QPoint(650, 100));
        QCOMPARE(superficie_->selecionado().nome, QStringLiteral("RLBand1"));
    }

    // The design page places an object where the pages print it, from the same stored properties: a title
    // docked to the band's foot and centred, a fitted label keeping its right edge, a rich text of fixed
    // size, a memo growing to its lines, a label docked to the left.
    void theDesignPagePlacesAsThePagesPrint_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<QRect>("caixa"); // left, top, width, height as stored
        QTest::addColumn<bool>("ajusta");
        QTest::addColumn<int>("alinhamento");
        QTest::addColumn<int>("encaixe");
        const QString longo = QStringLiteral("um texto de memorando longo que quebra em mais linhas");
        QTest::newRow("title at the foot, centred")
            << int(ObjectKind::Label) << "Relatório de teste" << QRect(0, 0, 65, 17) << true
            << int(Qt::AlignHCenter) << int(Dock::Bottom);
        QTest::newRow("fitted label to the right")
            << int(ObjectKind::Label) << "Valor" << QRect(100, 4, 200, 17) << true << int(Qt::AlignRight)
            << int(Dock::None);
        QTest::newRow("rich text of fixed size")
            << int(ObjectKind::RichText) << "Texto rico" << QRect(20, 5, 300, 50) << false
            << int(Qt::AlignLeft) << int(Dock::None);
        QTest::newRow("growing rich text")
            << int(ObjectKind::RichText) << QStringLiteral("Texto rico que cresce. ").repeated(8)
            << QRect(20, 5, 150, 17) << true << int(Qt::AlignLeft) << int(Dock::None);
        QTest::newRow("rich text in large bold type")
            << int(ObjectKind::RichText)
            << QStringLiteral(
                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs48\\b Texto grande e em negrito\\par}")
            << QRect(20, 5, 150, 17) << true << int(Qt::AlignLeft) << int(Dock::None);
        QTest::newRow("growing memo") << int(ObjectKind::Memo) << longo << QRect(10, 2, 120, 17) << true
                                      << int(Qt::AlignLeft) << int(Dock::None);
        QTest::newRow("docked to the left") << int(ObjectKind::Label) << "Lado" << QRect(300, 10, 50, 17)
                                            << false << int(Qt::AlignLeft) << int(Dock::Left);
    }
    void theDesignPagePlacesAsThePagesPrint() {
        QFETCH(int, tipo);
        QFETCH(QString, conteudo);
        QFETCH(QRect, caixa);
        QFETCH(bool, ajusta);
        QFETCH(int, alinhamento);
        QFETCH(int, encaixe);
        auto relatorio = ReportFixture::report(794, 1123);
        ReportNode& banda = ReportFixture::band(*relatorio, BandType::Title, 80);
        // The fixture makes the control in a title band 80 high, on a page of 794 by 1123.
        ReportNode& objeto = ReportFixture::control(banda, ObjectKind(tipo), conteudo, caixa.left(),
                                                    caixa.top(), caixa.width(), caixa.height());
        objeto.autoSize = ajusta;
        objeto.alignment = Qt::Alignment(alinhamento);
        objeto.dock = Dock(encaixe);

        // The design page is built from the same nodes that caixaImpressa prints.
        std::unique_ptr<ObjetoDesenho> pagina(DesenhoRelatorio::monta(*relatorio, nullptr));
        const ObjetoDesenho* desenhado = pagina->findChild<ObjetoDesenho*>(objeto.name());
        QVERIFY(desenhado != nullptr);
        QCOMPARE(desenhado->texto(), conteudo);
        // The drawn object's place is taken relative to the page widget, as the printed boxes are
        // relative to the page.
        const QRect naPagina(desenhado->mapTo(pagina.get(), QPoint(0, 0)), desenhado->size());
        const QRect impresso = caixaImpressa(*relatorio);
        // Within 1 pixel for the place (both offsets summed) and for each side.
        QVERIFY2((naPagina.topLeft() - impresso.topLeft()).manhattanLength() <= 1 &&
                     qAbs(naPagina.width() - impresso.width()) <= 1 &&
                     qAbs(naPagina.height() - impresso.height()) <= 1,
                 qPrintable(QStringLiteral("design %1,%2 %3x%4, pages %5,%6 %7x%8")
                                .arg(naPagina.x())
                                .arg(naPagina.y())
                                .arg(naPagina.width())
                                .arg(naPagina.height())
                                .arg(impresso.x())
                                .arg(impresso.y())
                                .arg(impresso.width())
                                .arg(impresso.height())));
    }

    // Closing lets go of the report: its page, a widget per object, and the lists of its objects and
    // properties go until the next report opens; that one is drawn whole.
    void closingLetsGoOfTheReport() {
        bandaComRotulo();
        abre();
        QVERIFY(widget(QStringLiteral("RLLabel1")) != nullptr);
        QVERIFY(superficie_->DBGrid6()->model()->rowCount() > 0);
        // The QPointer becomes null when the page widget is deleted.
        const QPointer<ObjetoDesenho> pagina = superficie_->RLReport1();
        superficie_->fecha();
        // The page is deleted later, so deferred deletions are run before checking.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(superficie_->RLReport1(), nullptr);
        QVERIFY(superficie_->findChildren<ObjetoDesenho*>().isEmpty());
        QVERIFY(pagina.isNull());
        QCOMPARE(superficie_->RxDBLookupCombo1()->count(), 0);
        QCOMPARE(superficie_->DBGrid6()->model()->rowCount(), 0);
        superficie_->abre(relatorio_);
        QVERIFY(widget(QStringLiteral("RLLabel1")) != nullptr);
        // Three entries again: the report, the band and the label.
        QCOMPARE(superficie_->RxDBLookupCombo1()->count(), 3);
    }

    // A report printed with its header shows the header and the page footer on its design page too.
    void theHeaderAndFooterShowOnTheDesignPage() {
        // With cabecalho set, the page gets two unnamed bands, shown as "-", before RLBand1.
        db_.exec(QStringLiteral("update relatorios set cabecalho = 'True' where id = ?"), {relatorio_});
        bandaComRotulo();
        abre();
        QStringList tipos;
        for (QObject* filho : superficie_->RLReport1()->children()) {
            if (auto* banda = qobject_cast<ObjetoDesenho*>(filho))
                tipos << (banda->objectName().isEmpty() ? QStringLiteral("-") : banda->objectName());
        }
        QCOMPARE(tipos, QStringList({"-", "-", "RLBand1"}));
    }

    // A report shown from a saved file opens with its objects in the designer, and the file is not shown.
    void aSavedReportOpensWithItsObjects() {
        const QString arquivo = QDir(programa_.path()).filePath(QStringLiteral("salvo.rpt"));
        QFile saida(arquivo);
        QVERIFY(saida.open(QIODevice::WriteOnly));
        saida.write("x");
        saida.close();
        // The report's property 50 holds the saved file's path; the file only has to exist.
        objeto(0, QStringLiteral("RLReport1"), {{50, arquivo}});
        objeto(1, QStringLiteral("RLBand1"));
        abre();
        QVERIFY(widget(QStringLiteral("RLBand1")) != nullptr);
        // The viewer was not called, so no report title was recorded.
        QVERIFY(mostrados_.isEmpty());
        QFile::remove(arquivo);
    }

private:
    // base_ comes before dm_, so the test database exists before TDM is made; db_ refers to TDM's
    // connection and is bound after dm_, which is declared before it.
    TestDatabase base_;
    TDM dm_;
    Database& db_ = dm_.ZConnection1;
    // Serves as the program's path for the session and for the files tests write.
    QTemporaryDir programa_;
    ScriptedUiService* ui_ = nullptr;
    qint64 relatorio_ = 0;
    // Made anew by abre and reset in cleanup.
    std::unique_ptr<SuperficieDesenho> superficie_;
    // Titles the viewer callback was asked to show.
    QStringList mostrados_;
};

QTEST_MAIN(TestSuperficieDesenho)
#include "tst_SuperficieDesenho.moc"
