/*
 * Exercises the settings window TFrmSetup end to end. Each test slot opens it through the window
 * registry, drives its boxes and handlers, and reads what it shows through a scripted UI service
 * that records messages and plays back queued answers, file choices and modal-dialog handlers.
 * init builds a fresh database with a configuration row per module, sets the DM1 session globals
 * to a default-login connection and connects; cleanup destroys the registered windows, then the
 * data module, then the database. Results are checked in the configuracoes and acessos tables read
 * over separate connections, in the settings file at DM1::arquivoIni(), and in the DM1 globals
 * reloaded through LeConfiguracoes.
 */
#include "core/app/Aplicacao.h"
#include "core/app/DM.h"
#include "core/app/FrmSetup.h"
#include "core/app/FuncDB.h"
#include "core/base/DM1.h"
#include "core/base/Funcoes.h"
#include "core/base/IniFile.h"
#include "core/base/Seguranca.h"
#include "core/dialogs/FrmLoc.h"
#include "core/richtext/RtfMarkers.h"
#include "core/richtext/RtfReader.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// A formatted document number the tests treat as valid: configura stores it in every row, and the
// new-installation test types it into the document box.
const QString cnpjValido = QStringLiteral("11.222.333/0001-81");
// Only the start of the text shown when a connection fails; the shown text goes on with a blank
// line and the database's own reason, which semMotivo cuts so comparisons can be exact.
const QString falhaConexao = QStringLiteral("Houve uma falha ao conectar ao banco de dados! Verifique as "
                                            "configurações do sistema e tente novamente.");
// Expected in the new-installation test, between the connection failure and the success message,
// when the window opens on a database with no row for the module.
const QString naoConfigurado = QStringLiteral("O sistema ainda não foi configurado!");

// The messages shown, a failed connection's without the database's reason that goes under it.
QStringList semMotivo(QStringList textos) {
    // Works on the copy taken by value, so the service's record is untouched. Only a text that
    // begins with the failure message followed by CRLF CRLF is cut back; a bare failure message
    // and every other text pass through unchanged.
    for (QString& texto : textos)
        if (texto.startsWith(falhaConexao + QStringLiteral("\r\n\r\n")))
            texto = falhaConexao;
    return textos;
}
// The one text expected after Conectar or Confirma connects; a successful save in
// everyKeyGoesToTheSettingsFileAndBack shows exactly this and nothing else.
const QString conectado = QStringLiteral("Conexão estabelecida com sucesso.");
// The description each save writes to acessos; auditorias counts rows with it to tell whether, and
// in which database, a save happened.
const QString auditoria = QStringLiteral("Alterou configurações do sistema");

// A configured row for each program, as a database in use has them.
void configura(const QString& banco, const QString& nome) {
    // A connection of its own, named apart from the data module's, opened with the default
    // credentials from Seguranca.
    Database db(QStringLiteral("prepara"));
    ConnectionSettings conexao;
    conexao.path = banco;
    conexao.user = Seguranca::usuarioPadrao();
    conexao.password = Seguranca::senhaPadrao();
    db.open(conexao);
    // One row per module name, all with the same nome and cnpjValido; every other column stays
    // null, which tests rely on: endereco is checked for null after a refused save, and a row with
    // no header gets the default one.
    for (const char* modulo : {"MIREL", "TAVON", "VARUDEVUVU"})
        db.exec(QStringLiteral("insert into configuracoes (modulo, nome, cnpj) values (?, ?, ?)"),
                {QString::fromLatin1(modulo), nome, cnpjValido});
}

// Reads one committed value over a fresh local connection named "le", so a check sees what reached
// the database rather than the data module's pending edits.
QVariant coluna(const QString& banco, const QString& sql, const QVariantList& params = {}) {
    Database db(QStringLiteral("le"));
    ConnectionSettings conexao;
    conexao.path = banco;
    conexao.user = Seguranca::usuarioPadrao();
    conexao.password = Seguranca::senhaPadrao();
    db.open(conexao);
    return db.scalar(sql, params);
}

// Writes a solid dark-blue picture of the given size and format into pasta and returns its path.
// The extension comes from nome alone, so callers pair it with formato themselves, as
// theCoatOfArms does for ".png".
QString imagem(const QString& pasta, const QString& nome, QSize tamanho, const char* formato = "JPG") {
    QImage figura(tamanho, QImage::Format_RGB32);
    figura.fill(Qt::darkBlue);
    const QString arquivo = pasta + QLatin1Char('/') + nome;
    figura.save(arquivo, formato);
    return arquivo;
}

// Only the owner may read or write the file.
bool soDoDono(const QString& arquivo) {
    const QFile::Permissions permissoes = QFile::permissions(arquivo);
    // Every group and other bit: read, write and execute. Any one of them set makes the check
    // fail.
    const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Owner read and write must both be set; owner execute is neither required nor refused.
    return (permissoes & outros) == 0 && permissoes.testFlags(QFile::ReadOwner | QFile::WriteOwner);
}

// The main window as the settings window sees it: a login button and the log-off routine.
class JanelaPrincipal : public QWidget {
    Q_OBJECT

public:
    // The test reads this button's text after Confirma and expects "Login [F1]" after a log-off,
    // so these object names are how the log-off finds the window and its button.
    JanelaPrincipal() {
        setObjectName(QStringLiteral("Form1"));
        auto* botao = new QToolButton(this);
        botao->setObjectName(QStringLiteral("ToolButton1"));
        botao->setText(QStringLiteral("Logoff [F1]"));
    }
    // Invokable so it can be called by name through the meta-object system; the counter lets the
    // test tell a single log-off from none.
    Q_INVOKABLE void DesabilitaTudo() { ++desabilitou; }
    int desabilitou = 0;
};

} // namespace

// Qt Test fixture: init and cleanup run around every private slot, and each slot ending in _data
// feeds rows to the slot of the same name without the suffix.
class TestFrmSetup : public QObject {
    Q_OBJECT

private:
    // The one instance registered as "FrmSetup" in init; every call returns that same registry
    // entry.
    TFrmSetup& janela() { return WindowRegistry::instance().get<TFrmSetup>(QStringLiteral("FrmSetup")); }
    // Clears the recorded messages after showing, so later checks see only what the test itself
    // caused. Calling it again after hide reopens the same instance, and tests rely on the window
    // loading the session and the row again on show.
    TFrmSetup& abre() {
        TFrmSetup& setup = janela();
        setup.show();
        ui_->clear();
        return setup;
    }
    // The committed nome of the current DM1::Modulo's row in the test's own database.
    QString nomeGravado() {
        return coluna(base_->path(), QStringLiteral("select nome from configuracoes where modulo = ?"),
                      {DM1::Modulo})
            .toString();
    }
    // Takes the database path so a test can compare its own database with a second one it attached
    // to.
    int auditorias(const QString& banco) {
        return coluna(banco, QStringLiteral("select count(*) from acessos where descricao = ?"), {auditoria})
            .toInt();
    }
    // Reopens the data module's configuration for the new module, so a window opened afterwards
    // shows that module's row and options; tests call it before abre.
    void trocaModulo(const QString& modulo) {
        DM1::Modulo = modulo;
        FuncDB::AbreConfiguracao();
    }

    // The database's commit trigger refuses every commit of every attachment but the owner's, as a
    // database whose key this installation does not hold refuses the programs'.
    static void recusaTodaGravacao(const TestDatabase& base) {
        // Connects as the database's owner, the one user the trigger lets through, so installing
        // the trigger is itself committed.
        Database dono(QStringLiteral("dono"));
        dono.open(base.owner());
        // The trigger fires on every commit. CURRENT_USER is compared with the owner's name
        // upper-cased; any other user raises E_DEFAULT with 'ACESSO NEGADO!', the text
        // aRefusedSaveIsShownAndWritesNoSettingsFile looks for among the messages.
        dono.exec(QStringLiteral("RECREATE TRIGGER DEFAULT2 ACTIVE ON TRANSACTION COMMIT POSITION 0 AS BEGIN "
                                 "IF (CURRENT_USER = '") +
                  base.owner().user.toUpper() +
                  QStringLiteral("') THEN EXIT; EXCEPTION E_DEFAULT 'ACESSO NEGADO!'; END"));
    }

private Q_SLOTS:
    void init() {
        // Keeps a pointer to the installed service; the fixture does not own it.
        ui_ = &ScriptedUiService::install();
        base_ = std::make_unique<TestDatabase>();
        // A new database for every test, with a row for each module.
        configura(base_->path(), QStringLiteral("Prefeitura de Teste"));
        DM1::Modulo = QStringLiteral("MIREL");
        // Caminho points into the fresh test folder and is created here, so each test starts with
        // no settings file left over; several tests check the file does not exist.
        DM1::Caminho = base_->folder() + QStringLiteral("/MIREL/");
        QDir().mkpath(DM1::Caminho);
        DM1::Terminando = false;
        // Starts true so a test can see a successful Confirma clear it.
        DM1::Cancelou = true;
        // An ID of zero stands for nobody logged in, as the "ninguém logado" row expects no
        // log-off.
        DM1::IDUsuario = 0;
        DM1::IDInstituicao = 0;
        DM1::NomeUsuario = QStringLiteral("Ana");
        // An empty server with a path gives the connection everything else in the tests compares
        // against: the default login with Seguranca's user and password.
        DM1::Servidor.clear();
        DM1::PathBanco = base_->path();
        DM1::Porta = 3056;
        DM1::LoginPadrao = true;
        DM1::UsuarioBanco = Seguranca::usuarioPadrao();
        DM1::SenhaBanco = Seguranca::senhaPadrao();
        DM1::BackupAutomatico = false;
        // Backup off, its folder under the module folder; the backup check only complains when
        // backups are turned on.
        DM1::PathBackupAutomatico = DM1::Caminho + QStringLiteral("BACKUP");
        DM1::ExibeErros = false;
        DM1::ConfirmaAcao = true;
        // "Item" is also the value the window falls back to for an unknown search column.
        DM1::CampoPadrao = QStringLiteral("Item");
        // Created after the globals are set, as ConectaBanco connects with them.
        dm_ = std::make_unique<TDM>();
        QVERIFY(FuncDB::ConectaBanco());
        // FrmLoc is the pick list the city box opens; both windows must be registered before any
        // test opens them.
        WindowRegistry::instance().registra<TFrmSetup>(QStringLiteral("FrmSetup"));
        WindowRegistry::instance().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        // Drops whatever connecting showed, so each test starts with an empty record.
        ui_->clear();
    }
    void cleanup() {
        // Windows go first, then the data module, then the database it is attached to.
        WindowRegistry::instance().destroiTodas();
        dm_.reset();
        base_.reset();
    }

    void opensWithTheSessionAndTheRow() {
        // Set before opening, since the window reads the session when shown.
        DM1::CampoPadrao = QStringLiteral("Código de barras");
        DM1::BackupAutomatico = true;
        TFrmSetup& setup = abre();
        QCOMPARE(setup.windowTitle(), QStringLiteral("Configurações do sistema"));
        // The window opens on the institution tab with the name box focused.
        QCOMPARE(setup.PageControl1->currentIndex(), int(TFrmSetup::AbaInstituicao));
        QCOMPARE(setup.focusWidget(), setup.DBEdit1);
        QCOMPARE(setup.DBEdit1->text(), QStringLiteral("Prefeitura de Teste"));
        // Edit4 holds the database path and Edit3 the port, as the session has them.
        QCOMPARE(setup.Edit4->text(), base_->path());
        QCOMPARE(setup.Edit3->text(), QStringLiteral("3056"));
        QVERIFY(setup.CheckBox2->isChecked());
        QCOMPARE(setup.ComboBox1->currentText(), QStringLiteral("Código de barras"));
        // The default login shows no user and no password.
        QVERIFY(setup.Edit5->text().isEmpty() && !setup.Edit5->isEnabled());
        QVERIFY(setup.Edit6->text().isEmpty() && !setup.Edit6->isEnabled());
        // A row without a header gets the default one; without a position, "À esquerda".
        QCOMPARE(setup.cabecalho(), TFrmSetup::cabecalhoPadrao());
        // The default header is the name marker and the CNPJ marker on two lines.
        QCOMPARE(setup.RichEdit1->toPlainText(), QStringLiteral("<NomeInstituicao>\n<CNPJInstituicao>"));
        QCOMPARE(setup.ComboBox5->currentText(), QStringLiteral("À esquerda"));
        // Edit1, the city box, is empty because the prepared row has no city code.
        QVERIFY(setup.Edit1->text().isEmpty());
        // An unknown search column falls back to "Item".
        setup.hide();
        // The same instance, hidden and shown again, picks up the changed session value.
        DM1::CampoPadrao = QStringLiteral("Outro");
        abre();
        QCOMPARE(setup.ComboBox1->currentText(), QStringLiteral("Item"));
    }

    void eachCheckShowsItsMessageTabAndFieldAndSavesNothing_data() {
        // caso picks which single field the test spoils, mensagem is the expected text, aba the
        // tab index the window must switch to, and foco the object name of the box that must get
        // focus. Every other field stays valid, so the spoiled one is the check that fails.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("aba");
        QTest::addColumn<QString>("foco");
        QTest::newRow("nome") << "nome"
                              << "Informe o nome do instituição!" << 0 << "DBEdit1";
        QTest::newRow("cnpj") << "cnpj"
                              << "Informe um CPF \\ CNPJ válido!" << 0 << "DBEdit2";
        // A missing local database file with no server named is reported as a missing server name.
        QTest::newRow("servidor") << "servidor"
                                  << "Informe o nome do servidor de banco de dados!" << 1 << "Edit2";
        QTest::newRow("porta") << "porta"
                               << "Informe a porta de acesso ao servidor!" << 1 << "Edit3";
        QTest::newRow("caminho") << "caminho"
                                 << "Informe o caminho no servidor para o banco de dados!" << 1 << "Edit4";
        QTest::newRow("usuario") << "usuario"
                                 << "Informe o nome de usuário para logar no servidor!" << 1 << "Edit5";
        QTest::newRow("senha") << "senha"
                               << "Informe a senha de usuário para logar no servidor!" << 1 << "Edit6";
        // A half-typed postal code or phone number, which the registries refuse too.
        QTest::newRow("cep pela metade")
            << "cep"
            << "O valor \"01.31-\" está incompleto! Complete-o ou deixe o campo em branco." << 0 << "DBEdit7";
        QTest::newRow("telefone pela metade")
            << "telefone"
            << "O valor \"(41) 3350\" está incompleto! Complete-o ou deixe o campo em branco." << 0
            << "DBEdit8";
        QTest::newRow("fax só com o DDD")
            << "fax"
            << "O valor \"(11)\" está incompleto! Complete-o ou deixe o campo em branco." << 0 << "DBEdit9";
        // A folder made only of spaces counts as none when automatic backups are on.
        QTest::newRow("backup") << "backup"
                                << "Selecione a pasta de destino para os backups automáticos!" << 2
                                << "Edit7";
        QTest::newRow("campo") << "campo"
                               << "Informe o campo padrão para pesquisa de itens!" << 3 << "ComboBox1";
        QTest::newRow("cabecalho") << "cabecalho"
                                   << "Defina o cabeçalho para os relatórios!" << 4 << "RichEdit1";
        // The header checks run in order: an empty header first, then the name marker, then the
        // CNPJ marker.
        QTest::newRow("marca do nome")
            << "marca do nome"
            << "O nome da instituição deve ser visível no cabeçalho dos relatórios!" << 4 << "RichEdit1";
        QTest::newRow("marca do cnpj")
            << "marca do cnpj"
            << "O CNPJ da instituição deve ser visível no cabeçalho dos relatórios!" << 4 << "RichEdit1";
        // Even with the footer on view, a header missing the CNPJ marker is caught, and the window
        // switches back to the header.
        QTest::newRow("marca com o rodapé à vista")
            << "rodape"
            << "O CNPJ da instituição deve ser visível no cabeçalho dos relatórios!" << 4 << "RichEdit1";
    }
    void eachCheckShowsItsMessageTabAndFieldAndSavesNothing() {
        // Each case changes exactly one field from the loaded row; only the address is typed in
        // every case.
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(int, aba);
        QFETCH(QString, foco);
        TFrmSetup& setup = abre();
        // Typed in every case so the check after Confirma can see that the address reached no
        // column.
        setup.DBEdit3->setText(QStringLiteral("Rua Nova"));
        if (caso == QStringLiteral("nome")) {
            // Spaces alone count as an empty name.
            setup.DBEdit1->setText(QStringLiteral("   "));
        } else if (caso == QStringLiteral("cnpj")) {
            // Differs from cnpjValido's digits only in the last one, and is refused.
            setup.DBEdit2->setText(QStringLiteral("11222333000182"));
        } else if (caso == QStringLiteral("cep")) {
            setup.DBEdit7->setText(QStringLiteral("0131"));
        } else if (caso == QStringLiteral("telefone")) {
            setup.DBEdit8->setText(QStringLiteral("413350"));
        } else if (caso == QStringLiteral("fax")) {
            setup.DBEdit9->setText(QStringLiteral("11"));
        } else if (caso == QStringLiteral("servidor")) {
            // A database path that does not exist, with the server box left empty.
            setup.Edit4->setText(base_->folder() + QStringLiteral("/nao_existe.fdb"));
        } else if (caso == QStringLiteral("porta")) {
            setup.Edit3->clear();
        } else if (caso == QStringLiteral("caminho")) {
            // A server named but the path blank.
            setup.Edit2->setText(QStringLiteral("localhost"));
            setup.Edit4->setText(QStringLiteral("  "));
        } else if (caso == QStringLiteral("usuario") || caso == QStringLiteral("senha")) {
            // The default-login box starts ticked; clicking unticks it and leaves user and
            // password empty and enabled. For senha only the user is filled in.
            setup.CheckBox1->click();
            if (caso == QStringLiteral("senha"))
                setup.Edit5->setText(QStringLiteral("SYSDBA"));
        } else if (caso == QStringLiteral("backup")) {
            setup.CheckBox2->setChecked(true);
            setup.Edit7->setText(QStringLiteral(" "));
        } else if (caso == QStringLiteral("campo")) {
            // An index of -1 leaves the search list with no choice at all.
            setup.ComboBox1->setCurrentIndex(-1);
        } else if (caso == QStringLiteral("cabecalho")) {
            setup.RichEdit1->selectAll();
            // Empties the header editor completely.
            setup.RichEdit1->textCursor().removeSelectedText();
        } else if (caso == QStringLiteral("marca do nome")) {
            // A header with the CNPJ marker but no name marker.
            setup.RichEdit1->setPlainText(QStringLiteral("Cabeçalho <CNPJInstituicao>"));
        } else {
            setup.RichEdit1->setPlainText(QStringLiteral("<NomeInstituicao> - "));
            // The name marker with trailing text and the cursor at the end, missing the CNPJ
            // marker.
            setup.RichEdit1->moveCursor(QTextCursor::End);
            if (caso == QStringLiteral("rodape")) {
                // Switches the editor to the footer; the change handler is called by hand after
                // the index changes.
                setup.ComboBox2->setCurrentIndex(1);
                setup.ComboBox2Change();
            }
        }
        // Confirma: the first failing check shows its message, moves to its tab, focuses its box
        // and returns with the window still open.
        setup.Button1Click();
        QVERIFY(setup.isVisible());
        QCOMPARE(ui_->lastMessage().text, mensagem);
        // Every check message carries this caption.
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        QCOMPARE(setup.PageControl1->currentIndex(), aba);
        QVERIFY(setup.focusWidget() != nullptr);
        QCOMPARE(setup.focusWidget()->objectName(), foco);
        // Nothing written: the row, the audit trail, the settings file.
        QVERIFY(
            coluna(base_->path(), QStringLiteral("select endereco from configuracoes where modulo = 'MIREL'"))
                .isNull());
        QCOMPARE(auditorias(base_->path()), 0);
        QVERIFY(!QFile::exists(DM1::arquivoIni()));
        // The header checks mend the header itself, whatever the editor showed.
        if (caso == QStringLiteral("cabecalho"))
            QCOMPARE(setup.RichEdit1->toPlainText(), QStringLiteral("<NomeInstituicao>\n<CNPJInstituicao>"));
        // The missing name marker goes in front of the existing text.
        if (caso == QStringLiteral("marca do nome"))
            QCOMPARE(setup.RichEdit1->toPlainText(),
                     QStringLiteral("<NomeInstituicao>Cabeçalho <CNPJInstituicao>"));
        // The missing CNPJ marker goes after the existing text, where the cursor was.
        if (caso == QStringLiteral("marca do cnpj"))
            QCOMPARE(setup.RichEdit1->toPlainText(), QStringLiteral("<NomeInstituicao> - <CNPJInstituicao>"));
        if (caso == QStringLiteral("rodape")) {
            // Back on the header, with the typed text and the added CNPJ marker both present.
            QCOMPARE(setup.ComboBox2->currentText(), QStringLiteral("Cabeçalho"));
            QVERIFY(setup.RichEdit1->toPlainText().contains(QStringLiteral("<NomeInstituicao> - ")));
            QVERIFY(setup.RichEdit1->toPlainText().contains(QStringLiteral("<CNPJInstituicao>")));
        }
    }

    void aMendedHeaderIsSavedOnTheNextConfirma() {
        // A header holding only the name marker, cursor at its end.
        TFrmSetup& setup = abre();
        setup.RichEdit1->setPlainText(QStringLiteral("<NomeInstituicao>"));
        setup.RichEdit1->moveCursor(QTextCursor::End);
        // The first Confirma adds the missing CNPJ marker and stops; the second finds both markers
        // and saves.
        setup.Button1Click();
        QVERIFY(setup.isVisible());
        setup.Button1Click();
        QVERIFY(!setup.isVisible());
        const QByteArray gravado =
            coluna(base_->path(),
                   QStringLiteral("select cabecalho from configuracoes where modulo = 'MIREL'"))
                .toByteArray();
        // The stored bytes hold the two markers side by side, the CNPJ one added right after the
        // name one.
        QVERIFY(RtfMarkers::contains(gravado, QStringLiteral("<NomeInstituicao><CNPJInstituicao>")));
    }

    void theDocumentIsFormattedWhenLeft_data() {
        // digitado is what the box gets, guardado what it holds after leaving it, aviso whether
        // the invalid-document warning is shown. Surrounding spaces are dropped, bare digits get
        // their punctuation, formatted text is kept, and an empty or invalid number is left empty
        // with the warning.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("cnpj") << "11222333000181"
                              << "11.222.333/0001-81" << false;
        QTest::newRow("cpf") << " 52998224725 "
                             << "529.982.247-25" << false;
        QTest::newRow("formatado") << "529.982.247-25"
                                   << "529.982.247-25" << false;
        QTest::newRow("vazio") << ""
                               << "" << true;
        QTest::newRow("inválido") << "52998224724"
                                  << "" << true;
    }
    void theDocumentIsFormattedWhenLeft() {
        QFETCH(QString, digitado);
        QFETCH(QString, guardado);
        QFETCH(bool, aviso);
        TFrmSetup& setup = abre();
        // Focus moves between boxes only in an active window, so the test waits for activation
        // before pressing keys.
        setup.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&setup));
        setup.DBEdit2->setFocus();
        setup.DBEdit2->setText(digitado);
        // Enter moves on, and leaving the box checks it.
        QTest::keyClick(setup.DBEdit2, Qt::Key_Return);
        // Enter moves focus to the next box, DBEdit3.
        QCOMPARE(QApplication::focusWidget(), setup.DBEdit3);
        QCOMPARE(setup.DBEdit2->text(), guardado);
        QCOMPARE(ui_->texts(), aviso ? QStringList{QStringLiteral("ATENÇÃO: número de documento inválido!")}
                                     : QStringList());
    }

    void moneyDecimalPlacesWhenLeft_data() {
        // For MIREL and TAVON a zero or empty count of money decimals becomes 2 when the box is
        // left, while any other value stays; for VARUDEVUVU a zero stays zero.
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("fica");
        QTest::newRow("zero") << "MIREL"
                              << "0"
                              << "2";
        QTest::newRow("vazio") << "TAVON"
                               << ""
                               << "2";
        QTest::newRow("três") << "MIREL"
                              << "3"
                              << "3";
        QTest::newRow("zero no patrimônio") << "VARUDEVUVU"
                                            << "0"
                                            << "0";
    }
    void moneyDecimalPlacesWhenLeft() {
        QFETCH(QString, modulo);
        QFETCH(QString, digitado);
        QFETCH(QString, fica);
        trocaModulo(modulo);
        TFrmSetup& setup = abre();
        setup.DBEdit12->setText(digitado);
        // The exit handler is called directly, as a box left by focus would.
        setup.DBEdit12Exit();
        QCOMPARE(setup.DBEdit12->text(), fica);
    }

    void everyKeyGoesToTheSettingsFileAndBack_data() {
        // The expected keys in the order the file holds them: nine keys every module writes, then
        // the module's own.
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QStringList>("chaves");
        const QStringList inicio{QStringLiteral("Servidor"),
                                 QStringLiteral("PathBanco"),
                                 QStringLiteral("User"),
                                 QStringLiteral("Pass"),
                                 QStringLiteral("Port"),
                                 QStringLiteral("PathBackupAutomatico"),
                                 QStringLiteral("BackupAutomatico"),
                                 QStringLiteral("LoginPadrao"),
                                 QStringLiteral("ExibeErros")};
        QTest::newRow("almoxarifado")
            << "MIREL"
            << inicio + QStringList{QStringLiteral("GeraContaPagar"), QStringLiteral("AlteraValorSaida"),
                                    QStringLiteral("CampoPadrao"), QStringLiteral("ConfirmaAcao")};
        QTest::newRow("frota") << "TAVON"
                               << inicio + QStringList{QStringLiteral("CampoPadrao"),
                                                       QStringLiteral("ConfirmaAcao")};
        QTest::newRow("patrimônio") << "VARUDEVUVU"
                                    << inicio + QStringList{QStringLiteral("CampoPadrao"),
                                                            QStringLiteral("ConfirmaAcao"),
                                                            QStringLiteral("DepreciacaoAutomatica")};
    }
    void everyKeyGoesToTheSettingsFileAndBack() {
        QFETCH(QString, modulo);
        QFETCH(QStringList, chaves);
        trocaModulo(modulo);
        TFrmSetup& setup = abre();
        // CheckBox4 and CheckBox5 show only for MIREL and CheckBox7 only for VARUDEVUVU; hidden
        // boxes give no keys, as the expected key lists show.
        QCOMPARE(!setup.CheckBox4->isHidden(), modulo == QStringLiteral("MIREL"));
        QCOMPARE(!setup.CheckBox5->isHidden(), modulo == QStringLiteral("MIREL"));
        QCOMPARE(!setup.CheckBox7->isHidden(), modulo == QStringLiteral("VARUDEVUVU"));
        // The confirmation box's wording depends on the module.
        QCOMPARE(setup.CheckBox6->text(),
                 modulo == QStringLiteral("VARUDEVUVU")
                     ? QStringLiteral("Solicitar confirmação de senha para operações importanes como "
                                      "exclusões de informações")
                     : QStringLiteral("Solicitar confirmação de senha para ações importantes como a exclusão "
                                      "de informações"));
        // The embedded engine takes any password: a password with the ini's own characters, and with
        // characters of any alphabet, connects and comes back.
        const QString senha = QStringLiteral("Šé=nh;a\\[x]€ł");
        // Unticks the default login so user and password are typed and written.
        setup.CheckBox1->click();
        // The leading space is dropped: the file and the session end up with the plain default
        // user.
        setup.Edit5->setText(QStringLiteral(" ") + Seguranca::usuarioPadrao());
        setup.Edit6->setText(senha);
        setup.Edit7->setText(QStringLiteral("/srv/cópias de segurança/"));
        setup.CheckBox2->setChecked(true);
        setup.CheckBox3->setChecked(true);
        // CheckBox4 and CheckBox6, the two boxes left unticked, give GeraContaPagar and
        // ConfirmaAcao their 0; the ticked boxes give 1.
        setup.CheckBox4->setChecked(false);
        setup.CheckBox5->setChecked(true);
        setup.CheckBox6->setChecked(false);
        setup.CheckBox7->setChecked(true);
        setup.ComboBox1->setCurrentText(QStringLiteral("Código de barras"));
        setup.Button1Click();
        QVERIFY(!setup.isVisible());
        // Saving connected again, showing only the success message.
        QCOMPARE(ui_->texts(), QStringList{conectado});
        QVERIFY(!DM1::Cancelou);

        QVERIFY(soDoDono(DM1::arquivoIni()));
        QFile arquivo(DM1::arquivoIni());
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // Collects each key name in write order, from the part before the first '='. Section
        // headers have no '=' and are skipped; a '=' inside a value does not matter, as only the
        // first one counts.
        QStringList escritas;
        for (const QByteArray& linha : arquivo.readAll().split('\n'))
            if (linha.contains('='))
                escritas << QString::fromLatin1(linha.left(linha.indexOf('=')));
        // Order and count are compared exactly, so a new, dropped or moved key fails this.
        QCOMPARE(escritas, chaves);
        const IniFile ini(DM1::arquivoIni());
        const QString c = QStringLiteral("Config");
        // An empty server is written as an empty value.
        QCOMPARE(ini.readString(c, QStringLiteral("Servidor")), QString());
        QCOMPARE(ini.readString(c, QStringLiteral("PathBanco")), base_->path());
        QCOMPARE(ini.readString(c, QStringLiteral("User")), Seguranca::usuarioPadrao());
        // The password is not written as typed.
        QVERIFY(ini.readString(c, QStringLiteral("Pass")) != senha);
        QCOMPARE(ini.readString(c, QStringLiteral("Port")), QStringLiteral("3056"));
        QCOMPARE(ini.readString(c, QStringLiteral("PathBackupAutomatico")),
                 QStringLiteral("/srv/cópias de segurança/"));
        QCOMPARE(ini.readString(c, QStringLiteral("BackupAutomatico")), QStringLiteral("1"));
        // Booleans are written as "1" and "0"; LoginPadrao is 0 because the default login was
        // unticked.
        QCOMPARE(ini.readString(c, QStringLiteral("LoginPadrao")), QStringLiteral("0"));
        QCOMPARE(ini.readString(c, QStringLiteral("ExibeErros")), QStringLiteral("1"));
        QCOMPARE(ini.readString(c, QStringLiteral("CampoPadrao")), QStringLiteral("Código de barras"));
        QCOMPARE(ini.readString(c, QStringLiteral("ConfirmaAcao")), QStringLiteral("0"));
        if (modulo == QStringLiteral("MIREL")) {
            QCOMPARE(ini.readString(c, QStringLiteral("GeraContaPagar")), QStringLiteral("0"));
            QCOMPARE(ini.readString(c, QStringLiteral("AlteraValorSaida")), QStringLiteral("1"));
        }
        if (modulo == QStringLiteral("VARUDEVUVU"))
            QCOMPARE(ini.readString(c, QStringLiteral("DepreciacaoAutomatica")), QStringLiteral("1"));

        // The session took the same values, and a new start reads them back.
        QCOMPARE(DM1::SenhaBanco, senha);
        QCOMPARE(DM1::CampoPadrao, QStringLiteral("Código de barras"));
        // Every setting is overwritten with a different value, so what follows proves
        // LeConfiguracoes read them from the file rather than finding them unchanged.
        DM1::Servidor = DM1::PathBanco = DM1::UsuarioBanco = DM1::SenhaBanco = DM1::PathBackupAutomatico =
            QStringLiteral("?");
        DM1::Porta = 0;
        DM1::LoginPadrao = DM1::ExibeErros = DM1::BackupAutomatico = true;
        DM1::ConfirmaAcao = true;
        dm_->LeConfiguracoes();
        QCOMPARE(DM1::Servidor, QString());
        QCOMPARE(DM1::PathBanco, base_->path());
        QCOMPARE(DM1::UsuarioBanco, Seguranca::usuarioPadrao());
        // The stored password reads back to the exact typed text, including '=', ';', '\',
        // brackets and characters outside Latin-1.
        QCOMPARE(DM1::SenhaBanco, senha);
        QCOMPARE(DM1::Porta, 3056);
        QCOMPARE(DM1::PathBackupAutomatico, QStringLiteral("/srv/cópias de segurança/"));
        QVERIFY(!DM1::LoginPadrao);
        QVERIFY(DM1::BackupAutomatico);
        QVERIFY(DM1::ExibeErros);
        QVERIFY(!DM1::ConfirmaAcao);
    }

    void withTheDefaultLoginUserAndPassStayAsTheFileHeldThem() {
        // A settings file already holding a user and a password before the window opens.
        IniFile antigo(DM1::arquivoIni());
        antigo.writeString(QStringLiteral("Config"), QStringLiteral("User"), QStringLiteral("antigo"));
        antigo.writeString(QStringLiteral("Config"), QStringLiteral("Pass"), QStringLiteral("embaralhada"));
        antigo.save();
        TFrmSetup& setup = abre();
        // The session uses the default login, so the box opens ticked.
        QVERIFY(setup.CheckBox1->isChecked());
        setup.Button1Click();
        QVERIFY(!setup.isVisible());
        const IniFile ini(DM1::arquivoIni());
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("LoginPadrao")),
                 QStringLiteral("1"));
        // With the default login, saving writes LoginPadrao as 1 and leaves the file's user and
        // password as they were.
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("User")), QStringLiteral("antigo"));
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("Pass")),
                 QStringLiteral("embaralhada"));
        // The existing file is made owner-only too, and stays so when other windows write their keys.
        QVERIFY(soDoDono(DM1::arquivoIni()));
        // Another writer adding its own key to the same file.
        IniFile outraJanela(DM1::arquivoIni());
        outraJanela.writeBool(QStringLiteral("Config"), QStringLiteral("Filtrar"), true);
        outraJanela.save();
        QVERIFY(soDoDono(DM1::arquivoIni()));
        // The session keeps the default credentials, not the file's.
        QCOMPARE(DM1::UsuarioBanco, Seguranca::usuarioPadrao());
        QCOMPARE(DM1::SenhaBanco, Seguranca::senhaPadrao());
    }

    void theDefaultLoginBoxEmptiesOrFillsUserAndPassword() {
        // A session without the default login opens with user and password filled in and the
        // password masked.
        DM1::LoginPadrao = false;
        DM1::UsuarioBanco = QStringLiteral("ANA");
        DM1::SenhaBanco = QStringLiteral("segredo");
        TFrmSetup& setup = abre();
        QCOMPARE(setup.Edit5->text(), QStringLiteral("ANA"));
        QCOMPARE(setup.Edit6->text(), QStringLiteral("segredo"));
        QCOMPARE(setup.Edit6->echoMode(), QLineEdit::Password);
        // Ticking empties and disables both boxes; unticking brings back the earlier values, so
        // the window keeps them while the box is ticked.
        setup.CheckBox1->click();
        QVERIFY(setup.Edit5->text().isEmpty() && !setup.Edit5->isEnabled());
        QVERIFY(setup.Edit6->text().isEmpty() && !setup.Edit6->isEnabled());
        setup.CheckBox1->click();
        QCOMPARE(setup.Edit5->text(), QStringLiteral("ANA"));
        QCOMPARE(setup.Edit6->text(), QStringLiteral("segredo"));
        QVERIFY(setup.Edit5->isEnabled() && setup.Edit6->isEnabled());
    }

    // The three lists change by the mouse or the arrows only: a letter, with or without Alt, in the
    // box or in its open list, chooses nothing.
    void theListsTakeNoTypedKey_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificador");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<int>("escolha");
        // Modifiers go into the data rows as plain ints and are turned back into
        // Qt::KeyboardModifiers when the key is sent.
        const int alt = int(Qt::AltModifier);
        const int nenhum = int(Qt::NoModifier);
        // escolha is the index expected afterwards; only the Down arrow moves the choice, to index
        // 1.
        QTest::newRow("pesquisa de itens, i") << "ComboBox1" << int(Qt::Key_I) << nenhum << false << 0;
        QTest::newRow("pesquisa de itens, Alt+C") << "ComboBox1" << int(Qt::Key_C) << alt << false << 0;
        QTest::newRow("pesquisa de itens aberta, i") << "ComboBox1" << int(Qt::Key_I) << nenhum << true << 0;
        QTest::newRow("pesquisa de itens, seta") << "ComboBox1" << int(Qt::Key_Down) << nenhum << false << 1;
        QTest::newRow("exibir, r") << "ComboBox2" << int(Qt::Key_R) << nenhum << false << 0;
        QTest::newRow("exibir, Alt+R") << "ComboBox2" << int(Qt::Key_R) << alt << false << 0;
        QTest::newRow("brasão, a") << "ComboBox5" << int(Qt::Key_A) << nenhum << false << 0;
        QTest::newRow("brasão aberta, a") << "ComboBox5" << int(Qt::Key_A) << nenhum << true << 0;
        QTest::newRow("brasão, seta") << "ComboBox5" << int(Qt::Key_Down) << nenhum << false << 1;
    }
    void theListsTakeNoTypedKey() {
        QFETCH(QString, lista);
        QFETCH(int, tecla);
        QFETCH(int, modificador);
        QFETCH(bool, aberta);
        QFETCH(int, escolha);
        // Makes index 0 of the search list, "Código", the one the window shows; index 1 is "Código
        // de barras".
        DM1::CampoPadrao = QStringLiteral("Código");
        TFrmSetup& setup = abre();
        auto* combo = setup.findChild<QComboBox*>(lista);
        QVERIFY(combo != nullptr);
        // Each list starts from its first entry, so any change comes from the key alone.
        combo->setCurrentIndex(0);
        // The list's tab must be current for the list to take focus.
        setup.PageControl1->setCurrentIndex(lista == QStringLiteral("ComboBox1") ? TFrmSetup::AbaGerais
                                                                                 : TFrmSetup::AbaRelatorios);
        combo->setFocus();
        if (aberta) {
            // With the list open, the key goes to its popup view, whose current row must not move;
            // Return then closes the popup on that row.
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            QTest::keyClick(combo->view(), Qt::Key(tecla), Qt::KeyboardModifiers(modificador));
            QCOMPARE(combo->view()->currentIndex().row(), escolha);
            QTest::keyClick(combo->view(), Qt::Key_Return);
            QTRY_VERIFY(!combo->view()->isVisible());
        } else {
            // With the list closed, the key goes to the box itself.
            QTest::keyClick(combo, Qt::Key(tecla), Qt::KeyboardModifiers(modificador));
        }
        QCOMPARE(combo->currentIndex(), escolha);
        // What the search list shows is what the settings keep.
        setup.Button1Click();
        QVERIFY(!setup.isVisible());
        QCOMPARE(
            IniFile(DM1::arquivoIni()).readString(QStringLiteral("Config"), QStringLiteral("CampoPadrao")),
            setup.ComboBox1->currentText());
        QCOMPARE(DM1::CampoPadrao, setup.ComboBox1->currentText());
        // Worked case: Down on ComboBox1 picks index 1, "Código de barras"; every other row,
        // including Down on ComboBox5, leaves the search column at "Código".
        QCOMPARE(DM1::CampoPadrao, lista == QStringLiteral("ComboBox1") && escolha == 1
                                       ? QStringLiteral("Código de barras")
                                       : QStringLiteral("Código"));
    }

    void theRowIsSavedWithItsAuditRowAndReadBack() {
        // A 60 by 60 picture, so choosing it asks no question about its size.
        const QString brasao = imagem(base_->folder(), QStringLiteral("brasao.jpg"), QSize(60, 60));
        TFrmSetup& setup = abre();
        setup.DBEdit1->setText(QStringLiteral("Prefeitura Municipal"));
        setup.DBEdit2->setText(QStringLiteral("52998224725"));
        // The exit handler formats the bare digits before saving.
        setup.DBEdit2Exit();
        setup.DBEdit3->setText(QStringLiteral("Rua XV de Novembro"));
        setup.DBEdit4->setText(QStringLiteral("1200"));
        setup.DBEdit5->setText(QStringLiteral("Centro"));
        setup.DBEdit6->setText(QStringLiteral("Sala 2"));
        // The postal code and phone are typed in full; the fax box is left as the mask has it.
        setup.DBEdit7->setText(QStringLiteral("80.020-310"));
        setup.DBEdit8->setText(QStringLiteral("(41) 3350 8484"));
        setup.DBEdit10->setText(QStringLiteral("contato@prefeitura.gov.br"));
        setup.DBEdit11->setText(QStringLiteral("www.prefeitura.gov.br"));
        setup.DBEdit12->setText(QStringLiteral("3"));
        // The city pick list, opened modally, gets a name typed and is confirmed; the handler
        // returns 1 as the dialog's result.
        ui_->onModal([](QDialog& dialogo) {
            auto& loc = static_cast<TFrmLoc&>(dialogo);
            loc.Edit1->setText(QStringLiteral("Curitiba"));
            loc.confirma();
            return 1;
        });
        // A letter typed in the city box opens the pick list, and the picked city shows as name
        // and state.
        QTest::keyClick(setup.Edit1, Qt::Key_C);
        QCOMPARE(setup.Edit1->text(), QStringLiteral("Curitiba / PR"));
        ui_->choose(brasao);
        setup.SpeedButton3Click();
        setup.DBCheckBox1->setChecked(true);
        // Index 2 is stored as posicaobrasao 2 and shows again as "À direita".
        setup.ComboBox5->setCurrentIndex(2);
        // The text typed after switching to the footer goes to the footer, with braces and a
        // backslash that the stored format must escape.
        setup.ComboBox2->setCurrentIndex(1);
        setup.ComboBox2Change();
        setup.RichEdit1->setPlainText(QStringLiteral("Rua {A} \\ nº 5"));
        setup.Button1Click();
        QVERIFY(!setup.isVisible());
        QVERIFY(!DM1::Cancelou);

        Database db(QStringLiteral("confere"));
        // A check connection of its own, separate from the data module's.
        db.open(base_->embedded());
        QSqlQuery linha = db.exec(QStringLiteral(
            "select nome, cnpj, endereco, numero, bairro, complemento, codcidade, cep, telefone, fax, email, "
            "site, "
            "usabrasao, posicaobrasao, brasao, decimalmonetario, cabecalho, rodape from configuracoes "
            "where modulo = 'MIREL'"));
        QVERIFY(linha.next());
        QCOMPARE(linha.value(0).toString(), QStringLiteral("Prefeitura Municipal"));
        QCOMPARE(linha.value(1).toString(), QStringLiteral("529.982.247-25"));
        QCOMPARE(linha.value(2).toString(), QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(linha.value(3).toString(), QStringLiteral("1200"));
        QCOMPARE(linha.value(4).toString(), QStringLiteral("Centro"));
        QCOMPARE(linha.value(5).toString(), QStringLiteral("Sala 2"));
        // The code of the city picked in the list.
        QCOMPARE(linha.value(6).toInt(), 4106902);
        QCOMPARE(linha.value(7).toString(), QStringLiteral("80.020-310"));
        QCOMPARE(linha.value(8).toString(), QStringLiteral("(41) 3350 8484"));
        QVERIFY(linha.value(9).isNull()); // an untouched mask is no value
        QCOMPARE(linha.value(10).toString(), QStringLiteral("contato@prefeitura.gov.br"));
        QCOMPARE(linha.value(11).toString(), QStringLiteral("www.prefeitura.gov.br"));
        // usabrasao is stored as the text "True".
        QCOMPARE(linha.value(12).toString(), QStringLiteral("True"));
        QCOMPARE(linha.value(13).toInt(), 2);
        QFile figura(brasao);
        QVERIFY(figura.open(QIODevice::ReadOnly));
        // The coat of arms is stored as the picture file's bytes unchanged.
        QCOMPARE(linha.value(14).toByteArray(), figura.readAll());
        QCOMPARE(linha.value(15).toInt(), 3);
        // The header was never touched, so it is stored as exactly the default bytes.
        QCOMPARE(linha.value(16).toByteArray(), TFrmSetup::cabecalhoPadrao());
        QTextDocument rodape;
        // The footer reads back with its braces and backslash intact.
        QVERIFY(RtfReader::read(linha.value(17).toByteArray(), rodape));
        QCOMPARE(rodape.toPlainText(), QStringLiteral("Rua {A} \\ nº 5"));
        // The audit row carries the session's user name.
        QCOMPARE(db.scalar(QStringLiteral("select usuario from acessos where descricao = ?"), {auditoria})
                     .toString(),
                 QStringLiteral("Ana"));
        QCOMPARE(auditorias(base_->path()), 1);
        // The program goes on with the row in edit state, and the window shows it again as saved.
        QVERIFY(dm_->TConfiguracoes->isEdit());
        // Reopening reloads the saved row into every box, the city and the picture included.
        abre();
        QCOMPARE(setup.DBEdit1->text(), QStringLiteral("Prefeitura Municipal"));
        QCOMPARE(setup.DBEdit8->text(), QStringLiteral("(41) 3350 8484"));
        QCOMPARE(setup.Edit1->text(), QStringLiteral("Curitiba / PR"));
        QCOMPARE(setup.ComboBox5->currentText(), QStringLiteral("À direita"));
        QVERIFY(setup.DBCheckBox1->isChecked());
        QVERIFY(!setup.Image1->pixmap().isNull());
        QCOMPARE(setup.brasao(), linha.value(14).toByteArray());
    }

    void theCityPickListOfEachProgram_data() {
        // sql is the query the pick list gets, buscaCidade whether it searches the city name
        // column, largura the width of its second column.
        QTest::addColumn<QString>("modulo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("buscaCidade"); // else the first column shown: the code
        // Width set for the second column; -1 in the VARUDEVUVU row.
        QTest::addColumn<int>("largura");
        QTest::newRow("almoxarifado")
            << "MIREL"
            << "select codigo as ID, nome as \"Cidade\", UF from cidades order by uf, nome" << true << 400;
        QTest::newRow("patrimônio") << "VARUDEVUVU"
                                    << "select codigo as ID, codigo as \"Código\", nome as \"Cidade\", UF "
                                       "from cidades order by uf, nome"
                                    << false << -1;
    }
    void theCityPickListOfEachProgram() {
        QFETCH(QString, modulo);
        QFETCH(QString, sql);
        QFETCH(bool, buscaCidade);
        QFETCH(int, largura);
        trocaModulo(modulo);
        TFrmSetup& setup = abre();
        QString sqlVisto;
        QString campoVisto;
        QString textoVisto;
        int larguraVista = 0;
        // Records what the pick list was opened with, then rejects it; the column width is read
        // while the dialog is up.
        ui_->onModal([&](QDialog& dialogo) {
            auto& loc = static_cast<TFrmLoc&>(dialogo);
            sqlVisto = loc.SQL;
            campoVisto = loc.Campo;
            textoVisto = loc.TextoInicial;
            larguraVista = DM1::ColunasLoc[1].largura;
            loc.reject();
            return 0;
        });
        // The typed character becomes the list's initial search text.
        QTest::keyClick(setup.Edit1, Qt::Key_4);
        QCOMPARE(sqlVisto, sql);
        QCOMPARE(campoVisto == QStringLiteral("Cidade"), buscaCidade);
        QCOMPARE(textoVisto, QStringLiteral("4"));
        QCOMPARE(larguraVista, largura);
        // A rejected pick leaves the city box empty.
        QVERIFY(setup.Edit1->text().isEmpty());
    }

    void theCoatOfArms_data() {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QSize>("tamanho");
        QTest::addColumn<int>("resposta"); // -1: no question expected
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("guardado");
        // The question quotes the chosen picture's size, here 200 X 100.
        const QString pergunta = QStringLiteral("A imagem selecionada tem uma resolução de 200 X 100! Uma "
                                                "imagem ideal para a logomarca deve ter uma "
                                                "resolução próxima de 60 X 60! Continuar?");
        // A large picture is stored only if the question is answered yes; the extension check
        // ignores case, so "a.JPEG" passes.
        QTest::newRow("grande recusada")
            << "a.jpg" << QSize(200, 100) << int(UiService::Resposta::Nao) << pergunta << false;
        QTest::newRow("grande aceita")
            << "a.JPEG" << QSize(200, 100) << int(UiService::Resposta::Sim) << pergunta << true;
        QTest::newRow("ideal") << "a.jpg" << QSize(60, 60) << -1 << "" << true;
        // A picture with a PNG extension is refused by type before its size is looked at.
        QTest::newRow("png") << "a.png" << QSize(60, 60) << -1
                             << "Somente imagens do tipo \"JPG\" podem ser utilizadas!" << false;
        // A .jpg file that holds no picture; the message starts with this text and may go on.
        QTest::newRow("estragada") << "b.jpg" << QSize() << -1 << "Erro ao tentar importar a imagem!\n\n"
                                   << false;
    }
    void theCoatOfArms() {
        QFETCH(QString, arquivo);
        QFETCH(QSize, tamanho);
        QFETCH(int, resposta);
        QFETCH(QString, mensagem);
        QFETCH(bool, guardado);
        QString caminho = base_->folder() + QLatin1Char('/') + arquivo;
        // An invalid size stands for a broken file: plain text bytes written under the picture's
        // name.
        if (tamanho.isValid()) {
            caminho = imagem(base_->folder(), arquivo, tamanho,
                             arquivo.endsWith(QStringLiteral(".png")) ? "PNG" : "JPG");
        } else {
            QFile estragado(caminho);
            QVERIFY(estragado.open(QIODevice::WriteOnly));
            estragado.write("não é uma imagem");
        }
        TFrmSetup& setup = abre();
        ui_->choose(caminho);
        // The answer is queued before the button, as the question comes during it.
        if (resposta >= 0)
            ui_->answer(UiService::Resposta(resposta));
        setup.SpeedButton3Click();
        // The first recorded message is the file dialog itself, with its JPEG-only filter.
        QCOMPARE(ui_->messages().constFirst().filter,
                 QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"));
        if (mensagem.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
        } else {
            QCOMPARE(ui_->texts().size(), 1);
            // Compared by its start, since the broken-file message goes on past the given text.
            QVERIFY2(ui_->texts().constFirst().startsWith(mensagem), qPrintable(ui_->texts().constFirst()));
        }
        if (resposta >= 0)
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Confirmação"));
        // Stored bytes and shown picture go together: both present or both empty.
        QCOMPARE(!setup.brasao().isEmpty(), guardado);
        QCOMPARE(!setup.Image1->pixmap().isNull(), guardado);
    }

    void aCancelledPictureDialogOffersToRemoveTheCoatOfArms_data() {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("fica");
        // Yes removes the stored picture; no keeps it.
        QTest::newRow("sim") << int(UiService::Resposta::Sim) << false;
        QTest::newRow("não") << int(UiService::Resposta::Nao) << true;
    }
    void aCancelledPictureDialogOffersToRemoveTheCoatOfArms() {
        QFETCH(int, resposta);
        QFETCH(bool, fica);
        TFrmSetup& setup = abre();
        // With nothing stored, cancelling asks nothing.
        ui_->cancel();
        setup.SpeedButton3Click();
        QCOMPARE(ui_->texts(), QStringList());
        // The texts checked below hold only the removal question, so this 40 by 40 picture was
        // stored without a question.
        ui_->choose(imagem(base_->folder(), QStringLiteral("c.jpg"), QSize(40, 40)));
        setup.SpeedButton3Click();
        // A cancelled file dialog with a picture stored asks whether to remove it.
        ui_->cancel();
        ui_->answer(UiService::Resposta(resposta));
        setup.SpeedButton3Click();
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Excluir o brasão existente?")});
        QCOMPARE(!setup.brasao().isEmpty(), fica);
        setup.Button1Click();
        // Saving after a removal stores null; a kept picture stays stored.
        QCOMPARE(
            coluna(base_->path(), QStringLiteral("select brasao from configuracoes where modulo = 'MIREL'"))
                .isNull(),
            !fica);
    }

    void theHeaderRoundTripsThroughTheEditor() {
        TFrmSetup& setup = abre();
        // The cursor at the start lies in the name line, so the toolbar shows that line's format.
        QTextCursor cursor = setup.RichEdit1->textCursor();
        cursor.movePosition(QTextCursor::Start);
        setup.RichEdit1->setTextCursor(cursor);
        // The toolbar follows the text at the cursor: the name in bold, 8 points, to the left.
        QVERIFY(setup.ToolButton1->isChecked());
        QVERIFY(!setup.ToolButton2->isChecked());
        QVERIFY(setup.ToolButton4->isChecked());
        QCOMPARE(setup.ComboBox4->currentText(), QStringLiteral("8"));
        // The font box's current entry is the one findText finds for "Arial".
        QCOMPARE(setup.ComboBox3->currentIndex(), setup.ComboBox3->findText(QStringLiteral("Arial")));
        // The font box shows the header's font, listed among the computer's fonts whether it has it or not.
        QCOMPARE(setup.ComboBox3->currentText(), QStringLiteral("Arial"));
        QVERIFY(setup.ComboBox3->count() > 1);
        // The CNPJ line: centred, italic, 14 points, red.
        cursor.movePosition(QTextCursor::End);
        // Selects the whole second line, the CNPJ line.
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        setup.RichEdit1->setTextCursor(cursor);
        QVERIFY(!setup.ToolButton1->isChecked());
        // ToolButton5 centres and ToolButton2 makes italic.
        setup.ToolButton5->click();
        setup.ToolButton2->click();
        setup.ComboBox4->setEditText(QStringLiteral("14"));
        // The size typed in the size box is applied on Return.
        QTest::keyClick(setup.ComboBox4->lineEdit(), Qt::Key_Return);
        // The colour dialog opened by ToolButton7 is set to red and accepted.
        ui_->onModal([](QDialog& dialogo) {
            static_cast<QColorDialog&>(dialogo).setCurrentColor(Qt::red);
            return int(QDialog::Accepted);
        });
        setup.ToolButton7->click();
        // Centring turns the left-align button off.
        QVERIFY(setup.ToolButton5->isChecked() && !setup.ToolButton4->isChecked());
        QVERIFY(setup.ToolButton2->isChecked());
        QCOMPARE(setup.ComboBox4->currentText(), QStringLiteral("14"));
        setup.Button1Click();
        QVERIFY(!setup.isVisible());

        // The stored header is read back from the database and parsed.
        const QByteArray gravado =
            coluna(base_->path(),
                   QStringLiteral("select cabecalho from configuracoes where modulo = 'MIREL'"))
                .toByteArray();
        QTextDocument documento;
        QVERIFY(RtfReader::read(gravado, documento));
        QCOMPARE(documento.toPlainText(), QStringLiteral("<NomeInstituicao>\n<CNPJInstituicao>"));
        // The name line kept bold, 8 points and Arial.
        const QTextBlock nome = documento.begin();
        const QTextCharFormat formatoNome = nome.begin().fragment().charFormat();
        QCOMPARE(formatoNome.fontWeight(), int(QFont::Bold));
        QCOMPARE(formatoNome.fontPointSize(), 8.0);
        QCOMPARE(formatoNome.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
        const QTextBlock cnpj = nome.next();
        const QTextCharFormat formatoCnpj = cnpj.begin().fragment().charFormat();
        // Only the horizontal part of the alignment is compared.
        QCOMPARE(cnpj.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(formatoCnpj.fontItalic());
        // The CNPJ line is italic but not bold.
        QCOMPARE(formatoCnpj.fontWeight(), int(QFont::Normal));
        QCOMPARE(formatoCnpj.fontPointSize(), 14.0);
        QCOMPARE(formatoCnpj.foreground().color(), QColor(Qt::red));

        // What the reports do with it: the markers take the organisation's values, braces and all.
        const QByteArray impresso = RtfMarkers::replace(
            gravado, {{QStringLiteral("<NomeInstituicao>"), QStringLiteral("Prefeitura {Norte} \\ São João")},
                      {QStringLiteral("<CNPJInstituicao>"), cnpjValido}});
        QTextDocument relatorio;
        QVERIFY(RtfReader::read(impresso, relatorio));
        QCOMPARE(relatorio.toPlainText(), QStringLiteral("Prefeitura {Norte} \\ São João\n") + cnpjValido);
        // The formats of the header survive the replacement.
        QCOMPARE(relatorio.begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(relatorio.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    void anUnchangedHeaderKeepsItsBytes() {
        // A header in its own encoding, with a Courier font and both markers on one line.
        const QByteArray proprio = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}\\f0\\fs20 <NomeInstituicao> "
                                   "<CNPJInstituicao>\\par}";
        // Stored directly and committed, then the row is put back in edit state, as the program
        // keeps it.
        dm_->TConfiguracoes->setValue(QStringLiteral("CABECALHO"), proprio);
        dm_->TConfiguracoes->post();
        dm_->TConfiguracoes->edit();
        TFrmSetup& setup = abre();
        // Switching to the footer and back leaves the header untouched, so Confirma must keep the
        // stored bytes rather than writing a re-encoded copy.
        setup.ComboBox2->setCurrentIndex(1);
        setup.ComboBox2Change();
        setup.ComboBox2->setCurrentIndex(0);
        setup.ComboBox2Change();
        setup.Button1Click();
        QCOMPARE(coluna(base_->path(),
                        QStringLiteral("select cabecalho from configuracoes where modulo = 'MIREL'"))
                     .toByteArray(),
                 proprio);
    }

    void escInTheEditorIsIgnoredElsewhereItCancels() {
        TFrmSetup& setup = abre();
        // Esc in the rich editor leaves the window open.
        QTest::keyClick(setup.RichEdit1, Qt::Key_Escape);
        QVERIFY(setup.isVisible());
        // Esc in any other box closes the window as Cancela does, setting Cancelou.
        QTest::keyClick(setup.DBEdit3, Qt::Key_Escape);
        QVERIFY(!setup.isVisible());
        QVERIFY(DM1::Cancelou);
    }

    void theDatabaseFileAndTheBackupFolderAreChosen_data() {
        // A slash is added at the end of a chosen folder when missing; one already there, or the
        // root "/", stays as chosen.
        QTest::addColumn<QString>("escolhida");
        QTest::addColumn<QString>("caminho");
        QTest::newRow("pasta") << "/srv/backup"
                               << "/srv/backup/";
        QTest::newRow("já com a barra") << "/srv/backup/"
                                        << "/srv/backup/";
        QTest::newRow("raiz") << "/"
                              << "/";
    }
    void theDatabaseFileAndTheBackupFolderAreChosen() {
        QFETCH(QString, escolhida);
        QFETCH(QString, caminho);
        TFrmSetup& setup = abre();
        // SpeedButton2 asks for a folder with this caption and puts the result in Edit7.
        ui_->choose(escolhida);
        setup.SpeedButton2Click();
        QCOMPARE(setup.Edit7->text(), caminho);
        QCOMPARE(ui_->lastMessage().kind, ScriptedUiService::Kind::Folder);
        QCOMPARE(ui_->lastMessage().caption,
                 QStringLiteral("Selecione a pasta de destino dos backups automáticos"));
        // A cancelled folder dialog keeps the earlier folder.
        ui_->cancel();
        setup.SpeedButton2Click();
        QCOMPARE(setup.Edit7->text(), caminho);
        // SpeedButton1 asks for a database file with this filter and puts the chosen path in
        // Edit4.
        ui_->choose(QStringLiteral("/dados/VORN.FDB"));
        setup.SpeedButton1Click();
        QCOMPARE(setup.Edit4->text(), QStringLiteral("/dados/VORN.FDB"));
        QCOMPARE(ui_->lastMessage().filter, QStringLiteral("Base de dados|*.fdb; *.gdb; *.fb"));
    }

    void aFailedConectarKeepsTheConnectionAndWhatWasTyped() {
        TFrmSetup& setup = abre();
        setup.DBEdit1->setText(QStringLiteral("Nome digitado"));
        // A server and port the test treats as unreachable.
        setup.Edit2->setText(QStringLiteral("localhost"));
        setup.Edit3->setText(QStringLiteral("1"));
        // Conectar fails: only the failure message, the connection marked as not changed, the
        // session's server and port untouched.
        setup.Button3Click();
        QCOMPARE(semMotivo(ui_->texts()), QStringList{falhaConexao});
        QVERIFY(!setup.conexaoAlterada());
        QCOMPARE(DM1::Servidor, QString());
        QCOMPARE(DM1::Porta, 3056);
        // The data module is still open on its own database with its row in edit state.
        QVERIFY(dm_->ZConnection1.isOpen());
        QCOMPARE(dm_->ZConnection1.settings().path, base_->path());
        QVERIFY(dm_->TConfiguracoes->isEdit());
        QCOMPARE(setup.DBEdit1->text(), QStringLiteral("Nome digitado"));
        // The window moves to the database tab.
        QCOMPARE(setup.PageControl1->currentIndex(), int(TFrmSetup::AbaBanco));
        // Confirma with the unreachable settings still in the boxes tries them and saves nothing.
        ui_->clear();
        setup.Button1Click();
        QCOMPARE(semMotivo(ui_->texts()), QStringList{falhaConexao});
        QVERIFY(setup.isVisible());
        QCOMPARE(nomeGravado(), QStringLiteral("Prefeitura de Teste"));
        QVERIFY(!QFile::exists(DM1::arquivoIni()));
        // Clearing the server and restoring the port points back to the working database; Confirma
        // then saves the name typed before.
        setup.Edit2->clear();
        setup.Edit3->setText(QStringLiteral("3056"));
        setup.Button1Click();
        QVERIFY(!setup.isVisible());
        QCOMPARE(nomeGravado(), QStringLiteral("Nome digitado"));
    }

    // Another installation's database lets the attachment in but refuses this installation's session key:
    // that is no connection. "Conectar" says only that it failed, and the program stays on its own
    // database with its settings.
    void conectarToADatabaseThatRefusesTheKeyFails() {
        // A server the test connects through by its port.
        TestServer servidor;
        TestDatabase outra;
        configura(outra.path(), QStringLiteral("Outra Prefeitura"));
        // The other database refuses commits from anyone but its owner.
        recusaTodaGravacao(outra);
        TFrmSetup& setup = abre();
        setup.Edit2->setText(QStringLiteral("127.0.0.1"));
        setup.Edit3->setText(QString::number(servidor.port()));
        setup.Edit4->setText(outra.path());
        setup.Button3Click();
        QCOMPARE(semMotivo(ui_->texts()), QStringList{falhaConexao});
        // The failed connection leaves the window's connection unchanged and the program on its
        // own database, with no settings file written.
        QVERIFY(!setup.conexaoAlterada());
        QVERIFY(dm_->ZConnection1.isOpen());
        QCOMPARE(dm_->ZConnection1.settings().path, base_->path());
        QCOMPARE(DM1::PathBanco, base_->path());
        QCOMPARE(DM1::Servidor, QString());
        QVERIFY(!QFile::exists(DM1::arquivoIni()));
    }

    // A row the database refuses to save is told, and the settings file is not written: the next start
    // goes to the database it went to before.
    void aRefusedSaveIsShownAndWritesNoSettingsFile() {
        // Now the test's own database refuses commits.
        recusaTodaGravacao(*base_);
        // An attachment reads the database's triggers when it attaches.
        dm_->ZConnection1.close();
        QVERIFY(FuncDB::ConectaBanco());
        TFrmSetup& setup = abre();
        setup.DBEdit1->setText(QStringLiteral("Nome novo"));
        // As the program routes what a button's work throws.
        TAplicacao::setTratadorErros([this](QObject* s, const std::exception& e) { dm_->GravaErro(s, e); });
        // The real button is clicked rather than its handler called, so the throw goes through the
        // error routing.
        setup.Button1->click();
        // The routing is cleared again, so later tests do not use it.
        TAplicacao::setTratadorErros({});
        QVERIFY(setup.isVisible());
        QVERIFY2(ui_->texts().join(QLatin1Char('|')).contains(QStringLiteral("ACESSO NEGADO!")),
                 qPrintable(ui_->texts().join(QLatin1Char('|'))));
        // Neither the settings file nor the row was written.
        QVERIFY(!QFile::exists(DM1::arquivoIni()));
        QCOMPARE(nomeGravado(), QStringLiteral("Prefeitura de Teste"));
    }

    void conectarThenConfirmaLogsTheUserOff_data() {
        // A log-off happens whenever a user is logged in, with or without an institution.
        QTest::addColumn<int>("usuario");
        QTest::addColumn<int>("instituicao");
        QTest::addColumn<bool>("logoff");
        QTest::newRow("com instituição") << 7 << 3 << true;
        QTest::newRow("sem instituição") << 7 << 0 << true;
        QTest::newRow("ninguém logado") << 0 << 0 << false;
    }
    void conectarThenConfirmaLogsTheUserOff() {
        QFETCH(int, usuario);
        QFETCH(int, instituicao);
        QFETCH(bool, logoff);
        TestDatabase outra;
        configura(outra.path(), QStringLiteral("Outra Prefeitura"));
        // The registry takes ownership through the unique_ptr; the raw pointer is kept only to
        // read the counter and the button, and the window is destroyed with the others in cleanup.
        auto* principal = new JanelaPrincipal;
        WindowRegistry::instance().registra(QStringLiteral("Form1"), std::unique_ptr<QWidget>(principal));
        DM1::IDUsuario = usuario;
        DM1::IDInstituicao = instituicao;
        TFrmSetup& setup = abre();
        // Only the path changes, so the connection goes to the other prepared database.
        setup.Edit4->setText(outra.path());
        setup.Button3Click();
        QCOMPARE(ui_->texts(), QStringList{conectado});
        // The connection is marked as changed, and the window now shows the other database's row.
        QVERIFY(setup.conexaoAlterada());
        QCOMPARE(setup.DBEdit1->text(), QStringLiteral("Outra Prefeitura"));
        setup.Button1Click();
        QVERIFY(!setup.isVisible());
        const QString aviso = QStringLiteral("Será necessário fazer login no sistema novamente!");
        // The re-login warning, the counter and the button text all follow whether anyone was
        // logged in.
        QCOMPARE(ui_->texts().contains(aviso), logoff);
        QCOMPARE(principal->desabilitou, logoff ? 1 : 0);
        QCOMPARE(principal->findChild<QToolButton*>(QStringLiteral("ToolButton1"))->text(),
                 logoff ? QStringLiteral("Login [F1]") : QStringLiteral("Logoff [F1]"));
        // The program goes on with the other database, whose row got the save and its audit row.
        QCOMPARE(dm_->ZConnection1.settings().path, outra.path());
        QCOMPARE(IniFile(DM1::arquivoIni()).readString(QStringLiteral("Config"), QStringLiteral("PathBanco")),
                 outra.path());
        // The save and its audit row went to the other database only.
        QCOMPARE(auditorias(outra.path()), 1);
        QCOMPARE(auditorias(base_->path()), 0);
        // Closed before the local database is destroyed at the end of the slot, while the data
        // module lives on until cleanup.
        dm_->ZConnection1.close();
    }

    void cancelaAsksToEndTheProgramWithoutAName_data() {
        // resposta -1 means no question is expected; a name made of spaces counts as no name.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("com nome") << "Prefeitura" << -1 << true;
        QTest::newRow("sem nome, não") << " " << int(UiService::Resposta::Nao) << false;
        QTest::newRow("sem nome, sim") << "" << int(UiService::Resposta::Sim) << true;
    }
    void cancelaAsksToEndTheProgramWithoutAName() {
        QFETCH(QString, nome);
        QFETCH(int, resposta);
        QFETCH(bool, fecha);
        TFrmSetup& setup = abre();
        setup.DBEdit1->setText(nome);
        // An address typed but never saved, to see it dropped on closing.
        setup.DBEdit3->setText(QStringLiteral("Rua não gravada"));
        if (resposta >= 0)
            ui_->answer(UiService::Resposta(resposta));
        // Set false so the test can see Cancela set it.
        DM1::Cancelou = false;
        // Cancela with a name closes at once; without one it asks whether to end the program, and
        // only yes sets Terminando.
        setup.Button2Click();
        QCOMPARE(setup.isVisible(), !fecha);
        QCOMPARE(DM1::Cancelou, fecha);
        QCOMPARE(DM1::Terminando, resposta == int(UiService::Resposta::Sim));
        if (resposta >= 0) {
            QCOMPARE(ui_->lastMessage().text,
                     QStringLiteral("O nome da instituição não foi informado! Finalizar a aplicação?"));
            QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Confirmação"));
        }
        // What was typed is dropped on closing.
        setup.hide();
        // Reopened, the window shows the saved row again, with no pending changes left in the
        // dataset.
        abre();
        QCOMPARE(setup.DBEdit1->text(), QStringLiteral("Prefeitura de Teste"));
        QVERIFY(setup.DBEdit3->text().isEmpty());
        QVERIFY(dm_->TConfiguracoes->changedColumns().isEmpty());
    }

    void openedByAFailedConnectionBeforeTheMainWindow_data() {
        QTest::addColumn<bool>("conectar");
        QTest::newRow("Conectar, depois Confirma") << true;
        QTest::newRow("Confirma direto") << false;
    }
    void openedByAFailedConnectionBeforeTheMainWindow() {
        QFETCH(bool, conectar);
        // A new installation: the program starts with a database file that is not there.
        WindowRegistry::instance().destroiTodas();
        WindowRegistry::instance().registra<TFrmSetup>(QStringLiteral("FrmSetup"));
        dm_.reset();
        TestDatabase nova;
        DM1::PathBanco = base_->folder() + QStringLiteral("/nao_existe.fdb");
        dm_ = std::make_unique<TDM>();
        bool semLinha = false;
        // Runs when the failed connection opens the window modally. semLinha records that it
        // opened on the database tab with the name box disabled, as no row was loaded.
        ui_->onModal([&](QDialog& dialogo) {
            auto& setup = static_cast<TFrmSetup&>(dialogo);
            semLinha =
                setup.PageControl1->currentIndex() == TFrmSetup::AbaBanco && !setup.DBEdit1->isEnabled();
            setup.Edit4->setText(nova.path());
            if (conectar) {
                // Conectar to the new database first; otherwise Confirma is expected to stop at
                // the missing name, and the handler gives up on any other message.
                setup.Button3->click();
            } else {
                setup.Button1->click();
                if (ui_->texts().constLast() != QStringLiteral("Informe o nome do instituição!"))
                    return 0;
            }
            // The name and a valid document, then Confirma saves the new installation.
            setup.DBEdit1->setText(QStringLiteral("Prefeitura Nova"));
            setup.DBEdit2->setText(cnpjValido);
            setup.Button1->click();
            return 0;
        });
        // Connecting succeeds as a whole once the window has set the database.
        QVERIFY(FuncDB::ConectaBanco());
        QVERIFY(semLinha);
        // The messages in order: the failed connection, the missing configuration, the success,
        // and the name check only when Confirma went first.
        QStringList esperadas{falhaConexao, naoConfigurado, conectado};
        if (!conectar)
            esperadas << QStringLiteral("Informe o nome do instituição!");
        QCOMPARE(semMotivo(ui_->texts()), esperadas);
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(DM1::PathBanco, nova.path());
        QCOMPARE(dm_->ZConnection1.settings().path, nova.path());
        QCOMPARE(IniFile(DM1::arquivoIni()).readString(QStringLiteral("Config"), QStringLiteral("PathBanco")),
                 nova.path());
        QCOMPARE(coluna(nova.path(), QStringLiteral("select nome from configuracoes where modulo = 'MIREL'"))
                     .toString(),
                 QStringLiteral("Prefeitura Nova"));
        // The program goes on with the new database's row in edit state.
        QVERIFY(dm_->TConfiguracoes->isEdit());
        dm_->ZConnection1.close();
    }

private:
    // A fresh database each test, built in init and destroyed last in cleanup.
    std::unique_ptr<TestDatabase> base_;
    std::unique_ptr<TDM> dm_;
    // Points at the installed service, which the fixture does not delete.
    ScriptedUiService* ui_ = nullptr;
};

// QTEST_MAIN creates the application object the widgets need; the .moc include is required because
// this file declares its own Q_OBJECT classes.
QTEST_MAIN(TestFrmSetup)
#include "tst_FrmSetup.moc"
