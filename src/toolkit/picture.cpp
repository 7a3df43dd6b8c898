#include "picture.h"

#include "contentpath.h"
#include "failure.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace toolkit {

namespace {
constexpr qint64 kMaxBitmapBytes = 64 * 1024 * 1024;
} // namespace

QByteArray readContentFile(const QString &contentPath, qint64 maxBytes)
{
    const QString path = resolveContentPath(contentPath);
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > maxBytes || !file.open(QIODevice::ReadOnly)) {
        throw cannotOpenFile(contentPath);
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError) {
        throw cannotOpenFile(contentPath);
    }
    return bytes;
}

Picture::Picture(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void Picture::loadFromFile(const QString &contentPath)
{
    const QByteArray bytes = readContentFile(contentPath, kMaxBitmapBytes);
    QImage image;
    if (!bytes.startsWith("BM") || !image.loadFromData(bytes, "BMP") || image.isNull()) {
        throw cannotOpenFile(contentPath);
    }
    m_pixmap = QPixmap::fromImage(image);
    update();
}

void Picture::setBuiltin(const QString &resource)
{
    m_pixmap = QPixmap(resource);
    update();
}

void Picture::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void Picture::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull()) {
        return;
    }
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_pixmap);
    } else {
        p.drawPixmap(0, 0, m_pixmap);
    }
}

void Picture::mouseMoveEvent(QMouseEvent *)
{
    emit mouseMoved();
}

} // namespace toolkit
