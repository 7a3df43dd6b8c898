// SPDX-License-Identifier: GPL-3.0-or-later
#include "textdoc.h"

#include <QBuffer>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

namespace rtf {

namespace {

// The payload of a data: URL ("data:[type][;base64],payload").
QByteArray dataUrlPayload(const QString &name)
{
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0)
        return {};
    const QByteArray payload = QByteArray::fromPercentEncoding(name.mid(comma + 1).toLatin1());
    const QStringView meta = QStringView(name).left(comma);
    if (meta.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(payload);
    return payload;
}

} // namespace

QImage heldImage(const QTextDocument &doc, const QString &name)
{
    if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QImage::fromData(dataUrlPayload(name));
    // resource() loads what the document does not hold; for relative and file: names that
    // means reading a file, which is not the document's picture.
    const QUrl url = doc.baseUrl().resolved(QUrl(name));
    if (url.isEmpty() || url.isRelative() || url.isLocalFile())
        return {};
    const QVariant res = doc.resource(QTextDocument::ImageResource, url);
    switch (res.typeId()) {
    case QMetaType::QImage:
        return res.value<QImage>();
    case QMetaType::QPixmap:
        return res.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(res.toByteArray());
    default:
        return {};
    }
}

QByteArray pngOf(QImage image)
{
    constexpr int kDotsPerMeter = 3780; // 96 dpi
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    if (!image.save(&buf, "PNG"))
        return {};
    return png;
}

QString familyOf(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        return families.first();
    if (format.hasProperty(QTextFormat::FontFamily))
        return format.property(QTextFormat::FontFamily).toString();
    return {};
}

} // namespace rtf
