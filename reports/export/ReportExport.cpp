/*
 * Picks the writer for a prepared report from the file name's extension and builds the save
 * dialog's filter offering those extensions. send() writes a temporary PDF and hands it to the
 * desktop.
 */
#include "reports/export/ReportExport.h"

#include "core/base/AppError.h"
#include "reports/engine/ReportPainter.h"
#include "reports/export/HtmlExport.h"
#include "reports/export/PreparedReportFile.h"
#include "reports/export/RtfExport.h"
#include "reports/export/TextExport.h"
#include "reports/export/XlsxExport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

// Pairs of description and patterns separated by bars; each pattern here has a branch in write().
QString ReportExport::filter() {
    return QStringLiteral("Documento PDF|*.pdf|Página da Web|*.html; *.htm|Planilha Excel|*.xlsx|"
                          "Formato RichText|*.rtf|Matricial|*.txt|Relatório preparado|*.rpt");
}

void ReportExport::write(const QList<const PreparedReport*>& reports, const QString& fileName) {
    // Lower-cased, so "Relatorio.PDF" is written as PDF.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        ReportPainter::writePdf(reports, fileName);
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        HtmlExport::write(reports, fileName);
    else if (suffix == QLatin1String("rtf"))
        RtfExport::write(reports, fileName);
    else if (suffix == QLatin1String("xlsx"))
        XlsxExport::write(reports, fileName);
    else if (suffix == QLatin1String("rpt"))
        PreparedReportFile::write(reports, fileName);
    else if (suffix == QLatin1String("txt"))
        TextExport::write(reports, fileName);
    else
        throw AppError(
            QStringLiteral("O tipo do arquivo \"%1\" não é conhecido. Escolha um dos tipos oferecidos.")
                .arg(QFileInfo(fileName).fileName()));
}

bool ReportExport::send(const QList<const PreparedReport*>& reports) {
    // The XXXXXX is replaced by a unique suffix when the file is opened.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("relatorio-XXXXXX.pdf")));
    if (!file.open())
        throw AppError(
            QStringLiteral("Não foi possível criar um arquivo temporário para enviar o relatório."));
    // The mail program reads the file after we return, so it stays.
    file.setAutoRemove(false);
    const QString fileName = file.fileName();
    // Closed before writePdf() so the PDF writer opens the file by name itself; with auto-remove
    // off the file is not deleted.
    file.close();
    ReportPainter::writePdf(reports, fileName);
    QUrl mail(QStringLiteral("mailto:"));
    // The path is percent-encoded so spaces or ampersands in it cannot break the mailto query.
    mail.setQuery(QStringLiteral("attach=") + QString::fromUtf8(QUrl::toPercentEncoding(fileName)));
    if (QDesktopServices::openUrl(mail) || QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)))
        return true;
    // Neither program took the file, so nothing will read it and it is deleted here.
    QFile::remove(fileName);
    return false;
}
