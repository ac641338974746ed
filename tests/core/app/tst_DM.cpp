/*
 * Tests TDM against a temporary install folder in several areas: reading the Config section of the
 * module's ini into the DM1 statics, deriving the default database path, stopping when the secrets
 * are missing, logging errors and deciding whether to show them, and turning typed date text into
 * a record field. init gives every test a freshly installed scripted UI service, deletes the
 * previous log and ini, and resets the statics that tests change. Log output is checked in blocks
 * by comparaBloco: a timestamp line, the expected lines, then one blank line. main creates
 * TAplicacao before running the tests, because the widget and event tests need it.
 */
#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Program that shows errors and enables reading AlteraValorSaida and GeraContaPagar; the settings
// rows expect these keys to be honoured only for programs that enable them.
Programa mirel() {
    Programa p;
    p.modulo = QStringLiteral("MIREL");
    p.exibeErros = true;
    p.leAlteraValorSaida = true;
    p.leGeraContaPagar = true;
    return p;
}

// The only program with DepreciacaoAutomatica enabled, so it is the only one whose rows expect
// that key to be read.
Programa varudevuvu() {
    Programa p;
    p.modulo = QStringLiteral("VARUDEVUVU");
    p.leGeraContaPagar = true;
    p.leDepreciacaoAutomatica = true;
    return p;
}

// Only turns off the improbable-date warning; the rows expect its remaining defaults to leave
// ExibeErros false and AlteraValorSaida, GeraContaPagar and DepreciacaoAutomatica unread.
Programa tavon() {
    Programa p;
    p.modulo = QStringLiteral("TAVON");
    p.avisaDataImprovavel = false;
    return p;
}

// An object whose handling of a user event fails, as a window's key handler might.
class Falha : public QObject {
    Q_OBJECT

public:
    // Throws only for QEvent::User, so Qt's own events still reach QObject::event. The tests
    // expect the message shown to the user to be just the text between the <| and |> markers,
    // "Informe o nome!".
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw AppError(QStringLiteral("Violação <|Informe o nome!|> em INSTITUICOES"),
                           QStringLiteral("EDatabaseError"));
        return QObject::event(e);
    }
};

// Snapshots the DM1 statics under the names used in the settings rows' variavel column, so a row
// compares through toString: bools become "true"/"false" and Porta a digit string such as "3056".
QVariantMap sessao() {
    return {{"PathBanco", DM1::PathBanco},
            {"Servidor", DM1::Servidor},
            {"Porta", DM1::Porta},
            {"LoginPadrao", DM1::LoginPadrao},
            {"UsuarioBanco", DM1::UsuarioBanco},
            {"SenhaBanco", DM1::SenhaBanco},
            {"AlteraValorSaida", DM1::AlteraValorSaida},
            {"ConfirmaAcao", DM1::ConfirmaAcao},
            {"ExibeErros", DM1::ExibeErros},
            {"BackupAutomatico", DM1::BackupAutomatico},
            {"PathBackupAutomatico", DM1::PathBackupAutomatico},
            {"GeraContaPagar", DM1::GeraContaPagar},
            {"DepreciacaoAutomatica", DM1::DepreciacaoAutomatica}};
}

} // namespace

class TestDM : public QObject {
    Q_OBJECT

private:
    // A missing log yields an empty list, so size checks fail cleanly. Splitting "a\n\n" gives
    // ["a","",""]; dropping the last element leaves ["a",""], which keeps the blank separator line
    // that comparaBloco expects.
    QStringList log() {
        QFile file(DM1::Caminho + DM1::Modulo + QStringLiteral(".log"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList linhas = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (linhas.constLast().isEmpty()) // after the last line break
            linhas.removeLast();
        return linhas;
    }

    void comparaBloco(const QStringList& linhas, const QStringList& esperadas) {
        QCOMPARE(linhas.size(), esperadas.size() + 2); // the date, those lines, an empty line
        // Parses the block's timestamp line; the 120-second window tolerates a minute boundary
        // passing between writing and checking.
        const QDateTime quando = QDateTime::fromString(linhas.at(0), QStringLiteral("dd/MM/yyyy hh:mm"));
        QVERIFY2(quando.isValid(), qPrintable(linhas.at(0)));
        QVERIFY(qAbs(quando.secsTo(QDateTime::currentDateTime())) < 120);
        QCOMPARE(linhas.mid(1, esperadas.size()), esperadas);
        QCOMPARE(linhas.at(esperadas.size() + 1), QString());
    }

private Q_SLOTS:
    // The test folder is an install tree of its own: the program folder MIREL/ and the secrets file.
    void initTestCase() { TestDatabase::copySecretsTo(pasta_.path()); }
    // Removing the log and ini keeps blocks and keys from earlier tests out of this one;
    // ExibeErros and Terminando are reset because some tests change them.
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::Caminho = pasta_.path() + QStringLiteral("/MIREL/");
        QDir().mkpath(DM1::Caminho);
        QFile::remove(DM1::Caminho + QStringLiteral("MIREL.log"));
        QFile::remove(DM1::Caminho + QStringLiteral("MIREL.ini"));
        DM1::Modulo = QStringLiteral("MIREL");
        DM1::ExibeErros = true;
        DM1::Terminando = false;
    }

    // Each row gives the program, the ini lines to write, the DM1 variable to read back and its
    // expected text; an empty key list tests the defaults.
    void settings_data() {
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("chaves"); // key=value lines of section Config (Pass in clear)
        QTest::addColumn<QString>("variavel");
        QTest::addColumn<QString>("esperado");
        const QStringList nada;
        QTest::newRow("Servidor default") << "MIREL" << nada << "Servidor"
                                          << "localhost";
        QTest::newRow("Servidor set") << "MIREL" << QStringList{"Servidor=srv01"} << "Servidor"
                                      << "srv01";
        QTest::newRow("Servidor empty is embedded") << "MIREL" << QStringList{"Servidor="} << "Servidor"
                                                    << "";
        QTest::newRow("Port default") << "MIREL" << nada << "Porta"
                                      << "3056";
        QTest::newRow("Port set") << "MIREL" << QStringList{"Port=3050"} << "Porta"
                                  << "3050";
        QTest::newRow("PathBanco set") << "MIREL" << QStringList{"PathBanco=/dados/X.FDB"} << "PathBanco"
                                       << "/dados/X.FDB";
        QTest::newRow("default user") << "MIREL" << nada << "UsuarioBanco" << Seguranca::usuarioPadrao();
        QTest::newRow("default password") << "MIREL" << nada << "SenhaBanco" << Seguranca::senhaPadrao();
        // With the default login in force, a User key in the file must not replace the default
        // user.
        QTest::newRow("default login ignores User")
            << "MIREL" << QStringList{"User=ana"} << "UsuarioBanco" << Seguranca::usuarioPadrao();
        QTest::newRow("own user") << "MIREL" << QStringList{"LoginPadrao=0", "User=ana", "Pass=s3gr3d0"}
                                  << "UsuarioBanco"
                                  << "ana";
        QTest::newRow("own password unscrambled")
            << "MIREL" << QStringList{"LoginPadrao=0", "User=ana", "Pass=s3gr3d0"} << "SenhaBanco"
            << "s3gr3d0";
        // The password contains '=', ';', quotes and non-ASCII characters; it survives because the
        // value is everything after the first '=' and is scrambled before writing.
        QTest::newRow("own password with any character")
            << "MIREL" << QStringList{"LoginPadrao=0", "User=ana", "Pass=Šenha€ł😀 =;\"'\\[x]"} << "SenhaBanco"
            << "Šenha€ł😀 =;\"'\\[x]";
        QTest::newRow("own login without user") << "MIREL" << QStringList{"LoginPadrao=0"} << "UsuarioBanco"
                                                << "";
        QTest::newRow("own login without password") << "MIREL" << QStringList{"LoginPadrao=0"} << "SenhaBanco"
                                                    << "";
        QTest::newRow("ExibeErros warehouse default") << "MIREL" << nada << "ExibeErros"
                                                      << "true";
        QTest::newRow("ExibeErros fleet default") << "TAVON" << nada << "ExibeErros"
                                                  << "false";
        QTest::newRow("ExibeErros set") << "TAVON" << QStringList{"ExibeErros=1"} << "ExibeErros"
                                        << "true";
        QTest::newRow("AlteraValorSaida default") << "MIREL" << nada << "AlteraValorSaida"
                                                  << "false";
        QTest::newRow("AlteraValorSaida set")
            << "MIREL" << QStringList{"AlteraValorSaida=1"} << "AlteraValorSaida"
            << "true";
        QTest::newRow("AlteraValorSaida not read by the fleet")
            << "TAVON" << QStringList{"AlteraValorSaida=1"} << "AlteraValorSaida"
            << "false";
        QTest::newRow("GeraContaPagar default") << "MIREL" << nada << "GeraContaPagar"
                                                << "true";
        QTest::newRow("GeraContaPagar not read by the fleet") << "TAVON" << nada << "GeraContaPagar"
                                                              << "false";
        QTest::newRow("DepreciacaoAutomatica default") << "VARUDEVUVU" << nada << "DepreciacaoAutomatica"
                                                       << "true";
        QTest::newRow("DepreciacaoAutomatica off")
            << "VARUDEVUVU" << QStringList{"DepreciacaoAutomatica=0"} << "DepreciacaoAutomatica"
            << "false";
        QTest::newRow("DepreciacaoAutomatica not read by the warehouse")
            << "MIREL" << QStringList{"DepreciacaoAutomatica=1"} << "DepreciacaoAutomatica"
            << "false";
        QTest::newRow("DepreciacaoAutomatica not read by the fleet")
            << "TAVON" << QStringList{"DepreciacaoAutomatica=1"} << "DepreciacaoAutomatica"
            << "false";
        QTest::newRow("ConfirmaAcao default") << "MIREL" << nada << "ConfirmaAcao"
                                              << "true";
        QTest::newRow("ConfirmaAcao off") << "MIREL" << QStringList{"ConfirmaAcao=0"} << "ConfirmaAcao"
                                          << "false";
        QTest::newRow("BackupAutomatico default") << "TAVON" << nada << "BackupAutomatico"
                                                  << "true";
        // {caminho} is replaced by DM1::Caminho at comparison time, since the temporary folder
        // differs on every run.
        QTest::newRow("PathBackupAutomatico default") << "MIREL" << nada << "PathBackupAutomatico"
                                                      << "{caminho}BACKUP";
        QTest::newRow("keys in another case") << "MIREL" << QStringList{"SERVIDOR=srv02"} << "Servidor"
                                              << "srv02";
    }
    void settings() {
        QFETCH(QString, modulo);
        QFETCH(QStringList, chaves);
        QFETCH(QString, variavel);
        QFETCH(QString, esperado);
        // Any module name other than MIREL or VARUDEVUVU selects tavon.
        const Programa programa = modulo == QLatin1String("MIREL")        ? mirel()
                                  : modulo == QLatin1String("VARUDEVUVU") ? varudevuvu()
                                                                          : tavon();
        DM1::Modulo = programa.modulo;
        IniFile ini(DM1::arquivoIni());
        for (const QString& linha : chaves) {
            // Splits at the first '=' only: "Pass=a=b" gives the key "Pass" and the value "a=b".
            const QString chave = linha.section(QLatin1Char('='), 0, 0);
            const QString valor = linha.section(QLatin1Char('='), 1);
            // The rows give Pass in clear text but the file stores it scrambled with the ini key,
            // so the row expecting the clear password proves that LeConfiguracoes unscrambles it.
            ini.writeString(QStringLiteral("Config"), chave,
                            chave == QLatin1String("Pass")
                                ? Seguranca::embaralhaSenha(valor, Seguranca::chaveIni())
                                : valor);
        }
        ini.save();
        // Cleared before construction, so a "not read" row proves LeConfiguracoes left the value
        // alone and is not seeing a leftover from an earlier row.
        DM1::AlteraValorSaida = false;
        DM1::GeraContaPagar = false;
        DM1::DepreciacaoAutomatica = false;
        TDM dm(programa);
        dm.LeConfiguracoes();
        QCOMPARE(sessao().value(variavel).toString(),
                 esperado.replace(QStringLiteral("{caminho}"), DM1::Caminho));
        // Deleting the ini makes the next row start from defaults.
        QFile::remove(DM1::arquivoIni());
    }

    // A path segment equal to the module name in any letter case becomes BD wherever it occurs,
    // and VORN.FDB is appended. A segment that only starts with the name, or a folder named after
    // a different module, stays unchanged.
    void pathBancoDefault_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("folder named after the module") << "/opt/vorn/MIREL/"
                                                       << "MIREL"
                                                       << "/opt/vorn/BD/VORN.FDB";
        QTest::newRow("in another case") << "/opt/vorn/Mirel/"
                                         << "MIREL"
                                         << "/opt/vorn/BD/VORN.FDB";
        QTest::newRow("every occurrence") << "/MIREL/x/MIREL/"
                                          << "MIREL"
                                          << "/BD/x/BD/VORN.FDB";
        QTest::newRow("folder not named after the module") << "/opt/vorn/bin/"
                                                           << "MIREL"
                                                           << "/opt/vorn/bin/VORN.FDB";
        QTest::newRow("name only begins with the module") << "/opt/MIRELX/"
                                                          << "MIREL"
                                                          << "/opt/MIRELX/VORN.FDB";
        QTest::newRow("another module's folder") << "/opt/vorn/MIREL/"
                                                 << "TAVON"
                                                 << "/opt/vorn/MIREL/VORN.FDB";
    }
    void pathBancoDefault() {
        QFETCH(QString, caminho);
        QFETCH(QString, modulo);
        QFETCH(QString, esperado);
        QCOMPARE(TDM::PathBancoPadrao(caminho, modulo), esperado);
    }

    // The secrets count as missing in two cases: no segredos.ini at all, or a file whose session
    // key is empty.
    void withoutTheInstallationsSecretsTheProgramSaysSoAndStops_data() {
        QTest::addColumn<bool>("arquivo");
        QTest::newRow("no secrets file") << false;
        QTest::newRow("a secret missing") << true;
    }
    void withoutTheInstallationsSecretsTheProgramSaysSoAndStops() {
        QFETCH(bool, arquivo);
        QTemporaryDir arvore;
        if (arquivo) {
            // Starts from the test secrets and empties only chaveSessao, so one missing secret is
            // enough to stop the program.
            Segredos incompletos = TestDatabase::useSecrets();
            incompletos.chaveSessao.clear();
            Seguranca::gravaSegredos(incompletos, arvore.filePath(QStringLiteral("segredos.ini")));
        }
        Programa programa = mirel();
        // Program folder is <tree>/MIREL; the expected message shows segredos.ini is looked for in
        // its parent.
        programa.caminho = arvore.filePath(QStringLiteral("MIREL"));
        QDir().mkpath(programa.caminho);
        TDM dm(programa);
        dm.DataModuleCreate();
        // Exactly one message is expected, and it names the full path of the secrets file.
        QCOMPARE(ui_->texts(),
                 QStringList{
                     QStringLiteral("Os segredos desta instalação (a senha do banco de dados e as chaves do "
                                    "sistema) não foram encontrados em \"") +
                     arvore.filePath(QStringLiteral("segredos.ini")) +
                     QStringLiteral("\". Sem eles o sistema não pode acessar o banco de dados e será "
                                    "finalizado.")});
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Erro"));
        QVERIFY(DM1::Terminando);
        QVERIFY(!dm.ZConnection1.isOpen());
        // Nothing of another installation's secrets stays in use.
        QVERIFY(Seguranca::chaveSessao().isEmpty() && Seguranca::senhaPadrao().isEmpty());
        // The failed start leaves the secrets cleared, so the current folder and the test secrets
        // are restored for the tests that follow.
        QDir::setCurrent(pasta_.path());
        TestDatabase::useSecrets();
    }

    // Caminho is set again after IniciaSessao so the log lands in the test folder whatever the
    // session set. The event is sent twice to check that blocks are appended, each 8 lines: date,
    // six lines, blank. With no active window, Formulário and Controle ativo are empty and Sender
    // is the object's class name.
    void anErrorInAnEventHandlerIsLoggedWithoutActiveWindow() {
        TDM dm(mirel());
        dm.IniciaSessao();
        DM1::Caminho = pasta_.path() + QStringLiteral("/MIREL/");
        Falha falha;
        QEvent evento(QEvent::User);
        QCoreApplication::sendEvent(&falha, &evento);
        QCoreApplication::sendEvent(&falha, &evento);
        const QStringList linhas = log();
        const QStringList bloco{"Formulário: ",  "Controle ativo: ",
                                "Sender: Falha", "Classe do erro: EDatabaseError",
                                "Erro:",         "Violação <|Informe o nome!|> em INSTITUICOES"};
        // Two errors, two blocks, appended.
        comparaBloco(linhas.mid(0, 8), bloco);
        comparaBloco(linhas.mid(8), bloco);
        QCOMPARE(ui_->messages().size(), 2);
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Erro"));
        QCOMPARE(ui_->lastMessage().icon, UiService::Icone::Erro);
        QCOMPARE(
            ui_->lastMessage().text,
            QStringLiteral("Houve uma falha no sistema! Um arquivo de log foi gerado.\n\nInforme o nome!"));
    }

    // ExibeErros is off before TDM is built, and the error handler routes exceptions caught by
    // protege into GravaErro. The log is expected to name the active window's objectName, the
    // focused control's objectName, and the sender's class.
    void anErrorInASlotNamesTheActiveWindowAndControl() {
        DM1::ExibeErros = false;
        TDM dm(mirel());
        TAplicacao::setTratadorErros([&](QObject* s, const std::exception& e) { dm.GravaErro(s, e); });
        QWidget janela;
        janela.setObjectName(QStringLiteral("FrmCadCargo"));
        auto* edit = new QLineEdit(&janela);
        edit->setObjectName(QStringLiteral("DBEdit1"));
        auto* botao = new QPushButton(QStringLiteral("Confirma"), &janela);
        botao->setObjectName(QStringLiteral("Button1"));
        botao->move(0, 40);
        connect(botao, &QPushButton::clicked, botao,
                [botao] { TAplicacao::protege(botao, [] { throw std::runtime_error("sem espaço"); }); });
        janela.show();
        QApplication::setActiveWindow(&janela);
        // Activation and focus arrive asynchronously, so the test waits for each before clicking;
        // otherwise the log could record an empty form or control.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        // The click reaches the lambda, where protege catches the runtime_error and hands it to
        // the handler installed above.
        botao->click();
        comparaBloco(log(), {"Formulário: FrmCadCargo", "Controle ativo: DBEdit1", "Sender: QPushButton",
                             "Classe do erro: std::runtime_error", "Erro:", "sem espaço"});
        // ExibeErros off: logged only.
        QVERIFY(ui_->messages().isEmpty());
    }

    // The log folder does not exist, so the write fails; although this program shows errors, no
    // message is expected either.
    void aLogThatCannotBeWrittenShowsNothing() {
        TDM dm(mirel());
        DM1::Caminho = pasta_.path() + QStringLiteral("/nao/existe/");
        dm.GravaErro(nullptr, AppError(QStringLiteral("falhou")));
        QVERIFY(ui_->messages().isEmpty());
    }

    // A network-failure text with errors hidden and no open connection must neither ask the user
    // anything nor mark the program as terminating.
    void theSameTextWithTheConnectionClosedAsksNothing() {
        TDM dm(mirel());
        DM1::ExibeErros = false;
        dm.GravaErro(nullptr,
                     AppError(QStringLiteral("Unable to complete network request to host \"srv\".")));
        QVERIFY(ui_->messages().isEmpty());
        QVERIFY(!DM1::Terminando);
    }

    // avisa chooses mirel, which warns, or tavon, which does not. Dates before 1900 or four years
    // ahead warn. Today and 01/01/1900 store silently. Incomplete, blank or impossible dates store
    // null without a warning.
    void dates_data() {
        QTest::addColumn<bool>("avisa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDateTime>("esperado");
        QTest::addColumn<bool>("aviso");
        const QDate adiante = QDate::currentDate().addYears(4);
        QTest::newRow("before 1900") << true << "31/12/1899" << QDateTime(QDate(1899, 12, 31), QTime(0, 0))
                                     << true;
        QTest::newRow("first day of 1900")
            << true << "01/01/1900" << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << false;
        QTest::newRow("today") << true << QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                               << QDateTime(QDate::currentDate(), QTime(0, 0)) << false;
        QTest::newRow("four years ahead") << true << adiante.toString(QStringLiteral("dd/MM/yyyy"))
                                          << QDateTime(adiante, QTime(0, 0)) << true;
        QTest::newRow("with time") << true << "05/03/2021 14:30"
                                   << QDateTime(QDate(2021, 3, 5), QTime(14, 30)) << false;
        QTest::newRow("incomplete mask") << true << "12/3 /    " << QDateTime() << false;
        QTest::newRow("blank mask") << true << "  /  /    " << QDateTime() << false;
        QTest::newRow("no such day") << true << "31/02/2020" << QDateTime() << false;
        QTest::newRow("fleet: before 1900 stored silently")
            << false << "31/12/1899" << QDateTime(QDate(1899, 12, 31), QTime(0, 0)) << false;
    }
    void dates() {
        QFETCH(bool, avisa);
        QFETCH(QString, texto);
        QFETCH(QDateTime, esperado);
        QFETCH(bool, aviso);
        TDM dm(avisa ? mirel() : tavon());
        // recreate gives each row an empty table on the embedded test database.
        dm.ZConnection1.open(base_.embedded());
        dm.ZConnection1.exec(
            QStringLiteral("recreate table datas (id integer generated by default as identity "
                           "primary key, data timestamp)"));
        RecordEditor editor(dm.ZConnection1, QStringLiteral("datas"));
        editor.openEmpty();
        // Seeds a non-null date, so the null rows prove that the setter cleared the field and did
        // not just leave it untouched.
        editor.setValue(QStringLiteral("DATA"), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        dm.TRequisicaoDATASetText(editor, QStringLiteral("DATA"), texto);
        QCOMPARE(editor.value(QStringLiteral("DATA")).toDateTime(), esperado);
        // Besides the date value, this checks that a null field is stored as a true null.
        QCOMPARE(editor.value(QStringLiteral("DATA")).isNull(), esperado.isNull());
        if (aviso) {
            QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Valor improvável para o campo \"DATA\"!")});
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        } else {
            QVERIFY(ui_->messages().isEmpty());
        }
        // What was typed is what is stored.
        const qint64 id = editor.post();
        QCOMPARE(
            dm.ZConnection1.scalar(QStringLiteral("select data from datas where id = ?"), {id}).toDateTime(),
            esperado);
    }

private:
    // Lives for the whole run and holds the MIREL/ program folder and the secrets file that
    // initTestCase copies there.
    QTemporaryDir pasta_;
    TestDatabase base_;
    // Set by init for each test; points at the service installed for that test.
    ScriptedUiService* ui_ = nullptr;
};

// TAplicacao is created before any test, because the widgets and sendEvent need an application
// object; argc and argv go to qExec for the QtTest options.
int main(int argc, char** argv) {
    TAplicacao app(argc, argv);
    TestDM test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DM.moc"
