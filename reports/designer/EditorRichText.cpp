/*
 * Turns pasted or dropped HTML into what the stored rich text keeps before it goes in at the
 * cursor. It does this by writing the HTML to RTF and reading that back.
 */
#include "reports/designer/EditorRichText.h"

#include "core/richtext/RtfReader.h"
#include "core/richtext/RtfWriter.h"

#include <QMimeData>
#include <QTextDocument>
#include <QTextDocumentFragment>

void EditorRichText::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !acceptRichText() || !source->hasHtml()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextDocument colado;
    colado.setDefaultFont(document()->defaultFont());
    colado.setHtml(source->html());
    QTextDocument guardado;
    guardado.setDefaultFont(document()->defaultFont());
    // The round trip through the writer and reader drops whatever the writer does not keep.
    RtfReader::read(RtfWriter::write(colado), guardado);
    textCursor().insertFragment(QTextDocumentFragment(&guardado));
    ensureCursorVisible();
}
