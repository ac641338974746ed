/*
 * Tests the fleet alerts shown after login against a program built once in initTestCase, whose
 * database every test uses, emptied of drivers before each one. A test inserts drivers with
 * licence dates relative to today, then either reads the alert statement directly or logs in
 * through the main window while a scripted UI service fills the password dialog and, when asked,
 * copies the rows of the next modal window. The tests share the program's static globals (SQLTemp,
 * Cancelou, IDUsuario, IDInstituicao) and the ini's current institution. The last test drops a
 * database function, so it must stay last.
 */
#include "core/app/DM.h"
#include "core/app/Form1.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/data/Database.h"
#include "core/security/SenhaUsuario.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/AlertasFrota.h"
#include "fleet/FrmOcorrencias.h"
#include "fleet/ProgramaTavon.h"
#include "reports/builder/FuncRelatorios.h"
#include "tests/support/Acessos.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/SessaoTeste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

// The fleet's alerts after login: the licences due or expired of the current institution, the alerts
// window once per login, its print, and a failing alert statement.
class TestAlertasFrota : public QObject {
    Q_OBJECT

private:
    // The program's database; it lives only between initTestCase and cleanupTestCase, since
    // programa_ owns it.
    Database& db() { return programa_->db(); }
    TForm1& form() { return WindowRegistry::instance().get<TForm1>(QStringLiteral("Form1")); }
    TFrmOcorrencias& ocorrencias() {
        return WindowRegistry::instance().get<TFrmOcorrencias>(QStringLiteral("FrmOcorrencias"));
    }
    // A date a number of days from today in dd/MM/yyyy, the form the "vence no próximo dia" alerts
    // end with: data(5) is the date five days ahead.
    static QString data(int dias) {
        return QDate::currentDate().addDays(dias).toString(QStringLiteral("dd/MM/yyyy"));
    }
    // Inserts a driver whose licence expires validade days from today; status 1 is active and 0
    // inactive, and an institution of 0 stands for instituicao_.
    void condutor(const QString& nome, int validade, int status = 1, qint64 instituicao = 0) {
        db().exec(
            QStringLiteral("insert into funcionarios (idinstituicao, nome, validadecnh, status) "
                           "values (?, ?, ?, ?)"),
            {instituicao ? instituicao : instituicao_, nome, QDate::currentDate().addDays(validade), status});
    }
    // The first column of each row as text, in the statement's own order.
    QStringList linhas(const QString& sql) {
        QStringList textos;
        QSqlQuery consulta = db().exec(sql);
        while (consulta.next())
            textos << consulta.value(0).toString();
        return textos;
    }
    // The rows the alerts window shows.
    static QStringList mostradas(QDialog& janela) {
        QAbstractItemModel* modelo = janela.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model();
        QStringList textos;
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            textos << modelo->index(linha, 0).data().toString();
        return textos;
    }
    // Login through the main window; the alerts window, when it opens, hands over its rows.
    void entra(QList<QStringList>* janelas = nullptr) {
        // A fresh scripted service each login, so janelasAbertas and the message counts see only
        // this login; the password window gets the user and password made in initTestCase.
        ui_ = &ScriptedUiService::install();
        ui_->onModal([](QDialog& senha) {
            senha.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("ana"));
            senha.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("segredo"));
            senha.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            return senha.result();
        });
        // Copies the alerts window's rows and gives the window 0 as its result.
        if (janelas)
            ui_->onModal([janelas](QDialog& janela) {
                *janelas << mostradas(janela);
                return 0;
            });
        // The same button logs in here and, in sai, logs out once the question is answered Sim.
        form().ToolButton1Click();
    }
    void sai() {
        // Logs out so the next test can log in again.
        ScriptedUiService::install().answer(UiService::Resposta::Sim);
        form().ToolButton1Click();
    }
    // Counts the recorded entries whose text is the alerts window's name, one for each time that
    // window opened.
    int janelasAbertas() {
        int abertas = 0;
        for (const auto& registro : ui_->messages())
            abertas += registro.text == QStringLiteral("FrmOcorrencias");
        return abertas;
    }

private Q_SLOTS:
    void initTestCase() {
        // Two institutions, so the "another institution" row has one to point at; the user ana
        // holds every TAVON right; institution 1 goes into the ini as the one a login uses.
        programa_ = std::make_unique<ProgramaEmTeste>(ProgramaTavon());
        instituicao_ = SessaoTeste::instituicao(db(), 1, QStringLiteral("Prefeitura"));
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara"));
        const int usuario =
            db().scalar(QStringLiteral("insert into usuarios (modulo, usuario, senha, nome) values ('TAVON', "
                                       "'ana', ?, 'Ana') returning id"),
                        {SenhaUsuario::Gera(QStringLiteral("segredo"))})
                .toInt();
        ConcedeTudo(db(), usuario, QStringLiteral("TAVON"));
        IniFile ini(DM1::arquivoIni());
        ini.writeInteger(QStringLiteral("Config"), QStringLiteral("IDInstituicao"), int(instituicao_));
        ini.save();
    }
    // Runs before each test and each data row, so drivers left by one never add alerts to the
    // next.
    void init() { db().exec(QStringLiteral("delete from funcionarios")); }
    void cleanupTestCase() { programa_.reset(); }

    void licences_data() {
        QTest::addColumn<int>("validade");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("outraInstituicao");
        QTest::addColumn<QStringList>("alertas");
        // Traced cases: a licence that expires yesterday or today is expired; one that expires in
        // 1 to 29 days is due; 30 days gives no alert, and neither does an inactive driver or one
        // of the other institution.
        const QString vencida = QStringLiteral("A validade da CNH do condutor Rui esta vencida!");
        const QString vence = QStringLiteral("A validade da CNH do condutor Rui vence no próximo dia ");
        QTest::newRow("yesterday") << -1 << 1 << false << QStringList{vencida};
        QTest::newRow("today") << 0 << 1 << false << QStringList{vencida};
        QTest::newRow("tomorrow") << 1 << 1 << false << QStringList{vence + data(1)};
        QTest::newRow("today + 29") << 29 << 1 << false << QStringList{vence + data(29)};
        QTest::newRow("today + 30") << 30 << 1 << false << QStringList{};
        QTest::newRow("inactive driver") << -1 << 0 << false << QStringList{};
        QTest::newRow("another institution") << -1 << 1 << true << QStringList{};
    }
    void licences() {
        QFETCH(int, validade);
        QFETCH(int, status);
        QFETCH(bool, outraInstituicao);
        QFETCH(QStringList, alertas);
        condutor(QStringLiteral("Rui"), validade, status, outraInstituicao ? outra_ : instituicao_);
        // Compares the whole list, so an extra or missing alert fails too.
        QCOMPARE(linhas(AlertasFrota::SQL(int(instituicao_))), alertas);
    }

    void nothingDueOpensNoWindowButKeepsTheStatement() {
        condutor(QStringLiteral("Rui"), 30);
        // Both globals are set to the opposite of what a login leaves, so the test sees that the
        // login stores the statement and clears Cancelou even with nothing due.
        DM1::SQLTemp.clear();
        DM1::Cancelou = true;
        entra();
        QCOMPARE(DM1::SQLTemp, AlertasFrota::SQL(int(instituicao_)));
        // The statement filters by the current institution's id.
        QVERIFY(DM1::SQLTemp.contains(QStringLiteral("IDINSTITUICAO=") + QString::number(instituicao_)));
        QCOMPARE(janelasAbertas(), 0);
        QVERIFY(!DM1::Cancelou);
        sai();
    }

    void theWindowOpensOncePerLogin() {
        condutor(QStringLiteral("Rui"), 0);
        condutor(QStringLiteral("Eva"), 5);
        // Compared after sorting, so the window's row order is not checked: Eva sorts before Rui.
        const QStringList esperadas{
            QStringLiteral("A validade da CNH do condutor Eva vence no próximo dia ") + data(5),
            QStringLiteral("A validade da CNH do condutor Rui esta vencida!")};
        // Two rounds: the window opens on every login, not only the first.
        for (int vez = 0; vez < 2; ++vez) {
            QList<QStringList> janelas;
            DM1::Cancelou = true;
            entra(&janelas);
            QCOMPARE(janelasAbertas(), 1);
            QCOMPARE(janelas.size(), 1);
            QStringList linhas = janelas.constFirst();
            linhas.sort();
            QCOMPARE(linhas, esperadas);
            QVERIFY(!DM1::Cancelou);
            // The second panel shows the logged user, so the login finished after the window
            // closed.
            QCOMPARE(form().painel(2), QStringLiteral("Usuário: ana"));
            sai();
        }
    }

    void imprimir_data() {
        QTest::addColumn<bool>("relatorio");
        QTest::newRow("report present") << true;
        QTest::newRow("report missing") << false;
    }
    void imprimir() {
        QFETCH(bool, relatorio);
        condutor(QStringLiteral("Rui"), -1);
        // No login happens here, so the user, institution and statement a login would set are set
        // by hand.
        DM1::IDUsuario = db().scalar(QStringLiteral("select id from usuarios where usuario = 'ana'")).toInt();
        DM1::IDInstituicao = int(instituicao_);
        DM1::SQLTemp = AlertasFrota::SQL(DM1::IDInstituicao);
        db().exec(QStringLiteral("update or insert into configuracoes (modulo, nome, cnpj, cabecalho) values "
                                 "('TAVON', 'Prefeitura', '12.345.678/0001-95', '{\\rtf1 <NomeInstituicao> "
                                 "<CNPJInstituicao>}') matching (modulo)"));
        const QString titulo =
            relatorio ? QStringLiteral("Ocorrências") : QStringLiteral("Ocorrências antigas");
        // Both titles start with "Ocorrências", so the missing case renames the report and leaves
        // none titled exactly "Ocorrências".
        db().exec(
            QStringLiteral("update relatorios set titulo = ? where modulo = 'TAVON' and titulo starting "
                           "with 'Ocorrências'"),
            {titulo});
        QStringList previstos;
        // Records each report sent to the viewer, noting whether the alerts window was still
        // visible at that moment.
        FuncRelatorios::defineVisualizador([this, &previstos](const RelatorioPreparado& r) {
            previstos << r.titulo +
                             (ocorrencias().isVisible() ? QStringLiteral(" over the window") : QString());
        });
        ScriptedUiService& ui = ScriptedUiService::install();
        ocorrencias().SQL = DM1::SQLTemp;
        ocorrencias().show();
        ocorrencias().findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        // Removes the hook, which holds a reference to previstos, before that list goes out of
        // scope.
        FuncRelatorios::defineVisualizador({});
        // With the report present, it is shown once and without the suffix, so the window closed
        // before the preview; without it, the window stays and only the message is shown.
        QCOMPARE(previstos, relatorio ? QStringList{"Ocorrências"} : QStringList{});
        QCOMPARE(ocorrencias().isVisible(), !relatorio);
        QCOMPARE(ui.texts(), relatorio
                                 ? QStringList{}
                                 : QStringList{"O relatório \"Ocorrências\" não foi encontrado! Verifique "
                                               "no gerador de relatórios a existência do mesmo!"});
        ocorrencias().close();
    }

    // Every alert is read whole in the window, as the printed report shows it: no part of a text lies
    // beyond the grid's visible width or below its row, also after the window is made narrower.
    void theAlertsAreShownWhole() {
        // The window shows whatever its statement reads: a long alert and a short one.
        ocorrencias().SQL = QStringLiteral(
            "select cast('Existe um agendamento de Troca de óleo e filtros para o veículo Ônibus escolar da "
            "linha rural número doze próximo do vencimento. Marcação atual do veículo: 123.456 Km, marcação "
            "agendada: 123.500 Km' as varchar(300)) as descricao from rdb$database union all "
            "select 'Curta' from rdb$database");
        ocorrencias().show();
        auto* grade = ocorrencias().findChild<QTableView*>(QStringLiteral("DBGrid1"));
        // The second width is narrower, so wrapping must adapt after a resize.
        for (const int largura : {700, 420}) {
            ocorrencias().resize(largura, 400);
            QVERIFY(QTest::qWaitForWindowExposed(&ocorrencias()));
            QCoreApplication::processEvents();
            QCOMPARE(grade->model()->rowCount(), 2);
            for (int linha = 0; linha < 2; ++linha) {
                const QModelIndex celula = grade->model()->index(linha, 0);
                const QRect area = grade->visualRect(celula);
                const QString texto = celula.data().toString();
                // No part of a text lies beyond the grid's visible width: long ones wrap in their row.
                QVERIFY2(area.right() <= grade->viewport()->width(), qPrintable(texto));
            }
        }
        // After the narrowing there is nothing to scroll sideways.
        QCOMPARE(grade->horizontalScrollBar()->maximum(), 0);
        QVERIFY(grade->wordWrap());
        ocorrencias().close();
    }

    // Last: the alert statement fails for good once the database lacks its date function.
    void aFailingStatementIsToldAndTheLoginStaysDone() {
        // A licence due in three days gives the statement a row whose date it must format; with
        // the function dropped the statement fails. QtTest runs slots in their declared order, so
        // no later test meets the dropped function.
        condutor(QStringLiteral("Rui"), 3);
        db().exec(QStringLiteral("drop function formatdatetime"));
        DM1::Cancelou = true;
        entra();
        // The failure is told in a message, and the login still completes.
        QCOMPARE(ui_->messages().size(), 2); // the login window, then the message
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Erro"));
        QVERIFY2(
            ui_->lastMessage().text.startsWith(QStringLiteral("Não foi possível verificar as ocorrências: ")),
            qPrintable(ui_->lastMessage().text));
        QCOMPARE(DM1::SQLTemp, AlertasFrota::SQL(int(instituicao_)));
        QCOMPARE(form().painel(2), QStringLiteral("Usuário: ana"));
        QVERIFY(!DM1::Cancelou);
        // The error, with the missing function's name, is written to the program's log in its
        // folder.
        QFile log(DM1::Caminho + QStringLiteral("TAVON.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().toUpper().contains("FORMATDATETIME"));
    }

private:
    std::unique_ptr<ProgramaEmTeste> programa_;
    ScriptedUiService* ui_ = nullptr;
    // Ids of institutions 1 and 2 made in initTestCase.
    qint64 instituicao_ = 0;
    qint64 outra_ = 0;
};

QTEST_MAIN(TestAlertasFrota)
#include "tst_AlertasFrota.moc"
