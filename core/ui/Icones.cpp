#include "core/ui/Icones.h"

#include <QAction>
#include <QStringList>
#include <QToolButton>

namespace Icones {

namespace {

// The standard names, most specific first.
QStringList nomes(Icone icone) {
    switch (icone) {
    case Icone::Novo:
        return {QStringLiteral("document-new")};
    case Icone::Alterar:
        return {QStringLiteral("document-edit"), QStringLiteral("document-properties")};
    case Icone::Excluir:
        return {QStringLiteral("edit-delete")};
    case Icone::Selecionar:
        return {QStringLiteral("object-select"), QStringLiteral("go-jump")};
    case Icone::Sair:
        return {QStringLiteral("application-exit"), QStringLiteral("system-log-out")};
    case Icone::Login:
        return {QStringLiteral("system-lock-screen")};
    case Icone::Imprimir:
        return {QStringLiteral("document-print")};
    case Icone::Localizar:
        return {QStringLiteral("edit-find")};
    case Icone::Gravar:
        return {QStringLiteral("document-save")};
    case Icone::Usuarios:
        return {QStringLiteral("system-users")};
    case Icone::Configuracoes:
        return {QStringLiteral("preferences-system"), QStringLiteral("preferences-desktop")};
    case Icone::Sobre:
        return {QStringLiteral("help-about"), QStringLiteral("help-browser")};
    }
    return {};
}

// A desktop without a theme of its own (or with one that lacks the standard names) gets the theme that
// setup installs.
void escolheTema() {
    static const bool escolhido = [] {
        if (QIcon::fromTheme(QStringLiteral("document-new")).isNull())
            QIcon::setThemeName(QStringLiteral("Tango"));
        return true;
    }();
    (void)escolhido;
}

} // namespace

QIcon icone(Icone icone) {
    escolheTema();
    for (const QString& nome : nomes(icone)) {
        QIcon encontrado = QIcon::fromTheme(nome);
        if (!encontrado.isNull())
            return encontrado;
    }
    return {};
}

void aplica(QToolButton* botao, Icone qual) {
    const QIcon encontrado = icone(qual);
    if (encontrado.isNull())
        return;
    botao->setIcon(encontrado);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void aplica(QAction* item, Icone qual) {
    item->setIcon(icone(qual));
}

} // namespace Icones
