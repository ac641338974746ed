/*
 * Tests WindowRegistry, which holds windows by name, each given either as a factory to call later
 * or as a ready-made window. The local Janela dialog logs its making and destruction in diario, so
 * each test can check the exact order. criaTodas builds pending windows in the order they were
 * registered and skips any already made. destroiTodas, or the registry going out of scope,
 * destroys windows in reverse order of making. Looking up a missing name, asking for the wrong
 * type, or registering a name twice throws AppError.
 */
#include "core/base/AppError.h"
#include "core/ui/WindowRegistry.h"

#include <QDialog>
#include <QtTest>

namespace {

// What happened to the windows, in order: "+Name" when made, "-Name" when destroyed.
QStringList diario;

class Janela : public QDialog {
public:
    explicit Janela(const QString& nome) : nome_(nome) { diario << QLatin1Char('+') + nome_; }
    ~Janela() override { diario << QLatin1Char('-') + nome_; }

private:
    QString nome_;
};

// The name is captured by value, so the Janela is built only when the registry calls the factory,
// and the name it logs may differ from the name it was registered under.
WindowRegistry::Fabrica fabrica(const QString& nome) {
    return [nome] { return std::make_unique<Janela>(nome); };
}

} // namespace

class TestWindowRegistry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // diario is shared by every test in the file, so it is emptied before each one.
    void init() { diario.clear(); }

    void createsInOrderAndDestroysInReverse() {
        WindowRegistry registro;
        registro.registra(QStringLiteral("FrmLoc"), fabrica(QStringLiteral("FrmLoc")));
        registro.registra(QStringLiteral("FrmData"), std::make_unique<Janela>(QStringLiteral("FrmData")));
        registro.registra(QStringLiteral("FrmCadCargo"), fabrica(QStringLiteral("FrmCadCargo")));
        // Only the ready window passed in directly exists so far; both factories wait for
        // criaTodas.
        QCOMPARE(diario, QStringList{QStringLiteral("+FrmData")});
        QCOMPARE(registro.quantidade(), 3);

        QStringList avisadas;
        registro.criaTodas([&](const QString& nome) { avisadas << nome; });
        QCOMPARE(avisadas, (QStringList{"FrmLoc", "FrmData", "FrmCadCargo"}));
        // FrmData is not made a second time, yet criaTodas still reports every name to the
        // callback in registration order.
        QCOMPARE(diario, (QStringList{"+FrmData", "+FrmLoc", "+FrmCadCargo"}));
        // Janela never sets its own objectName, so the registry gives each window its registered
        // name.
        QCOMPARE(registro.janela(QStringLiteral("FrmCadCargo")).objectName(), QStringLiteral("FrmCadCargo"));

        diario.clear();
        registro.destroiTodas();
        // FrmData was made first, so it is destroyed last.
        QCOMPARE(diario, (QStringList{"-FrmCadCargo", "-FrmLoc", "-FrmData"}));
        QVERIFY(!registro.existe(QStringLiteral("FrmLoc")));
    }

    // A window used before start-up finished is made then; the rest follow, each once, and leaving
    // destroys them last made first.
    void windowNeededEarlyIsMadeOnce() {
        WindowRegistry registro;
        registro.registra(QStringLiteral("FrmLoc"), fabrica(QStringLiteral("FrmLoc")));
        registro.registra(QStringLiteral("FrmEvolucao"), fabrica(QStringLiteral("FrmEvolucao")));
        QDialog& evolucao = registro.get<QDialog>(QStringLiteral("FrmEvolucao"));
        registro.criaTodas();
        registro.criaTodas();
        // The early get and both criaTodas calls all yield the same object.
        QCOMPARE(&registro.get<QDialog>(QStringLiteral("FrmEvolucao")), &evolucao);
        QCOMPARE(diario, (QStringList{"+FrmEvolucao", "+FrmLoc"}));
        diario.clear();
        registro.destroiTodas();
        QCOMPARE(diario, (QStringList{"-FrmLoc", "-FrmEvolucao"}));
    }

    void lookupByName() {
        WindowRegistry registro;
        auto propria = std::make_unique<QWidget>();
        propria->setObjectName(QStringLiteral("Form1"));
        QWidget* form1 = propria.get();
        registro.registra(QStringLiteral("Form1"), std::move(propria));
        // With no factory given, the registry makes a plain QDialog itself.
        registro.registra<QDialog>(QStringLiteral("FrmSobre"));

        QVERIFY(registro.existe(QStringLiteral("Form1")));
        QVERIFY(registro.existe(QStringLiteral("FrmSobre")));
        QVERIFY(!registro.existe(QStringLiteral("FrmSobre2")));
        QCOMPARE(&registro.janela(QStringLiteral("Form1")), form1);
        QCOMPARE(registro.get<QDialog>(QStringLiteral("FrmSobre")).objectName(), QStringLiteral("FrmSobre"));
        // Form1 is a plain QWidget, so asking for it as a QDialog throws instead of returning.
        QVERIFY_THROWS_EXCEPTION(AppError, registro.get<QDialog>(QStringLiteral("Form1")));
        QVERIFY_THROWS_EXCEPTION(AppError, registro.janela(QStringLiteral("FrmNaoExiste")));
    }

    void aNameIsRegisteredOnce() {
        WindowRegistry registro;
        registro.registra(QStringLiteral("FrmLoc"), fabrica(QStringLiteral("FrmLoc")));
        QVERIFY_THROWS_EXCEPTION(
            AppError, registro.registra(QStringLiteral("FrmLoc"), fabrica(QStringLiteral("outra"))));
        registro.criaTodas();
        // The refused second registration leaves the first factory in place, and "outra" is never
        // made.
        QCOMPARE(diario, QStringList{QStringLiteral("+FrmLoc")});
    }

    void registryGoingAwayDestroysItsWindows() {
        {
            WindowRegistry registro;
            registro.registra(QStringLiteral("A"), fabrica(QStringLiteral("A")));
            registro.registra(QStringLiteral("B"), fabrica(QStringLiteral("B")));
            registro.criaTodas();
        }
        QCOMPARE(diario, (QStringList{"+A", "+B", "-B", "-A"}));
    }
};

QTEST_MAIN(TestWindowRegistry)
#include "tst_WindowRegistry.moc"
