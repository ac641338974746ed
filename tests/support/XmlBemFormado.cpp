/*
 * Runs xmllint --noout on the file. The result is empty on a normal exit with code 0; otherwise it
 * is xmllint's standard error followed by the exit code.
 */
#include "tests/support/XmlBemFormado.h"

#include <QProcess>

namespace XmlBemFormado {

QString erros(const QString& arquivo) {
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), arquivo});
    // A failure to start or a 60 s timeout gives the process error instead.
    if (!xmllint.waitForFinished(60000))
        return QStringLiteral("xmllint did not run: ") + xmllint.errorString();
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return {};
    return QString::fromUtf8(xmllint.readAllStandardError()) +
           QStringLiteral(" (exit %1)").arg(xmllint.exitCode());
}

} // namespace XmlBemFormado
