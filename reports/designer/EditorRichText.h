#pragma once

#include <QTextEdit>

// The text box of the rich-text editor. What is stored is rich text written from the document, which
// keeps paragraphs and the font, size, style and colour of each run; a paste or a drop of HTML is turned
// into what that keeps before it goes in (tables and lists become their lines, a heading keeps its size
// as the size of its text), so that the text looks after saving as it did before.
class EditorRichText : public QTextEdit {
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
