#include "runinserter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Qt keeps the document's text, fragments and formats behind QTextDocumentPrivate; its
// insert() is what QTextCursor::insertText itself calls for a text without block breaks.
#include <private/qtextcursor_p.h>
#include <private/qtextdocument_p.h>
#include <private/qtextformat_p.h>

static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0),
              "RunInserter follows QTextCursor::insertText as Qt 6.4 has it: check it against "
              "the new version's before building with it");

namespace rtf {

namespace {

bool isBreak(char16_t u)
{
    if (u <= u'\r')
        return u == u'\n' || u == u'\r';
    return u >= QChar::ParagraphSeparator &&
           (u == QChar::ParagraphSeparator || u == QTextBeginningOfFrame.unicode() ||
            u == QTextEndOfFrame.unicode());
}

// What QTextCursor::insertText turns into block breaks rather than text: none of it, in
// almost every run.
bool breaksBlocks(const QString &text)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
#if defined(__SSE2__)
    if (n >= 8) {
        const auto hits = [units](qsizetype at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
            __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'\n')),
                                       _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\r')));
            hit = _mm_or_si128(
                hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(short(QChar::ParagraphSeparator))));
            hit = _mm_or_si128(
                hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(short(QTextBeginningOfFrame.unicode()))));
            hit = _mm_or_si128(
                hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(short(QTextEndOfFrame.unicode()))));
            return _mm_movemask_epi8(hit) != 0;
        };
        // Blocks of eight, the last one ending at the end (over part of the one before).
        for (qsizetype i = 0; i < n - 8; i += 8)
            if (hits(i))
                return true;
        return hits(n - 8);
    }
#endif
    for (qsizetype i = 0; i < n; ++i)
        if (isBreak(units[i]))
            return true;
    return false;
}

} // namespace

RunInserter::RunInserter(QTextCursor &cursor)
    : m_cur(cursor), m_doc(QTextDocumentPrivate::get(cursor.document()))
{
}

int RunInserter::formatIndex(const QTextCharFormat &format) const
{
    // As QTextCursor::insertText indexes it: text is never a text object's anchor.
    QTextCharFormat text = format;
    text.clearProperty(QTextFormat::ObjectIndex);
    return m_doc->formatCollection()->indexForFormat(text);
}

void RunInserter::insert(const QString &text, const QTextCharFormat &format, int index)
{
    if (text.isEmpty())
        return;
    if (m_cur.hasSelection() || breaksBlocks(text)) {
        m_cur.insertText(text, format);
        return;
    }
    const int pos = m_cur.position();
    // The document moves every cursor at or after the insert, by walking all the buckets of
    // its cursor set; blockCursorAdjustment is the document's own switch for leaving that
    // to the caller, as it does itself when it moves text. The one cursor to move is ours.
    {
        struct Hold // a bit-field: no QScopedValueRollback
        {
            QTextDocumentPrivate *doc;
            const bool was = doc->blockCursorAdjustment;
            ~Hold() { doc->blockCursorAdjustment = was; }
        } hold{m_doc};
        m_doc->blockCursorAdjustment = true;
        m_doc->insert(pos, text, index);
    }
    // As the document would have moved it, without setPosition()'s check of the new position
    // against the document's length, which walks the fragment tree: it is inside by now.
    QTextCursorPrivate *cur = QTextCursorPrivate::getPrivate(&m_cur);
    cur->setPosition(pos + int(text.size()));
    cur->anchor = cur->adjusted_anchor = cur->position;
    cur->setX();
}

} // namespace rtf
