#include "core/base/Seguranca.h"

#include <QtGlobal>

namespace {
QString setting(const char* name, const char* defaultValue) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(defaultValue) : value;
}
} // namespace

namespace Seguranca {
QString chaveSessao() {
    return setting("VORN_CHAVE_SESSAO", "Vr7kQ2mZp9Lx4TwB8n");
}
QString usuarioPadrao() {
    return setting("VORN_USUARIO_PADRAO", "#NCPT_EYEG#");
}
QString senhaPadrao() {
    return setting("VORN_SENHA_PADRAO", "Vn3kP8");
}
// The four key characters together flip the high bit only, so printable text stays printable.
QString chaveIni() {
    return setting("VORN_CHAVE_INI", "q9#\u00eb");
}
QString chavePublicaPrograma() {
    return setting("VORN_CHAVE_PUBLICA", "");
}
} // namespace Seguranca
