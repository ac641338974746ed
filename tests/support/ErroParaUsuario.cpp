/*
 * Runs the command and answers whether it threw an AppError meant for the user.
 */
#include "tests/support/ErroParaUsuario.h"

#include "core/base/AppError.h"

bool RecusadoParaUsuario(const std::function<void()>& comando) {
    try {
        comando();
    } catch (const AppError& erro) {
        return erro.avisaUsuario();
    }
    return false;
}
