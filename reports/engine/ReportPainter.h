#pragma once

#include <QList>
#include <QString>

class PreparedReport;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

// Draws prepared pages on any painter: the preview, the printer, PDF files. Texts are drawn as texts, so
// a PDF of a report can be searched and copied from.
class ReportPainter {
public:
    // One page, on a painter whose device is the size of the paper (at any resolution).
    static void paintPage(QPainter& painter, const PreparedReport& report, int page);
    // The pages of the reports one after the other into a PDF file; AppError when it cannot be written.
    static void writePdf(const QList<const PreparedReport*>& reports, const QString& fileName);
    // The pages of the printer's page range (numbered across the reports), or all of them.
    static void print(const QList<const PreparedReport*>& reports, QPrinter& printer);

private:
    // Pages firstPage to lastPage, counted from 1 across the reports (0: no limit).
    static bool paintAll(const QList<const PreparedReport*>& reports, QPagedPaintDevice& device,
                         int firstPage = 0, int lastPage = 0);
};
