#pragma once

#include <QString>

// Secrets shared by the three programs and the database. Each is a setting: the environment variable
// named beside it overrides the value every installation was set up with. They are never logged.
namespace Seguranca {
QString chaveSessao();   // VORN_CHAVE_SESSAO: the 18-character session key the commit trigger checks
QString usuarioPadrao(); // VORN_USUARIO_PADRAO: the default database user
QString senhaPadrao();   // VORN_SENHA_PADRAO: the default database user's password
QString chaveIni();      // VORN_CHAVE_INI: scrambles the database password kept in the settings file
} // namespace Seguranca
