// SPDX-License-Identifier: GPL-3.0-or-later
// What the program reads of a BMP file itself, before the general image reader or instead of
// it: whether the file is whole, and the common kind decoded straight into an image. Needs
// only QtCore and QtGui.
#pragma once

#include <QByteArrayView>
#include <QImage>

namespace toolkit::bitmap {

// Whether a BMP's headers are whole and its pixels all there: the image reader would
// otherwise show a cut-off file as a picture with its missing part blank.
bool complete(QByteArrayView file);

// The common case, uncompressed 24- or 32-bit rows, decoded straight into the image: a page
// change reads two pictures, and this is several times quicker than the general reader.
// Returns a null image for every other kind, which the general reader then takes, and for a
// file whose rows are not all there.
QImage decodePlain(QByteArrayView file);

} // namespace toolkit::bitmap
