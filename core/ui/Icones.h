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
    Sobre,
    // The registries and documents that tool buttons open, and what they do with them.
    Almoxarifados,
    Fornecedores,
    Itens,
    Compras,
    NotasEntrada,
    NotasSaida,
    Departamentos,
    Condutores,
    Encerrar,
    Importar,
    // A window of the program that has no picture of its own.
    Janela,
    // Formatting of rich text.
    Negrito,
    Italico,
    Sublinhado,
    AlinharEsquerda,
    Centralizar,
    AlinharDireita,
    Cor,
    // Editing of objects, and what is made of them.
    Copiar,
    Recortar,
    Colar,
    Gerar,
    Visualizar
};

// Null when the theme has no picture for it.
QIcon icone(Icone icone);
// The picture over the button's text (or in its place, with estilo Qt::ToolButtonIconOnly), or the text
// alone when the theme has none.
void aplica(QToolButton* botao, Icone icone, Qt::ToolButtonStyle estilo = Qt::ToolButtonTextUnderIcon);
void aplica(QAction* item, Icone icone);

} // namespace Icones
