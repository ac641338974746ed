/*
 * Loads the library at construction and resolves symbols on request. Either failure becomes an
 * AppError carrying the name and QLibrary's own message, or the name of the missing symbol.
 */
#include "core/platform/BibliotecaSobDemanda.h"

#include "core/base/AppError.h"

// Throws on failure, so an object that exists always has its library loaded.
BibliotecaSobDemanda::BibliotecaSobDemanda(const char* nome) : biblioteca_(QString::fromUtf8(nome)) {
    if (!biblioteca_.load())
        throw AppError(QStringLiteral("A biblioteca do sistema \"%1\" não pôde ser carregada: %2")
                           .arg(QString::fromUtf8(nome), biblioteca_.errorString()));
}

QFunctionPointer BibliotecaSobDemanda::resolve(const char* simbolo) {
    const QFunctionPointer encontrada = biblioteca_.resolve(simbolo);
    if (encontrada == nullptr)
        throw AppError(QStringLiteral("A biblioteca do sistema \"%1\" não tem a função \"%2\".")
                           .arg(biblioteca_.fileName(), QString::fromUtf8(simbolo)));
    return encontrada;
}
