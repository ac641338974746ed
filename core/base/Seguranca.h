#pragma once

#include <QString>

// Secrets shared by the three programs and the database. Each is a setting: the environment variable
// named beside it overrides the value every installation was set up with. They are never logged.
namespace Seguranca {
QString chaveSessao();   // VORN_CHAVE_SESSAO: the 18-character session key the commit trigger checks
QString usuarioPadrao(); // VORN_USUARIO_PADRAO: the default database user
QString senhaPadrao();   // VORN_SENHA_PADRAO: the default database user's password
QString chaveIni();      // VORN_CHAVE_INI: scrambles the database password kept in the settings file
// VORN_CHAVE_PUBLICA: the PEM file of the release key's public half. Program files that travel through
// the database are taken only with a signature by that key; without it none are stored or taken.
QString chavePublicaPrograma();
} // namespace Seguranca
