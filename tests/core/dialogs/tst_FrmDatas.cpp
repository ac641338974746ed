/*
 * Tests the date dialog TFrmData and the period dialog TFrmPeriodo through ScriptedUiService.
 * onModal queues a callback that runs while executaModal shows a dialog, and messages shown to the
 * user are recorded in texts(). Callers set the global DM1::Cancelou to true before showing;
 * confirming must clear it and cancelling must leave it set. The cases check that an invalid or
 * erased date is refused with its own message while the window stays open with the focus on that
 * picker, and that Esc, Cancela, arrows and Enter behave as expected. cleanup checks that no
 * queued callback was left unused.
 */
#include "core/base/DM1.h"
#include "core/dialogs/FrmData.h"
#include "core/dialogs/FrmPeriodo.h"
#include "core/ui/SeletorData.h"
#include "tests/support/ScriptedUiService.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Leaves the picker showing an unfinished date, as when the user erased its day: the picker still
// holds its last whole date, its text is no date.
void apagaDia(SeletorData* seletor) {
    // Selects the first two characters, the day in dd/MM/yyyy, and erases them; the text must then
    // begin with the separator.
    seletor->setFocus();
    seletor->setSelection(0, 2);
    QTest::keyClick(seletor, Qt::Key_Backspace);
    QVERIFY2(seletor->text().startsWith(QLatin1Char('/')), qPrintable(seletor->text()));
}

} // namespace

class TestFrmDatas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fresh scripted service is installed before each test, so queued callbacks and recorded
    // messages do not carry over.
    void init() { ui_ = &ScriptedUiService::install(); }
    // Every callback queued with onModal must have been used by a dialog.
    void cleanup() { QCOMPARE(ui_->pending(), 0); }

    // The period dialog does not require the start to come before the end.
    void periodAcceptsAStartAfterTheEnd() {
        TFrmPeriodo periodo;
        periodo.DataIni->setDate(QDate(2024, 12, 31));
        periodo.DataFim->setDate(QDate(2024, 1, 1));
        ui_->onModal([&](QDialog&) {
            periodo.Button1->click();
            return 0;
        });
        // Set beforehand so the check below proves that confirming cleared it.
        DM1::Cancelou = true;
        QCOMPARE(UiService::instance().executaModal(periodo), int(QDialog::Accepted));
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(periodo.DataIni->date(), QDate(2024, 12, 31));
        QCOMPARE(periodo.DataFim->date(), QDate(2024, 1, 1));
        // No message was shown to the user.
        QVERIFY(ui_->texts().isEmpty());
    }

    // The start is tested first; each date has its own message and gets the focus back; the window
    // stays open until both are dates.
    void periodChecksStartThenEnd_data() {
        QTest::addColumn<bool>("inicioApagado");
        QTest::addColumn<bool>("fimApagado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // With both dates erased, only the start's message appears, because the start is checked
        // first.
        QTest::newRow("both") << true << true << "Data inicial inválida!"
                              << "DataIni";
        QTest::newRow("start") << true << false << "Data inicial inválida!"
                               << "DataIni";
        QTest::newRow("end") << false << true << "Data final inválida!"
                             << "DataFim";
    }

    void periodChecksStartThenEnd() {
        QFETCH(bool, inicioApagado);
        QFETCH(bool, fimApagado);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        TFrmPeriodo periodo;
        periodo.DataIni->setDate(QDate(2024, 1, 1));
        periodo.DataFim->setDate(QDate(2024, 1, 31));
        QString focado;
        bool aberta = false;
        mostra(periodo, [&](QDialog& janela) {
            QVERIFY(QTest::qWaitForWindowActive(&janela));
            if (fimApagado)
                apagaDia(periodo.DataFim);
            if (inicioApagado)
                apagaDia(periodo.DataIni);
            // Confirming with an erased date must keep the window open; focus and visibility are
            // recorded before Button2 cancels, which ends the modal loop.
            periodo.Button1->click();
            focado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            aberta = janela.isVisible();
            periodo.Button2->click();
        });
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        QCOMPARE(ui_->lastMessage().caption, QStringLiteral("Informação"));
        QCOMPARE(focado, foco);
        QVERIFY(aberta);
        // Cancelled, so the flag set before showing stays true.
        QVERIFY(DM1::Cancelou);
    }

    void dateConfirmAndInvalidDate() {
        TFrmData data;
        data.DataIni->setDate(QDate(2024, 2, 29));
        mostra(data, [&](QDialog& janela) {
            QVERIFY(QTest::qWaitForWindowActive(&janela));
            // The first confirm is refused; the second, with a valid date, closes the window.
            apagaDia(data.DataIni);
            data.Button1->click();
            QVERIFY(janela.isVisible());
            QCOMPARE(QApplication::focusWidget(), data.DataIni);
            data.DataIni->setDate(QDate(2024, 3, 1));
            data.Button1->click();
        });
        QCOMPARE(ui_->texts(), QStringList{QStringLiteral("Data inválida!")});
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(data.DataIni->date(), QDate(2024, 3, 1));
        // The picker keeps the dd/MM/yyyy format after the refusal and the new date.
        QCOMPARE(data.DataIni->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    }

    // What is typed stays as typed: a day that does not exist is refused, never taken as a neighbouring
    // one, and the window stays open with the cursor in the picker until a date is typed.
    void aDayThatDoesNotExistIsRefused_data() {
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // The digits are typed without separators; 31 February does not exist and must not become
        // a day in March.
        QTest::newRow("31 February") << false << "31022026"
                                     << "Data inválida!"
                                     << "DataIni";
        QTest::newRow("99/99/9999") << false << "99999999"
                                    << "Data inválida!"
                                    << "DataIni";
        // Only day and month are typed, so the year part is left unfinished.
        QTest::newRow("half typed") << false << "3102"
                                    << "Data inválida!"
                                    << "DataIni";
        // In the period case the end date is typed, so its own message appears and the focus
        // returns to DataFim.
        QTest::newRow("period ending 31 April") << true << "31042026"
                                                << "Data final inválida!"
                                                << "DataFim";
    }
    void aDayThatDoesNotExistIsRefused() {
        QFETCH(bool, periodo);
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        TFrmData data;
        TFrmPeriodo janelaPeriodo;
        // Both dialogs are built, but only the one chosen by the row is shown.
        QDialog& janela = periodo ? static_cast<QDialog&>(janelaPeriodo) : data;
        SeletorData* seletor = periodo ? janelaPeriodo.DataFim : data.DataIni;
        QPushButton* confirma = periodo ? janelaPeriodo.Button1 : data.Button1;
        // A valid start keeps the period case refusing only because of the end date.
        janelaPeriodo.DataIni->setDate(QDate(2026, 1, 1));
        seletor->setDate(QDate(2026, 1, 15));
        QString focado, mostrado;
        bool aberta = false;
        mostra(janela, [&](QDialog& aberto) {
            QVERIFY(QTest::qWaitForWindowActive(&aberto));
            seletor->setFocus();
            seletor->selectAll();
            QTest::keyClicks(seletor, digitado);
            confirma->click();
            focado = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            mostrado = seletor->text();
            aberta = aberto.isVisible();
            seletor->selectAll();
            // 29 February 2024 exists in a leap year, so this second confirm closes the window.
            QTest::keyClicks(seletor, QStringLiteral("29022024"));
            confirma->click();
        });
        QCOMPARE(ui_->texts(), QStringList{mensagem});
        QCOMPARE(focado, foco);
        QVERIFY(aberta);
        // Without its slashes, the shown text equals exactly what was typed, so the day was not
        // moved to a neighbouring date.
        QCOMPARE(mostrado.remove(QLatin1Char('/')), digitado);
        QVERIFY(!DM1::Cancelou);
        QCOMPARE(seletor->date(), QDate(2024, 2, 29));
    }

    void cancelAndEscape_data() {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Cancela") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelAndEscape() {
        QFETCH(bool, esc);
        TFrmData data;
        TFrmPeriodo periodo;
        // Escape is sent to a picker or Cancela is clicked; either way the dialog must be hidden
        // when this returns.
        auto cancela = [esc](QDialog& janela, QWidget* foco, QPushButton* botao) {
            if (esc)
                QTest::keyClick(foco, Qt::Key_Escape);
            else
                botao->click();
            QVERIFY(!janela.isVisible());
        };
        mostra(data, [&](QDialog& janela) { cancela(janela, data.DataIni, data.Button2); });
        QVERIFY(DM1::Cancelou);
        DM1::Cancelou = false;
        mostra(periodo, [&](QDialog& janela) { cancela(janela, periodo.DataFim, periodo.Button2); });
        QVERIFY(DM1::Cancelou);
    }

    // Enter and Down go to the next control, Up back; the first picker has the focus on show.
    void arrowsAndEnterMoveTheFocus() {
        TFrmPeriodo periodo;
        periodo.DataIni->setDate(QDate(2024, 1, 1));
        QStringList focos;
        mostra(periodo, [&](QDialog& janela) {
            QVERIFY(QTest::qWaitForWindowActive(&janela));
            auto focado = [] { return QApplication::focusWidget()->objectName(); };
            focos << focado();
            // Enter moves from DataIni to DataFim.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            focos << focado();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            focos << focado();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            focos << focado();
            // The second Down leaves DataFim for Button1, the Confirma button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            focos << focado();
            // Enter on the focused Confirma confirms.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(focos, (QStringList{"DataIni", "DataFim", "DataIni", "DataFim", "Button1"}));
        QCOMPARE(periodo.DataIni->date(), QDate(2024, 1, 1));
        // Enter on the focused button accepts the dialog.
        QCOMPARE(periodo.result(), int(QDialog::Accepted));
        QVERIFY(!DM1::Cancelou);
    }

private:
    // Shows the dialog as its callers do (Cancelou set first), running acao while it is open.
    void mostra(QDialog& janela, const std::function<void(QDialog&)>& acao) {
        // Runs the test's actions inside the modal loop; the 0 is what the queued callback returns
        // after them.
        ui_->onModal([acao](QDialog& d) {
            acao(d);
            return 0;
        });
        DM1::Cancelou = true;
        // The result is ignored; the tests check widget state, messages and DM1::Cancelou instead.
        UiService::instance().executaModal(janela);
    }

    // Set by init for each test; cleanup reads it to check for unused callbacks.
    ScriptedUiService* ui_ = nullptr;
};

QTEST_MAIN(TestFrmDatas)
#include "tst_FrmDatas.moc"
