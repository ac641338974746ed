#pragma once

#include "core/app/Form1.h"

#include <QList>

// The main window of Tavon: its tool buttons and menus on the shared main window. A fleet command stays
// off until the program registers its window.
class TForm1Tavon : public TForm1 {
    Q_OBJECT

public:
    explicit TForm1Tavon(QWidget* parent = nullptr);

    // Everything, except the fleet commands whose windows the program does not have yet; each button
    // follows its menu item.
    void HabilitaTudo() override;

    // "Tipos de combustível", after its access check: a warning, then the fuel types.
    static void iposdecombustvel1Click();

private:
    void comandosFrota(QMenu* cadastro);
    void botoesFrota();
    // A fleet command: on only while the window of that name is registered.
    QAction* itemFrota(QMenu* menu, const QString& nome, const QString& texto, const QString& janela,
                       std::function<void()> acao, const QString& exigeInstituicao = {});
    // A tool button that runs the menu item (whose name the access levels use) and is on with it.
    void botaoDoItem(const QString& nome, const QString& texto, int tecla, const QString& item,
                     Icones::Icone icone = Icones::Icone::Janela);

    QList<std::pair<QToolButton*, QAction*>> botoesItens_;
};
