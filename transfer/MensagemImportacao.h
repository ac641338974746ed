#pragma once

#include <QString>

// What the database or a source's driver says when an import or an export fails, told in the system's
// words first, with the engine's own text kept after them as the detail. A text of no known kind stays as
// it is.
namespace MensagemImportacao {

QString ParaUsuario(const QString& motor);

} // namespace MensagemImportacao
