/*
 * Tests the automatic monthly depreciation of the varudevuvu assets and the windows around it, on
 * an embedded test database. The helpers insert an asset from a Bem (bem) and hand entries
 * (entrada), read back the automatic entries and the current value, and run DepreciacaoAutomatica
 * for the fixed login month. Other helpers drive the run's window and the asset's window through
 * ScriptedUiService, whose onModal takes the body that acts on the next modal dialog. initTestCase
 * opens the database once and creates the departments and the item every asset uses. init installs
 * a fresh scripted UI and empties both tables, so each test starts with no assets. Some tests run
 * on threads with their own connections, to check concurrent runs and runs that wait on another
 * transaction's locks.
 */
#include "assets/DepreciacaoAutomatica.h"
#include "assets/FrmCadDepreciacao.h"
#include "assets/FrmCadVarudevuvu.h"
#include "assets/FrmDepreciacaoAutomatica.h"
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/LockingTransaction.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/DadosNotasEntrada.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <latch>

namespace {

using Resposta = UiService::Resposta;

// The login of the tests: 10/06/2025, in the month that begins on 01/06/2025.
const QDate inicioMes(2025, 6, 1);
// The run dates its automatic entries with this day, which is why the expected lines end in
// "10/06/2025".
const QDate hoje(2025, 6, 10);

// An asset as the run sees it; null texts are null columns.
struct Bem {
    // With these defaults (acquired in March, 1000 with residual 100, 15 a month), a June run
    // writes April, May and June and leaves 1000 - 45 = 955.
    QString aquisicao = QStringLiteral("2025-03-15");
    QString cadastro = QStringLiteral("2025-01-02");
    QString valor = QStringLiteral("1000");
    QString residual = QStringLiteral("100");
    QString mensal = QStringLiteral("15");
    // The flag is stored as text; the run treats "True", "true" and "TRUE" as on and "False" as
    // off.
    QString automatica = QStringLiteral("True");
    // The run_data case "deleted" uses 0 here and still expects the three entries.
    int status = 1;
};

} // namespace

// Registering Bem as a metatype lets it be a QTest data column.
Q_DECLARE_METATYPE(Bem)

class TestDepreciacaoVarudevuvu : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmCadVarudevuvu& cad() { return windows().get<TFrmCadVarudevuvu>(QStringLiteral("FrmCadVarudevuvu")); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Each asset gets a new code from codigo_, the same department as department and location, and
    // estado 1; nulo turns a null QString into a null column. A departamento of 0 means Compras,
    // of the login institution.
    qint64 bem(const Bem& b, qint64 departamento = 0, const QString& descricao = QStringLiteral("Mesa")) {
        auto nulo = [](const QString& texto) { return texto.isNull() ? QVariant() : QVariant(texto); };
        const qint64 dep = departamento > 0 ? departamento : compras_;
        return scalar(QStringLiteral(
                          "insert into varudevuvu (codigo, descricao, iditem, iddepartamento, "
                          "idlocalizacao, datacadastro, dataaquisicao, valoraquisicao, valorresidual, "
                          "valordepreciacaomensal, depreciacaoautomatica, status, estado) values "
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1) returning id"),
                      {QString::number(++codigo_), descricao, cadeira_, dep, dep, b.cadastro,
                       nulo(b.aquisicao), nulo(b.valor), nulo(b.residual), nulo(b.mensal), b.automatica,
                       b.status})
            .toLongLong();
    }
    // Every hand entry is dated 2025-06-01, whatever its reference.
    void entrada(qint64 id, const QString& referencia, const QString& valor = QStringLiteral("15"),
                 const QString& descricao = QStringLiteral("Lançamento manual")) {
        db().exec(
            QStringLiteral("insert into depreciacao_varudevuvu (idvarudevuvu, data, referencia, descricao, "
                           "valor) values (?, '2025-06-01', ?, ?, ?)"),
            {id, referencia, descricao, valor});
    }
    // The automatic entries of the asset: "reference value date", in order.
    QStringList automaticas(qint64 id) {
        // Ordering by id gives the entries in the order they were written.
        QSqlQuery rows =
            db().exec(QStringLiteral(
                          "select referencia, valor, data from depreciacao_varudevuvu where idvarudevuvu = ? "
                          "and descricao = 'Depreciação automática' order by id"),
                      {id});
        QStringList list;
        while (rows.next())
            list << rows.value(0).toString() + QLatin1Char(' ') + rows.value(1).toString() +
                        QLatin1Char(' ') + rows.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return list;
    }
    QString valorAtual(qint64 id) {
        return scalar(QStringLiteral("select valoratual from varudevuvu where id = ?"), {id}).toString();
    }
    // The progress callback does nothing. The Database is a parameter so that each thread can run
    // on its own connection.
    void executa(Database& base) {
        DepreciacaoAutomatica(base, inicioMes, hoje).executa([](const QStringList&) {});
    }
    void semBens() {
        db().exec(QStringLiteral("delete from depreciacao_varudevuvu"));
        // Assets are deleted after their entries; the codes in codigo_ keep counting, so they stay
        // unique across tests.
        db().exec(QStringLiteral("delete from varudevuvu"));
    }
    TFrmDepreciacaoAutomatica& automatica() {
        return windows().get<TFrmDepreciacaoAutomatica>(QStringLiteral("FrmDepreciacaoAutomatica"));
    }
    // Shows the run's window on the test's month; body acts on it once "OK" is enabled.
    void mostraExecucao(const std::function<void(TFrmDepreciacaoAutomatica&)>& body) {
        // The window gets a run on the test's month instead of one on the real date.
        automatica().setExecucao(std::make_unique<DepreciacaoAutomatica>(db(), inicioMes, hoje));
        // The body is set before executaModal, which opens the window and runs the body while it
        // is shown.
        ui_->onModal(ScriptedUiService::checked([body](QDialog& dialog) {
            auto& janela = static_cast<TFrmDepreciacaoAutomatica&>(dialog);
            // Nothing closes it while it runs.
            QVERIFY(!janela.Button1->isEnabled());
            janela.close();
            janela.reject();
            QVERIFY(janela.isVisible());
            // The run may take up to a minute before "OK" is enabled.
            QTRY_VERIFY_WITH_TIMEOUT(janela.Button1->isEnabled(), 60000);
            body(janela);
            // Once the run has ended, "OK" closes the window, unlike the close and reject tried
            // before.
            janela.Button1->click();
            QVERIFY(!janela.isVisible());
        }));
        UiService::instance().executaModal(automatica());
    }
    // The asset in its window, on the depreciation page.
    qint64 abreNaJanela(const Bem& b) {
        const qint64 id = bem(b);
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        // Page 1 of the page control is the depreciation page, where the entry buttons are.
        cad().PageControl1->setCurrentIndex(1);
        return id;
    }
    // "Cadastrar [F1]" or "Alterar [F2]" of the page; the body fills the entry's dialog and confirms it.
    void dialogo(QPushButton* botao, const std::function<void(TFrmCadDepreciacao&)>& body) {
        // The body must be set before the click, which opens the entry's dialog as a modal one.
        ui_->onModal(ScriptedUiService::checked(
            [body](QDialog& dialog) { body(static_cast<TFrmCadDepreciacao&>(dialog)); }));
        botao->click();
    }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        // The helper data provides the login institution, used for the Compras department and for
        // DM1::IDInstituicao.
        dados_ = std::make_unique<DadosNotasEntrada>(db(), folder_.path(), QStringLiteral("VARUDEVUVU"));
        // A second institution, 2, owns Gabinete for the "another institution's" case.
        const qint64 outra = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara Municipal"));
        compras_ =
            scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values (?, "
                                  "10, 'Compras') returning id"),
                   {dados_->instituicao})
                .toLongLong();
        gabinete_ =
            scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, descricao) values "
                                  "(?, 11, 'Gabinete') returning id"),
                   {outra})
                .toLongLong();
        cadeira_ =
            scalar(QStringLiteral("insert into itens (codigo, idtipo, descricao, unidade) values (50, 1, "
                                  "'Cadeira', 'UN') returning id"))
                .toLongLong();
        // The windows are registered by name, so that get<> and the code under test can create
        // them.
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmCadVarudevuvu>(QStringLiteral("FrmCadVarudevuvu"));
        windows().registra<TFrmCadDepreciacao>(QStringLiteral("FrmCadDepreciacao"));
        windows().registra<TFrmDepreciacaoAutomatica>(QStringLiteral("FrmDepreciacaoAutomatica"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        // With ConfirmaAcao off, no password is asked, for instance on the deletion in
        // entriesMoveTheKeptValues.
        DM1::ConfirmaAcao = false;
        DM1::IDInstituicao = int(dados_->instituicao);
        semBens();
    }
    void cleanup() {
        // The asset's window is kept between tests, so it is hidden rather than destroyed.
        if (windows().existe(QStringLiteral("FrmCadVarudevuvu")))
            cad().hide();
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // What one run writes for an asset: the months from the one after its latest (after its acquisition,
    // or its registration without one) to the current month, dated today, of the monthly value; a second
    // run writes nothing.
    void run_data() {
        QTest::addColumn<Bem>("bem");
        QTest::addColumn<QString>("manual"); // a reference written by hand first
        QTest::addColumn<bool>("outraInstituicao");
        QTest::addColumn<QStringList>("referencias");
        const QStringList tresMeses{"04/2025", "05/2025", "06/2025"};
        Bem b;
        QTest::newRow("acquired in March") << b << QString() << false << tresMeses;
        // An asset of another institution's department still gets its entries: the run does not
        // stop at the login institution.
        QTest::newRow("another institution's") << b << QString() << true << tresMeses;
        b.status = 0;
        QTest::newRow("deleted") << b << QString() << false << tresMeses;
        b = Bem();
        b.automatica = QStringLiteral("true");
        QTest::newRow("true") << b << QString() << false << tresMeses;
        b.automatica = QStringLiteral("TRUE");
        QTest::newRow("TRUE") << b << QString() << false << tresMeses;
        b.automatica = QStringLiteral("False");
        QTest::newRow("False") << b << QString() << false << QStringList();
        b = Bem();
        b.aquisicao = QStringLiteral("2025-06-03");
        // Acquired on 03/06, the asset's first month is 07/2025, which the run writes even though
        // it is after the login month.
        QTest::newRow("acquired this month: the next month only")
            << b << QString() << false << QStringList{"07/2025"};
        b = Bem();
        b.aquisicao = QString();
        // Without an acquisition date, the registration on 20/04 starts the count: May and June.
        b.cadastro = QStringLiteral("2025-04-20");
        QTest::newRow("no acquisition date: the registration's")
            << b << QString() << false << QStringList{"05/2025", "06/2025"};
        // A hand entry of June counts as that month's, so nothing is left to write.
        QTest::newRow("a manual entry this month") << Bem() << "06/2025" << false << QStringList();
        QTest::newRow("a manual entry in April")
            << Bem() << "04/2025" << false << QStringList{"05/2025", "06/2025"};
        // The reference 13/2025 names no month, so the run counts from the acquisition, as if
        // there were no entry.
        QTest::newRow("a manual reference that names no month") << Bem() << "13/2025" << false << tresMeses;
        b = Bem();
        b.valor = QStringLiteral("100");
        // An asset already at its residual value (100 of 100) has nothing left to depreciate.
        QTest::newRow("worth its residual value") << b << QString() << false << QStringList();
        b = Bem();
        b.mensal = QString();
        QTest::newRow("no monthly value") << b << QString() << false << QStringList();
        b.mensal = QStringLiteral("0");
        QTest::newRow("monthly value 0") << b << QString() << false << QStringList();
    }
    void run() {
        QFETCH(Bem, bem);
        QFETCH(QString, manual);
        QFETCH(bool, outraInstituicao);
        QFETCH(QStringList, referencias);
        // When outraInstituicao is set, the asset goes to Gabinete of the second institution.
        const qint64 id = this->bem(bem, outraInstituicao ? gabinete_ : 0);
        if (!manual.isNull())
            entrada(id, manual, QStringLiteral("10"));
        executa(db());
        QStringList esperadas;
        for (const QString& referencia : referencias)
            esperadas << referencia + QStringLiteral(" 15 10/06/2025");
        QCOMPARE(automaticas(id), esperadas);
        const int manuais = manual.isNull() ? 0 : 10;
        if (!bem.valor.isNull())
            QCOMPARE(valorAtual(id),
                     QString::number(bem.valor.toInt() - manuais - 15 * int(referencias.size())) +
                         QStringLiteral(".00"));
        // A second run writes nothing new.
        executa(db());
        QCOMPARE(automaticas(id), esperadas);
    }

    // Money stays exact, and the last entry takes only what is left above the residual value.
    void endsAtTheResidualValue_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("residual");
        QTest::addColumn<QString>("mensal");
        QTest::addColumn<int>("entradas");
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("depreciado");
        // 900 above the residual... here 1000 at 16 a month: 62 entries of 16 reach 992, and the
        // 63rd takes the 8 left, ending at 0.00.
        QTest::newRow("1000.00, residual 0, 5 years") << "1000.00"
                                                      << "0"
                                                      << "16" << 63 << "8"
                                                      << "0.00"
                                                      << "1000.00";
        // 1000.10 - 100.10 = 900.00 at 15 a month is exactly 60 entries, the last a whole 15.
        QTest::newRow("1000.10, residual 100.10, 5 years") << "1000.10"
                                                           << "100.10"
                                                           << "15" << 60 << "15"
                                                           << "100.10"
                                                           << "900.00";
    }
    void endsAtTheResidualValue() {
        QFETCH(QString, valor);
        QFETCH(QString, residual);
        QFETCH(QString, mensal);
        QFETCH(int, entradas);
        QFETCH(QString, ultima);
        QFETCH(QString, atual);
        QFETCH(QString, depreciado);
        Bem b;
        // Acquired in January 2015, the asset has far more months due than its value allows, so
        // the residual value alone ends the entries.
        b.aquisicao = QStringLiteral("2015-01-10");
        b.valor = valor;
        b.residual = residual;
        b.mensal = mensal;
        const qint64 id = bem(b);
        executa(db());
        const QStringList escritas = automaticas(id);
        QCOMPARE(escritas.size(), entradas);
        // Field 1 of an entry line is its value, and field 0 is its reference.
        QCOMPARE(escritas.last().section(u' ', 1, 1), ultima);
        // The first month is the one after the acquisition.
        QCOMPARE(escritas.first().section(u' ', 0, 0), QStringLiteral("02/2015"));
        QCOMPARE(valorAtual(id), atual);
        QCOMPARE(
            scalar(QStringLiteral("select valordepreciacao from varudevuvu where id = ?"), {id}).toString(),
            depreciado);
        executa(db());
        QCOMPARE(automaticas(id).size(), entradas);
    }

    // Two terminals logging in at once over the same assets: each month is written once, each value
    // lowered once, and neither run fails.
    void twoTerminalsAtOnce() {
        Bem b;
        b.aquisicao = QStringLiteral("2025-01-15");
        QList<qint64> ids;
        // Each asset acquired in January 2025 is due February to June: five entries of 15, leaving
        // 1000 - 75 = 925.
        for (int i = 0; i < 450; ++i)
            ids << bem(b);
        // The latch releases both runs together, after each has opened its own connection.
        std::latch largada(2);
        QStringList falhas;
        QMutex trava;
        std::vector<std::unique_ptr<QThread>> terminais;
        for (int numero = 1; numero <= 2; ++numero) {
            terminais.emplace_back(QThread::create([&, numero] {
                try {
                    // Each terminal opens its own named connection on the same embedded database.
                    Database base(QStringLiteral("terminal %1").arg(numero));
                    base.open(base_.embedded());
                    largada.arrive_and_wait();
                    executa(base);
                } catch (const AppError& erro) {
                    // Both threads may fail, so the list is guarded by the mutex.
                    QMutexLocker bloqueio(&trava);
                    falhas << erro.message();
                }
            }));
            terminais.back()->start();
        }
        for (auto& terminal : terminais)
            QVERIFY2(terminal->wait(QDeadlineTimer(120000)), "a terminal did not finish");
        QCOMPARE(falhas, QStringList());
        QCOMPARE(scalar(QStringLiteral("select count(*) from depreciacao_varudevuvu")).toInt(), 5 * 450);
        // As many distinct (asset, reference) pairs as entries means that no month was written
        // twice.
        QCOMPARE(scalar(QStringLiteral("select count(*) from (select distinct idvarudevuvu, referencia from "
                                       "depreciacao_varudevuvu)"))
                     .toInt(),
                 5 * 450);
        // No asset's value differs from 925, so none was lowered twice.
        QCOMPARE(scalar(QStringLiteral("select count(*) from varudevuvu where valoratual <> 925")).toInt(),
                 0);
    }

    // Another terminal changes an asset due (April to June) and holds it while the run reaches it: once
    // it commits, the run writes what the asset as committed then is due, as if it had come after it.
    void aChangeHeldMeanwhileCounts_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QStringList>("esperadas");
        const QString entrada =
            QStringLiteral("insert into depreciacao_varudevuvu (idvarudevuvu, data, "
                           "referencia, descricao, valor) values (?, '2025-06-01', ?, ?, ?)");
        const QString manual = QStringLiteral("Lançamento manual");
        QTest::newRow("a hand entry of this month")
            << entrada << QVariantList{QStringLiteral("06/2025"), manual, 10} << QStringList();
        QTest::newRow("a hand entry of April")
            << entrada << QVariantList{QStringLiteral("04/2025"), manual, 10}
            << QStringList{"05/2025 15 10/06/2025", "06/2025 15 10/06/2025"};
        // Worth nothing, it leaves the asset's value alone: only its month tells.
        QTest::newRow("a hand entry of May worth 0")
            << entrada << QVariantList{QStringLiteral("05/2025"), manual, 0}
            << QStringList{"06/2025 15 10/06/2025"};
        // Before the month after the acquisition: the months follow it instead.
        QTest::newRow("a hand entry of February worth 0")
            << entrada << QVariantList{QStringLiteral("02/2025"), manual, 0}
            << QStringList{"03/2025 15 10/06/2025", "04/2025 15 10/06/2025", "05/2025 15 10/06/2025",
                           "06/2025 15 10/06/2025"};
        // The other run's entry is dated 2025-06-01, so its line ends in "01/06/2025", and this
        // run continues from May.
        QTest::newRow("another run's entry of April")
            << entrada
            << QVariantList{QStringLiteral("04/2025"), QStringLiteral("Depreciação automática"), 15}
            << QStringList{"04/2025 15 01/06/2025", "05/2025 15 10/06/2025", "06/2025 15 10/06/2025"};
        // The update has only the id as a parameter, so the row has no values; all three months
        // take the committed value, 20.
        QTest::newRow("a new monthly value")
            << QStringLiteral("update varudevuvu set valordepreciacaomensal = 20 where id = ?")
            << QVariantList()
            << QStringList{"04/2025 20 10/06/2025", "05/2025 20 10/06/2025", "06/2025 20 10/06/2025"};
    }
    void aChangeHeldMeanwhileCounts() {
        QFETCH(QString, sql);
        QFETCH(QVariantList, valores);
        QFETCH(QStringList, esperadas);
        const qint64 id = bem(Bem());
        Database outro(QStringLiteral("outro terminal"));
        outro.open(base_.embedded());
        // The change stays uncommitted, holding the asset, until mudanca.commit() below.
        LockingTransaction mudanca(outro);
        mudanca.exec(sql, QVariantList{id} + valores);
        QString falha;
        std::unique_ptr<QThread> terminal(QThread::create([&] {
            try {
                Database base(QStringLiteral("terminal"));
                base.open(base_.embedded());
                executa(base);
            } catch (const AppError& erro) {
                falha = erro.message();
            }
        }));
        terminal->start();
        // The run waits for the asset the other transaction holds.
        QVERIFY(!terminal->wait(QDeadlineTimer(700)));
        // The run waiting is confirmed above; committing now releases it.
        mudanca.commit();
        QVERIFY2(terminal->wait(QDeadlineTimer(60000)), "the run did not finish");
        // falha is written by the thread only before it ends, and the wait above has seen it end.
        QCOMPARE(falha, QString());
        QCOMPARE(automaticas(id), esperadas);
    }

    // A reference that names no month on one asset does not stop the others.
    void aBadReferenceStopsNothing() {
        const qint64 estragado = bem(Bem());
        // The run treats this reference as naming no month, so this asset gets its three months
        // just like the other.
        entrada(estragado, QStringLiteral("  /    "));
        const qint64 outro = bem(Bem());
        executa(db());
        QCOMPARE(automaticas(estragado).size(), 3);
        QCOMPARE(automaticas(outro).size(), 3);
    }

    // The window: a line per entry, "OK" at the end; closing is refused while it runs.
    void windowListsTheEntries() {
        bem(Bem(), 0, QStringLiteral("Mesa"));
        mostraExecucao([](TFrmDepreciacaoAutomatica& janela) {
            QStringList linhas;
            for (int i = 0; i < janela.ListBox1->count(); ++i)
                linhas << janela.ListBox1->item(i)->text();
            const QString linha = QStringLiteral(
                "Inserindo depreciação automática para o item de roduvidiro \"Mesa\", referência ");
            QCOMPARE(linhas, (QStringList{linha + "04/2025...", linha + "05/2025...", linha + "06/2025..."}));
            // The last line, row 2, is the current one once the run ends.
            QCOMPARE(janela.ListBox1->currentRow(), 2);
        });
        QCOMPARE(ui_->messages().size(), 1);
    }

    // A failing run lists its error and enables "OK"; the groups written before it stay.
    void aFailingRunShowsItsError() {
        // The loop runs from 0 to TamanhoGrupo inclusive, so there are TamanhoGrupo + 1 assets,
        // each acquired in May and due June only: one group and one asset over it.
        db().exec(
            QStringLiteral("execute block as declare i integer = 0; begin while (i <= %1) do begin insert "
                           "into varudevuvu (codigo, descricao, iditem, iddepartamento, idlocalizacao, "
                           "datacadastro, dataaquisicao, valoraquisicao, valorresidual, "
                           "valordepreciacaomensal, depreciacaoautomatica, estado) values ('L' || :i, "
                           "'Bem ' || :i, %2, %3, %3, '2025-01-02', '2025-05-10', 1000, 100, 15, 'True', "
                           "1); i = i + 1; end end")
                .arg(DepreciacaoAutomatica::TamanhoGrupo)
                .arg(cadeira_)
                .arg(compras_));
        // The trigger below makes the insert for the asset with this highest id fail.
        const qint64 ultimo = scalar(QStringLiteral("select max(id) from varudevuvu")).toLongLong();
        db().exec(QStringLiteral("create trigger teste_falha_depreciacao for depreciacao_varudevuvu active "
                                 "before insert position 10 as begin if (new.idvarudevuvu = %1) then "
                                 "exception e_default 'falha forçada'; end")
                      .arg(ultimo));
        mostraExecucao([](TFrmDepreciacaoAutomatica& janela) {
            const int grupo = DepreciacaoAutomatica::TamanhoGrupo;
            // The window shows one line per entry of the first group, then the error line.
            QCOMPARE(janela.ListBox1->count(), grupo + 1);
            QVERIFY(janela.ListBox1->item(grupo)->text().startsWith(
                QStringLiteral("Erro ao gerar a depreciação automática: ")));
            QVERIFY(janela.ListBox1->item(grupo)->text().contains(QStringLiteral("falha forçada")));
        });
        // Dropping the trigger lets later tests insert for any asset.
        db().exec(QStringLiteral("drop trigger teste_falha_depreciacao"));
        // Only the first group's entries remain; the failing insert belongs to the second.
        QCOMPARE(scalar(QStringLiteral("select count(*) from depreciacao_varudevuvu")).toInt(),
                 DepreciacaoAutomatica::TamanhoGrupo);
    }

    // The login's step shows the window only when an asset is due on the server's month.
    void loginStep_data() {
        QTest::addColumn<bool>("devido");
        QTest::newRow("nothing due") << false;
        QTest::newRow("an asset due") << true;
    }
    void loginStep() {
        QFETCH(bool, devido);
        Bem b;
        b.aquisicao = QStringLiteral("2020-01-15");
        // Acquired in 2020, the asset is due every month at 1, and at 0 nothing is due.
        b.mensal = devido ? QStringLiteral("1") : QStringLiteral("0");
        const qint64 id = bem(b);
        if (devido)
            ui_->onModal(ScriptedUiService::checked([](QDialog& dialog) {
                auto& janela = static_cast<TFrmDepreciacaoAutomatica&>(dialog);
                QTRY_VERIFY_WITH_TIMEOUT(janela.Button1->isEnabled(), 60000);
                janela.Button1->click();
            }));
        // DepreciacaoPendente works on the real date, so the check below uses the current month
        // and current_date.
        TFrmDepreciacaoAutomatica::DepreciacaoPendente();
        QCOMPARE(ui_->messages().size(), devido ? 1 : 0);
        const QString mes = QDate::currentDate().toString(QStringLiteral("MM/yyyy"));
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from depreciacao_varudevuvu where idvarudevuvu = ? and "
                                  "referencia = ? and data = current_date"),
                   {id, mes})
                .toInt(),
            devido ? 1 : 0);
    }

    // The entry's dialog, from "Cadastrar [F1]" of an asset acquired on 15/03/2025.
    void manualEntry_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<int>("resposta"); // to the reference question; -1: not asked
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("gravada"); // the stored reference; "-" nothing stored
        // Resposta is passed through the int column and converted back with Resposta(resposta).
        const int sim = int(Resposta::Sim);
        const int nao = int(Resposta::Nao);
        const QString pergunta = "ATENÇÃO: a referência (mês/ano) informada para a depreciação não é válida! "
                                 "Confirma o lançamento sem uma referência?";
        QTest::newRow("valid") << "10/06/2025"
                               << "06/2025"
                               << "15,00"
                               << "Reparo" << -1 << ""
                               << ""
                               << "06/2025";
        QTest::newRow("no date") << ""
                                 << "06/2025"
                                 << "15,00"
                                 << "Reparo" << -1 << "Informe a data da depreciação!"
                                 << "DBEdit1"
                                 << "-";
        QTest::newRow("impossible date") << "31/02/2025"
                                         << "06/2025"
                                         << "15,00"
                                         << "Reparo" << -1 << "Data inválida!"
                                         << "DBEdit1"
                                         << "-";
        QTest::newRow("month 13, No") << "10/06/2025"
                                      << "13/2025"
                                      << "15,00"
                                      << "Reparo" << nao << pergunta << "DBEdit2"
                                      << "-";
        QTest::newRow("month 13, Yes: no reference") << "10/06/2025"
                                                     << "13/2025"
                                                     << "15,00"
                                                     << "Reparo" << sim << pergunta << ""
                                                     << "";
        // A blank reference raises the same question; Yes stores the entry with a null reference.
        QTest::newRow("blank, Yes") << "10/06/2025"
                                    << ""
                                    << "15,00"
                                    << "Reparo" << sim << pergunta << ""
                                    << "";
        // A value of 0 is refused like a missing one, with focus on the value field.
        QTest::newRow("value 0") << "10/06/2025"
                                 << "06/2025"
                                 << "0"
                                 << "Reparo" << -1 << "Informe o valor da depreciação!"
                                 << "DBEdit3"
                                 << "-";
        QTest::newRow("no value") << "10/06/2025"
                                  << "06/2025"
                                  << ""
                                  << "Reparo" << -1 << "Informe o valor da depreciação!"
                                  << "DBEdit3"
                                  << "-";
        QTest::newRow("blank description") << "10/06/2025"
                                           << "06/2025"
                                           << "15,00"
                                           << "   " << -1 << "Informe a descrição da depreciação!"
                                           << "DBEdit4"
                                           << "-";
        // A day before the acquisition is refused; the message line is expected byte for byte,
        // \r\n and \r included.
        QTest::newRow("before the acquisition") << "14/03/2025"
                                                << "03/2025"
                                                << "15,00"
                                                << "Reparo" << -1
                                                << "ATENÇÃO: a data do histórico de depreciação não pode ser "
                                                   "inferior à data de aquisição do item "
                                                   "de roduvidiro relacionado!\r\n\r\nData de aquisição do "
                                                   "item de roduvidiro: 15/03/2025\rData de "
                                                   "depreciação: 14/03/2025"
                                                << "DBEdit1"
                                                << "-";
        // The acquisition day itself is accepted.
        QTest::newRow("on the acquisition day") << "15/03/2025"
                                                << "03/2025"
                                                << "15,00"
                                                << "Reparo" << -1 << ""
                                                << ""
                                                << "03/2025";
    }
    void manualEntry() {
        QFETCH(QString, data);
        QFETCH(QString, referencia);
        QFETCH(QString, valor);
        QFETCH(QString, descricao);
        QFETCH(int, resposta);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, gravada);
        Bem b;
        b.automatica = QStringLiteral("False");
        const qint64 id = abreNaJanela(b);
        dialogo(cad().Button7, [&](TFrmCadDepreciacao& janela) {
            // A new entry starts with today's date and month.
            QCOMPARE(janela.DBEdit1->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            QCOMPARE(janela.DBEdit2->text(), QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
            janela.DBEdit1->setText(data);
            janela.DBEdit2->setText(referencia);
            janela.DBEdit3->setText(valor);
            janela.DBEdit4->setText(descricao);
            // The answer must be queued before Button1Click, which asks the question.
            if (resposta >= 0)
                ui_->answer(Resposta(resposta));
            janela.Button1Click();
            if (!focus.isEmpty())
                QCOMPARE(janela.focusWidget()->objectName(), focus);
        });
        // value(0) gives an empty string when no message was shown, matching the rows that expect
        // none.
        QCOMPARE(ui_->texts().value(0), message);
        // Where a question was asked, the second recorded message must default to No.
        if (resposta >= 0)
            QCOMPARE(ui_->messages().at(1).defaultButton, Resposta::Nao);
        QSqlQuery rows = db().exec(
            QStringLiteral(
                "select referencia, valor, descricao from depreciacao_varudevuvu where idvarudevuvu = ?"),
            {id});
        // A row exists only when the case expects something stored ("-" means nothing).
        QCOMPARE(rows.next(), gravada != QStringLiteral("-"));
        if (gravada == QStringLiteral("-"))
            return;
        QCOMPARE(rows.value(0).toString(), gravada);
        // An empty expected reference stands for a null column, as in the cases answered Yes.
        QCOMPARE(rows.value(0).isNull(), gravada.isEmpty());
        // The typed "15,00" is stored as the number 15.
        QCOMPARE(rows.value(1).toString(), QStringLiteral("15"));
        // The access log records the insert with the asset's code and description.
        QCOMPARE(
            SessaoTeste::ultimoAcesso(db()),
            QStringLiteral("Cadastrou registro na tabela \"depreciacao_varudevuvu\" [Roduvidiro - Código: ") +
                scalar(QStringLiteral("select codigo from varudevuvu")).toString() +
                QStringLiteral(" - Descrição: Mesa]"));
    }

    // A manual entry described as the monthly run describes its own is refused in the system's words for
    // a month that has an automatic entry, and taken for another month.
    void aManualEntryDoesNotPassForAnAutomaticOne_data() {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("entradas");
        QTest::newRow("the automatic entry's month")
            << "06/2025"
            << "ATENÇÃO: já existe a depreciação automática da referência 06/2025 para o item de roduvidiro! "
               "Informe outra descrição para esta depreciação."
            << 1;
        // With a different month the same description is accepted, making two entries.
        QTest::newRow("another month") << "07/2025"
                                       << "" << 2;
    }
    void aManualEntryDoesNotPassForAnAutomaticOne() {
        QFETCH(QString, referencia);
        QFETCH(QString, message);
        QFETCH(int, entradas);
        Bem b;
        b.automatica = QStringLiteral("False");
        const qint64 id = abreNaJanela(b);
        // The asset already has an entry of 06/2025 described as the run's own.
        entrada(id, QStringLiteral("06/2025"), QStringLiteral("15"),
                QStringLiteral("Depreciação automática"));
        dialogo(cad().Button7, [&](TFrmCadDepreciacao& janela) {
            janela.DBEdit1->setText(QStringLiteral("10/06/2025"));
            janela.DBEdit2->setText(referencia);
            janela.DBEdit3->setText(QStringLiteral("15,00"));
            janela.DBEdit4->setText(QStringLiteral("Depreciação automática"));
            janela.Button1Click();
            if (!message.isEmpty())
                QCOMPARE(janela.focusWidget()->objectName(), QStringLiteral("DBEdit4"));
        });
        QCOMPARE(ui_->texts().value(0), message);
        QCOMPARE(
            scalar(QStringLiteral("select count(*) from depreciacao_varudevuvu where idvarudevuvu = ?"), {id})
                .toInt(),
            entradas);
    }

    // Entries added, changed and deleted on the page move the asset's kept values, which the window shows.
    void entriesMoveTheKeptValues() {
        Bem b;
        b.automatica = QStringLiteral("False");
        const qint64 id = abreNaJanela(b);
        auto valores = [&] {
            QSqlQuery row = db().exec(
                QStringLiteral("select valoratual, valordepreciacao from varudevuvu where id = ?"), {id});
            row.next();
            return row.value(0).toString() + QLatin1Char(' ') + row.value(1).toString();
        };
        dialogo(cad().Button7, [](TFrmCadDepreciacao& janela) {
            janela.DBEdit3->setText(QStringLiteral("15,50"));
            janela.DBEdit4->setText(QStringLiteral("Reparo"));
            janela.Button1Click();
        });
        // 1000 - 15.50 = 984.5 is current and 15.5 depreciated; the window shows the current value
        // in the local format.
        QCOMPARE(valores(), QStringLiteral("984.5 15.5"));
        QCOMPARE(cad().DBEdit11->text(), QStringLiteral("984,50"));
        // Selecting the only row makes "Alterar [F2]" edit that entry.
        cad().DBGrid1->selectRow(0);
        dialogo(cad().Button8, [](TFrmCadDepreciacao& janela) {
            QCOMPARE(janela.DBEdit4->text(), QStringLiteral("Reparo"));
            janela.DBEdit3->setText(QStringLiteral("20,00"));
            janela.Button1Click();
        });
        // Changing the entry to 20 replaces its 15.50: 1000 - 20 = 980.
        QCOMPARE(valores(), QStringLiteral("980 20"));
        QCOMPARE(cad().DBEdit11->text(), QStringLiteral("980,00"));
        // The question comes first, No the default; then the password (asked only with ConfirmaAcao).
        ui_->answer(Resposta::Nao);
        cad().Button9->click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão da depreciação selecionada?"));
        QCOMPARE(ui_->lastMessage().defaultButton, Resposta::Nao);
        // Answering No keeps the entry and the values.
        QCOMPARE(valores(), QStringLiteral("980 20"));
        ui_->answer(Resposta::Sim);
        cad().Button9->click();
        // Deleting the only entry brings the values back to the acquisition value and 0.
        QCOMPARE(valores(), QStringLiteral("1000 0"));
        QCOMPARE(cad().DBEdit11->text(), QStringLiteral("1000,00"));
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Excluiu depreciação  - Roduvidiro: Mesa - Código patrimonial: ") +
                     scalar(QStringLiteral("select codigo from varudevuvu")).toString() +
                     QStringLiteral(" - Referência: ") +
                     QDate::currentDate().toString(QStringLiteral("MM/yyyy")) +
                     QStringLiteral(" - Descrição: Reparo - Valor: 20,00"));
        // A changed acquisition value moves the current value too.
        db().exec(QStringLiteral("update varudevuvu set valoraquisicao = 1200 where id = ?"), {id});
        // An update of the acquisition value alone, with no window involved, also moves the
        // current value to 1200.
        QCOMPARE(valores(), QStringLiteral("1200 0"));
    }

private:
    // The temporary folder's path is given to the helper data.
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    std::unique_ptr<DadosNotasEntrada> dados_;
    // Reinstalled by init before each test.
    ScriptedUiService* ui_ = nullptr;
    qint64 compras_ = 0;
    qint64 gabinete_ = 0;
    qint64 cadeira_ = 0;
    // Never reset, so every asset of the run gets a distinct code.
    int codigo_ = 0;
};

QTEST_MAIN(TestDepreciacaoVarudevuvu)
#include "tst_DepreciacaoVarudevuvu.moc"
