/*
 * Tests TFrmEvolucao, a progress window, through its public widgets and its static encurta. Each
 * *_data slot fills a table of rows that the slot of the same name reads back with QFETCH, once
 * per row. The cancel test checks that permiteCancelar switches both the button's visibility and
 * the window's modality, and that each way of cancelling emits Cancelado exactly once. The other
 * tests check how encurta shortens text, where the window is placed on show, and that Timer1 runs
 * only while the window is shown, shortening Label1 on its ticks.
 */
#include "core/dialogs/FrmEvolucao.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {
// One unit per character: widths in the tests are counts of characters.
int porCaractere(const QString& texto) {
    // Counting characters makes each width an exact character budget, so the expected strings can
    // be built with left() and right().
    return int(texto.size());
}
} // namespace

class TestFrmEvolucao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Cancelar" shows only for a task that can stop; the button, Esc and closing the window each ask it
    // to stop, and the window keeps the others out meanwhile.
    void cancelling_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("button") << "botao";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("closing") << "fechar";
    }
    void cancelling() {
        QFETCH(QString, como);
        TFrmEvolucao janela;
        janela.show();
        // Before permiteCancelar(true) the button is hidden even though the window is shown.
        QVERIFY(!janela.BtnCancelar->isVisible());
        int pedidos = 0;
        // The counter shows how many times Cancelado was emitted, so the comparison below catches
        // a path that emits it twice.
        connect(&janela, &TFrmEvolucao::Cancelado, this, [&pedidos] { ++pedidos; });
        janela.permiteCancelar(true);
        QVERIFY(janela.BtnCancelar->isVisible());
        // While cancelling is allowed, the window blocks the whole application.
        QCOMPARE(janela.windowModality(), Qt::ApplicationModal);
        if (como == QLatin1String("botao"))
            janela.BtnCancelar->click();
        else if (como == QLatin1String("esc"))
            QTest::keyClick(&janela, Qt::Key_Escape);
        else
            janela.close();
        QCOMPARE(pedidos, 1);
        // Turning cancelling off again must undo both effects, the button and the modality.
        janela.permiteCancelar(false);
        QVERIFY(!janela.BtnCancelar->isVisible());
        QCOMPARE(janela.windowModality(), Qt::NonModal);
    }

    void shortening_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        // The prefix is 33 characters and 47 'x' follow, giving 80 in all.
        const QString oitenta =
            QStringLiteral("Exportando o relatório 12 de 40: ") + QString(47, QLatin1Char('x'));
        // A text exactly as wide as the width is returned unchanged.
        QTest::newRow("fits") << QStringLiteral("Gerando backup...") << 17
                              << QStringLiteral("Gerando backup...");
        // 30 head characters plus 3 dots plus 17 tail characters add up to exactly 50.
        QTest::newRow("80 characters in 50")
            << oitenta << 50 << oitenta.left(30) + QStringLiteral("...") + oitenta.right(17);
        // With width 20 the tail is dropped but the 30 head characters and the dots are still
        // kept, so the result is 33 characters long.
        QTest::newRow("no room for the end") << oitenta << 20 << oitenta.left(30) + QStringLiteral("...");
        // The 50-character result of the "80 characters in 50" row.
        const QString cortado = oitenta.left(30) + QStringLiteral("...") + oitenta.right(17);
        // Shortening an already cut text keeps one set of dots: 40 - 33 leaves 7 characters, which
        // are also the last 7 of the original.
        QTest::newRow("already cut, narrower")
            << cortado << 40 << oitenta.left(30) + "..." + oitenta.right(7);
    }

    void shortening() {
        QFETCH(QString, texto);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QCOMPARE(TFrmEvolucao::encurta(texto, largura, porCaractere), esperado);
    }

    // The window stands in the middle of the window whose work it shows: its parent, else the window the
    // user is in, else the screen.
    void centredOnTheWindowItWorksFor_data() {
        QTest::addColumn<QString>("sobre");
        QTest::newRow("its parent") << "pai";
        QTest::newRow("the active window") << "ativa";
        QTest::newRow("no window") << "tela";
    }
    void centredOnTheWindowItWorksFor() {
        QFETCH(QString, sobre);
        QWidget outra;
        // Placed away from the screen's centre, so centring on this window and centring on the
        // screen give different results.
        outra.setGeometry(QRect(30, 40, 500, 300));
        // For "tela" the other window is never shown, so no window is active and the screen is the
        // reference.
        if (sobre != QLatin1String("tela")) {
            outra.show();
            outra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&outra));
        }
        // Only the "pai" row passes a parent; the "ativa" row relies on the shown and active
        // window.
        TFrmEvolucao janela(sobre == QLatin1String("pai") ? &outra : nullptr);
        janela.show();
        const QRect area =
            sobre == QLatin1String("tela") ? janela.screen()->availableGeometry() : outra.frameGeometry();
        // Frame centres are compared, so the title bar is counted; a total offset of 1 pixel is
        // tolerated for rounding.
        const QPoint desvio = janela.frameGeometry().center() - area.center();
        QVERIFY2(desvio.manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1, %2").arg(desvio.x()).arg(desvio.y())));
        janela.close();
    }

    void windowShortensItsTextWhileShown() {
        TFrmEvolucao janela;
        // Defaults before the first show: title, label text, Barra2's range, fixed size,
        // stay-on-top flag, and a stopped timer.
        QCOMPARE(janela.windowTitle(), QStringLiteral("Executando..."));
        QCOMPARE(janela.Label1->text(), QStringLiteral("Aguardando..."));
        QCOMPARE(janela.Barra2->maximum(), 4);
        QCOMPARE(janela.size(), QSize(353, 81));
        QVERIFY(janela.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!janela.Timer1->isActive());

        const QString texto = QStringLiteral("Importando as definições do pacote recebido da matriz: ") +
                              QStringLiteral("clientes, itens e bancos.");
        // Built to be 80 characters, too wide for the label at this window's size.
        QCOMPARE(texto.size(), 80);
        janela.Label1->setText(texto);
        janela.Barra1->setMaximum(10);
        janela.Barra1->setValue(3);
        janela.show();
        // Showing the window starts the timer that does the shortening.
        QVERIFY(janela.Timer1->isActive());

        // Waits for a timer tick to replace the text.
        QTRY_VERIFY(janela.Label1->text() != texto);
        const QString curto = janela.Label1->text();
        // The same shape as encurta gives: the first 30 characters, then the dots, then an end of
        // the original text.
        QVERIFY2(curto.startsWith(texto.left(30) + QStringLiteral("...")), qPrintable(curto));
        QVERIFY(texto.endsWith(curto.mid(33)));
        // At least one tail character is kept after the 33 characters of head and dots.
        QVERIFY(curto.size() > 33);
        // The shortened text fits within the panel less 16 pixels.
        QVERIFY(janela.Label1->fontMetrics().horizontalAdvance(curto) <= janela.Panel3->width() - 16);
        // The next ticks leave a text that fits alone.
        QTest::qWait(20);
        QCOMPARE(janela.Label1->text(), curto);

        janela.close();
        // Closing the window stops the timer.
        QVERIFY(!janela.Timer1->isActive());
    }
};

QTEST_MAIN(TestFrmEvolucao)
#include "tst_FrmEvolucao.moc"
