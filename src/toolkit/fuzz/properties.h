// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzzers ask of the toolkit's readers of content bytes, beyond not crashing, for any
// input; the crash fixtures are put to the same questions by the ordinary tests.
#pragma once

#include "bitmap.h"
#include "riff.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace toolkit::fuzz {

// Any bytes as a BMP file: the fast path decodes only what the check has found whole.
inline bool bitmapHolds(QByteArrayView file)
{
    const bool complete = bitmap::complete(file);
    return bitmap::decodePlain(file).isNull() || complete;
}

// What `riff::cutShort` is given: the file's first bytes and its size.
struct RiffFile
{
    QByteArrayView head;
    qint64 size = 0;
};

// How an input stands for it: eight bytes of the size (little-endian, shifted right by one, as a
// size is never negative), then the file's first bytes. An input under eight bytes is a whole
// file of that length, and so is a head shorter than the check reads.
inline RiffFile riffFile(QByteArrayView input)
{
    if (input.size() < 8) {
        return {input, input.size()};
    }
    const qint64 claimed = qint64(qFromLittleEndian<quint64>(input.data()) >> 1);
    const QByteArrayView head = input.sliced(8).first(std::min(input.size() - 8, riff::kHeadBytes));
    return {head,
            head.size() < riff::kHeadBytes ? head.size() : std::max(claimed, riff::kHeadBytes)};
}

// Any input as a RIFF file: a file is never more cut short for being longer.
inline bool riffHolds(QByteArrayView input)
{
    const RiffFile f = riffFile(input);
    if (riff::cutShort(f.head, f.size) || f.head.size() < riff::kHeadBytes ||
        f.size == std::numeric_limits<qint64>::max()) {
        return true;
    }
    return !riff::cutShort(f.head, f.size + 1);
}

} // namespace toolkit::fuzz
