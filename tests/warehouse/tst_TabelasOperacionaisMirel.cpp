#include "tests/support/TabelasOperacionais.h"
#include "warehouse/ProgramaMirel.h"

#include <QtTest>

// Mirel's "Tabelas operacionais": positions, item groups and supplier types.
class TestTabelasOperacionaisMirel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachCommandOpensItsTable() {
        const QList<ComandoTabela> comandos{
            ComandoTabela::cargos(),
            ComandoTabela::gruposItens(),
            {"iposdefornecedor1", "Tipos de fornecedor", true, "FrmCoringa", "Tipos de fornecedor",
             "tipo_fornecedor", "", ""},
        };
        // One line per fault, so that a failure tells them all.
        QCOMPARE(ProblemasTabelasOperacionais(ProgramaMirel(), comandos).join(u'\n'), QString());
    }
};

QTEST_MAIN(TestTabelasOperacionaisMirel)
#include "tst_TabelasOperacionaisMirel.moc"
