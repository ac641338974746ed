#pragma once

#include "core/windows/EditWindow.h"

// The window of one line of a document (DocumentoWindow): an edit window that knows the document its
// line belongs to. The document window opens the editor on a new line of the document or on a stored
// one and tells the window its document (setDocumento) before showing it.
class LinhaDocumentoWindow : public EditWindow {
    Q_OBJECT

public:
    // documentColumn: the line's column holding its document's id ("idrequisicao").
    LinhaDocumentoWindow(const QString& name, const QString& caption, const QString& table,
                         const QString& documentColumn, QWidget* parent = nullptr);

    // The document the line belongs to: its id goes into a new line, its number into the texts.
    void setDocumento(qint64 id, const QString& number);
    qint64 documentId() const { return documentId_; }
    const QString& documentNumber() const { return documentNumber_; }
    const QString& documentColumn() const { return documentColumn_; }

private:
    QString documentColumn_;
    qint64 documentId_ = 0;
    QString documentNumber_;
};
