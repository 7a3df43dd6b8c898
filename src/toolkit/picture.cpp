// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture.h"

#include "bitmap.h"
#include "contentpath.h"
#include "failure.h"

#include <QImage>
#include <QPainter>

namespace toolkit {

namespace {
constexpr qint64 kMaxBitmapBytes = 64 * 1024 * 1024;
} // namespace

Picture::Picture(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void Picture::loadFromFile(const QString &contentPath)
{
    const QByteArray bytes = readContentFile(contentPath, kMaxBitmapBytes);
    if (!bitmap::complete(bytes)) {
        throw cannotOpenFile(contentPath);
    }
    QImage image = bitmap::decodePlain(bytes);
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
        m_pixmap =
            m_decoding.valid() ? QPixmap::fromImage(m_decoding.get()) : QPixmap(m_builtin, "PNG");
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
