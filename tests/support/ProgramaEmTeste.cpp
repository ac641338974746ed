#include "tests/support/ProgramaEmTeste.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"

ProgramaEmTeste::ProgramaEmTeste(const Programa& programa) {
    ScriptedUiService::install();
    DM1::Caminho = folder_.path() + QLatin1Char('/');
    DM1::Modulo = programa.modulo;
    DM1::Titulo = programa.titulo;
    dm_ = std::make_unique<TDM>(programa);
    dm_->ZConnection1.open(base_.embedded());
    if (programa.registraServicos)
        programa.registraServicos();
    programa.registraJanelas(janelas());
    janelas().criaTodas();
}

ProgramaEmTeste::~ProgramaEmTeste() {
    janelas().destroiTodas();
}

Database& ProgramaEmTeste::db() {
    return dm_->ZConnection1;
}

WindowRegistry& ProgramaEmTeste::janelas() {
    return WindowRegistry::instance();
}
