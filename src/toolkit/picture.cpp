#include "picture.h"

#include "contentpath.h"
#include "failure.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

namespace toolkit {

namespace {
constexpr qint64 kMaxBitmapBytes = 64 * 1024 * 1024;

// Whether a BMP's headers are whole and its pixels all there: the image reader would
// otherwise show a cut-off file as a picture with its missing part blank.
bool bitmapComplete(const QByteArray &b)
{
    const auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    const auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    if (b.size() < 26 || !b.startsWith("BM")) {
        return false;
    }
    const qint64 offBits = u32(10);
    const quint32 dibSize = u32(14);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bpp = 0;
    quint32 compression = 0;
    qint64 sizeImage = 0;
    if (dibSize == 12) {
        width = u16(18);
        height = u16(20);
        bpp = u16(24);
    } else if (dibSize >= 40 && b.size() >= 54) {
        width = qint32(u32(18));
        height = qAbs(qint64(qint32(u32(22))));
        bpp = u16(28);
        compression = u32(30);
        sizeImage = u32(34);
    } else {
        return false;
    }
    if (width <= 0 || height <= 0 || bpp == 0 || offBits > b.size()) {
        return false;
    }
    if (compression == 0 || compression == 3 || compression == 6) { // plain rows
        const qint64 stride = (width * bpp + 31) / 32 * 4;
        return offBits + stride * height <= b.size();
    }
    return offBits + sizeImage <= b.size(); // run-length or embedded data
}

// The common case, uncompressed 24- or 32-bit rows, decoded straight into the image: a
// page change reads two pictures, and this is several times quicker than the general
// reader. Returns a null image for every other kind, which the general reader then takes.
QImage decodePlainBitmap(const QByteArray &b)
{
    if (b.size() < 54 || qFromLittleEndian<quint32>(b.constData() + 14) < 40 ||
        qFromLittleEndian<quint32>(b.constData() + 30) != 0) {
        return QImage();
    }
    const quint32 offBits = qFromLittleEndian<quint32>(b.constData() + 10);
    const qint32 width = qFromLittleEndian<qint32>(b.constData() + 18);
    const qint32 rawHeight = qFromLittleEndian<qint32>(b.constData() + 22);
    const quint16 bpp = qFromLittleEndian<quint16>(b.constData() + 28);
    const qint64 height = qAbs(qint64(rawHeight));
    if ((bpp != 24 && bpp != 32) || width <= 0 || height <= 0 ||
        qint64(width) * height > (1 << 25)) {
        return QImage();
    }
    const qint64 stride = (qint64(width) * bpp + 31) / 32 * 4;
    if (offBits + stride * height > b.size()) {
        return QImage();
    }
    QImage image(width, int(height), QImage::Format_RGB32);
    if (image.isNull()) {
        return QImage();
    }
    const int bytesPerPixel = bpp / 8;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up unless the height is negative.
        const qint64 row = rawHeight > 0 ? height - 1 - y : y;
        const auto *src = reinterpret_cast<const uchar *>(b.constData() + offBits + row * stride);
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, src += bytesPerPixel) {
            dst[x] = qRgb(src[2], src[1], src[0]);
        }
    }
    return image;
}
} // namespace

Picture::Picture(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void Picture::loadFromFile(const QString &contentPath)
{
    const QByteArray bytes = readContentFile(contentPath, kMaxBitmapBytes);
    if (!bitmapComplete(bytes)) {
        throw cannotOpenFile(contentPath);
    }
    QImage image = decodePlainBitmap(bytes);
    if (image.isNull() && (!image.loadFromData(bytes, "BMP") || image.isNull())) {
        throw cannotOpenFile(contentPath);
    }
    m_pixmap = QPixmap::fromImage(image);
    dropBuiltin();
    m_fileName = contentPath;
    update();
    emit fileLoaded(contentPath);
}

void Picture::setBuiltin(const QString &resource)
{
    dropBuiltin();
    m_pixmap = QPixmap();
    m_builtin = resource;
    m_fileName.clear();
    if (isVisible()) {
        decodeBuiltin();
    }
    update();
}

void Picture::showEvent(QShowEvent *)
{
    decodeBuiltin();
}

void Picture::decodeBuiltin()
{
    if (m_builtin.isEmpty() || m_decoding.valid()) {
        return;
    }
    m_decoding = std::async(std::launch::async, [resource = m_builtin] {
        // Built-in pictures are PNG: naming the format spares asking every image plugin.
        return QImage(resource, "PNG");
    });
}

void Picture::dropBuiltin()
{
    m_builtin.clear();
    if (m_decoding.valid()) {
        m_decoding.wait();
        m_decoding = {};
    }
}

const QPixmap &Picture::pixmap() const
{
    if (!m_builtin.isEmpty()) {
        m_pixmap = m_decoding.valid() ? QPixmap::fromImage(m_decoding.get())
                                      : QPixmap(m_builtin, "PNG");
        m_builtin.clear();
    }
    return m_pixmap;
}

void Picture::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void Picture::paintEvent(QPaintEvent *)
{
    const QPixmap &shown = pixmap();
    if (shown.isNull()) {
        return;
    }
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), shown);
    } else {
        p.drawPixmap(0, 0, shown);
    }
}

void Picture::mouseMoveEvent(QMouseEvent *)
{
    emit mouseMoved();
}

} // namespace toolkit
