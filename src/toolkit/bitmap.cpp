// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap.h"

#include <QtEndian>

#include <optional>

namespace toolkit::bitmap {

namespace {

// What the file and DIB headers say, in one place for both readers of them.
struct Header
{
    qint64 offBits = 0; // where the pixels start
    quint32 dibSize = 0;
    qint64 width = 0;
    qint64 height = 0;    // the number of rows, whatever their order
    bool bottomUp = true; // rows are stored bottom-up unless the height is negative
    quint32 bpp = 0;
    quint32 compression = 0;
    qint64 sizeImage = 0;
};

// The headers of a file that has them whole, with a picture of at least one pixel whose pixels
// start inside the file.
std::optional<Header> readHeader(QByteArrayView b)
{
    const auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.data() + at); };
    const auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.data() + at); };
    if (b.size() < 26 || !b.startsWith("BM")) {
        return std::nullopt;
    }
    Header h;
    h.offBits = u32(10);
    h.dibSize = u32(14);
    if (h.dibSize == 12) {
        h.width = u16(18);
        h.height = u16(20);
        h.bpp = u16(24);
    } else if (h.dibSize >= 40 && b.size() >= 54) {
        h.width = qint32(u32(18));
        const qint32 rawHeight = qint32(u32(22));
        h.height = qAbs(qint64(rawHeight));
        h.bottomUp = rawHeight > 0;
        h.bpp = u16(28);
        h.compression = u32(30);
        h.sizeImage = u32(34);
    } else {
        return std::nullopt;
    }
    if (h.width <= 0 || h.height <= 0 || h.bpp == 0 || h.offBits > b.size()) {
        return std::nullopt;
    }
    return h;
}

// Bytes a row of uncompressed pixels takes, padded to four bytes.
qint64 stride(const Header &h)
{
    return (h.width * h.bpp + 31) / 32 * 4;
}

// Whether every row of uncompressed pixels is in a file of `size` bytes. Asked by division: the
// rows' total, a stride times the height, overflows 64 bits for 2^31 - 1 x 2^31 - 1 pixels.
bool rowsFit(const Header &h, qsizetype size)
{
    return stride(h) <= (size - h.offBits) / h.height;
}

} // namespace

bool complete(QByteArrayView file)
{
    const std::optional<Header> h = readHeader(file);
    if (!h) {
        return false;
    }
    if (h->compression == 0 || h->compression == 3 || h->compression == 6) { // plain rows
        return rowsFit(*h, file.size());
    }
    return h->offBits + h->sizeImage <= file.size(); // run-length or embedded data
}

QImage decodePlain(QByteArrayView file)
{
    const std::optional<Header> h = readHeader(file);
    if (!h || h->dibSize < 40 || h->compression != 0 || (h->bpp != 24 && h->bpp != 32) ||
        h->width * h->height > (1 << 25) || !rowsFit(*h, file.size())) {
        return QImage();
    }
    QImage image(int(h->width), int(h->height), QImage::Format_RGB32);
    if (image.isNull()) {
        return QImage();
    }
    const qint64 rowBytes = stride(*h);
    const int bytesPerPixel = int(h->bpp / 8);
    for (int y = 0; y < image.height(); ++y) {
        const qint64 row = h->bottomUp ? h->height - 1 - y : y;
        const auto *src =
            reinterpret_cast<const uchar *>(file.data() + h->offBits + row * rowBytes);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, src += bytesPerPixel) {
            dst[x] = qRgb(src[2], src[1], src[0]);
        }
    }
    return image;
}

} // namespace toolkit::bitmap
