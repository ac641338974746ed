/*
 * Copies into a temporary SQLite base each .dbf file in the folder whose name without its
 * extension the query names, then runs the query there; the constructor refuses a missing folder.
 */
#include "transfer/OrigemDbase.h"

#include "core/base/AppError.h"
#include "transfer/BaseTemporaria.h"
#include "transfer/LeitorDbf.h"

#include <QDir>
#include <QFileInfo>

OrigemDbase::OrigemDbase(const QString& pasta) : pasta_(pasta) {
    if (!QFileInfo(pasta).isDir())
        throw AppError(QStringLiteral("A pasta \"") + pasta + QStringLiteral("\" não existe."));
}

ArquivoTabela OrigemDbase::le(const QString& consulta) {
    BaseTemporaria base;
    const QDir pasta(pasta_);
    for (const QString& nome :
         pasta.entryList({QStringLiteral("*.dbf"), QStringLiteral("*.DBF")}, QDir::Files)) {
        // completeBaseName drops only the last suffix: "a.b.dbf" gives table "a.b".
        const QString tabela = QFileInfo(nome).completeBaseName();
        if (BaseTemporaria::nomeia(consulta, tabela))
            base.copia(tabela, LeitorDbf::le(pasta.filePath(nome)));
    }
    return base.consulta(consulta);
}
