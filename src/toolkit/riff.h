// SPDX-License-Identifier: GPL-3.0-or-later
// What the program checks of a RIFF file (a motif's WAVE, a film's AVI) before it plays it,
// from its first bytes and its size alone.
#pragma once

#include <QByteArrayView>

namespace toolkit::riff {

// How many of a file's first bytes `cutShort` looks at.
constexpr qsizetype kHeadBytes = 20;

// Whether a RIFF file, a motif (WAVE) or a film (AVI), is cut short: its RIFF length, or for
// a film its header list, claims more than the file holds, or a film ends inside its header.
// `head` is the file's first bytes (kHeadBytes, or all of a shorter file), `size` the file's
// size. Anything that is not a RIFF WAVE or AVI file is not this check's to judge: false.
// A pipeline plays such a file as far as it goes and reports nothing, which would pass part
// of a file off as the whole.
bool cutShort(QByteArrayView head, qint64 size);

} // namespace toolkit::riff
