#pragma once

#include "core/windows/ListWindow.h"

// The running program's reports ("Relatórios"), by title: new and change through the report designer
// (FrmCadRelatorio), delete, preview, and the report files that carry
// reports between installations. The caption counts the reports of the list.
class TFrmListaRelatorios : public ListWindow {
    Q_OBJECT

public:
    explicit TFrmListaRelatorios(QWidget* parent = nullptr);

    // The designer opens on the report whose id is in its property "IDRelatorio".
    static inline const QString JanelaDesenho = QStringLiteral("FrmCadRelatorio");

    void ToolButton1Click() override;
    void ToolButton2Click() override;
    void ToolButton3Click() override;
    // Visualizar.
    void ToolButton4Click();
    // "Exportar relatório selecionado" (also Salvar and the designer's button).
    void Exportarrelatrio1Click();
    void Exportartodososrelatrios1Click();
    // "Importar relatório" (also Abrir).
    void Importarrelatrio1Click();
    void Importarvriosrelatrios1Click();
    // Imports the packages in turn, then says how many were taken in and how many failed.
    void importaVarios(const QStringList& pacotes);
    void Corrigirnomesdeobjetos1Click();
    void Validarconsultasdosrelatrios1Click();

    static bool ImportarRelatorio(const QString& pacote);
    static void CorrigeNomes(qint64 idRelatorio);

    QToolButton* ToolButton4;
    QToolButton* ToolButton6;
    QToolButton* ToolButton7;
    QAction* Exportarrelatrio1;
    QAction* Exportartodososrelatrios1;
    QAction* Importarrelatrio1;
    QAction* Importarvriosrelatrios1;
    QAction* Corrigirnomesdeobjetos1;
    QAction* Validarconsultasdosrelatrios1;

protected:
    Query query() const override;
    void showEvent(QShowEvent* event) override;

private:
    void atualizaTitulo();
    void abreDesenho(qint64 id);
    // The imports ask the access of Change: they create and replace reports.
    bool podeAlterar();
    // The program's report menu, rebuilt after imports.
    void recarregaMenu();
};
