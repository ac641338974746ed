/*
 * Writes content through QSaveFile, turning a failed open or commit into an AppError naming the
 * file.
 */
#include "reports/export/ExportFile.h"

#include "core/base/AppError.h"

#include <QSaveFile>

void ExportFile::write(const QString& fileName, const std::function<void(QIODevice&)>& content) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(cannotWrite(fileName));
    // If content throws, commit is never reached and QSaveFile discards the temporary file.
    content(file);
    if (!file.commit())
        throw AppError(cannotWrite(fileName));
}

QString ExportFile::cannotWrite(const QString& fileName) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName);
}
