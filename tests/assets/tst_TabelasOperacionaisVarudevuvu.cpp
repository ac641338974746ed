#include "assets/ProgramaVarudevuvu.h"
#include "tests/support/TabelasOperacionais.h"

#include <QtTest>

// Varudevuvu's "Tabelas operacionais": positions, item groups, asset groups, supplier types and asset
// history types.
class TestTabelasOperacionaisVarudevuvu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachCommandOpensItsTable() {
        const QList<ComandoTabela> comandos{
            ComandoTabela::cargos(),
            ComandoTabela::gruposItens(),
            {"Grupospatrimoniais1", "Grupos patrimoniais", false, "FrmCoringa", "Grupos patrimoniais",
             "tipo_grupo_varudevuvu", "", ""},
            {"iposdefornecedor1", "Tipos de fornecedor", true, "FrmCoringa", "Tipos de fornecedor",
             "tipo_fornecedor", "", ""},
            {"iposdehistricodepatrimnio1", "Tipos de histórico de roduvidiro", true,
             "FrmTipoHistoricoVarudevuvu", "Tipos de histórico de roduvidiro", "", "", ""},
        };
        // One line per fault, so that a failure tells them all.
        QCOMPARE(ProblemasTabelasOperacionais(ProgramaVarudevuvu(), comandos).join(u'\n'), QString());
    }
};

QTEST_MAIN(TestTabelasOperacionaisVarudevuvu)
#include "tst_TabelasOperacionaisVarudevuvu.moc"
