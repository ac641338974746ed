/*
 * Keeps the owning document's id and number for a line's edit window.
 */
#include "warehouse/LinhaDocumentoWindow.h"

#include "core/data/RecordEditor.h"

LinhaDocumentoWindow::LinhaDocumentoWindow(const QString& name, const QString& caption, const QString& table,
                                           const QString& documentColumn, QWidget* parent)
    : EditWindow(name, caption, table, parent), documentColumn_(documentColumn) {
}

void LinhaDocumentoWindow::setDocumento(qint64 id, const QString& number) {
    documentId_ = id;
    documentNumber_ = number;
    // Only a new line takes the document id; a stored line keeps the value already in its column.
    if (editor().isInsert())
        editor().setValue(documentColumn_, id);
}
