#include "core/data/ExcecaoBanco.h"

#include "core/base/AppError.h"

namespace ExcecaoBanco {

bool levantada(const AppError& erro, const QString& excecao) {
    // The engine names the exception before its text; the driver joins the lines of its report.
    return erro.message().contains(excecao, Qt::CaseInsensitive);
}

} // namespace ExcecaoBanco
