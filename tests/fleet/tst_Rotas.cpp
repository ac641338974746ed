/*
 * Drives the route windows through scripted dialogs and checks what they leave in an embedded test
 * database. Each case starts with an empty rotas table and the session's institution. It opens the
 * route window either on a new route or on one seeded by direct SQL, queues the answers
 * ScriptedUiService gives to modals and message boxes, then presses the window's buttons and keys.
 * Results are read back through SQL helpers that return stops as "name:position" and totals as
 * database text, so stored data is compared, not only what the windows show. Cleanup hides both
 * windows and requires every queued answer to have been used.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/FrmCadItemRota.h"
#include "fleet/FrmCadRota.h"
#include "fleet/FrmRotas.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using CadRotaConcorrente = GravacaoConcorrente<TFrmCadRota>;

// Routes: the route window with its stops written at once, their order, the total the database keeps,
// and the list.
class TestRotas : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    CadRotaConcorrente& cad() {
        // The cast matches the type registered under "FrmCadRota" in initTestCase; that subclass
        // carries the entreChecagemEGravacao hook used by twoTerminals.
        return static_cast<CadRotaConcorrente&>(
            WindowRegistry::instance().janela(QStringLiteral("FrmCadRota")));
    }
    TFrmRotas& lista() { return WindowRegistry::instance().get<TFrmRotas>(QStringLiteral("FrmRotas")); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Inserts a route directly and takes its id from the insert's returning clause; status 0 makes
    // a deleted route, as routeChecks and theList need.
    qint64 rota(qint64 inst, const QString& descricao, int status = 1) {
        return scalar(QStringLiteral("insert into rotas (idinstituicao, descricao, status) values (?, ?, ?) "
                                     "returning id"),
                      {inst, descricao, status})
            .toLongLong();
    }
    // The distance goes in as text and the database casts it to numeric(18,2), so here it takes a
    // point as separator ("2.5"), while the windows are typed with a comma ("5,5").
    void parada(qint64 rota, int ordem, const QString& descricao, const QString& km) {
        db().exec(
            QStringLiteral("insert into itens_rota (idrota, ordem, descricao, distancia) values (?, ?, ?, "
                           "cast(? as numeric(18,2)))"),
            {rota, ordem, descricao, km});
    }
    // The route window on a new route with its name typed.
    void nova(const QString& descricao) {
        cad().editor().openEmpty();
        cad().show();
        cad().DBEdit1->setText(descricao);
    }
    void abre(qint64 id) {
        // Loads the stored route and puts the editor into edit mode before showing it, so a later
        // Button1Click saves changes to that route.
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
    }
    // The stop window's answer: the name and the distance typed, then Confirma or Cancela.
    static ScriptedUiService::ModalHandler stop(const QString& descricao, const QString& km,
                                                bool confirma = true) {
        // The dialog is cast to the stop window, so this handler may only be queued for a modal
        // that opens TFrmCadItemRota.
        return ScriptedUiService::checked([=](QDialog& dialog) {
            auto& janela = static_cast<TFrmCadItemRota&>(dialog);
            janela.DBEdit1->setText(descricao);
            janela.DBEdit2->setText(km);
            if (confirma)
                janela.Button1Click();
            else
                janela.Button2Click();
        });
    }
    // The route's stops as "name:position", in their order.
    QStringList itinerario(qint64 rota) {
        QSqlQuery q = db().exec(
            QStringLiteral("select descricao, ordem from itens_rota where idrota = ? order by ordem"),
            {rota});
        QStringList stops;
        while (q.next())
            stops << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return stops;
    }
    QString distancia(qint64 rota) {
        // The total is read as varchar, so it comes back in the database's form with a point and
        // two decimals, e.g. "17.50", unlike the window's "17,50".
        return scalar(QStringLiteral("select cast(distancia as varchar(20)) from rotas where id = ?"), {rota})
            .toString();
    }
    qint64 rotaChamada(const QString& descricao) {
        // With no matching name the null result converts to 0, which the id > 0 check in
        // stopsInTheirOrder relies on.
        return scalar(QStringLiteral("select id from rotas where descricao = ?"), {descricao}).toLongLong();
    }
    // Rows are zero-based: linha(1) selects the stop at position 2.
    void linha(int row) { cad().grid()->selectRow(row); }

private Q_SLOTS:
    void initTestCase() {
        // The session institution and a second one with id 2 are created once; routes of the
        // second must stay out of this institution's list but still block its names.
        db().open(base_.embedded());
        inst_ = SessaoTeste::abre(db(), folder_.path(), QStringLiteral("TAVON"));
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara"));
        WindowRegistry& janelas = WindowRegistry::instance();
        // Registration must come before any case calls cad() or lista().
        janelas.registra<CadRotaConcorrente>(QStringLiteral("FrmCadRota"));
        janelas.registra<TFrmRotas>(QStringLiteral("FrmRotas"));
        janelas.registra<TFrmCadItemRota>(QStringLiteral("FrmCadItemRota"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = true;
        DM1::IDInstituicao = int(inst_);
        // Every case starts with no routes, so counts such as the 2 or 3 in routeChecks hold.
        db().exec(QStringLiteral("delete from rotas"));
    }
    void cleanup() {
        cad().hide();
        lista().hide();
        // Fails when a queued modal answer or reply was never consumed, so every onModal or answer
        // must meet a window or question that actually appeared.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { WindowRegistry::instance().destroiTodas(); }

    // The first stop saves the new route, which stays when the window is then cancelled; stops keep
    // positions 1 to n through deletes and moves, and the total follows them.
    void stopsInTheirOrder() {
        nova(QStringLiteral("Centro"));
        ui_->onModal(stop(QStringLiteral("Praça"), QStringLiteral("10")));
        // F1 in the name field adds a stop like Button3Click; the new route is saved first so the
        // stop has a route id, which the next lines check.
        QTest::keyClick(cad().DBEdit1, Qt::Key_F1);
        const qint64 id = rotaChamada(QStringLiteral("Centro"));
        QVERIFY(id > 0);
        QCOMPARE(cad().editor().id(), id);
        ui_->onModal(stop(QStringLiteral("Escola"), QStringLiteral("5,5")));
        cad().Button3Click();
        ui_->onModal(stop(QStringLiteral("Hospital"), QStringLiteral("2")));
        cad().Button3Click();
        QCOMPARE(itinerario(id), QStringList({"Praça:1", "Escola:2", "Hospital:3"}));
        // 10 + 5,5 + 2 gives 17.50 in rotas.distancia, shown by the window as 17,50.
        QCOMPARE(distancia(id), QStringLiteral("17.50"));
        QCOMPARE(cad().totalText(), QStringLiteral("17,50"));
        QCOMPARE(cad().currentLineValue(QStringLiteral("descricao")).toString(), QStringLiteral("Hospital"));

        // Audit rows are counted before the stop's delete, which must not add one.
        const int auditoria = scalar(QStringLiteral("select count(*) from acessos")).toInt();
        linha(1);
        ui_->answer(UiService::Resposta::Sim);
        // F3 on the grid deletes the selected Escola (5,5) after a Yes/No question; Hospital moves
        // up to 2 and the total drops to 17.50 - 5.50 = 12.00.
        QTest::keyClick(cad().grid(), Qt::Key_F3);
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão do item \"Escola\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        QCOMPARE(itinerario(id), QStringList({"Praça:1", "Hospital:2"}));
        QCOMPARE(scalar(QStringLiteral("select count(*) from acessos")).toInt(), auditoria);
        QCOMPARE(cad().totalText(), QStringLiteral("12,00"));

        ui_->onModal(stop(QStringLiteral("Escola"), QStringLiteral("1,25")));
        cad().Button3Click();
        linha(0);
        // Button6 on the first row and Button7 on the last leave the order unchanged, as the next
        // check shows.
        cad().Button6Click();
        linha(2);
        cad().Button7Click();
        QCOMPARE(itinerario(id), QStringList({"Praça:1", "Hospital:2", "Escola:3"}));
        // Row 2 is still selected, so Button6 moves Escola above Hospital and it stays the current
        // line.
        cad().Button6Click();
        QCOMPARE(itinerario(id), QStringList({"Praça:1", "Escola:2", "Hospital:3"}));
        QCOMPARE(cad().currentLineValue(QStringLiteral("descricao")).toString(), QStringLiteral("Escola"));

        // A changed distance.
        linha(0);
        ui_->onModal(stop(QStringLiteral("Praça"), QStringLiteral("3")));
        cad().Button4Click();
        // Praça goes from 10 to 3, so the total becomes 3 + 2 + 1,25 = 6.25.
        QCOMPARE(distancia(id), QStringLiteral("6.25"));
        QCOMPARE(cad().totalText(), QStringLiteral("6,25"));

        // Cancelling the window sets DM1::Cancelou but leaves the route and its three stops saved
        // along the way.
        cad().Button2Click();
        QVERIFY(DM1::Cancelou);
        QCOMPARE(rotaChamada(QStringLiteral("Centro")), id);
        QCOMPARE(itinerario(id).size(), 3);
        // Saved after a new stop, the route's audit row lists the name it changed, not the total the
        // database changed.
        abre(id);
        ui_->onModal(stop(QStringLiteral("Igreja"), QStringLiteral("1")));
        cad().Button3Click();
        cad().DBEdit1->setText(QStringLiteral("Centro velho"));
        cad().Button1Click();
        QVERIFY(!DM1::Cancelou);
        const QString audit = SessaoTeste::ultimoAcesso(db());
        QVERIFY2(audit.contains(QStringLiteral("Centro velho")) &&
                     !audit.contains(QStringLiteral("DISTANCIA")),
                 qPrintable(audit));
    }

    // Cancela in the stop window stores nothing, for a new stop and for a change; the next stop is
    // checked and stored on its own.
    void aCancelledStopStoresNothing() {
        const qint64 id = rota(inst_, QStringLiteral("Bairro"));
        parada(id, 1, QStringLiteral("Ponte"), QStringLiteral("4"));
        abre(id);
        // Cancelled, a 0 km stop is never checked; the cancelled edit to Mercado also leaves Ponte
        // and its 4 km untouched.
        ui_->onModal(stop(QStringLiteral("Feira"), QStringLiteral("0"), false));
        cad().Button3Click();
        ui_->onModal(stop(QStringLiteral("Mercado"), QStringLiteral("9"), false));
        cad().Button4Click();
        QCOMPARE(itinerario(id), QStringList{"Ponte:1"});
        QCOMPARE(distancia(id), QStringLiteral("4.00"));
        // The same 0 km confirmed is refused with the distance message and nothing is stored, so
        // zero is not an accepted distance.
        ui_->onModal(stop(QStringLiteral("Feira"), QStringLiteral("0")));
        cad().Button3Click();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral(
                                   "Informe a distância do item atual para o item anterior (em Km)!")});
        QCOMPARE(itinerario(id), QStringList{"Ponte:1"});
    }

    void stopChecks_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("km");
        QTest::addColumn<QString>("message");
        // A blank-only name is refused as empty.
        QTest::newRow("no name") << "  "
                                 << "3"
                                 << "Informe a descrição do item da rota!";
        QTest::newRow("no distance") << "Feira"
                                     << ""
                                     << "Informe a distância do item atual para o item anterior (em Km)!";
        // A negative distance gets the same message as a missing one.
        QTest::newRow("negative") << "Feira"
                                  << "-1"
                                  << "Informe a distância do item atual para o item anterior (em Km)!";
        QTest::newRow("name in the route") << "Ponte"
                                           << "3"
                                           << "Já existe um item para esta mesma rota com esta descrição!";
        // Names need only be unique within the route: Escola from route Outra is accepted; an
        // empty message means the stop is stored.
        QTest::newRow("name in another route") << "Escola"
                                               << "0,5"
                                               << "";
        QTest::newRow("apostrophe") << "Pingo d'Água"
                                    << "2"
                                    << "";
    }
    void stopChecks() {
        QFETCH(QString, descricao);
        QFETCH(QString, km);
        QFETCH(QString, message);
        const qint64 id = rota(inst_, QStringLiteral("Bairro"));
        parada(id, 1, QStringLiteral("Ponte"), QStringLiteral("4"));
        parada(rota(inst_, QStringLiteral("Outra")), 1, QStringLiteral("Escola"), QStringLiteral("1"));
        abre(id);
        // The checks run inside the handler while the stop window is still open: on refusal the
        // message was shown and the window stays visible, on acceptance it closed with no message.
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            stop(descricao, km)(dialog);
            QCOMPARE(ui_->texts(), message.isEmpty() ? QStringList() : QStringList{message});
            QCOMPARE(dialog.isVisible(), !message.isEmpty());
        }));
        cad().Button3Click();
        // Ponte plus the new stop when accepted, Ponte alone otherwise.
        QCOMPARE(itinerario(id).size(), message.isEmpty() ? 2 : 1);
    }

    void routeChecks_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("message");
        const QString usada = QStringLiteral("Já existe uma outra rota com esta mesma descrição!");
        QTest::newRow("no name") << " "
                                 << "Informe a descrição para a rota!";
        // Route names are checked across institutions and against deleted routes (status 0) alike.
        QTest::newRow("another institution's") << "Litoral" << usada;
        QTest::newRow("deleted") << "Serra" << usada;
        // The name is trimmed before saving, as the lookup with descricao.trimmed() below shows.
        QTest::newRow("apostrophe") << " Olhos d'Água "
                                    << "";
    }
    void routeChecks() {
        QFETCH(QString, descricao);
        QFETCH(QString, message);
        rota(outra_, QStringLiteral("Litoral"));
        rota(inst_, QStringLiteral("Serra"), 0);
        nova(descricao);
        // Button3Click on a new route checks and saves the route first; reject answers the stop
        // window only if the route passed.
        ui_->onModal(ScriptedUiService::reject);
        cad().Button3Click();
        QCOMPARE(ui_->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty())
            QCOMPARE(scalar(QStringLiteral("select idinstituicao from rotas where descricao = ?"),
                            {descricao.trimmed()})
                         .toLongLong(),
                     inst_);
        else
            ui_->clear();
        // Litoral and Serra are always present; a saved route makes 3.
        QCOMPARE(scalar(QStringLiteral("select count(*) from rotas")).toInt(), message.isEmpty() ? 3 : 2);
    }

    // Two terminals at once: another terminal's route saved between this route's save and its first stop
    // does not take the stop; one that takes the same name between the check and the save gets the
    // check's message.
    void twoTerminals() {
        // A second connection to the same embedded base acts as the other terminal.
        Database outro(QStringLiteral("terminalB"));
        outro.open(base_.embedded());
        nova(QStringLiteral("Norte"));
        ui_->onModal(ScriptedUiService::checked([&](QDialog& dialog) {
            // Sul is inserted while the stop window is open, after Norte was saved and before the
            // stop is stored; the stop must still go to Norte and Sul gets none.
            outro.exec(QStringLiteral("insert into rotas (idinstituicao, descricao) values (?, 'Sul')"),
                       {inst_});
            stop(QStringLiteral("Vila"), QStringLiteral("7"))(dialog);
        }));
        cad().Button3Click();
        QCOMPARE(itinerario(rotaChamada(QStringLiteral("Norte"))), QStringList{"Vila:1"});
        QCOMPARE(itinerario(rotaChamada(QStringLiteral("Sul"))), QStringList());
        QCOMPARE(cad().totalText(), QStringLiteral("7,00"));
        cad().hide();

        nova(QStringLiteral("Leste"));
        // The hook runs after the name check passed and before the insert; in that gap the other
        // terminal takes Leste for the other institution.
        cad().entreChecagemEGravacao = [&] {
            outro.exec(QStringLiteral("insert into rotas (idinstituicao, descricao) values (?, 'Leste')"),
                       {outra_});
        };
        // The save fails with the check's own message, the window stays open, and the Leste row
        // remains the other terminal's.
        cad().Button1Click();
        QCOMPARE(ui_->texts(),
                 QStringList{QStringLiteral("Já existe uma outra rota com esta mesma descrição!")});
        QVERIFY(cad().isVisible());
        QCOMPARE(
            scalar(QStringLiteral("select idinstituicao from rotas where descricao = 'Leste'")).toLongLong(),
            outra_);
    }

    // The list shows the institution's active routes with their totals; deleting asks once, Yes the
    // default and no password, and keeps the row with status 0.
    void theList() {
        // Of the three routes only Centro is both active and this institution's, so the list holds
        // one row.
        const qint64 centro = rota(inst_, QStringLiteral("Centro"));
        // Stored as 2.5, the total is shown in the list as 2,50.
        parada(centro, 1, QStringLiteral("Praça"), QStringLiteral("2.5"));
        rota(inst_, QStringLiteral("Antiga"), 0);
        rota(outra_, QStringLiteral("Litoral"));
        lista().show();
        QCOMPARE(lista().list().count(), 1);
        QCOMPARE(lista()
                     .list()
                     .data(lista().list().index(0, lista().list().fieldIndex(QStringLiteral("distancia"))))
                     .toString(),
                 QStringLiteral("2,50"));
        ui_->answer(UiService::Resposta::Sim);
        QTest::keyClick(lista().grid(), Qt::Key_F3);
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Confirma a exclusão da rota \"Centro\"?")});
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Sim);
        // The audit text gives the route's name in brackets.
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Excluiu rota [Centro]"));
        QCOMPARE(scalar(QStringLiteral("select status from rotas where id = ?"), {centro}).toInt(), 0);
        // With Centro at status 0 the list has no active route left.
        QVERIFY(!lista().hasRows());
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    // Replaced in each init by the service it installs.
    ScriptedUiService* ui_ = nullptr;
    // Session institution, also written to DM1::IDInstituicao in each init.
    qint64 inst_ = 0;
    qint64 outra_ = 0;
};

QTEST_MAIN(TestRotas)
#include "tst_Rotas.moc"
