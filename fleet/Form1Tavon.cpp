#include "fleet/Form1Tavon.h"

#include <QMenu>
#include <QMenuBar>

TForm1Tavon::TForm1Tavon(QWidget* parent) : TForm1(parent) {
    QMenu* cadastro = MainMenu1->addMenu(QStringLiteral("Cadastro"));
    itemInstituicoes(cadastro);
    itemUsuarios(cadastro);
    QMenu* ferramentas = MainMenu1->addMenu(QStringLiteral("Ferramentas"));
    itemGerarBackup(ferramentas);
    ferramentas->addSeparator();
    itemConfiguracoes(ferramentas);
    MainMenu1->addMenu(MenuPrincipal);
    QMenu* ajuda = MainMenu1->addMenu(QStringLiteral("Ajuda"));
    itemSobre(ajuda);
    DesabilitaTudo();
}
