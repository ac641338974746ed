/*
 * Starts a program under test on a database of its own, embedded or over TCP at a port, with
 * scripted dialogs, and destroys its windows at the end.
 */
#include "tests/support/ProgramaEmTeste.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/base/Seguranca.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"

ProgramaEmTeste::ProgramaEmTeste(const Programa& programa) {
    prepara(programa, base_.embedded());
}

ProgramaEmTeste::ProgramaEmTeste(const Programa& programa, int porta) {
    prepara(programa, base_.overTcp(porta));
}

// Globals and the UI service are set before the data module is made; services are registered
// before the windows, and every window is created once all are registered.
void ProgramaEmTeste::prepara(const Programa& programa, const ConnectionSettings& conexao) {
    ScriptedUiService::install();
    DM1::Caminho = folder_.path() + QLatin1Char('/');
    DM1::Modulo = programa.modulo;
    DM1::Titulo = programa.titulo;
    dm_ = std::make_unique<TDM>(programa);
    dm_->ZConnection1.open(conexao);
    // Over the network only an attachment holding the key commits.
    if (!conexao.server.isEmpty())
        dm_->ZConnection1.setSessionKey(Seguranca::chaveSessao());
    if (programa.registraServicos)
        programa.registraServicos();
    programa.registraJanelas(janelas());
    janelas().criaTodas();
}

ProgramaEmTeste::~ProgramaEmTeste() {
    // Runs in the body, so the windows go before dm_ and the other members are destroyed.
    janelas().destroiTodas();
}

Database& ProgramaEmTeste::db() {
    return dm_->ZConnection1;
}

WindowRegistry& ProgramaEmTeste::janelas() {
    return WindowRegistry::instance();
}
