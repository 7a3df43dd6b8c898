// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include "props.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>
#include <QtEndian>

#include <cstring>

namespace rtf {

namespace {

// The size an encoded picture's header declares, read without decoding it.
QSize declaredSize(const QByteArray &file, const char *format)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, format).size();
}

QImage decode(const QByteArray &file, const char *format)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, format).read();
}

// A header promising far more pixels than its bytes could reasonably hold is a trap: a few
// bytes would have the decoder allocate hundreds of MB.
bool farLargerThanBytes(qint64 pixels, qsizetype bytes)
{
    return pixels > std::max<qint64>(qint64(4) << 20, qint64(64) * bytes);
}

// A device-independent bitmap is a BMP file without its 14-byte file header: the file the
// BMP reader needs, or nothing when the header cannot be one.
QByteArray dibAsBmp(const QByteArray &dib)
{
    if (dib.size() < 16)
        return {};
    const auto u32 = [&](int at) {
        quint32 v;
        std::memcpy(&v, dib.constData() + at, 4);
        return qFromLittleEndian(v);
    };
    const auto u16 = [&](int at) {
        quint16 v;
        std::memcpy(&v, dib.constData() + at, 2);
        return qFromLittleEndian(v);
    };
    const quint32 headerSize = u32(0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteEntries = 0;
    quint32 extra = 0;
    if (headerSize == 12) {
        const int bits = u16(10);
        paletteEntries = bits <= 8 ? (1u << bits) : 0;
        paletteEntries *= 3;
    } else if (headerSize >= 40) {
        const int bits = u16(14);
        const quint32 compression = u32(16);
        const quint32 used = u32(32);
        paletteEntries = used ? std::min<quint32>(used, 256) : (bits <= 8 ? (1u << bits) : 0);
        paletteEntries *= 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            extra = compression == 3 ? 12 : 16;
    }
    const quint32 offset = 14 + headerSize + paletteEntries + extra;
    QByteArray file;
    file.reserve(dib.size() + 14);
    file.append("BM", 2);
    const auto put32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        file.append(reinterpret_cast<const char *>(&le), 4);
    };
    put32(quint32(dib.size() + 14));
    put32(0);
    put32(offset);
    file.append(dib);
    return file;
}

} // namespace

void PictureReader::start()
{
    m_pict = Picture{};
}

void PictureReader::onWord(Kw id, int param)
{
    Picture &p = m_pict;
    switch (id) {
    case Kw::PngBlip:
        p.kind = Png;
        break;
    case Kw::JpegBlip:
        p.kind = Jpeg;
        break;
    case Kw::DiBitmap:
        p.kind = Dib;
        break;
    case Kw::WBitmap:
        p.kind = Ddb;
        break;
    case Kw::OtherBlip:
        p.kind = Unsupported;
        break;
    case Kw::PicW:
        p.picw = clampInt(param, 0, 1 << 20);
        break;
    case Kw::PicH:
        p.pich = clampInt(param, 0, 1 << 20);
        break;
    case Kw::PicWGoal:
        p.goalw = clampInt(param, 0, 1 << 24);
        break;
    case Kw::PicHGoal:
        p.goalh = clampInt(param, 0, 1 << 24);
        break;
    case Kw::PicScaleX:
        p.scalex = clampInt(param, 1, 1000);
        break;
    case Kw::PicScaleY:
        p.scaley = clampInt(param, 1, 1000);
        break;
    case Kw::WbmBitsPixel:
        p.bitsPixel = param;
        break;
    case Kw::WbmWidthBytes:
        p.widthBytes = clampInt(param, 0, 1 << 20);
        break;
    default:
        break;
    }
}

bool PictureReader::onText(QByteArrayView bytes)
{
    if (m_pict.kind == None || m_pict.kind == Unsupported) {
        // The data of a picture kind we cannot show is not kept.
        for (const char b : bytes)
            if (b != ' ' && b != '\t')
                return false;
        return true;
    }
    QByteArray &data = m_pict.data;
    for (const char ch : bytes) {
        int v;
        if (ch >= '0' && ch <= '9')
            v = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            v = ch - 'A' + 10;
        else
            continue;
        if (m_pict.nibble < 0) {
            m_pict.nibble = v;
        } else {
            data.append(static_cast<char>(m_pict.nibble * 16 + v));
            m_pict.nibble = -1;
        }
    }
    return true;
}

void PictureReader::onBinary(QByteArrayView bytes)
{
    m_pict.data.append(bytes.data(), bytes.size());
}

namespace {

// An old device-dependent bitmap: rows of raw bits, no palette. Null when the properties
// do not describe the data.
QImage ddbImage(QSize size, int bitsPixel, qsizetype stride, const QByteArray &data, bool decode)
{
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || stride <= 0 || stride * h > data.size())
        return {};
    QImage::Format format;
    qsizetype minStride;
    switch (bitsPixel) {
    case 1:
        format = QImage::Format_Mono;
        minStride = (w + 7) / 8;
        break;
    case 8:
        format = QImage::Format_Grayscale8;
        minStride = w;
        break;
    case 24:
        format = QImage::Format_BGR888;
        minStride = qsizetype(w) * 3;
        break;
    case 32:
        format = QImage::Format_RGB32;
        minStride = qsizetype(w) * 4;
        break;
    default:
        return {};
    }
    if (stride < minStride)
        return {};
    if (!decode)
        return QImage(1, 1, format); // a valid stand-in: the size is what was asked about
    QImage img(w, h, format);
    if (img.isNull())
        return {};
    if (bitsPixel == 1)
        img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const qsizetype rowBytes = std::min<qsizetype>(stride, img.bytesPerLine());
    for (int y = 0; y < h; ++y)
        std::memcpy(img.scanLine(y), data.constData() + y * stride, size_t(rowBytes));
    return img;
}

} // namespace

std::optional<QTextImageFormat> PictureReader::finish(QTextDocument &doc)
{
    Picture p = std::move(m_pict);
    m_pict = Picture{};
    QByteArray file;
    const char *format = nullptr;
    switch (p.kind) {
    case Png:
        // A cut PNG (no end chunk) is not worth decoding; the decoder only complains.
        if (!p.data.startsWith("\x89PNG") || !p.data.right(12).contains("IEND"))
            return {};
        file = std::move(p.data);
        format = "PNG";
        break;
    case Jpeg:
        if (!p.data.startsWith("\xff\xd8"))
            return {};
        file = std::move(p.data);
        format = "JPEG";
        break;
    case Dib:
        file = dibAsBmp(p.data);
        if (file.isEmpty())
            return {};
        format = "BMP";
        break;
    case Ddb:
        break;
    default:
        return {};
    }

    // What the picture would cost is known from its header before a pixel is decoded.
    QSize size;
    if (format) {
        size = declaredSize(file, format);
    } else {
        size = QSize(p.picw, p.pich);
        if (ddbImage(size, p.bitsPixel, p.widthBytes, p.data, false).isNull())
            return {};
    }
    if (!size.isValid() || size.isEmpty())
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > m_pixelsLeft || (format && farLargerThanBytes(pixels, file.size()))) {
        if (!m_placeholderAdded) {
            QImage placeholder(16, 16, QImage::Format_RGB32);
            placeholder.fill(QColor(0xdd, 0xdd, 0xdd));
            for (int i = 0; i < 16; ++i)
                for (const QPoint at : {QPoint(i, 0), QPoint(i, 15), QPoint(0, i), QPoint(15, i)})
                    placeholder.setPixelColor(at, QColor(0x88, 0x88, 0x88));
            doc.addResource(QTextDocument::ImageResource,
                            QUrl(QString::fromLatin1(kPlaceholderName)), placeholder);
            m_placeholderAdded = true;
        }
        return shownAs(p, size, QString::fromLatin1(kPlaceholderName));
    }

    const QImage img =
        format ? decode(file, format) : ddbImage(size, p.bitsPixel, p.widthBytes, p.data, true);
    if (img.isNull())
        return {};
    m_pixelsLeft -= std::min(m_pixelsLeft, qint64(img.width()) * img.height());
    const QString name = QStringLiteral("rtf-image:%1").arg(++m_count);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
    return shownAs(p, img.size(), name);
}

QTextImageFormat PictureReader::shownAs(const Picture &p, QSize pixels, const QString &name) const
{
    qreal w = p.goalw > 0 ? twipsToPixels(std::min(p.goalw, 1 << 22)) : qreal(pixels.width());
    qreal h = p.goalh > 0 ? twipsToPixels(std::min(p.goalh, 1 << 22)) : qreal(pixels.height());
    w = std::clamp(w * p.scalex / 100.0, 1.0, qreal(kMaxImagePixels));
    h = std::clamp(h * p.scaley / 100.0, 1.0, qreal(kMaxImagePixels));
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(w);
    f.setHeight(h);
    return f;
}

} // namespace rtf
