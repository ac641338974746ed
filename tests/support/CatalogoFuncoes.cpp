#include "tests/support/CatalogoFuncoes.h"

#include "core/app/DM.h"
#include "core/base/DM1.h"
#include "core/base/Programa.h"
#include "core/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiService.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>

namespace {

QStringList semCadastro(Database& db, const QString& modulo, WindowRegistry& janelas) {
    QStringList faltando;
    for (const QString& nome : janelas.nomes()) {
        QWidget& janela = janelas.janela(nome);
        for (QObject* controle : janela.findChildren<QObject*>()) {
            if (!controle->property("protegido").toBool())
                continue;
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
    ScriptedUiService::install();
    QTemporaryDir folder;
    DM1::Caminho = folder.path() + QLatin1Char('/');
    DM1::Modulo = programa.modulo;
    TestDatabase base;
    TDM dm;
    dm.ZConnection1.open(base.embedded());
    WindowRegistry& janelas = WindowRegistry::instance();
    programa.registraJanelas(janelas);
    janelas.criaTodas();
    const QStringList faltando = semCadastro(dm.ZConnection1, programa.modulo, janelas);
    janelas.destroiTodas();
    return faltando;
}
