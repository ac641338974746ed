#pragma once

#include <QList>
#include <QString>

class PreparedReport;

// The file formats a prepared report is saved in, chosen by the file's extension.
class ReportExport {
public:
    // The filter of the save dialog.
    static QString filter();
    // AppError when the extension is none of the filter's or the file cannot be written.
    static void write(const QList<const PreparedReport*>& reports, const QString& fileName);
    // Saves the reports as a PDF in the temporary folder and hands it to the desktop's mail program, or
    // else to its PDF viewer; false when neither is there.
    static bool send(const QList<const PreparedReport*>& reports);
};
