#pragma once

#include "core/windows/ListWindow.h"

#include <functional>

// What the lists of definitions that travel between installations share (exports, imports and their
// groups): besides New, Change and Delete, "Executar [F4]" runs the current row, "Abrir [F5]" reads a
// transfer package and "Salvar [F6]" writes one, also from the menu "Ferramentas".
class ListaTransferencia : public ListWindow {
    Q_OBJECT

public:
    struct Arquivos {
        QString extensao;    // ".exp"
        QString tituloAbrir; // also the menu item, unless menuAbrir is given
        QString filtroAbrir;
        QString tituloSalvar; // also the menu item, unless menuSalvar is given
        QString filtroSalvar;
        QString menuAbrir;
        QString menuSalvar;
        QString outroArquivo; // the refusal of a package holding another kind of file
        QString falhaSalvar;  // a file that was not written
        // The names of the buttons and menu items, and the run's caption.
        QString botaoAbrir = QStringLiteral("ToolButton8");
        QString botaoSalvar = QStringLiteral("ToolButton9");
        QString itemAbrir = QStringLiteral("Importar1");
        QString itemSalvar = QStringLiteral("Exportar1");
        QString executar = QStringLiteral("Executar [F4]");
        std::function<bool(qint64 id, const QString& arquivo)> exporta;
        std::function<bool(const QString& pacote)> importa;
    };

    ListaTransferencia(const QString& name, const QString& caption, Arquivos arquivos,
                       QWidget* parent = nullptr);

    // Executar, Abrir and Salvar.
    virtual void ToolButton4Click() = 0;
    void AbrirClick();
    void SalvarClick();

    QToolButton* ToolButton4;
    QToolButton* BotaoAbrir;
    QToolButton* BotaoSalvar;
    QAction* ItemAbrir;
    QAction* ItemSalvar;

protected:
    void newRowDefaults() override;

private:
    Arquivos arquivos_;
};
