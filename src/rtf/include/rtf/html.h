// SPDX-License-Identifier: GPL-3.0-or-later
// A QTextDocument as clean HTML5, for the clipboard and the command-line tool.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

// The document as a complete HTML5 document in UTF-8 (lang="it"). What has a tag gets its
// tag: paragraphs, headings, bold, italic, underline, strike-out, super- and subscript, links,
// line breaks, lists from the document's lists (nested by their indent), tables with their
// spans and the tables inside them. What has none gets an inline style: fonts, colours,
// alignment, indents, page breaks. Pictures go in as data: URLs of what the document holds;
// nothing it only refers to is read. Characters HTML does not allow become U+FFFD.
QByteArray writeHtml(const QTextDocument &doc);

} // namespace rtf
