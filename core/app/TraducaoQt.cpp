/*
 * Loads Qt's pt_BR qtbase translations as a named child of the application, so a later call finds
 * it and returns true without loading again.
 */
#include "core/app/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace TraducaoQt {

bool instala(QCoreApplication& aplicacao) {
    const QString nome = QStringLiteral("TraducaoQt");
    if (aplicacao.findChild<QTranslator*>(nome, Qt::FindDirectChildrenOnly) != nullptr)
        return true;
    auto* traducao = new QTranslator(&aplicacao);
    traducao->setObjectName(nome);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traducao)) {
        // A translator that failed to load or install is deleted, so the next call tries again.
        delete traducao;
        return false;
    }
    return true;
}

} // namespace TraducaoQt
