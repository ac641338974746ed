#pragma once

#include "core/windows/ListWindow.h"

#include <functional>

// What the list of export definitions and the list of export groups share: besides New, Change and
// Delete, "Executar [F4]" (ToolButton4) runs the current row into a folder, "Abrir [F5]" (ToolButton8)
// reads a transfer package and "Salvar [F6]" (ToolButton9) writes one, also from the menu "Ferramentas"
// (Importar1, Exportar1). Closing the window rebuilds the main window's export menus.
class ListaExportacao : public ListWindow {
    Q_OBJECT

public:
    struct Arquivos {
        bool grupo;          // runs a group, not one export
        QString extensao;    // ".exp"
        QString tituloAbrir; // also the menu item
        QString filtroAbrir;
        QString tituloSalvar; // also the menu item
        QString filtroSalvar;
        QString outroArquivo;                         // the refusal of a package holding another kind of file
        QString execucao;                             // the run's question, before the row's name
        QString pasta;                                // the caption of the folder dialog
        std::function<QString(int falhas)> resultado; // after a run that was not refused
        std::function<bool(qint64 id, const QString& arquivo)> exporta;
        std::function<bool(const QString& pacote)> importa;
    };

    ListaExportacao(const QString& name, const QString& caption, Arquivos arquivos,
                    QWidget* parent = nullptr);

    void ToolButton4Click();
    void ToolButton8Click();
    void ToolButton9Click();

    QToolButton* ToolButton4;
    QToolButton* ToolButton8;
    QToolButton* ToolButton9;
    QAction* Importar1;
    QAction* Exportar1;

protected:
    void newRowDefaults() override;
    void done(int result) override;

private:
    Arquivos arquivos_;
};
