#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class PreparedReport;

// Rich text with one page per page: the lines of each page as the plain-text export lays them out, in a
// fixed-pitch font so that the columns stay in place.
class RtfExport {
public:
    static QByteArray rtf(const QList<const PreparedReport*>& reports);
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
};
