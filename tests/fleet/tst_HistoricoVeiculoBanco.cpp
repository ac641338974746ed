/*
 * Checks what the database itself derives from vehicle history entries: the vehicle's marking, the
 * entry that set it and its consumption average, that an entry names an existing vehicle or 0,
 * that deleting an entry takes its outgoing notes and their stock back, and which schedule alerts
 * the fleet alert query yields. initTestCase opens the database once, logs in, builds the stock
 * fixtures and puts four history types of its own in place of the institution's. init empties
 * entries and vehicles before every test, so each data row starts from a bare vehicle. The helpers
 * write rows with plain SQL and read results back, so every check rests on logic inside the
 * database rather than on any window.
 */
#include "core/app/DM.h"
#include "fleet/AlertasFrota.h"
#include "tests/support/DadosEstoque.h"
#include "tests/support/RegistrosLidos.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <QtTest>

// What the database keeps from a vehicle's entries: its marking and consumption average, the notes an
// entry takes with it when deleted, and the schedule alerts after login.
class TestHistoricoVeiculoBanco : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    // Inserts a history type of the test's institution and returns its id; the same flag goes into
    // both alteramedia and quantidade, so a type either counts for the average and takes litres or
    // does neither. veiculo stays "True" except for the licence type, which is not tied to a
    // vehicle.
    qint64 tipo(qint64 inst, const QString& descricao, const QString& marcacao, const QString& media,
                const QString& veiculo = QStringLiteral("True")) {
        return scalar(QStringLiteral(
                          "insert into tipo_historico_veiculo (idinstituicao, descricao, veiculo, "
                          "marcacao, alteramedia, quantidade) values (?, ?, ?, ?, ?, ?) returning id"),
                      {inst, descricao, veiculo, marcacao, media, media})
            .toLongLong();
    }
    // Each call takes the next code from codigo_, which init never resets, so codes keep rising
    // across tests while init deletes the vehicles; tipoMarcacao 1 reads in Km and 2 in hours, as
    // the Km/l and l/h rows show.
    qint64 veiculo(qint64 departamento, const QString& descricao, int tipoMarcacao = 1) {
        return scalar(QStringLiteral("insert into veiculos (iddepartamento, codigo, descricao, idtipo, "
                                     "idtipomarcacao) values (?, ?, ?, 1, ?) returning id"),
                      {departamento, ++codigo_, descricao, tipoMarcacao})
            .toLongLong();
    }
    // Inserts one entry and returns its id; the tests treat status 1 as done and 2 as a schedule,
    // an invalid QVariant for marcacao or litros goes in as null, and virada "True" marks an entry
    // saved after a declared roll-over.
    qint64 entrada(qint64 idVeiculo, qint64 idTipo, int status, const QVariant& marcacao,
                   const QVariant& litros = {}, const QDateTime& data = QDateTime(QDate(2026, 1, 5), {}),
                   const QString& virada = QStringLiteral("False")) {
        return scalar(
                   QStringLiteral("insert into historico_veiculo (status, idtipohistorico, data, idveiculo, "
                                  "marcacao, quantidade, virada) values (?, ?, ?, ?, ?, ?, ?) returning id"),
                   {status, idTipo, data, idVeiculo, marcacao, litros, virada})
            .toLongLong();
    }
    // Collects the first column of every alert row; the texts are sorted so that comparisons do
    // not depend on the order the query returns them in.
    QStringList alertas(qint64 inst) {
        QStringList textos;
        QSqlQuery consulta = db().exec(AlertasFrota::SQL(int(inst)));
        while (consulta.next())
            textos << consulta.value(0).toString();
        textos.sort();
        return textos;
    }
    // Days are counted from today, so the expected alert dates hold on whatever day the tests run.
    static QString data(int dias) {
        return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
    }

private Q_SLOTS:
    // The order matters: the database is open before the login, and the login comes before the
    // stock fixtures that are written through it.
    void initTestCase() {
        db().open(base_.embedded());
        SessaoTeste::entra(db(), folder_.path(), QStringLiteral("TAVON"));
        dados_ = std::make_unique<DadosEstoque>(db());
        const qint64 inst = dados_->instituicao;
        // The test's own types in place of those the database gives every institution.
        db().exec(QStringLiteral("delete from tipo_historico_veiculo where idinstituicao = ?"), {inst});
        // Refuelling sets the marking and the average, service sets only the marking, washing sets
        // neither, and the licence is the type with no vehicle.
        abastecimento_ =
            tipo(inst, QStringLiteral("Abastecimento"), QStringLiteral("True"), QStringLiteral("True"));
        revisao_ = tipo(inst, QStringLiteral("Revisão"), QStringLiteral("True"), QStringLiteral("False"));
        lavagem_ = tipo(inst, QStringLiteral("Lavagem"), QStringLiteral("False"), QStringLiteral("False"));
        licenca_ = tipo(inst, QStringLiteral("Licença"), QStringLiteral("False"), QStringLiteral("False"),
                        QStringLiteral("False"));
    }
    // Entries go first because they name vehicles, and the database refuses an entry whose vehicle
    // does not exist.
    void init() {
        db().exec(QStringLiteral("delete from historico_veiculo"));
        db().exec(QStringLiteral("delete from veiculos"));
    }

    // Entries in the order they are saved: "status:type:marking[:litres]", type A refuelling (counts for
    // the average), R service, L washing (asks for no marking); "V" before it saves the entry after a
    // declared roll-over; "-" deletes the latest entry.
    void markingAndAverage_data() {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<int>("tipoMarcacao");
        QTest::addColumn<QVariant>("marcacao");
        QTest::addColumn<QString>("media");
        // With no entry the marking stays null and the average empty.
        QTest::newRow("none") << QStringList{} << 1 << QVariant() << QString();
        // Only the done service at 1000 sets the marking: the schedule at 9000 and the washing at
        // 20000 do not.
        QTest::newRow("schedules never count")
            << QStringList{"1:R:1000", "2:R:9000", "1:L:20000"} << 1 << QVariant(1000) << QString();
        QTest::newRow("the highest, not the latest")
            << QStringList{"1:R:3000", "1:R:2500"} << 1 << QVariant(3000) << QString();
        // (2100 - 1000) km over the 50 + 50 litres after the first refuelling.
        QTest::newRow("Km/l") << QStringList{"1:A:1000:40", "1:A:1500:50", "1:A:2100:50"} << 1
                              << QVariant(2100) << QStringLiteral("11.0000");
        // 25 litres over (130 - 100) hours.
        QTest::newRow("l/h") << QStringList{"1:A:100:40", "1:A:130:25"} << 2 << QVariant(130)
                             << QStringLiteral("0.8333");
        // One refuelling gives no average, which needs a distance between two of them.
        QTest::newRow("one refuelling") << QStringList{"1:A:1000:40"} << 1 << QVariant(1000) << QString();
        // The average restarts at the roll-over: (600 - 100) km over the 25 litres after it gives
        // 20, and the litres of the roll-over entry itself are not counted.
        QTest::newRow("from the restart")
            << QStringList{"1:A:50000:40", "1:A:50500:50", "V1:A:100:40", "1:A:600:25"} << 1 << QVariant(600)
            << QStringLiteral("20.0000");
        // With the entry at 2100 deleted, the marking falls back to 1500 and the average to (1500
        // - 1000) / 50 = 10.
        QTest::newRow("latest deleted") << QStringList{"1:A:1000:40", "1:A:1500:50", "1:A:2100:60", "-"} << 1
                                        << QVariant(1500) << QStringLiteral("10.0000");
        // Deleting the roll-over entry brings back the marking before it, 50500, and the average
        // (50500 - 50000) / 50 = 10.
        QTest::newRow("restart deleted") << QStringList{"1:A:50000:40", "1:A:50500:50", "V1:A:100:40", "-"}
                                         << 1 << QVariant(50500) << QStringLiteral("10.0000");
    }
    void markingAndAverage() {
        QFETCH(QStringList, passos);
        QFETCH(int, tipoMarcacao);
        QFETCH(QVariant, marcacao);
        QFETCH(QString, media);
        const qint64 gol = veiculo(dados_->departamento, QStringLiteral("Gol"), tipoMarcacao);
        const QHash<QString, qint64> tipos{{"A", abastecimento_}, {"R", revisao_}, {"L", lavagem_}};
        // ultima is the id of the latest saved entry, the one a "-" deletes; daMarcacao is the
        // done entry whose marking matches the expected one, and the last such entry wins.
        qint64 ultima = 0;
        qint64 daMarcacao = 0;
        // passo is taken by value because remove changes it in place.
        for (QString passo : passos) {
            if (passo == QStringLiteral("-")) {
                db().exec(QStringLiteral("delete from historico_veiculo where id = ?"), {ultima});
                continue;
            }
            const bool virada = passo.startsWith(QLatin1Char('V'));
            // Stripping the V leaves the four parts, so "V1:A:100:40" becomes status 1, type A,
            // marking 100 and 40 litres.
            const QStringList partes = passo.remove(QLatin1Char('V')).split(QLatin1Char(':'));
            ultima = entrada(gol, tipos.value(partes.at(1)), partes.at(0).toInt(), partes.at(2).toInt(),
                             partes.size() > 3 ? QVariant(partes.at(3)) : QVariant(),
                             QDateTime(QDate(2026, 1, 5), {}),
                             virada ? QStringLiteral("True") : QStringLiteral("False"));
            // Only a done entry can be the one that set the marking, so a schedule at the same
            // value is not taken.
            if (marcacao.isValid() && partes.at(2).toInt() == marcacao.toInt() &&
                partes.at(0) == QLatin1String("1"))
                daMarcacao = ultima;
        }
        // The average is cast to text so that the check sees the database's own four decimal
        // places.
        QSqlQuery v = db().exec(QStringLiteral("select marcacao, idhistoricomarcacao, cast(media as "
                                               "varchar(30)) from veiculos where id = ?"),
                                {gol});
        QVERIFY(v.next());
        QCOMPARE(v.value(0).isNull() ? QVariant() : QVariant(v.value(0).toInt()), marcacao);
        // With no marking expected, the reference must be null, which reads as 0.
        QCOMPARE(v.value(1).toLongLong(), marcacao.isValid() ? daMarcacao : 0);
        QCOMPARE(v.value(2).toString(), media);
    }

    // A vehicle named by an entry must exist; 0 is "Outros".
    void anEntryNamesAVehicleOrNone() {
        // An entry for vehicle 0 with the licence type and no marking.
        const qint64 outros = entrada(0, licenca_, 1, {});
        QCOMPARE(scalar(QStringLiteral("select veiculo from chistorico_veiculo where id = ?"), {outros})
                     .toString(),
                 QStringLiteral("Outros"));
        // The view still gives the entry the test's institution although vehicle 0 has no
        // department.
        QCOMPARE(scalar(QStringLiteral("select idinstituicao from chistorico_veiculo where id = ?"), {outros})
                     .toLongLong(),
                 dados_->instituicao);
        // A vehicle id with no row makes the insert fail, and the failure surfaces as an exception
        // from scalar.
        QVERIFY_THROWS_EXCEPTION(std::exception, entrada(987654, revisao_, 1, 10));
    }

    // Deleting an entry deletes its outgoing notes in the same statement; their lines return the stock.
    void deletingAnEntryReturnsItsItems() {
        // Ten screws go into Central, and each of the two service entries gets an outgoing note of
        // type 3 aimed at it with a line of 3, leaving 10 - 6 = 4.
        const qint64 gol = veiculo(dados_->departamento, QStringLiteral("Gol"));
        const qint64 troca = entrada(gol, revisao_, 1, 1000);
        const qint64 outra = entrada(gol, revisao_, 1, 1200);
        dados_->entrada(dados_->notaEntrada(dados_->central), dados_->parafuso, QStringLiteral("10"),
                        QStringLiteral("2"));
        for (qint64 id : {troca, outra}) {
            // Type 3 with the entry's id as destination is the same link the counts below query.
            const qint64 nota = dados_->notaSaida(dados_->central, 3, id);
            db().exec(
                QStringLiteral("insert into itens_nota_saida (idnotasaida, iditem, quantidade, valor) values "
                               "(?, ?, 3, -1)"),
                {nota, dados_->parafuso});
        }
        QCOMPARE(dados_->quantidade(dados_->parafuso, dados_->central), QStringLiteral("4.0000"));
        // Deleting the first entry gives its 3 back (4 + 3 = 7) and removes only its own note,
        // while the other entry's note stays.
        db().exec(QStringLiteral("delete from historico_veiculo where id = ?"), {troca});
        QCOMPARE(dados_->quantidade(dados_->parafuso, dados_->central), QStringLiteral("7.0000"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from notas_saida where idtipo = 3 and iddestino = ?"),
                        {troca})
                     .toInt(),
                 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from notas_saida where idtipo = 3 and iddestino = ?"),
                        {outra})
                     .toInt(),
                 1);
        // The second delete brings the stock back to the original 10.
        db().exec(QStringLiteral("delete from historico_veiculo where id = ?"), {outra});
        QCOMPARE(dados_->quantidade(dados_->parafuso, dados_->central), QStringLiteral("10.0000"));
    }

    // The schedules of a vehicle at 1,000 Km, by marking (due 60 days ahead, so that the date says
    // nothing) and by date (no marking).
    void scheduleAlerts_data() {
        // By marking, alerts come from the current 1,000 up to 1,100, with "already overdue" below
        // it, and marking 0 means none; by date they come from overdue up to 29 days ahead, and 30
        // days gives none.
        QTest::addColumn<int>("marcacao");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QStringList>("esperados");
        // The expected texts are the query's own Portuguese messages, with a thousands dot in the
        // Km values.
        const QString de = QStringLiteral("Existe um agendamento de Revisão para o veículo Gol ");
        const QString atual = QStringLiteral("Marcação atual do veículo: 1.000 Km, marcação agendada: ");
        QTest::newRow("marking 0") << 0 << 60 << QStringList{};
        QTest::newRow("marking 900") << 900 << 60 << QStringList{de + "já vencido! " + atual + "900 Km"};
        QTest::newRow("marking 1000")
            << 1000 << 60 << QStringList{de + "próximo do vencimento. " + atual + "1.000 Km"};
        QTest::newRow("marking 1100")
            << 1100 << 60 << QStringList{de + "próximo do vencimento. " + atual + "1.100 Km"};
        QTest::newRow("marking 1101") << 1101 << 60 << QStringList{};
        QTest::newRow("yesterday") << 0 << -1 << QStringList{de + "vencido no dia " + data(-1)};
        QTest::newRow("today") << 0 << 0 << QStringList{de + "vencido no dia " + data(0)};
        QTest::newRow("tomorrow") << 0 << 1 << QStringList{de + "com vencimento no próximo dia " + data(1)};
        QTest::newRow("today + 29") << 0 << 29
                                    << QStringList{de + "com vencimento no próximo dia " + data(29)};
        QTest::newRow("today + 30") << 0 << 30 << QStringList{};
        QTest::newRow("both by date and by marking")
            << 1050 << 2
            << QStringList{de + "com vencimento no próximo dia " + data(2),
                           de + "próximo do vencimento. " + atual + "1.050 Km"};
    }
    // One done service at 1000 sets the vehicle's marking, then the schedule under test is added.
    void scheduleAlerts() {
        QFETCH(int, marcacao);
        QFETCH(int, dias);
        QFETCH(QStringList, esperados);
        const qint64 gol = veiculo(dados_->departamento, QStringLiteral("Gol"));
        entrada(gol, revisao_, 1, 1000);
        entrada(gol, revisao_, 2, marcacao, {}, QDateTime(QDate::currentDate().addDays(dias), {}));
        // Sorted like the texts alertas returns.
        esperados.sort();
        QCOMPARE(alertas(dados_->instituicao), esperados);
    }

    // A vehicle-less schedule reaches its type's institution with its whole text; another institution's
    // vehicle does not.
    void schedulesOfOtherInstitutionsAndWithoutVehicle() {
        // A second institution with one department of its own, for a vehicle that belongs to
        // neither the test's departments nor its institution.
        const qint64 outra = SessaoTeste::instituicao(db(), 7, QStringLiteral("Câmara"));
        const qint64 departamento =
            scalar(QStringLiteral("insert into departamentos (idinstituicao, codigo, "
                                  "descricao) values (?, 1, 'Gabinete') returning id"),
                   {outra})
                .toLongLong();
        const qint64 alheio = veiculo(departamento, QStringLiteral("Uno"));
        // The service type belongs to the test's institution, yet this schedule alerts only under
        // the vehicle's institution.
        entrada(alheio, revisao_, 2, {}, {}, QDateTime(QDate::currentDate(), {}));
        // A vehicle-less licence schedule with a time of day; its alert still shows the date
        // alone.
        entrada(0, licenca_, 2, {}, {}, QDateTime(QDate::currentDate().addDays(5), QTime(10, 30)));
        QCOMPARE(alertas(dados_->instituicao),
                 QStringList{
                     QStringLiteral("Existe um agendamento de Licença para o veículo Outros com vencimento "
                                    "no próximo dia ") +
                     data(5)});
        QCOMPARE(alertas(outra),
                 QStringList{QStringLiteral("Existe um agendamento de Revisão para o veículo Uno "
                                            "vencido no dia ") +
                             data(0)});
    }

    // The alerts look for the schedules among the entries, not through every entry: with a thousand
    // entries done and a few schedules due, they read fewer records than there are entries.
    void theAlertsReadTheSchedulesNotEveryEntry() {
        // The done entries are spread over the past year by mod(i, 365), all on vehicle 0 with the
        // service type.
        const int feitas = 3000;
        // A single execute block inserts them all in one statement, with tipo and n bound as
        // parameters.
        db().exec(QStringLiteral("execute block (tipo integer = ?, n integer = ?) as declare i integer = 0; "
                                 "begin while (i < n) do begin insert into historico_veiculo (status, "
                                 "idtipohistorico, data, idveiculo) values (1, :tipo, current_date - "
                                 "mod(:i, 365), 0); i = i + 1; end end"),
                  {revisao_, feitas});
        // Three overdue schedules, which are the only alerts expected.
        for (int dias : {-3, -2, -1})
            entrada(0, revisao_, 2, {}, {}, QDateTime(QDate::currentDate().addDays(dias), {}));
        // lidas measures the records the database reads; the difference of two readings is what
        // the alert query alone read.
        RegistrosLidos lidas(db(), base_.embedded());
        const qint64 antes = lidas.agora();
        const QStringList mostrados = alertas(dados_->instituicao);
        const qint64 lidos = lidas.agora() - antes;
        QCOMPARE(mostrados.size(), 3);
        // On failure the message gives the number of records read.
        QVERIFY2(lidos < feitas, qPrintable(QString::number(lidos)));
    }

private:
    QTemporaryDir folder_;
    // base_ is the database opened in initTestCase, and folder_ holds the login's working path.
    TestDatabase base_;
    TDM dm_;
    std::unique_ptr<DadosEstoque> dados_;
    // Type ids, set once in initTestCase and shared by all tests.
    qint64 abastecimento_ = 0, revisao_ = 0, lavagem_ = 0, licenca_ = 0;
    // The last vehicle code handed out by veiculo.
    int codigo_ = 0;
};

QTEST_MAIN(TestHistoricoVeiculoBanco)
#include "tst_HistoricoVeiculoBanco.moc"
