// Runs of text put into a document at a cursor, for the reader's main flow.
#pragma once

#include <QString>

class QTextCharFormat;
class QTextCursor;
class QTextDocumentPrivate;

namespace rtf {

// Puts runs of text at a cursor with the document exactly as QTextCursor::insertText(text,
// format) leaves it (the same characters, fragments, blocks and formats), at about half of
// Qt's cost. A document of ours is hundreds of thousands of runs, and for each one
// QTextCursor::insertText looks its format up again by hash and walks every bucket of the
// document's set of cursors to move them; here the format is looked up once, by the caller
// through formatIndex(), and only the inserting cursor is moved. Other cursors on the
// document stay where they are rather than being carried along with the inserted text.
class RunInserter
{
public:
    explicit RunInserter(QTextCursor &cursor);

    // The document's index for a character format, to give to insert(); it stays valid for
    // as long as the document does (clear() aside).
    int formatIndex(const QTextCharFormat &format) const;

    // Inserts the text at the cursor in the format whose index formatIndex() gave. A text
    // that breaks blocks (a line feed, a carriage return, a paragraph or frame separator) or
    // a cursor with a selection goes through QTextCursor::insertText, which handles them.
    void insert(const QString &text, const QTextCharFormat &format, int index);

private:
    QTextCursor &m_cur;
    QTextDocumentPrivate *m_doc;
};

} // namespace rtf
