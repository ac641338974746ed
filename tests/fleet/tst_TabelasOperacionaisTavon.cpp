#include "fleet/ProgramaTavon.h"
#include "tests/support/JanelaSubstituta.h"
#include "tests/support/TabelasOperacionais.h"

#include <QtTest>

// Tavon's "Tabelas operacionais": positions, item groups, fuel types (after a warning) and the supplier
// types, which are its customer types too, and the history types (after the access level, then the
// institution).
class TestTabelasOperacionaisTavon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachCommandOpensItsTable() {
        const QString aviso = QStringLiteral("ATENÇÃO: a alteração ou exclusão de tipos de combustível "
                                             "previamente cadastrados pode comprometer o "
                                             "bom funcionamento do sistema!\r\rContinuar?");
        const QList<ComandoTabela> comandos{
            ComandoTabela::cargos(),
            ComandoTabela::gruposItens(),
            {"iposdecombustvel1", "Tipos de combustível", true, "FrmCoringa", "Tipos de combustível",
             "tipo_combustivel", "", aviso},
            {"iposdefornecedorcliente1", "Tipos de fornecedor / cliente", true, "FrmCoringa",
             "Tipos de fornecedor / cliente", "tipo_fornecedor", "", ""},
            {"iposdehistrico1", "Tipos de histórico", true, "FrmTiposHistorico", "Tipos de histórico", "",
             "É necessário definir uma instituição no momento do \"log-in\" para cadastrar tipos de "
             "histórico!",
             ""},
        };
        // One line per fault, so that a failure tells them all.
        QCOMPARE(
            ProblemasTabelasOperacionais(
                JanelaSubstituta::completa(ProgramaTavon(), {{"FrmTiposHistorico", "Tipos de histórico"}}),
                comandos)
                .join(u'\n'),
            QString());
    }
};

QTEST_MAIN(TestTabelasOperacionaisTavon)
#include "tst_TabelasOperacionaisTavon.moc"
