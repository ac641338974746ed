#include "reports/builder/FrmRelatorios.h"

#include "core/data/Database.h"
#include "core/windows/ListWindow.h"
#include "reports/builder/FuncRelatorios.h"

#include <QMenu>

TFrmRelatorios::TFrmRelatorios(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmRelatorios"));
    ListWindow::loadReportsMenu = [](QMenu& menu, const QString&) {
        FuncRelatorios::CarregaMenuRelatorios(menu);
    };
}

TFrmRelatorios::~TFrmRelatorios() {
    ListWindow::loadReportsMenu = nullptr;
}

void TFrmRelatorios::carregaMenuPrincipal(QMenu& menu) {
    if (Database::temPrincipal() && Database::principal().isOpen())
        FuncRelatorios::CarregaMenuRelatorios(menu);
}
