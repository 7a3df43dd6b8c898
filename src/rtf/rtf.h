// RTF bytes to a QTextDocument and back. Knows only QtCore and QtGui.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QTextDocument;

namespace rtf {

// Replaces the whole content of `doc` with the document the bytes describe.
// Bytes that are not RTF are shown as plain Windows-1252 text; empty bytes give an
// empty document. Never throws, whatever the bytes.
void read(QByteArrayView bytes, QTextDocument &doc);

// The document as RTF, so that a word processor keeps its formatting.
QByteArray write(const QTextDocument &doc);

} // namespace rtf
