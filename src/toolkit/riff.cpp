// SPDX-License-Identifier: GPL-3.0-or-later
#include "riff.h"

#include <QtEndian>

namespace toolkit::riff {

bool cutShort(QByteArrayView head, qint64 size)
{
    if (head.size() < 12 || !head.startsWith("RIFF")) {
        return false;
    }
    const QByteArrayView kind = head.sliced(8, 4);
    if (kind != "AVI " && kind != "WAVE") {
        return false;
    }
    const quint32 riffLength = qFromLittleEndian<quint32>(head.data() + 4);
    // A length of 0 or all ones is left by writers that stream and never go back to it. The
    // chunk may lack its pad byte, so a file a byte shorter than its header and length is
    // whole (said without `size + 1`, which overflows for the largest size a file may have).
    if (riffLength != 0 && riffLength != 0xffffffffu && 8 + qint64(riffLength) - 1 > size) {
        return true;
    }
    if (kind == "WAVE") {
        return false;
    }
    if (head.size() < 20 || head.sliced(12, 4) != "LIST") {
        return true;
    }
    const quint32 listSize = qFromLittleEndian<quint32>(head.data() + 16);
    return 20 + qint64(listSize) > size;
}

} // namespace toolkit::riff
