#pragma once

#include <QString>

// The program's update from the maker's version service: the manual check ("Verificar novas versões"),
// the download and installation of the next version, and the offer after a later login. The service's
// address is the setting EnderecoVersoes of section Config (the check asks it at "ws.asmx/VerVersao",
// the packages lie under "/versoes/"). Versions are numbered by their digits joined (1.0.0.35 is 10035).
// Only a version package that the release key signed is installed (AtualizacaoPrograma).
namespace AtualizaVersao {

// The manual check, with its questions and messages; DM1::UltimaVersao keeps the newest version the
// service named.
void VerificaVersao();

// Downloads the package of version numero, installs it over arquivoPrograma (the running program by
// default) and ends the program; a package that is not found or does not check leaves everything as it
// was, with its message.
void BaixaNovaVersao(int numero, const QString& arquivoPrograma = {});

// After a login: offers the next version when a manual check of this run found a newer one.
void OfereceVersao();

} // namespace AtualizaVersao
