/*
 * Qt Test suite for the employee edit window as the fleet program shows it, with a second window
 * built on its own (armazem_) to compare against. initTestCase creates the program under test and
 * its session. It also creates armazem_ directly rather than through the WindowRegistry, so that
 * window keeps the plain employee captions. init empties funcionarios and installs a scripted UI.
 * theLicenceChecks runs each licence case first through the fleet window's save, then through
 * armazem_.
 */
#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "core/data/RecordEditor.h"
#include "core/ui/WindowRegistry.h"
#include "fleet/ProgramaTavon.h"
#include "registries/ContasBancarias.h"
#include "registries/FrmCadFuncionario.h"
#include "registries/FrmFuncionarios.h"
#include "tests/support/ProgramaEmTeste.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/SessaoTeste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// The question raised when the licence number is empty. The tests expect No as its default button.
const QString pergunta = QStringLiteral(
    "ATENÇÃO: a informação de número de CNH é importante caso o funcionário seja um \"motorista / "
    "condutor\"! Constinuar sem esta informação?");
const QString dataInvalida = QStringLiteral("Data inválida!");

} // namespace

// The fleet program's drivers: the employee windows under its captions, whose save checks the driving
// licence; the warehouse program's employee window takes the same boxes as they are.
class TestCondutores : public QObject {
    Q_OBJECT

private:
    Database& db() { return programa_->db(); }
    TFrmCadFuncionario& cad() {
        return WindowRegistry::instance().get<TFrmCadFuncionario>(QStringLiteral("FrmCadFuncionario"));
    }
    int total() { return db().scalar(QStringLiteral("select count(*) from funcionarios")).toInt(); }
    // The window on a new employee with its licence boxes typed.
    void digita(TFrmCadFuncionario& janela, const QString& cnh, const QString& categoria,
                const QString& validade) {
        janela.editor().openEmpty();
        janela.editor().setValue(QStringLiteral("idinstituicao"), DM1::IDInstituicao);
        janela.show();
        janela.activateWindow();
        janela.DBEdit1->setText(QStringLiteral("7"));
        janela.DBEdit2->setText(QStringLiteral("Carlos Motorista"));
        janela.DBEdit7->setText(cnh);
        janela.DBEdit8->setText(categoria);
        janela.DBEdit9->setText(validade);
    }

private Q_SLOTS:
    void initTestCase() {
        // The program is created first because db() reads through programa_. SessaoTeste::abre
        // depends on it.
        programa_ = std::make_unique<ProgramaEmTeste>(ProgramaTavon());
        SessaoTeste::abre(db(), DM1::Caminho, QStringLiteral("TAVON"));
        armazem_ = std::make_unique<TFrmCadFuncionario>();
    }
    void init() {
        ui_ = &ScriptedUiService::install();
        db().exec(QStringLiteral("delete from funcionarios"));
    }
    void cleanup() {
        cad().hide();
        armazem_->hide();
        QCOMPARE(ui_->pending(), 0);
    }
    void cleanupTestCase() {
        // The standalone window is released while the program it was built under still exists.
        armazem_.reset();
        programa_.reset();
    }

    void theDriversWindowsUnderTheSharedNames() {
        auto& lista = WindowRegistry::instance().get<TFrmFuncionarios>(QStringLiteral("FrmFuncionarios"));
        QCOMPARE(lista.windowTitle(), QStringLiteral("Condutores (funcionários)"));
        QCOMPARE(cad().windowTitle(), QStringLiteral("Cadastro de condutores (funcionários)"));
        QCOMPARE(armazem_->windowTitle(), QStringLiteral("Cadastro de funcionários"));
    }

    // Number, category and validity against the fleet's save (its message and box, or its question and
    // the answer); the warehouse window saves the same boxes without a word.
    void theLicenceChecks_data() {
        // resposta Ok means no question is answered. An empty foco means the row is saved.
        // Otherwise foco names the box that keeps focus.
        QTest::addColumn<QString>("cnh");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("validade");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<UiService::Resposta>("resposta");
        QTest::addColumn<QString>("foco"); // empty: saved
        const auto ok = UiService::Resposta::Ok;
        QTest::newRow("number, category, validity") << "04512345678"
                                                    << "AB"
                                                    << "10/05/2027"
                                                    << "" << ok << "";
        // A blank category counts as missing.
        QTest::newRow("number without category") << "04512345678"
                                                 << " "
                                                 << "10/05/2027"
                                                 << "Informe a categoria da CNH!" << ok << "DBEdit8";
        QTest::newRow("number without validity") << "04512345678"
                                                 << "B"
                                                 << ""
                                                 << "Informe a validade da CNH!" << ok << "DBEdit9";
        // Both a date that does not exist and a half-typed one give "Data inválida!".
        QTest::newRow("number, a validity that is no date")
            << "04512345678"
            << "B"
            << "31/02/2027" << dataInvalida << ok << "DBEdit9";
        QTest::newRow("number, a validity half typed") << "04512345678"
                                                       << "B"
                                                       << "10/05/20" << dataInvalida << ok << "DBEdit9";
        // With the number blank, Yes skips the category and validity checks and saves.
        QTest::newRow("no number, yes: category and validity not looked at")
            << " "
            << ""
            << "" << pergunta << UiService::Resposta::Sim << "";
        // An impossible date is refused before the number question is ever asked.
        QTest::newRow("no number, a validity that is no date")
            << ""
            << ""
            << "31/02/2027" << dataInvalida << ok << "DBEdit9";
        QTest::newRow("no number, no") << ""
                                       << "B"
                                       << "10/05/2027" << pergunta << UiService::Resposta::Nao << "DBEdit7";
    }
    // The window is put on page 2 so the check for page 0 shows that a refusal switches pages.
    // Cancelou is set to true so a successful save can be seen clearing it.
    void theLicenceChecks() {
        QFETCH(QString, cnh);
        QFETCH(QString, categoria);
        QFETCH(QString, validade);
        QFETCH(QString, mensagem);
        QFETCH(UiService::Resposta, resposta);
        QFETCH(QString, foco);
        digita(cad(), cnh, categoria, validade);
        cad().PageControl1->setCurrentIndex(2);
        if (resposta != UiService::Resposta::Ok)
            ui_->answer(resposta);
        DM1::Cancelou = true;
        cad().Button1Click();
        QCOMPARE(ui_->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (resposta != UiService::Resposta::Ok)
            QCOMPARE(ui_->lastMessage().defaultButton, UiService::Resposta::Nao);
        if (foco.isEmpty()) {
            QCOMPARE(total(), 1);
            QVERIFY(!DM1::Cancelou);
        } else {
            QCOMPARE(total(), 0);
            QVERIFY(cad().isVisible());
            QCOMPARE(cad().PageControl1->currentIndex(), 0);
            QCOMPARE(cad().focusWidget()->objectName(), foco);
        }

        cad().hide();
        db().exec(QStringLiteral("delete from funcionarios"));
        ui_->clear();
        // The same boxes go through armazem_ with a clean table and message list. It raises no
        // licence message or question, so only the impossible-date cases are refused there.
        digita(*armazem_, cnh, categoria, validade);
        armazem_->Button1Click();
        // A date that does not exist is refused by both windows, never saved as none.
        const bool refusedDate = mensagem == dataInvalida;
        QCOMPARE(ui_->texts(), refusedDate ? QStringList{mensagem} : QStringList());
        QCOMPARE(total(), refusedDate ? 0 : 1);
    }

    // "Adicionar [F1]" saves the driver first, so it asks too: No opens no account window and saves
    // nothing; Yes saves and opens it, and Confirma asks once more.
    void theAccountButtonAsksToo_data() {
        QTest::addColumn<UiService::Resposta>("resposta");
        QTest::newRow("no") << UiService::Resposta::Nao;
        QTest::newRow("yes") << UiService::Resposta::Sim;
    }
    // No leaves the row unsaved: no account window, back on page 0 with focus on the number box.
    // Yes saves one row, and the handler records and rejects the account window. The later
    // Confirma asks once more, and the row count stays at 1.
    void theAccountButtonAsksToo() {
        QFETCH(UiService::Resposta, resposta);
        digita(cad(), QString(), QString(), QString());
        cad().PageControl1->setCurrentWidget(&cad().contas());
        ui_->answer(resposta);
        QString aberta;
        if (resposta == UiService::Resposta::Sim)
            ui_->onModal(ScriptedUiService::checked([&aberta](QDialog& dialog) {
                aberta = dialog.objectName();
                dialog.reject();
            }));
        cad().contas().ButtonAdicionar->click();
        QCOMPARE(ui_->texts(), QStringList{pergunta});
        if (resposta == UiService::Resposta::Nao) {
            QCOMPARE(aberta, QString());
            QCOMPARE(total(), 0);
            QCOMPARE(cad().PageControl1->currentIndex(), 0);
            QCOMPARE(cad().focusWidget(), cad().DBEdit7);
            return;
        }
        QCOMPARE(aberta, QStringLiteral("FrmCadContaFuncionario"));
        QCOMPARE(total(), 1);
        ui_->answer(UiService::Resposta::Sim);
        cad().Button1Click();
        QCOMPARE(ui_->texts(), (QStringList{pergunta, pergunta}));
        QVERIFY(!cad().isVisible());
        QCOMPARE(total(), 1);
    }

private:
    std::unique_ptr<ProgramaEmTeste> programa_;
    std::unique_ptr<TFrmCadFuncionario> armazem_;
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestCondutores)
#include "tst_Condutores.moc"
