/*
 * Builds the program through ProgramaEmTeste and walks every registered window's tool bars,
 * collecting each button placed directly on a bar that has a null icon, as "window.button".
 * Buttons whose names start with qt_ are Qt's own and are skipped.
 */
#include "tests/support/BotoesSemIcone.h"

#include "core/ui/WindowRegistry.h"
#include "tests/support/ProgramaEmTeste.h"

#include <QToolBar>
#include <QToolButton>

QStringList BotoesSemIcone(const Programa& programa) {
    ProgramaEmTeste programaEmTeste(programa);
    WindowRegistry& janelas = programaEmTeste.janelas();
    QStringList faltando;
    for (const QString& nome : janelas.nomes()) {
        QWidget& janela = janelas.janela(nome);
        for (QToolBar* barra : janela.findChildren<QToolBar*>())
            for (QToolButton* botao :
                 barra->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
                if (!botao->objectName().startsWith(QStringLiteral("qt_")) && botao->icon().isNull())
                    faltando << janela.objectName() + QLatin1Char('.') + botao->objectName();
    }
    return faltando;
}
