#include "core/ui/Icones.h"

#include <QtTest>

using Icones::Icone;

// Without a desktop theme (the offscreen platform) the pictures come from the theme setup installs.
// Where a picture names two, the one that theme has is found, and the first when it has both.
class TestIcones : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theInstalledThemeGivesEachPicture_data() {
        QTest::addColumn<Icone>("icone");
        QTest::addColumn<QString>("nome");
        QTest::newRow("one name") << Icone::Novo << QStringLiteral("document-new");
        QTest::newRow("the second, the first missing") << Icone::Sair << QStringLiteral("system-log-out");
        QTest::newRow("Alterar") << Icone::Alterar << QStringLiteral("document-properties");
        QTest::newRow("Selecionar") << Icone::Selecionar << QStringLiteral("go-jump");
        QTest::newRow("Sobre") << Icone::Sobre << QStringLiteral("help-browser");
        QTest::newRow("Gerar") << Icone::Gerar << QStringLiteral("document-new");
        QTest::newRow("Cor") << Icone::Cor << QStringLiteral("preferences-desktop-theme");
        QTest::newRow("the first of two it has")
            << Icone::Configuracoes << QStringLiteral("preferences-system");
        QTest::newRow("Departamentos") << Icone::Departamentos << QStringLiteral("network-workgroup");
        QTest::newRow("Visualizar") << Icone::Visualizar << QStringLiteral("document-print-preview");
    }

    void theInstalledThemeGivesEachPicture() {
        QFETCH(Icone, icone);
        QFETCH(QString, nome);
        const QIcon encontrado = Icones::icone(icone);
        QVERIFY(!encontrado.isNull());
        QCOMPARE(encontrado.name(), nome);
    }
};

QTEST_MAIN(TestIcones)
#include "tst_Icones.moc"
