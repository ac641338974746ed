/*
 * A dialog named and captioned as the window it replaces, and a helper that wraps a program's
 * window registration to add such dialogs.
 */
#include "tests/support/JanelaSubstituta.h"

#include "core/base/Programa.h"
#include "core/ui/WindowRegistry.h"

JanelaSubstituta::JanelaSubstituta(const QString& nome, const QString& titulo) {
    setObjectName(nome);
    setWindowTitle(titulo);
}

Programa JanelaSubstituta::completa(Programa programa, const QList<std::pair<QString, QString>>& janelas) {
    programa.registraJanelas = [proprias = programa.registraJanelas, janelas](WindowRegistry& registro) {
        if (proprias)
            proprias(registro);
        for (const auto& [nome, titulo] : janelas)
            if (!registro.existe(nome))
                registro.registra(
                    nome, [nome, titulo] { return std::make_unique<JanelaSubstituta>(nome, titulo); });
    };
    return programa;
}
