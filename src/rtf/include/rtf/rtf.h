// RTF bytes to a QTextDocument and back. Knows only QtCore and QtGui.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSizeF>

class QImage;

class QTextDocument;

namespace rtf {

// Replaces the whole content of `doc` with the document the bytes describe.
// Bytes that are not RTF are shown as plain Windows-1252 text; empty bytes give an
// empty document. Never throws, whatever the bytes.
void read(QByteArrayView bytes, QTextDocument &doc);

// Whether the bytes begin as an RTF document does ("{\rtf", past any leading whitespace).
bool isDocument(QByteArrayView bytes);

// Whether the bytes are an RTF document cut short: they end inside a group nested in the
// document's own, so more than its final brace is missing. A document that lacks only that
// last brace, as some writers leave them, is whole; so is anything that is not RTF.
bool isCut(QByteArrayView bytes);

// The document as RTF, so that a word processor keeps its formatting.
QByteArray write(const QTextDocument &doc);

// A picture as RTF: the \pict group of its PNG, shown at `shown` pixels (1440 twips to 96
// pixels). Empty if the picture cannot be encoded.
QByteArray pictureGroup(const QImage &image, QSizeF shown);

} // namespace rtf
