#include "core/ui/Icones.h"

#include <QAction>
#include <QStandardPaths>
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
    case Icone::Almoxarifados:
        return {QStringLiteral("folder")};
    case Icone::Fornecedores:
        return {QStringLiteral("x-office-address-book")};
    case Icone::Itens:
        return {QStringLiteral("package-x-generic")};
    case Icone::Compras:
        return {QStringLiteral("x-office-spreadsheet")};
    case Icone::NotasEntrada:
        return {QStringLiteral("go-down")};
    case Icone::NotasSaida:
        return {QStringLiteral("go-up")};
    case Icone::Departamentos:
        return {QStringLiteral("network-workgroup"), QStringLiteral("system-users")};
    case Icone::Condutores:
        return {QStringLiteral("contact-new"), QStringLiteral("system-users")};
    case Icone::Encerrar:
        return {QStringLiteral("emblem-readonly"), QStringLiteral("process-stop")};
    case Icone::Importar:
        return {QStringLiteral("document-open")};
    case Icone::Janela:
        return {QStringLiteral("x-office-document"), QStringLiteral("text-x-generic")};
    case Icone::Negrito:
        return {QStringLiteral("format-text-bold")};
    case Icone::Italico:
        return {QStringLiteral("format-text-italic")};
    case Icone::Sublinhado:
        return {QStringLiteral("format-text-underline")};
    case Icone::AlinharEsquerda:
        return {QStringLiteral("format-justify-left")};
    case Icone::Centralizar:
        return {QStringLiteral("format-justify-center")};
    case Icone::AlinharDireita:
        return {QStringLiteral("format-justify-right")};
    case Icone::Cor:
        return {QStringLiteral("format-text-color"), QStringLiteral("preferences-desktop-theme")};
    case Icone::Copiar:
        return {QStringLiteral("edit-copy")};
    case Icone::Recortar:
        return {QStringLiteral("edit-cut")};
    case Icone::Colar:
        return {QStringLiteral("edit-paste")};
    case Icone::Gerar:
        return {QStringLiteral("system-run"), QStringLiteral("document-new")};
    case Icone::Visualizar:
        return {QStringLiteral("document-print-preview"), QStringLiteral("document-print")};
    }
    return {};
}

// The names above that the theme setup installs lacks (it is older than they are). A name the theme lacks
// is looked for through every theme it inherits from, and the first such search reads the system's
// whole fallback theme, several milliseconds before the main window shows, to find nothing.
const QStringList ausentesNoTemaInstalado{
    QStringLiteral("application-exit"), QStringLiteral("document-edit"), QStringLiteral("object-select"),
    QStringLiteral("help-about"),       QStringLiteral("system-run"),    QStringLiteral("format-text-color")};

// A desktop without a theme of its own (or with one that lacks the standard names) gets the theme that
// setup installs, looked for in the system's icon folders too (a platform may name none). True when
// that theme was chosen.
bool temaInstalado() {
    static const bool instalado = [] {
        if (!QIcon::fromTheme(QStringLiteral("document-new")).isNull())
            return false;
        QStringList pastas = QIcon::themeSearchPaths();
        for (const QString& pasta :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!pastas.contains(pasta))
                pastas << pasta;
        QIcon::setThemeSearchPaths(pastas);
        QIcon::setThemeName(QStringLiteral("Tango"));
        return true;
    }();
    return instalado;
}

} // namespace

QIcon icone(Icone icone) {
    const bool instalado = temaInstalado();
    for (const QString& nome : nomes(icone)) {
        if (instalado && ausentesNoTemaInstalado.contains(nome))
            continue;
        QIcon encontrado = QIcon::fromTheme(nome);
        if (!encontrado.isNull())
            return encontrado;
    }
    return {};
}

void aplica(QToolButton* botao, Icone qual, Qt::ToolButtonStyle estilo) {
    const QIcon encontrado = icone(qual);
    if (encontrado.isNull())
        return;
    botao->setIcon(encontrado);
    botao->setToolButtonStyle(estilo);
}

void aplica(QAction* item, Icone qual) {
    item->setIcon(icone(qual));
}

} // namespace Icones
