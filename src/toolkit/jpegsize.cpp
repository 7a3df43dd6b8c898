#include "jpegsize.h"

#include <QtEndian>

namespace toolkit::jpeg {

std::optional<QSize> frameSize(QByteArrayView bytes)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    if (n < 4 || b[0] != 0xff || b[1] != 0xd8) { // start of image
        return std::nullopt;
    }
    qsizetype at = 2;
    while (at + 4 <= n) {
        if (b[at] != 0xff) {
            return std::nullopt;
        }
        const uchar marker = b[at + 1];
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { // no length
            at += 2;
            continue;
        }
        const qsizetype length = qFromBigEndian<quint16>(b + at + 2);
        if (length < 2) {
            return std::nullopt;
        }
        // SOF0 to SOF15, but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
            marker != 0xcc) {
            if (length < 7 || at + 9 > n) {
                return std::nullopt;
            }
            return QSize(qFromBigEndian<quint16>(b + at + 7), qFromBigEndian<quint16>(b + at + 5));
        }
        if (marker == 0xda || marker == 0xd9) { // scan data or the end, and no frame header
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace toolkit::jpeg
