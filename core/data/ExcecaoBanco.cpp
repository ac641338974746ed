#include "core/data/ExcecaoBanco.h"

#include "core/base/AppError.h"

#include <QStringList>
#include <algorithm>

namespace ExcecaoBanco {

bool levantada(const AppError& erro, const QString& excecao) {
    // The engine names the exception on a line of its own, before its text ("-E_NOME" as the tools
    // print it).
    const QStringList linhas = erro.message().split(QLatin1Char('\n'));
    return std::any_of(linhas.begin(), linhas.end(), [&excecao](const QString& linha) {
        QString nome = linha.trimmed();
        if (nome.startsWith(QLatin1Char('-')))
            nome.remove(0, 1);
        return nome.compare(excecao, Qt::CaseInsensitive) == 0;
    });
}

} // namespace ExcecaoBanco
