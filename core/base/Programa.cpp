/*
 * Works out the program folder from caminho, else the executable's directory, with one trailing
 * slash.
 */
#include "core/base/Programa.h"

#include <QCoreApplication>
#include <QDir>

QString Programa::pasta() const {
    QString folder =
        caminho.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(caminho).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
