/*
 * Static helpers that find, preview and list the running program's reports through the main
 * database; the lookup returns 0 and the menu stays untouched when that database is missing or
 * closed.
 */
#include "reports/builder/FrmRelatorios.h"

#include "core/base/DM1.h"
#include "core/data/Database.h"
#include "reports/builder/FuncRelatorios.h"

#include <QMenu>

TFrmRelatorios::TFrmRelatorios(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmRelatorios"));
}

qint64 TFrmRelatorios::idRelatorioFixo(const QString& titulo) {
    if (!Database::temPrincipal() || !Database::principal().isOpen())
        return 0;
    // With several reports of one title the lowest id wins; no row gives a null value, which
    // toLongLong turns into 0.
    return Database::principal()
        .scalar(
            QStringLiteral("select first 1 id from relatorios where titulo = ? and modulo = ? order by id"),
            {titulo, DM1::Modulo})
        .toLongLong();
}

bool TFrmRelatorios::geraRelatorioFixo(const QString& titulo) {
    const qint64 id = idRelatorioFixo(titulo);
    if (id == 0)
        return false;
    // True means only that the report was found: GeraRelatorio may still refuse it for access or
    // for the header.
    FuncRelatorios::GeraRelatorio(FuncRelatorios::NomeValido(titulo), id, true);
    return true;
}

void TFrmRelatorios::carregaMenuPrincipal(QMenu& menu) {
    if (Database::temPrincipal() && Database::principal().isOpen())
        FuncRelatorios::CarregaMenuRelatorios(menu);
}
