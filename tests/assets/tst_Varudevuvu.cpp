/*
 * Tests the asset edit window and its list against an embedded database: next codes, checks on
 * save, monthly depreciation, copies by quantity, concurrent saves from a second connection, the
 * incoming-note pick, rereading kept columns, delete and pictures. initTestCase seeds two
 * institutions with one department each, an item and a history type, then registers by name every
 * window the tests open. The edit window is registered through the GravacaoConcorrente wrapper,
 * whose hook a test can set to run between the window's checks and its save. init resets the
 * scripted UI, turns confirmation off, selects the first institution and deletes every asset along
 * with its history and depreciation rows.
 */
#include "assets/FrmCadVarudevuvu.h"
#include "assets/FrmListaVarudevuvu.h"
#include "core/app/DM.h"
#include "core/base/AppError.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/ListModel.h"
#include "core/data/RecordEditor.h"
#include "core/dialogs/FrmConfirmaSenha.h"
#include "core/dialogs/FrmLoc.h"
#include "core/dialogs/FrmLocReg.h"
#include "core/ui/FieldBinder.h"
#include "core/ui/WindowRegistry.h"
#include "registries/FrmCadItem.h"
#include "registries/FrmItens.h"
#include "registries/Imagens.h"
#include "tests/support/ArquivoImagem.h"
#include "tests/support/DadosNotasEntrada.h"
#include "tests/support/GravacaoConcorrente.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

using CadVarudevuvuConcorrente = GravacaoConcorrente<TFrmCadVarudevuvu>;
using Resposta = UiService::Resposta;

} // namespace

class TestVarudevuvu : public QObject {
    Q_OBJECT

private:
    Database& db() { return DM->ZConnection1; }
    WindowRegistry& windows() { return WindowRegistry::instance(); }
    TFrmListaVarudevuvu& lista() {
        return windows().get<TFrmListaVarudevuvu>(QStringLiteral("FrmListaVarudevuvu"));
    }
    CadVarudevuvuConcorrente& cad() {
        // Fetched with janela and cast to the wrapper type, which matches because that is the type
        // registered under this name in initTestCase.
        return static_cast<CadVarudevuvuConcorrente&>(windows().janela(QStringLiteral("FrmCadVarudevuvu")));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db().scalar(sql, params); }
    int bens() { return scalar(QStringLiteral("select count(*) from varudevuvu")).toInt(); }
    int acessos() { return scalar(QStringLiteral("select count(*) from acessos")).toInt(); }
    qint64 departamento(qint64 instituicao, int codigo, const QString& descricao) {
        return scalar(QStringLiteral(
                          "insert into departamentos (idinstituicao, codigo, descricao) values (?, ?, ?) "
                          "returning id"),
                      {instituicao, codigo, descricao})
            .toLongLong();
    }
    // An asset stored directly, in the institution of its department.
    qint64 bem(const QString& codigo, qint64 idDepartamento, int status = 1,
               const QString& descricao = QStringLiteral("Mesa")) {
        // Every asset uses the seeded item, and its location is its department. Status defaults to
        // 1; the tests pass 0 for assets that count as deleted.
        return scalar(QStringLiteral("insert into varudevuvu (codigo, descricao, iditem, iddepartamento, "
                                     "idlocalizacao, datacadastro, status, estado) values (?, ?, ?, ?, ?, "
                                     "'2025-01-02', ?, 1) returning id"),
                      {codigo, descricao, cadeira_, idDepartamento, idDepartamento, status})
            .toLongLong();
    }
    void semBens() {
        // History and depreciation rows go before the assets they belong to.
        db().exec(QStringLiteral("delete from historico_varudevuvu"));
        db().exec(QStringLiteral("delete from depreciacao_varudevuvu"));
        db().exec(QStringLiteral("delete from varudevuvu"));
    }
    // "Novo" of the list: the body fills the new asset's window and acts on it while it shows.
    void novo(const std::function<void(TFrmCadVarudevuvu&)>& body) {
        ui_->onModal(ScriptedUiService::checked(
            [body](QDialog& dialog) { body(static_cast<TFrmCadVarudevuvu&>(dialog)); }));
        lista().ToolButton1Click();
    }
    // A valid new asset in the window: item, description, owning department, life and value.
    void preenche(TFrmCadVarudevuvu& janela, const QString& codigo) {
        // These setValue calls set the item and the departments directly in the record editor, as
        // a pick from their lookups would.
        janela.editor().setValue(QStringLiteral("iditem"), cadeira_);
        janela.editor().setValue(QStringLiteral("iddepartamento"), compras_);
        janela.editor().setValue(QStringLiteral("idlocalizacao"), compras_);
        janela.DBEdit1->setText(codigo);
        janela.DBEdit2->setText(QStringLiteral("Cadeira giratória"));
        janela.DBEdit6->setText(QStringLiteral("5"));
        janela.DBEdit7->setText(QStringLiteral("1.000,00"));
        janela.DBEdit8->setText(QStringLiteral("100,00"));
        // leave runs each value field's exit handling as if the user had tabbed out, so the
        // monthly value is worked out before the save: life 5, 1.000,00 and 100,00 give 15,00.
        for (QLineEdit* valor : {janela.DBEdit6, janela.DBEdit7, janela.DBEdit8})
            janela.fields().leave(valor);
    }
    // A stored asset in its window, shown and active as the user meets it; 0 when it could not be.
    qint64 abreAtiva() {
        const qint64 id = bem(QStringLiteral("0000000001"), compras_);
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        // If the window never becomes active, the helper returns 0 and the caller's check fails,
        // instead of running focus tests on an inactive window.
        return QTest::qWaitForWindowActive(&cad()) ? id : 0;
    }
    QStringList codigos() {
        QStringList list;
        // The codes are zero-padded text, so sorting by codigo also puts them in numeric order.
        QSqlQuery rows = db().exec(QStringLiteral("select codigo from varudevuvu order by codigo"));
        while (rows.next())
            list << rows.value(0).toString();
        return list;
    }

private Q_SLOTS:
    void initTestCase() {
        db().open(base_.embedded());
        // Creates the institution used throughout, plus the supplier and employee that the
        // note-pick test uses as origins.
        dados_ = std::make_unique<DadosNotasEntrada>(db(), folder_.path(), QStringLiteral("VARUDEVUVU"));
        outra_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara Municipal"));
        compras_ = departamento(dados_->instituicao, 10, QStringLiteral("Compras"));
        // gabinete_ belongs to the second institution; assets stored in it test what another
        // institution's codes do.
        gabinete_ = departamento(outra_, 11, QStringLiteral("Gabinete"));
        cadeira_ = scalar(QStringLiteral("insert into itens (codigo, idtipo, descricao, unidade) values "
                                         "(50, 1, 'Cadeira', 'UN') returning id"))
                       .toLongLong();
        // The only history type there is; acquisitionDateGuard reads it back with an unfiltered
        // select.
        db().exec(QStringLiteral("insert into tipo_historico_varudevuvu (descricao) values ('Revisão')"));
        windows().registra<TFrmConfirmaSenha>(QStringLiteral("FrmConfirmaSenha"));
        windows().registra<TFrmLoc>(QStringLiteral("FrmLoc"));
        windows().registra<TFrmLocReg>(QStringLiteral("FrmLocReg"));
        windows().registra<TFrmListaVarudevuvu>(QStringLiteral("FrmListaVarudevuvu"));
        windows().registra<CadVarudevuvuConcorrente>(QStringLiteral("FrmCadVarudevuvu"));
        windows().registra<TFrmItens>(QStringLiteral("FrmItens"));
        windows().registra<TFrmCadItem>(QStringLiteral("FrmCadItem"));
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        DM1::ConfirmaAcao = false;
        // Switches back to the first institution in case a test changed it.
        DM1::IDInstituicao = int(dados_->instituicao);
        semBens();
    }
    void cleanup() {
        for (const QString& name : {QStringLiteral("FrmCadVarudevuvu"), QStringLiteral("FrmListaVarudevuvu")})
            windows().janela(name).hide();
        // A leftover scripted answer or modal body fails the test that queued it.
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() { windows().destroiTodas(); }

    // The monthly value in whole units, exactly: (acquisition - residual) rounded, then divided by
    // 12 x life and truncated; an empty residual empties it, a life or value of 0 keeps the last one.
    void monthlyValue_data() {
        QTest::addColumn<QString>("aquisicao");
        QTest::addColumn<QString>("residual");
        QTest::addColumn<QString>("vida");
        QTest::addColumn<QString>("mostrado");
        // 1000,00 − 100,00 = 900, spread over 12 × 5 = 60 months, gives exactly 15.
        QTest::newRow("900 over 60 months") << "1.000,00"
                                            << "100,00"
                                            << "5"
                                            << "15,00";
        // 1000 / 60 = 16,67, which is truncated to 16.
        QTest::newRow("truncated, not 16,67") << "1.000,00"
                                              << "0"
                                              << "5"
                                              << "16,00";
        QTest::newRow("empty residual") << "1.000,00"
                                        << ""
                                        << "5"
                                        << "";
        // With life 0 nothing is recomputed, so the 7 preset before opening stays.
        QTest::newRow("life 0 keeps the last") << "1.000,00"
                                               << "100,00"
                                               << "0"
                                               << "7,00";
        QTest::newRow("value 0 keeps the last") << "0"
                                                << "100,00"
                                                << "5"
                                                << "7,00";
        // 100 − 1000 = −900, and −900 / 60 gives −15; a negative result is shown, not refused.
        QTest::newRow("residual above the value") << "100,00"
                                                  << "1.000,00"
                                                  << "5"
                                                  << "-15,00";
        // 1200,15 − 0,65 = 1199,50, which is rounded to 1200 before the division by 12 × 1, giving
        // 100.
        QTest::newRow("1199,50 rounds up first") << "1.200,15"
                                                 << "0,65"
                                                 << "1"
                                                 << "100,00";
    }
    void monthlyValue() {
        QFETCH(QString, aquisicao);
        QFETCH(QString, residual);
        QFETCH(QString, vida);
        QFETCH(QString, mostrado);
        const qint64 id = bem(QStringLiteral("0000000001"), compras_);
        // The preset 7 is the "last" value that the rows where nothing is recomputed expect to
        // see.
        db().exec(QStringLiteral("update varudevuvu set valordepreciacaomensal = 7 where id = ?"), {id});
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        // Each value left in turn.
        for (auto [campo, texto] :
             {std::pair{cad().DBEdit6, vida}, {cad().DBEdit7, aquisicao}, {cad().DBEdit8, residual}}) {
            campo->setText(texto);
            cad().fields().leave(campo);
        }
        QCOMPARE(cad().DBEdit10->text(), mostrado);
    }

    // Each field tells its own fault once, as it is left: an impossible acquisition date when its field
    // is left, not when a value is left later; a value that is no number once, whatever takes the focus.
    void eachFieldIsToldWhenLeft() {
        QVERIFY(abreAtiva() > 0);
        cad().DBEdit4->setFocus();
        cad().DBEdit4->setText(QStringLiteral("31/02/2025"));
        cad().DBEdit7->setFocus();
        // QTRY_ waits because both the message and the return of focus arrive through the event
        // loop, after setFocus has moved on.
        QTRY_COMPARE(ui_->texts(), QStringList{QStringLiteral("Data inválida!")});
        QTRY_COMPARE(QApplication::focusWidget(), cad().DBEdit4);
        // The corrected date must not be told again when the focus leaves it a second time.
        cad().DBEdit4->setText(QStringLiteral("10/02/2025"));
        cad().DBEdit7->setFocus();
        cad().DBEdit7->setText(QStringLiteral("abc"));
        cad().DBEdit8->setFocus();
        const QStringList ditas{QStringLiteral("Data inválida!"),
                                QStringLiteral("O valor \"abc\" não é um número válido!")};
        QTRY_COMPARE(ui_->texts(), ditas);
        QTRY_COMPARE(QApplication::focusWidget(), cad().DBEdit7);
        // After one more event pass, a plain compare shows that no late second message about "abc"
        // arrived.
        QCoreApplication::processEvents();
        QCOMPARE(ui_->texts(), ditas);
    }

    // An unlikely date left by a click on "Confirma" is warned about once the click is over, naming the
    // field as its label does, and that first click saves.
    void anUnlikelyDateLetsTheClickSave() {
        const qint64 id = abreAtiva();
        QVERIFY(id > 0);
        cad().DBEdit5->setFocus();
        cad().DBEdit5->setText(QStringLiteral("01/01/1890"));
        auto* confirma = cad().findChild<QPushButton*>(QStringLiteral("Button1"));
        // Press and release are sent separately, so the test can check that no message box opened
        // between them.
        QTest::mousePress(confirma, Qt::LeftButton);
        QCoreApplication::processEvents();
        // A box now would take the click's release away from the button.
        QVERIFY(ui_->texts().isEmpty());
        QTest::mouseRelease(confirma, Qt::LeftButton);
        // The window closing proves that the first click saved; only after that is the warning
        // expected.
        QTRY_VERIFY(!cad().isVisible());
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Valor improvável para o campo \"Garantia\"!")});
        // The unlikely date is stored as typed, despite the warning.
        QCOMPARE(scalar(QStringLiteral("select datagarantia from varudevuvu where id = ?"), {id}).toDate(),
                 QDate(1890, 1, 1));
    }

    void nextCode_data() {
        QTest::addColumn<QStringList>("daqui");
        QTest::addColumn<QStringList>("excluidos");
        QTest::addColumn<QStringList>("daOutra");
        QTest::addColumn<QString>("proximo");
        // With no assets at all, numbering starts at 1, padded to ten digits.
        QTest::newRow("first") << QStringList() << QStringList() << QStringList() << "0000000001";
        QTest::newRow("after 41") << QStringList{"0000000007", "0000000041"} << QStringList() << QStringList()
                                  << "0000000042";
        // A deleted asset's code still counts toward the next number.
        QTest::newRow("deleted counted")
            << QStringList{"0000000003"} << QStringList{"0000000050"} << QStringList() << "0000000051";
        QTest::newRow("other institution ignored")
            << QStringList{"0000000002"} << QStringList() << QStringList{"0000000900"} << "0000000003";
        // A code with letters and a 19-digit code are both skipped; only 0000000010 counts.
        QTest::newRow("no number ignored") << QStringList{"ABC-99", "0000000010", "1234567890123456789"}
                                           << QStringList() << QStringList() << "0000000011";
        // Codes longer than ten digits still increase by one and take no padding.
        QTest::newRow("eleven digits unpadded")
            << QStringList{"12345678901"} << QStringList() << QStringList() << "12345678902";
    }
    void nextCode() {
        QFETCH(QStringList, daqui);
        QFETCH(QStringList, excluidos);
        QFETCH(QStringList, daOutra);
        QFETCH(QString, proximo);
        for (const QString& codigo : daqui)
            bem(codigo, compras_);
        // Status 0 marks these assets as deleted.
        for (const QString& codigo : excluidos)
            bem(codigo, compras_, 0);
        for (const QString& codigo : daOutra)
            bem(codigo, gabinete_);
        QString mostrado;
        QString cadastro;
        // The body only reads the new window's code and registration date without saving; cleanup
        // hides the window.
        novo([&](TFrmCadVarudevuvu& janela) {
            mostrado = janela.DBEdit1->text();
            cadastro = janela.DBEdit3->text();
        });
        QCOMPARE(mostrado, proximo);
        // The registration date starts as today, in the field's dd/MM/yyyy form.
        QCOMPARE(cadastro, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }

    // Each check of the save shows its message on its field and writes nothing.
    void checks_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("semColuna");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no code") << "DBEdit1"
                                 << "  "
                                 << ""
                                 << "Informe o código patrimonial!"
                                 << "DBEdit1";
        // The item and the department have no typed field to blank, so their column is set to null
        // instead. The focus then goes to the edit that displays the picked name.
        QTest::newRow("no item") << ""
                                 << ""
                                 << "iditem"
                                 << "Informe o tipo de item para o varudevuvu!"
                                 << "Edit1";
        QTest::newRow("blank description") << "DBEdit2"
                                           << "   "
                                           << ""
                                           << "Informe a descrição do varudevuvu!"
                                           << "DBEdit2";
        QTest::newRow("no department")
            << ""
            << ""
            << "iddepartamento"
            << "Informe o departamento / centro de custo proprietário do varudevuvu!"
            << "Edit3";
        QTest::newRow("no registration date") << "DBEdit3"
                                              << ""
                                              << ""
                                              << "Informe a data de cadastro!"
                                              << "DBEdit3";
        QTest::newRow("automatic without life") << "DBEdit6"
                                                << ""
                                                << ""
                                                << "Foi solicitada a depreciação automática para o item "
                                                   "atual! Neste caso é obrigatório informar a "
                                                   "estimativa de vida útil, em anos, para o roduvidiro!"
                                                << "DBEdit6";
        QTest::newRow("automatic without value") << "DBEdit7"
                                                 << "0"
                                                 << ""
                                                 << "Foi solicitada a depreciação automática para o item "
                                                    "atual! Neste caso é obrigatório informar o "
                                                    "valor de aquisição para o roduvidiro!"
                                                 << "DBEdit7";
        // Without automatic depreciation too: the asset would have no monthly value.
        QTest::newRow("negative life") << "DBEdit6"
                                       << "-1"
                                       << "depreciacaoautomatica"
                                       << "A vida útil (em anos) não pode ser negativa!"
                                       << "DBEdit6";
        QTest::newRow("no state") << ""
                                  << ""
                                  << "estado"
                                  << "Informe o estado de conservação do item de varudevuvu!"
                                  << "ComboBox1";
        // A deleted asset still blocks its code, and the message names it.
        QTest::newRow("code of a deleted asset")
            << "DBEdit1"
            << "0000000500"
            << ""
            << "ATENÇÃO: o item de roduvidiro \"Mesa antiga\" já esta utilizando o código \"0000000500\"!"
            << "DBEdit1";
        // A code used only in another institution is allowed, so the save goes through with no
        // message.
        QTest::newRow("code of another institution") << "DBEdit1"
                                                     << "0000000600"
                                                     << ""
                                                     << ""
                                                     << "";
    }
    void checks() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, semColuna);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // These two assets serve the last two rows of the data; every row runs with them present.
        bem(QStringLiteral("0000000500"), compras_, 0, QStringLiteral("Mesa antiga"));
        bem(QStringLiteral("0000000600"), gabinete_);
        const int antes = bens();
        novo([&](TFrmCadVarudevuvu& janela) {
            preenche(janela, QStringLiteral("0000000700"));
            if (!campo.isEmpty())
                janela.findChild<QLineEdit*>(campo)->setText(texto);
            if (!semColuna.isEmpty())
                janela.editor().setValue(semColuna, QVariant());
            janela.Button1Click();
            if (message.isEmpty()) {
                // A successful save either closes the window or leaves it accepted; both are taken
                // as success.
                QVERIFY(!janela.isVisible() || janela.result() == QDialog::Accepted);
                return;
            }
            QCOMPARE(ui_->lastMessage().text, message);
            // Every check returns to the first page, so the field that gets the focus is visible.
            QCOMPARE(janela.PageControl1->currentIndex(), 0);
            QCOMPARE(janela.focusWidget()->objectName(), focus);
        });
        QCOMPARE(bens(), antes + (message.isEmpty() ? 1 : 0));
    }

    // The "+" beside the item type opens the item window on "Bem permanente", the one type an asset
    // takes, and the item saved there becomes the asset's; the item window's next New starts as before.
    void theItemQuickAddStartsAsADurableGood() {
        novo([&](TFrmCadVarudevuvu& janela) {
            // This body handles the item window that the "+" opens on top of the asset window,
            // nested inside the asset window's own modal body.
            ui_->onModal(ScriptedUiService::checked([&](QDialog& dialogo) {
                auto& item = static_cast<TFrmCadItem&>(dialogo);
                QCOMPARE(item.ComboBox1->currentText(), QStringLiteral("Bem permanente (roduvidiro)"));
                item.DBEdit2->setText(QStringLiteral("Estante"));
                item.DBEdit3->setText(QStringLiteral("UN"));
                // Queued before the item's save because the item window asks about pictures when
                // it saves.
                ui_->answer(Resposta::Nao); // no pictures for it now
                item.Button1Click();
            }));
            janela.SpeedButton4->click();
            QCOMPARE(ui_->texts(), QStringList{"Adicionar imagens ao item \"Estante\"?"});
            QCOMPARE(janela.Edit1->text(), QStringLiteral("Estante"));
            // Closes the asset window without saving the asset; only the new item stays stored, as
            // the query below shows.
            janela.Button2Click();
        });
        // The item keeps type 1, the type the quick-add started on.
        QCOMPARE(scalar(QStringLiteral("select idtipo from itens where descricao = 'Estante'")).toInt(), 1);
        ui_->onModal(ScriptedUiService::checked([](QDialog& dialogo) {
            auto& item = static_cast<TFrmCadItem&>(dialogo);
            QCOMPARE(item.ComboBox1->currentText(), QStringLiteral("Material de consumo"));
            item.Button2Click();
        }));
        // Opened from the item list, the quick-add starts on "Material de consumo" again, so the
        // asset window's preset does not stay behind.
        windows().get<TFrmItens>(QStringLiteral("FrmItens")).quickAdd();
    }

    // Quantity 3: the typed code and the next two codes of the institution, every other column the same,
    // one audit row; the quantity is gone for the rest of the opening.
    void quantityMakesCopiesWithTheNextCodes() {
        // An existing 0000000007 below the typed code does not move the copies, which follow on
        // from 0000000100.
        bem(QStringLiteral("0000000007"), compras_);
        const int auditoria = acessos();
        novo([this](TFrmCadVarudevuvu& janela) {
            preenche(janela, QStringLiteral("0000000100"));
            janela.DBEdit9->setText(QStringLiteral("SN-1"));
            // Quantity 3 means the typed asset plus two copies.
            janela.CurrencyEdit1->setValue(3);
            ui_->answer(Resposta::Sim);
            // Gravar(false) returns true on success, and the window then stays in edit mode on the
            // stored asset.
            QVERIFY(janela.Gravar(false));
            QVERIFY(janela.CurrencyEdit1->isHidden());
            QVERIFY(janela.editor().isEdit());
        });
        // The quantity question is the second message recorded here.
        QCOMPARE(ui_->messages().at(1).text,
                 QStringLiteral(
                     "ATENÇÃO: a quantidade informdada para o cadastro foi de 3 unidades! Neste caso será "
                     "feito os cadastro de \"3\" unidades do mesmo item, todos com as mesmas "
                     "características, diferindo-os somente pelo código patrimonial.\r\n\r\nConfirma o "
                     "cadastro?"));
        QCOMPARE(codigos(), (QStringList{"0000000007", "0000000100", "0000000101", "0000000102"}));
        QCOMPARE(acessos(), auditoria + 1);
        // distinct over every shared column returns one row only if all three assets agree on each
        // of them.
        QSqlQuery copias = db().exec(QStringLiteral(
            "select distinct descricao, numeroserie, iditem, iddepartamento, idlocalizacao, idinstituicao, "
            "datacadastro, vidautil, valoraquisicao, valorresidual, valoratual, valordepreciacaomensal, "
            "depreciacaoautomatica, geraconta, status, estado from varudevuvu where codigo >= '0000000100'"));
        QVERIFY(copias.next());
        QCOMPARE(copias.value(0).toString(), QStringLiteral("Cadeira giratória"));
        QCOMPARE(copias.value(1).toString(), QStringLiteral("SN-1"));
        // Columns 10 and 11 are valoratual and the monthly value: 1000 and the 15 from preenche's
        // values.
        QCOMPARE(copias.value(10).toString(), QStringLiteral("1000"));
        QCOMPARE(copias.value(11).toString(), QStringLiteral("15"));
        QCOMPARE(copias.value(12).toString(), QStringLiteral("True"));
        QVERIFY(!copias.next());
    }

    // The asset and its copies stand or fall together: a copy the database refuses leaves nothing
    // stored and the quantity as it was, to save again.
    void aFailingCopyStoresNothing() {
        // The trigger refuses code 0000000003, which the last of the three assets would take.
        db().exec(QStringLiteral(
            "create trigger teste_recusa_copia for varudevuvu active before insert position 10 as begin "
            "if (new.codigo = '0000000003') then exception e_default 'copia recusada'; end"));
        novo([this](TFrmCadVarudevuvu& janela) {
            preenche(janela, QStringLiteral("0000000001"));
            janela.CurrencyEdit1->setValue(3);
            ui_->answer(Resposta::Sim);
            // The refusal reaches the test as an AppError thrown from the click.
            QVERIFY_THROWS_EXCEPTION(AppError, janela.Button1Click());
            QVERIFY(!janela.CurrencyEdit1->isHidden());
            QCOMPARE(janela.CurrencyEdit1->value(), 3);
            // After the failure the window is still inserting, with the quantity visible and
            // unchanged.
            QVERIFY(janela.editor().isInsert());
        });
        db().exec(QStringLiteral("drop trigger teste_recusa_copia"));
        // The asset and the first copy were rolled back together with the refused copy.
        QCOMPARE(bens(), 0);
    }

    // A code a copy would take, held by another terminal's unfinished save past the wait, is skipped:
    // the asset and its copies are stored once, with one audit row, and the window saves as new once.
    void aCopysCodeHeldByAnotherTerminalIsSkippedAfterTheWait() {
        Database outro(QStringLiteral("outro terminal"));
        outro.open(base_.embedded());
        // The other connection's open transaction holds 0000000002 uncommitted, so a copy that
        // takes it has to wait on that row.
        outro.beginTransaction();
        outro.exec(QStringLiteral("insert into varudevuvu (codigo, descricao, iditem, iddepartamento, "
                                  "idlocalizacao, datacadastro) values ('0000000002', 'Do outro terminal', "
                                  "?, ?, ?, current_date)"),
                   {cadeira_, compras_, compras_});
        const int auditoria = acessos();
        novo([&](TFrmCadVarudevuvu& janela) {
            preenche(janela, QStringLiteral("0000000001"));
            janela.CurrencyEdit1->setValue(3);
            ui_->answer(Resposta::Sim);
            // The save succeeds after the wait. The window moves to edit on the stored asset, so a
            // second click would not insert it again.
            QVERIFY(janela.Gravar(false));
            QVERIFY(janela.editor().isEdit());
            QVERIFY(janela.editor().id() > 0);
        });
        // Rolled back, so 0000000002 is never stored and the copies land on 3 and 4.
        outro.rollback();
        QCOMPARE(codigos(), (QStringList{"0000000001", "0000000003", "0000000004"}));
        QCOMPARE(acessos(), auditoria + 1);
    }

    // Another terminal saves between this window's checks and its save: a typed code it took is refused
    // with the check's message; codes of the copies that it took are skipped.
    void twoTerminalsGetDifferentCodes_data() {
        QTest::addColumn<QString>("tomado");
        QTest::addColumn<bool>("duranteAsCopias");
        QTest::addColumn<QStringList>("gravados");
        QTest::addColumn<QString>("message");
        const QStringList quatro{"0000000001", "0000000002", "0000000003", "0000000004"};
        QTest::newRow("a copy's code") << "0000000002" << false << quatro << "";
        QTest::newRow("a copy's code, while the copies are written") << "0000000002" << true << quatro << "";
        QTest::newRow("the typed code") << "0000000001" << false << QStringList{"0000000001"}
                                        << "ATENÇÃO: o item de roduvidiro \"Do outro terminal\" já esta "
                                           "utilizando o código \"0000000001\"!";
    }
    void twoTerminalsGetDifferentCodes() {
        QFETCH(QString, tomado);
        QFETCH(bool, duranteAsCopias);
        QFETCH(QStringList, gravados);
        QFETCH(QString, message);
        const QString insert =
            QStringLiteral("insert into varudevuvu (codigo, descricao, iditem, iddepartamento, "
                           "idlocalizacao, datacadastro) values ('%1', 'Do outro terminal', "
                           "%2, %3, %3, current_date)")
                .arg(tomado)
                .arg(cadeira_)
                .arg(compras_);
        Database outro(QStringLiteral("outro terminal"));
        outro.open(base_.embedded());
        // In this variant the other terminal's row is written by an autonomous transaction started
        // from the trigger after 0000000001 is inserted. It commits while this window's copies are
        // still to be written.
        if (duranteAsCopias) {
            // Committed on its own once this window's asset is written, before its copies are.
            db().exec(QStringLiteral("create trigger teste_outro_terminal for varudevuvu active after insert "
                                     "position 10 as begin if (new.codigo = '0000000001') then in autonomous "
                                     "transaction do ") +
                      insert + QStringLiteral("; end"));
        } else {
            // Otherwise the hook commits the other terminal's row after this window's checks
            // passed but before its save.
            cad().entreChecagemEGravacao = [&] { outro.exec(insert); };
        }
        novo([this](TFrmCadVarudevuvu& janela) {
            preenche(janela, QStringLiteral("0000000001"));
            janela.CurrencyEdit1->setValue(3);
            ui_->answer(Resposta::Sim);
            janela.Button1Click();
        });
        if (duranteAsCopias)
            db().exec(QStringLiteral("drop trigger teste_outro_terminal"));
        // In the "typed code" row the window's save is refused, so only the other terminal's
        // 0000000001 is stored.
        QCOMPARE(codigos(), gravados);
        if (!message.isEmpty())
            QCOMPARE(ui_->lastMessage().text, message);
    }

    // Changing the acquisition date to after entries of the asset is refused with their count; the
    // word follows the latest entry. An entry on the acquisition day is no obstacle.
    void acquisitionDateGuard_data() {
        QTest::addColumn<QString>("depreciacao");
        QTest::addColumn<QString>("historico");
        QTest::addColumn<QString>("aquisicao");
        QTest::addColumn<QString>("message");
        // The count of 2 is one depreciation plus one history entry; the depreciation, as the
        // later of the two, names the kind and gives the date shown.
        QTest::newRow("latest a depreciation")
            << "2025-01-10"
            << "2025-01-05"
            << "01/02/2025"
            << "ATENÇÃO: já existe(em) 2 histórico(s) de depreciação relacionado(s) ao item de roduvidiro "
               "atual "
               "com data inferior à data definida como sendo a data de aquisição!\r\n\r\nData de aquisição: "
               "01/02/2025\rData do histórico: 10/01/2025";
        QTest::newRow("latest a history entry")
            << "2025-01-05"
            << "2025-01-10"
            << "11/01/2025"
            << "ATENÇÃO: já existe(em) 2 histórico(s) relacionado(s) ao item de roduvidiro atual com data "
               "inferior à data definida como sendo a data de aquisição!\r\n\r\nData de aquisição: "
               "11/01/2025\rData do histórico: 10/01/2025";
        // Entries dated on the acquisition day itself do not block the save.
        QTest::newRow("entries on the day") << "2025-01-10"
                                            << "2025-01-10"
                                            << "10/01/2025"
                                            << "";
    }
    void acquisitionDateGuard() {
        QFETCH(QString, depreciacao);
        QFETCH(QString, historico);
        QFETCH(QString, aquisicao);
        QFETCH(QString, message);
        const qint64 id = bem(QStringLiteral("0000000001"), compras_);
        db().exec(QStringLiteral("insert into depreciacao_varudevuvu (idvarudevuvu, data, referencia, valor) "
                                 "values (?, ?, '01/2025', 15)"),
                  {id, depreciacao});
        const QVariant tipo = scalar(QStringLiteral("select id from tipo_historico_varudevuvu"));
        db().exec(QStringLiteral("insert into historico_varudevuvu (idvarudevuvu, idtipohistorico, data) "
                                 "values (?, ?, ?)"),
                  {id, tipo, historico});
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        cad().DBEdit4->setText(aquisicao);
        cad().DBCheckBox1->setChecked(false);
        cad().Button1Click();
        // bem stores no acquisition date, so it stays null exactly when the change was refused.
        QCOMPARE(scalar(QStringLiteral("select dataaquisicao from varudevuvu")).isNull(), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(ui_->lastMessage().text, message);
    }

    // Picking an incoming note takes its number and date, and its supplier when it is an invoice: a
    // return's origin is an employee, never the asset's supplier.
    void notePickTakesTheInvoiceSupplier_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("fornecedor");
        QTest::newRow("invoice") << 1 << "Ferragens Silva";
        QTest::newRow("return") << 3 << "";
    }
    void notePickTakesTheInvoiceSupplier() {
        QFETCH(int, tipo);
        QFETCH(QString, fornecedor);
        dados_->limpa();
        // Type 1 is an invoice whose origin is the supplier; type 3 is a return whose origin is
        // the employee.
        dados_->nota(tipo, 4321, tipo == 1 ? dados_->fornecedor : dados_->funcionario, QDate(2025, 3, 15));
        novo([&](TFrmCadVarudevuvu& janela) {
            ui_->onModal(ScriptedUiService::checked(
                [](QDialog& dialog) { static_cast<TFrmLoc&>(dialog).confirma(); }));
            // A key in the note field opens the lookup dialog, which the queued body confirms.
            QTest::keyClick(janela.Edit6, Qt::Key_Backspace);
            QCOMPARE(janela.Edit6->text(), QStringLiteral("4321"));
            QCOMPARE(janela.Edit5->text(), fornecedor);
            QCOMPARE(janela.DBEdit4->text(), QStringLiteral("15/03/2025"));
            // idfornecedor is set only when a supplier was taken, that is, for the invoice.
            QCOMPARE(janela.editor().value(QStringLiteral("idfornecedor")).isNull(), fornecedor.isEmpty());
        });
    }

    // After a page's dialog the database's own columns are read again: the current value the database
    // changed shows and survives the save, what the user typed stays, and nothing was written meanwhile.
    void keptValuesSurviveTheReread() {
        const qint64 id = bem(QStringLiteral("0000000001"), compras_);
        // Sets the acquisition value to 1000 before the window opens.
        db().exec(QStringLiteral("update varudevuvu set valoraquisicao = 1000 where id = ?"), {id});
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        cad().DBEdit2->setText(QStringLiteral("Mesa de reunião"));
        // This depreciation of 15 is written after the window loaded, so only a reread can show
        // 1000 − 15 = 985.
        db().exec(QStringLiteral("insert into depreciacao_varudevuvu (idvarudevuvu, data, referencia, valor) "
                                 "values (?, '2025-02-01', '02/2025', 15)"),
                  {id});
        // A status changed behind the window has to survive the window's own save.
        db().exec(QStringLiteral("update varudevuvu set status = 2 where id = ?"), {id});
        cad().releColunasMantidas();
        QCOMPARE(cad().DBEdit11->text(), QStringLiteral("985,00"));
        QCOMPARE(cad().DBEdit2->text(), QStringLiteral("Mesa de reunião"));
        // The typed description is not yet written, so the reread saved nothing.
        QCOMPARE(scalar(QStringLiteral("select descricao from varudevuvu")).toString(),
                 QStringLiteral("Mesa"));
        cad().DBCheckBox1->setChecked(false);
        cad().Button1Click();
        QSqlQuery row = db().exec(QStringLiteral("select descricao, valoratual, status from varudevuvu"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("Mesa de reunião"));
        // The saved row keeps the reread 985 and status 2 along with the typed description.
        QCOMPARE(row.value(1).toString(), QStringLiteral("985"));
        QCOMPARE(row.value(2).toInt(), 2);
    }

    // Deleting asks the password, then the question with No the default; the asset stays listed as
    // "Excluído". Whatever the edit window did, the current asset is the list's row again afterwards.
    void deleteAndTheCurrentAsset() {
        DM1::ConfirmaAcao = true;
        bem(QStringLiteral("0000000001"), compras_, 1, QStringLiteral("Armário"));
        const qint64 id = bem(QStringLiteral("0000000002"), compras_, 1, QStringLiteral("Mesa"));
        lista().show();
        lista().refresh(id);
        // Accepts the password dialog by clearing Cancelou and returning 1.
        ui_->onModal([](QDialog&) {
            DM1::Cancelou = false;
            return 1;
        });
        ui_->answer(Resposta::Sim);
        lista().ToolButton3Click();
        QCOMPARE(ui_->messages().at(0).text, QStringLiteral("FrmConfirmaSenha"));
        QCOMPARE(ui_->lastMessage().text,
                 QStringLiteral("Confirma a exclusão do roduvidiro \"Mesa\" de código \"0000000002\"?"));
        QCOMPARE(ui_->lastMessage().defaultButton, Resposta::Nao);
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Excluiu roduvidiro - \"Mesa\" - código \"0000000002\""));
        // The deleted asset is still found in the list after the delete.
        QVERIFY(lista().list().locate(QStringLiteral("id"), id) >= 0);
        QCOMPARE(scalar(QStringLiteral("select cstatus from cvarudevuvu where id = ?"), {id}).toString(),
                 QStringLiteral("Excluído"));
        DM1::ConfirmaAcao = false;
        // Confirmation is turned off before opening New, so no password is asked there, and the
        // list is positioned on the deleted asset.
        lista().refresh(id);
        novo([](TFrmCadVarudevuvu& janela) { janela.Button2Click(); });
        // After the edit window closes, the current asset id is the list row's id again.
        QCOMPARE(DM1::IDVarudevuvu, id);
    }

    // The list's columns keep their widths in a window narrower than them (Código 140, Descrição 300,
    // Tipo de item 250): the grid scrolls instead.
    void narrowListScrollsItsColumns() {
        bem(QStringLiteral("0000000001"), compras_, 1, QStringLiteral("Armário de aço com duas portas"));
        // 700 pixels is narrower than the listed columns together, so the grid has to scroll.
        lista().resize(700, 400);
        lista().show();
        // Column widths are read only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&lista()));
        QTableView* grade = lista().grid();
        const auto largura = [&](const char* campo) {
            return grade->columnWidth(lista().list().fieldIndex(QLatin1String(campo)));
        };
        QCOMPARE(largura("codigo"), 140);
        QCOMPARE(largura("descricao"), 300);
        QCOMPARE(largura("tipoitem"), 250);
        // A positive maximum means a horizontal scroll bar is needed.
        QVERIFY(grade->horizontalScrollBar()->maximum() > 0);
        lista().hide();
    }

    // The asset's own words in the picture page's messages, which name it apart from one another.
    void pictureTexts() {
        const qint64 id = bem(QStringLiteral("0000000001"), compras_);
        // A JPEG of 300 × 1024 bytes, large enough to raise the picture page's size warning.
        const QString caminho =
            ArquivoImagem::jpeg(folder_.filePath(QStringLiteral("frente.jpg")), 300 * 1024);
        cad().editor().openById(id);
        cad().editor().edit();
        cad().show();
        // Loads the picture page for this asset, so its messages and audit rows name it.
        cad().TabImagens->abre(id);
        // The path is queued as the file chosen in the add dialog.
        ui_->choose(caminho);
        // Yes answers the size warning, and the picture is stored, as the audit text shows.
        ui_->answer(Resposta::Sim);
        cad().TabImagens->ButtonAdicionar->click();
        QVERIFY(ui_->texts().value(0).startsWith(QStringLiteral(
            "ATENÇÃO: um arquivo de imagem de um item de roduvidiro não deve ter um tamanho")));
        QCOMPARE(SessaoTeste::ultimoAcesso(db()),
                 QStringLiteral("Cadastrou imagem para o roduvidiro \"Mesa\""));
        // Clears the recorded messages so that lastMessage refers to the delete question.
        ui_->clear();
        ui_->answer(Resposta::Sim);
        cad().TabImagens->ButtonExcluir->click();
        QCOMPARE(ui_->lastMessage().text, QStringLiteral("Confirma a exclusão da imagem do varudevuvu?"));
        QCOMPARE(SessaoTeste::ultimoAcesso(db()), QStringLiteral("Excluiu imagem do roduvidiro \"Mesa\""));
        // After the delete no picture rows remain.
        QCOMPARE(scalar(QStringLiteral("select count(*) from imagens_varudevuvu")).toInt(), 0);
    }

private:
    QTemporaryDir folder_;
    TestDatabase base_;
    TDM dm_;
    std::unique_ptr<DadosNotasEntrada> dados_;
    ScriptedUiService* ui_ = nullptr;
    qint64 outra_ = 0;
    qint64 compras_ = 0;
    qint64 gabinete_ = 0;
    qint64 cadeira_ = 0;
};

QTEST_MAIN(TestVarudevuvu)
#include "tst_Varudevuvu.moc"
