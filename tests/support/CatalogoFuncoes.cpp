/*
 * Builds the program through ProgramaEmTeste. semCadastro then walks every object of every
 * registered window. For each object whose protegido property is true, it asks tipo_nivel_acesso
 * for a row matching the module, the window's objectName and the control's objectName. Controls
 * with no such row are listed.
 */
#include "tests/support/CatalogoFuncoes.h"

#include "core/base/Programa.h"
#include "core/data/Database.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ProgramaEmTeste.h"

namespace {

QStringList semCadastro(Database& db, const QString& modulo, WindowRegistry& janelas) {
    QStringList faltando;
    for (const QString& nome : janelas.nomes()) {
        QWidget& janela = janelas.janela(nome);
        for (QObject* controle : janela.findChildren<QObject*>()) {
            // An object without the property reads as false and is skipped.
            if (!controle->property("protegido").toBool())
                continue;
            // "first 1" lets duplicate rows pass as one, and no row at all gives an invalid
            // variant.
            const bool cadastrada =
                db.scalar(QStringLiteral("select first 1 id from tipo_nivel_acesso where modulo = ? and "
                                         "formulario = ? and controle = ?"),
                          {modulo, janela.objectName(), controle->objectName()})
                    .isValid();
            if (!cadastrada)
                faltando << janela.objectName() + QLatin1Char('.') + controle->objectName();
        }
    }
    return faltando;
}

} // namespace

QStringList FuncoesSemCadastro(const Programa& programa) {
    ProgramaEmTeste programaEmTeste(programa);
    return semCadastro(programaEmTeste.db(), programa.modulo, programaEmTeste.janelas());
}
