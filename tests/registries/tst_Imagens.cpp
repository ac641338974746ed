/*
 * Exercises the picture page of the employee registration window against an embedded test
 * database, with a scripted UI service standing in for dialogs and questions. initTestCase opens
 * the database, starts a session, registers three windows and inserts one employee, Ana, whose id
 * every test uses. init installs a fresh scripted service, empties imagens_funcionario and resets
 * DM1::IDRef before each test. Tests queue file choices and answers, click the page's buttons,
 * then check the shown texts, the stored rows, the page label, DM1::IDRef and the last audit
 * entry.
 */
#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmLoc.h"
#include "core/ui/WindowRegistry.h"
#include "core/windows/ListWindow.h"
#include "registries/FrmCadContaFuncionario.h"
#include "registries/FrmCadFuncionario.h"
#include "registries/Imagens.h"
#include "tests/support/ArquivoImagem.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

class TestImagens : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    // The registry hands back the same window object in every test, so its state carries over
    // between tests; cleanup hides it each time.
    TFrmCadFuncionario& cad() {
        return windows().get<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
    }
    Imagens& imagens() { return cad().imagens(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    QString lastAudit() { return SessaoTeste::ultimoAcesso(db()); }
    // Counts only Ana's rows, so a count of 0 or 1 proves what the page stored for her.
    int fotos() {
        return scalar(QStringLiteral("select count(*) from imagens_funcionario where idfuncionario = ?"),
                      {ana_})
            .toInt();
    }
    // Picture files live in arquivos_, a separate temporary folder from folder_, so the cleanup
    // check on folder_ sees only what the page itself writes there.
    QString arquivo(const QString& nome, qint64 tamanho = 0) {
        return ArquivoImagem::jpeg(arquivos_.filePath(nome), tamanho);
    }
    // Inserts a picture row directly, bypassing the page, and returns its new id; the page sees it
    // only after Ana's record is opened again.
    qint64 foto(const QByteArray& bytes, const QString& ext = QStringLiteral(".jpg")) {
        return scalar(QStringLiteral(
                          "insert into imagens_funcionario (idfuncionario, imagem, ext) values (?, ?, ?) "
                          "returning id"),
                      {ana_, bytes, ext})
            .toLongLong();
    }
    // Because QVERIFY returns only from this helper, a failed open is recorded while the calling
    // test keeps running.
    void abreAna() {
        QVERIFY(cad().editor().openById(ana_));
        cad().editor().edit();
        cad().show();
        // The pictures tab is selected after the window is shown and the record is in edit mode.
        cad().PageControl1->setCurrentWidget(&imagens());
    }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        // folder_ is given to the session as the program folder, which cleanup later checks for
        // leftover __temp files.
        instituicao_ = SessaoTeste::abre(db(), folder_.path());
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
        windows().registra<TFrmCadContaFuncionario>(QStringLiteral("FrmCadContaFuncionario"));
        // Ana gets code 1 and belongs to the session's institution.
        ana_ = scalar(QStringLiteral(
                          "insert into funcionarios (idinstituicao, codigo, nome) values (?, 1, 'Ana') "
                          "returning id"),
                      {instituicao_})
                   .toLongLong();
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        db().exec(QStringLiteral("delete from imagens_funcionario"));
        // Starting at -1 keeps a test from matching a row id that an earlier test left in
        // DM1::IDRef.
        DM1::IDRef = -1;
    }
    void cleanup() {
        cad().hide();
        // The printing test installs a lambda that captures one of its locals, so the hook must be
        // cleared before that local is gone.
        ListWindow::runReport = nullptr;
        // Every queued file choice and answer must have been used, which also proves no expected
        // question was skipped.
        QCOMPARE(ui_->pending(), 0);
        // Pictures are never written to the program folder.
        QCOMPARE(QDir(folder_.path()).entryList({QStringLiteral("__temp*")}, QDir::Files), QStringList());
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // The record stays in insert mode and is never saved, so adding a picture has no employee id
    // to attach to.
    void aNewEmployeeGetsNoPicture() {
        cad().editor().openEmpty();
        cad().editor().setValue(QStringLiteral("idinstituicao"), instituicao_);
        cad().show();
        cad().DBEdit1->setText(QStringLiteral("9"));
        cad().DBEdit2->setText(QStringLiteral("Nova"));
        cad().PageControl1->setCurrentWidget(&imagens());
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 0 de 0"));
        imagens().ButtonAdicionar->click();
        QCOMPARE(ui_->texts(),
                 QStringList{"É necessário confirmar o cadastro do funcionario antes de adicionar imagens!"});
        // Besides the warning, the page sends the user back to the first tab.
        QCOMPARE(cad().PageControl1->currentIndex(), 0);
        // Nothing was saved on the way.
        QVERIFY(cad().editor().isInsert());
        QCOMPARE(scalar(QStringLiteral("select count(*) from funcionarios where nome = 'Nova'")).toInt(), 0);
    }

    // 204800 is exactly 200 * 1024 and passes without a question; one byte more asks, and "Nao"
    // stores nothing; 5 MB asks, and "Sim" stores it.
    void aLargeFileAsksFirst_data() {
        QTest::addColumn<qint64>("tamanho");
        QTest::addColumn<QString>("resposta");
        QTest::addColumn<bool>("gravada");
        QTest::newRow("exactly 200 kb") << qint64(204800) << "" << true;
        QTest::newRow("one byte more, no") << qint64(204801) << "Nao" << false;
        QTest::newRow("5 MB, yes") << qint64(5 * 1024 * 1024) << "Sim" << true;
    }
    void aLargeFileAsksFirst() {
        QFETCH(qint64, tamanho);
        QFETCH(QString, resposta);
        QFETCH(bool, gravada);
        abreAna();
        const QString caminho = arquivo(QStringLiteral("foto.jpg"), tamanho);
        ui_->choose(caminho);
        // An answer is queued only when a question is expected, because an unused answer fails the
        // pending check in cleanup.
        if (!resposta.isEmpty())
            ui_->answer(resposta == QStringLiteral("Sim") ? UiService::Resposta::Sim
                                                          : UiService::Resposta::Nao);
        imagens().ButtonAdicionar->click();
        // The open-file dialog is always the first message, whether or not the size question
        // follows it.
        const ScriptedUiService::Record dialogo = ui_->messages().at(0);
        QCOMPARE(dialogo.kind, ScriptedUiService::Kind::OpenFile);
        QCOMPARE(dialogo.caption, QStringLiteral("Localizar imagem"));
        QCOMPARE(dialogo.filter,
                 QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                                "Bitmaps (*.bmp)|*.bmp"));
        if (resposta.isEmpty()) {
            QCOMPARE(ui_->texts(), QStringList());
        } else {
            // The size uses integer division by 1024: 204801 / 1024 gives 200, so the message says
            // 200kb even for the file that is over; 5242880 / 1024 gives 5120.
            QCOMPARE(
                ui_->texts(),
                QStringList{
                    QStringLiteral("ATENÇÃO: um arquivo de imagem de um funcionario não deve ter um "
                                   "tamanho que comprometa o desempenho do banco de dados! Um tamanho "
                                   "adequado seria de no máximo 200kb, no entanto, o arquivo \"") +
                    caminho + QStringLiteral("\" tem ") + QString::number(tamanho / 1024) +
                    QStringLiteral("kb! Opte por arquivos compactados como dos tipos JPG ou JPEG!\r\n\r\n"
                                   "Continuar com o arquivo de imagem selecionado?")});
            QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        }
        QCOMPARE(fotos(), gravada ? 1 : 0);
        if (!gravada) {
            QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 0 de 0"));
            return;
        }
        // The stored bytes must equal the chosen file byte for byte, so the page does not
        // re-encode the picture.
        QFile file(caminho);
        file.open(QIODevice::ReadOnly);
        QSqlQuery row = db().exec(QStringLiteral("select imagem, ext, id from imagens_funcionario"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toByteArray(), file.readAll());
        QCOMPARE(row.value(1).toString(), QStringLiteral(".jpg"));
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 1 de 1"));
        QVERIFY(!imagens().Image1->pixmap().isNull());
        // After adding, DM1::IDRef holds the id of the row just inserted.
        QCOMPARE(DM1::IDRef, row.value(2).toLongLong());
        QCOMPARE(lastAudit(), QStringLiteral("Cadastrou imagem para o funcionario \"Ana\""));
    }

    // Three rows with identical bytes, so the position can only be told apart by the label and
    // DM1::IDRef.
    void theButtonsMoveThroughThePictures() {
        QByteArray jpeg;
        {
            QFile file(arquivo(QStringLiteral("a.jpg")));
            file.open(QIODevice::ReadOnly);
            jpeg = file.readAll();
        }
        const qint64 primeira = foto(jpeg);
        const qint64 segunda = foto(jpeg);
        const qint64 terceira = foto(jpeg);
        abreAna();
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 1 de 3"));
        QCOMPARE(DM1::IDRef, primeira);
        // On the first picture, Anterior stays put rather than wrapping around.
        imagens().ButtonAnterior->click();
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 1 de 3"));
        imagens().ButtonProxima->click();
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 2 de 3"));
        QCOMPARE(DM1::IDRef, segunda);
        // Two clicks from the second picture reach the third, then stay there: Proxima does not
        // move past the last one.
        imagens().ButtonProxima->click();
        imagens().ButtonProxima->click();
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 3 de 3"));
        QCOMPARE(DM1::IDRef, terceira);
        // Deleting asks, No being the default, and shows the picture that is left in its place.
        imagens().ButtonAnterior->click();
        ui_->answer(UiService::Resposta::Sim);
        imagens().ButtonExcluir->click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão da imagem do funcionario?"));
        QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        QCOMPARE(fotos(), 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from imagens_funcionario where id = ?"), {segunda})
                     .toInt(),
                 0);
        // After the middle picture goes, the one that followed it takes its place, now counted as
        // 2 of 2.
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 2 de 2"));
        QCOMPARE(DM1::IDRef, terceira);
        QCOMPARE(lastAudit(), QStringLiteral("Excluiu imagem do funcionario \"Ana\""));
    }

    // A file that holds no picture the page can show is refused with a word, whatever its name says,
    // before the size question, and nothing is stored; a real picture of another kind goes in.
    void aFileThatIsNoPictureIsRefused_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("gravada");
        // A real JPEG, used whole for nothing here but cut to its first 200 bytes in one row
        // below.
        QByteArray jpeg;
        {
            QFile file(arquivo(QStringLiteral("modelo.jpg")));
            file.open(QIODevice::ReadOnly);
            jpeg = file.readAll();
        }
        // An 8x8 red BMP built in memory, so the accepted row holds a real picture whose name does
        // not match its kind.
        QByteArray bmp;
        {
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            QImage imagem(8, 8, QImage::Format_RGB32);
            imagem.fill(Qt::red);
            imagem.save(&buffer, "BMP");
        }
        QTest::newRow("text named .jpg") << "notas.jpg" << QByteArray("Lista de compras\n") << false;
        QTest::newRow("empty .jpg") << "vazio.jpg" << QByteArray() << false;
        QTest::newRow("a JPEG cut after its header") << "cortada.jpg" << jpeg.left(200) << false;
        // Over 200 kb, yet the refusal comes without the size question, since the content check
        // runs first.
        QTest::newRow("300 kb of text named .jpeg") << "grande.jpeg" << QByteArray(300 * 1024, 'a') << false;
        // The only accepted row: content, not the .jpg name, decides.
        QTest::newRow("a BMP named .jpg") << "troca.jpg" << bmp << true;
    }
    void aFileThatIsNoPictureIsRefused() {
        QFETCH(QString, nome);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, gravada);
        abreAna();
        // The file gets exactly the row's name, so the refusal text must quote this path.
        const QString caminho = arquivos_.filePath(nome);
        {
            QFile file(caminho);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // No answer is queued: none of these rows may reach the size question.
        ui_->choose(caminho);
        imagens().ButtonAdicionar->click();
        QCOMPARE(ui_->texts(), gravada ? QStringList()
                                       : QStringList{QStringLiteral("ATENÇÃO: o arquivo \"") + caminho +
                                                     QStringLiteral("\" não é uma imagem válida! Escolha um "
                                                                    "arquivo de imagem JPG, JPEG ou BMP.")});
        QCOMPARE(fotos(), gravada ? 1 : 0);
        QCOMPARE(imagens().Label1->text(),
                 gravada ? QStringLiteral("Imagem 1 de 1") : QStringLiteral("Imagem 0 de 0"));
    }

    // The stored row is counted and shown as 1 of 1 even though its bytes decode to nothing, and
    // no message appears; its ext holds a relative path part, and cleanup then checks that no
    // __temp file landed in the program folder.
    void aPictureThatCannotBeDecodedShowsEmpty() {
        foto(QByteArray("not a picture at all"), QStringLiteral("/../x.jpg"));
        abreAna();
        QCOMPARE(imagens().Label1->text(), QStringLiteral("Imagem 1 de 1"));
        QVERIFY(imagens().Image1->pixmap().isNull());
        QCOMPARE(ui_->texts(), QStringList());
    }

    void printingRunsTheFixedReportOrSaysItIsMissing() {
        abreAna();
        // No pictures: nothing happens.
        imagens().ButtonImprimir->click();
        QCOMPARE(ui_->texts(), QStringList());
        // The row is inserted behind the open window, so Ana is reopened for the page to see it.
        const qint64 id = foto(QByteArray("x"));
        cad().hide();
        abreAna();
        // No report builder in the program yet: the report is missing.
        imagens().ButtonImprimir->click();
        QCOMPARE(ui_->texts(),
                 QStringList{"ATENÇÃO: o relatório \"Imagem funcionário\" não foi encontrado! Verifique "
                             "sua existência no gerador de relatório!"});
        QStringList pedidos;
        // The hook records the report title together with DM1::IDRef at call time, so the test
        // sees which picture was asked for.
        ListWindow::runReport = [&pedidos](const QString& titulo) {
            pedidos << titulo + QLatin1Char('/') + QString::number(DM1::IDRef);
            return true;
        };
        imagens().ButtonImprimir->click();
        QCOMPARE(pedidos, QStringList{QStringLiteral("Imagem funcionário/") + QString::number(id)});
        // A successful report run adds no message to the one from the earlier attempt.
        QCOMPARE(ui_->texts().size(), 1);
    }

private:
    // Stands for the program folder handed to the session.
    QTemporaryDir folder_;
    // Holds the picture files that tests pick through the scripted open-file dialog.
    QTemporaryDir arquivos_;
    TestDatabase base_;
    TDM dm_;
    // Replaced in every init with a newly installed scripted service.
    ScriptedUiService* ui_ = nullptr;
    qint64 instituicao_ = 0;
    // Id of the single employee all picture rows and counts refer to.
    qint64 ana_ = 0;
};

QTEST_MAIN(TestImagens)
#include "tst_Imagens.moc"
