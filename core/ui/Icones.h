#pragma once

#include <QIcon>

class QAction;
class QToolButton;

// The pictures of the tool buttons and menu commands, taken from the installed freedesktop icon theme
// by their standard names. Where the theme lacks one, the button keeps its text alone.
namespace Icones {

enum class Icone {
    Novo,
    Alterar,
    Excluir,
    Selecionar,
    Sair,
    Login,
    Imprimir,
    Localizar,
    Gravar,
    Usuarios,
    Configuracoes,
    Sobre
};

// Null when the theme has no picture for it.
QIcon icone(Icone icone);
// The picture over the button's text, or the text alone.
void aplica(QToolButton* botao, Icone icone);
void aplica(QAction* item, Icone icone);

} // namespace Icones
