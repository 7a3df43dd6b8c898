// SPDX-License-Identifier: GPL-3.0-or-later
// Content files are named as the program writes them, with backslashes ("Pic\kep2 .bmp"),
// relative to the working directory. This is the one place where they become real paths.
#pragma once

#include <QByteArray>
#include <QString>

namespace toolkit {

// The file system path of a content path. Letters are matched case for case.
QString resolveContentPath(const QString &written);

// Reads a content file whole, refusing what is not a regular file or is larger than
// `maxBytes`; throws the "Cannot open file" failure.
QByteArray readContentFile(const QString &contentPath, qint64 maxBytes);

} // namespace toolkit
