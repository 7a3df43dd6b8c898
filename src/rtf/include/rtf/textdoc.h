// SPDX-License-Identifier: GPL-3.0-or-later
// What both writers read from a QTextDocument beyond its public accessors.
#pragma once

#include <QImage>
#include <QString>

class QTextCharFormat;
class QTextDocument;

namespace rtf {

// The picture an image format names, as the document itself holds it: a resource added to
// the document, or a data: URL. A name that QTextDocument would go and read from the file
// system (a relative or file: name the document holds nothing under) gives a null image, and
// so does anything that is not a picture.
QImage heldImage(const QTextDocument &doc, const QString &name);

// The picture as PNG, marked 96 dots per inch (CSS's pixel) whatever the screen, so that the
// bytes do not depend on where they were made. Empty if it cannot be encoded.
QByteArray pngOf(QImage image);

// The first font family a character format names, or an empty string.
QString familyOf(const QTextCharFormat &format);

} // namespace rtf
