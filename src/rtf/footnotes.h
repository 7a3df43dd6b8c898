// SPDX-License-Identifier: GPL-3.0-or-later
// The footnotes of a document: what they hold is kept as it is read, and written at the end
// of the document, in order, each ending its last paragraph.
#pragma once

#include "props.h"

#include <QString>
#include <QTextFormat>

#include <functional>
#include <vector>

class QTextCursor;

namespace rtf {

constexpr qsizetype kMaxFootnoteTextUnits = 64 * 1024 * 1024;

class Footnotes
{
public:
    // Text beyond kMaxFootnoteTextUnits in all is dropped.
    void text(const QString &text, const CharProps &chr);
    void paragraphEnd(const ParaProps &para);
    void image(const QTextImageFormat &image);
    // A footnote's group has ended: its last paragraph ends with it.
    void footnoteEnd(const ParaProps &para);
    // The number a \chftn shows: in the document's own text each mark is the next footnote's,
    // in a footnote the mark of the footnote it is in.
    int mark(bool inText);

    // Writes them at the end of the document at `cursor`, in the formats given for their
    // properties.
    void write(QTextCursor &cursor,
               const std::function<const QTextCharFormat &(const CharProps &)> &charFormat,
               const std::function<QTextBlockFormat(const ParaProps &)> &blockFormat) const;

private:
    struct Piece
    {
        enum Kind
        {
            Text,
            Par,
            Image
        } kind;
        QString text;
        CharProps chr;
        ParaProps para;
        QTextImageFormat image;
    };

    std::vector<Piece> m_pieces;
    qsizetype m_units = 0;
    int m_count = 0;
};

} // namespace rtf
