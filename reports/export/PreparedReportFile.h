#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class PreparedReport;

// The prepared report in a file of our own: a mark, a version, then the fonts, the messages and the
// drawing orders of every page, so that a report saved from the preview opens again as it was.
class PreparedReportFile {
public:
    static QByteArray save(const QList<const PreparedReport*>& reports);
    // AppError when the bytes are not such a file, or one of a later version.
    static PreparedReport load(const QByteArray& bytes);
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
    static PreparedReport read(const QString& fileName);

private:
    static PreparedReport loadReport(const QByteArray& bytes);
};
