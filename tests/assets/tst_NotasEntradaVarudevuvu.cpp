/*
 * Drives the incoming-note list's New button against a program under test, then checks the text
 * shown and the invoice row stored for each data row. initTestCase builds the program once, along
 * with seed data in a temporary folder and a second institution that has no stockroom. Each test
 * installs a fresh scripted UI service, and cleanup fails the row if any scripted answer was left
 * unused. The modal body fills the note window and confirms it from inside the dialog while the
 * list's New waits on it.
 */
#include "assets/ProgramaVarudevuvu.h"
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/DadosNotasEntrada.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"
#include "warehouse/FrmCadNotaEntrada.h"
#include "warehouse/FrmNotasEntrada.h"

#include <QLineEdit>
#include <QtTest>

// The incoming-note windows Varudevuvu carries, with its own users, access levels and settings.
class TestNotasEntradaVarudevuvu : public QObject {
    Q_OBJECT

private:
    Database& db() { return programa_->db(); }
    // Looked up by name in the program's window registry on every call, so the modal body reaches
    // the instance that the list opened.
    TFrmCadNotaEntrada& cad() {
        return programa_->janelas().get<TFrmCadNotaEntrada>(QStringLiteral("FrmCadNotaEntrada"));
    }

private Q_SLOTS:
    void initTestCase() {
        programa_ = std::make_unique<ProgramaEmTeste>(ProgramaVarudevuvu());
        dados_ = std::make_unique<DadosNotasEntrada>(db(), pasta_.path(), QStringLiteral("VARUDEVUVU"));
        // Institution id 2 is created with no stockroom; only the "no stockroom" row switches the
        // session to it.
        semAlmoxarifado_ = SessaoTeste::instituicao(db(), 2, QStringLiteral("Câmara"));
    }
    void init() { ui_ = &ScriptedUiService::install(); }
    // A nonzero count means a scripted answer or modal body was never consumed, so the row fails
    // even when its own checks passed.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }
    void cleanupTestCase() { programa_.reset(); }

    // New saves an invoice of the current institution's stockroom; an institution without one (its
    // stockrooms are registered by the warehouse program) gets the note window's message.
    void newInvoice_data() {
        QTest::addColumn<bool>("comAlmoxarifado");
        QTest::addColumn<bool>("geraConta");
        QTest::addColumn<QString>("gravada"); // "stockroom payable", empty when nothing is saved
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("payable") << true << true << "Central True" << QStringList();
        QTest::newRow("no payable") << true << false << "Central False" << QStringList();
        QTest::newRow("no stockroom")
            << false << true << "" << QStringList{"Informe o almoxarifado de destino para a nota de entrada"};
    }
    void newInvoice() {
        QFETCH(bool, comAlmoxarifado);
        QFETCH(bool, geraConta);
        QFETCH(QString, gravada);
        QFETCH(QStringList, mensagens);
        dados_->limpa();
        // The seed institution has a stockroom and the second one does not. The id is narrowed to
        // int before it becomes the session's institution.
        DM1::IDInstituicao = int(comAlmoxarifado ? dados_->instituicao : semAlmoxarifado_);
        DM1::GeraContaPagar = geraConta;
        // Runs when the note window goes modal: it types number 4321, sets the seed supplier as
        // origin and confirms, all before ToolButton1Click returns.
        ui_->onModal(ScriptedUiService::checked([this](QDialog&) {
            cad().DBEdit1->setText(QStringLiteral("4321"));
            cad().editor().setValue(QStringLiteral("idorigem"), dados_->fornecedor);
            cad().Button1Click();
        }));
        programa_->janelas().get<TFrmNotasEntrada>(QStringLiteral("FrmNotasEntrada")).ToolButton1Click();
        QCOMPARE(ui_->texts(), mensagens);
        // Joins the note to its stockroom and concatenates the description with the geraconta
        // flag, giving "Central True" for the first row. When no note is stored the scalar is
        // null, and its toString is empty, as the "no stockroom" row expects.
        QCOMPARE(
            db().scalar(QStringLiteral("select a.descricao || ' ' || n.geraconta from notas_entrada n join "
                                       "almoxarifados a on a.id = n.idalmoxarifado where n.numero = 4321 "
                                       "and n.idtipo = 1"))
                .toString(),
            gravada);
    }

private:
    QTemporaryDir pasta_;
    std::unique_ptr<ProgramaEmTeste> programa_;
    std::unique_ptr<DadosNotasEntrada> dados_;
    qint64 semAlmoxarifado_ = 0;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestNotasEntradaVarudevuvu)
#include "tst_NotasEntradaVarudevuvu.moc"
