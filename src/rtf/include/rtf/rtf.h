// SPDX-License-Identifier: GPL-3.0-or-later
// RTF bytes to a QTextDocument and back. Knows only QtCore and QtGui.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSizeF>

class QImage;

class QTextDocument;

namespace rtf {

// What `read` found the bytes to be.
enum class Reading
{
    Whole,  // an RTF document, or one that lacks only its last brace, as some writers leave it
    Cut,    // an RTF document cut short: it ends inside a group nested in the document's own,
            // so more than its final brace is missing; what was there is read, and what was
            // open closed as the braces would close it
    NotRtf, // anything else, empty bytes too
};

// Replaces the whole content of `doc` with the document the bytes describe.
// Bytes that are not RTF are shown as plain Windows-1252 text; empty bytes give an
// empty document. Never throws, whatever the bytes.
Reading read(QByteArrayView bytes, QTextDocument &doc);

// Whether the bytes begin as an RTF document does ("{\rtf", past any leading whitespace).
bool isDocument(QByteArrayView bytes);

// The document as RTF, so that a word processor keeps its formatting.
QByteArray write(const QTextDocument &doc);

// A picture as RTF: the \pict group of its PNG, shown at `shown` pixels (1440 twips to 96
// pixels). Empty if the picture cannot be encoded.
QByteArray pictureGroup(const QImage &image, QSizeF shown);

} // namespace rtf
