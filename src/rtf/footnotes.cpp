// SPDX-License-Identifier: GPL-3.0-or-later
#include "footnotes.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace rtf {

void Footnotes::text(const QString &text, const CharProps &chr)
{
    if (m_units < kMaxFootnoteTextUnits) {
        m_units += text.size();
        m_pieces.push_back({Piece::Text, text, chr, {}, {}});
    }
}

void Footnotes::paragraphEnd(const ParaProps &para)
{
    m_pieces.push_back({Piece::Par, {}, {}, para, {}});
}

void Footnotes::image(const QTextImageFormat &image)
{
    m_pieces.push_back({Piece::Image, {}, {}, {}, image});
}

void Footnotes::footnoteEnd(const ParaProps &para)
{
    if (!m_pieces.empty() && m_pieces.back().kind != Piece::Par)
        paragraphEnd(para);
}

int Footnotes::mark(bool inText)
{
    if (inText)
        ++m_count;
    return std::max(1, m_count);
}

void Footnotes::write(QTextCursor &cur,
                      const std::function<const QTextCharFormat &(const CharProps &)> &charFormat,
                      const std::function<QTextBlockFormat(const ParaProps &)> &blockFormat) const
{
    if (m_pieces.empty())
        return;
    cur.movePosition(QTextCursor::End);
    if (!cur.block().text().isEmpty())
        cur.insertBlock(QTextBlockFormat());
    bool blockUsed = false;
    for (const Piece &piece : m_pieces) {
        switch (piece.kind) {
        case Piece::Text:
            cur.insertText(piece.text, charFormat(piece.chr));
            blockUsed = true;
            break;
        case Piece::Image:
            cur.insertImage(piece.image);
            blockUsed = true;
            break;
        case Piece::Par:
            cur.setBlockFormat(blockFormat(piece.para));
            cur.insertBlock(QTextBlockFormat());
            blockUsed = false;
            break;
        }
    }
    if (!blockUsed && cur.block().previous().isValid()) {
        const QTextBlockFormat f = cur.block().previous().blockFormat();
        cur.deletePreviousChar();
        cur.setBlockFormat(f);
    }
}

} // namespace rtf
