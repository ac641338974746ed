#pragma once

#include "transfer/ListaTransferencia.h"

// The list of export definitions and the list of export groups: "Executar [F4]" runs the current row
// into a folder. Closing the window rebuilds the main window's export menus.
class ListaExportacao : public ListaTransferencia {
    Q_OBJECT

public:
    struct Arquivos : ListaTransferencia::Arquivos {
        bool grupo;                                   // runs a group, not one export
        QString execucao;                             // the run's question, before the row's name
        QString pasta;                                // the caption of the folder dialog
        std::function<QString(int falhas)> resultado; // after a run that was not refused
    };

    ListaExportacao(const QString& name, const QString& caption, Arquivos arquivos,
                    QWidget* parent = nullptr);

    void ToolButton4Click() override;

protected:
    void done(int result) override;

private:
    Arquivos arquivos_;
};
