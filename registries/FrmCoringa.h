#pragma once

#include "core/windows/ListWindow.h"

class LookupEdit;

// The plain code tables (item groups, supplier and customer types, fuel types, asset groups): lists of
// descriptions that other records point to by id, all kept by this one list window. The caller names the
// table and the texts before each use; closing the list forgets them.
class TFrmCoringa : public ListWindow {
    Q_OBJECT

public:
    // One use of the window: the table and the title, which is also the name of what the rows are.
    struct Uso {
        QString tabela;
        QString titulo;
    };
    static const Uso GruposItens;            // main menu, and the item window's quick add
    static const Uso TiposFornecedor;        // main menu of Mirel and Varudevuvu, and the supplier window
    static const Uso TiposFornecedorCliente; // main menu of Tavon
    static const Uso TiposCombustivel;       // main menu of Tavon
    static const Uso GruposPatrimoniais;     // main menu of Varudevuvu
    static const Uso TiposCliente;           // the customer window's quick add
    static const Uso GruposRoduvidiro;       // the asset window's quick add

    static const QString TabelaNaoDefinida;

    explicit TFrmCoringa(QWidget* parent = nullptr);

    // The window of the program.
    static TFrmCoringa& instancia();
    // The main menu's commands: the list of that table, shown modally.
    static void Mostra(const Uso& uso);
    // A look-up's quick-add button that adds a row to that table through New, so that New's access
    // check applies; the look-up takes the row that its own insert created.
    static void QuickAdd(LookupEdit& lookup, QToolButton* button, const Uso& uso);

    // Sets the three fields for one use.
    void define(const Uso& uso);
    // Loads the list of the named table; without one it says so and leaves the list empty.
    void Carregar();

    void ToolButton1Click() override;
    void ToolButton2Click() override;
    void ToolButton3Click() override;

    QString Tabela;
    QString Entidade;
    QString Titulo;

protected:
    Query query() const override;
    void open() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The table named, as the catalogue knows it; empty when none is named. Only the code tables are
    // accepted: the name goes into the statements.
    QString tabela() const;
    // Points the edit window and the deletion at the named table; false, after the message, when no
    // table is named.
    bool usaTabela();
};
