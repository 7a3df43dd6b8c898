// SPDX-License-Identifier: GPL-3.0-or-later
#include "engraving.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace films::engraving {

QImage parchment(QSize size, quint32 seed)
{
    QImage img(size, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    // Grain: each pixel a little lighter or darker, with a slow drift across the sheet.
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double drift = 5.0 * std::sin(x * 0.031 + y * 0.017) +
                                 3.0 * std::sin(x * 0.007 - y * 0.043 + seed);
            const int n = int(rng.bounded(5)) - 2 + int(drift);
            line[x] = qRgb(qBound(0, kPaper.red() + n, 255), qBound(0, kPaper.green() + n, 255),
                           qBound(0, kPaper.blue() + n - 2, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Foxing: a few soft brown stains.
    for (int i = 0; i < 7; ++i) {
        const QPointF c(rng.bounded(size.width()), rng.bounded(size.height()));
        const double r = 10 + rng.bounded(40);
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(150, 110, 60, 22));
        g.setColorAt(1, QColor(150, 110, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    // Fibres.
    for (int i = 0; i < size.width() * size.height() / 900; ++i) {
        const QPointF a(rng.bounded(size.width()), rng.bounded(size.height()));
        const double ang = rng.bounded(2.0 * M_PI);
        const double len = 3 + rng.bounded(9.0);
        p.setPen(QPen(QColor(120, 90, 50, 18 + int(rng.bounded(20))), 0.6));
        p.drawLine(a, a + QPointF(std::cos(ang), std::sin(ang)) * len);
    }
    // Vignette towards the edges, as an old sheet darkens where it was handled.
    QRadialGradient v(QPointF(size.width() / 2.0, size.height() / 2.0),
                      std::hypot(size.width(), size.height()) / 2.0);
    v.setColorAt(0.55, QColor(90, 60, 30, 0));
    v.setColorAt(1.0, QColor(90, 60, 30, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(v);
    p.drawRect(img.rect());
    // Ruled double border.
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen(1.4));
    p.drawRect(QRectF(3.5, 3.5, size.width() - 7, size.height() - 7));
    p.setPen(inkPen(0.6));
    p.drawRect(QRectF(6.5, 6.5, size.width() - 13, size.height() - 13));
    return img;
}

QFont serif(double pixelSize, bool italic, bool bold)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setItalic(italic);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPen inkPen(double width, const QColor &c)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QPen dashedPen(double width, const QColor &c)
{
    QPen pen = inkPen(width, c);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({4.0, 3.0});
    return pen;
}

namespace {

// The baseline origin of a label set at `at` with `align`.
QPointF labelOrigin(QPointF at, const QString &text, const QFont &font, Qt::Alignment align)
{
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    double x = at.x() - w / 2;
    if (align & Qt::AlignLeft)
        x = at.x();
    else if (align & Qt::AlignRight)
        x = at.x() - w;
    double y = at.y() + (fm.ascent() - fm.descent()) / 2;
    if (align & Qt::AlignTop)
        y = at.y() + fm.ascent();
    else if (align & Qt::AlignBottom)
        y = at.y() - fm.descent();
    return {x, y};
}

} // namespace

QRectF Caption::box() const
{
    const QFontMetricsF fm(font);
    const QPointF o = labelOrigin(at, text, font, align);
    return {o.x(), o.y() - fm.ascent(), fm.horizontalAdvance(text), fm.ascent() + fm.descent()};
}

void label(QPainter &p, const Caption &c)
{
    label(p, c.at, c.text, c.font, c.align, c.ink);
}

void LabelStamps::stamp(QPainter &p, const Caption &c)
{
    // The stamp holds the label at its position within a pixel, to a quarter of one.
    const QRectF box = c.box();
    const QPoint cell(int(std::floor(box.left())) - 3, int(std::floor(box.top())) - 3);
    const QPointF offset = box.topLeft() - QPointF(cell);
    const int qx = int(std::lround(offset.x() * 4)), qy = int(std::lround(offset.y() * 4));
    const QString key = c.text + QChar(0) + c.font.key() + QChar(0) +
                        QString::number(c.ink.rgba()) + QChar(0) + QString::number(qx * 32 + qy);
    auto it = m_stamps.constFind(key);
    if (it == m_stamps.constEnd()) {
        if (m_stamps.size() > 4000) // a film whose lettering never repeats
            m_stamps.clear();
        QImage img(QSize(int(std::ceil(box.width())) + 8, int(std::ceil(box.height())) + 8),
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter q(&img);
        q.setRenderHints(p.renderHints());
        Caption moved = c;
        moved.at = c.at - box.topLeft() + QPointF(qx / 4.0, qy / 4.0);
        label(q, moved);
        q.end();
        it = m_stamps.insert(key, img);
    }
    p.drawImage(cell, *it);
}

void label(QPainter &p, QPointF at, const QString &text, const QFont &font, Qt::Alignment align,
           const QColor &c)
{
    const QPointF origin = labelOrigin(at, text, font, align);
    QPainterPath path;
    path.addText(origin, font, text);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kPaper.red(), kPaper.green(), kPaper.blue(), 190), 2.2));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void arcText(QPainter &p, QPointF centre, double radius, double angle, const QString &text,
             const QFont &font, const QColor &c)
{
    const QFontMetricsF fm(font);
    const double total = fm.horizontalAdvance(text) / radius;
    // Over the top the letters walk clockwise with their feet towards the centre; under the
    // bottom they walk counter-clockwise with their heads towards it, so both read upright.
    const bool below = std::sin(angle) < -0.2;
    const double dir = below ? 1.0 : -1.0;
    double a = angle - dir * total / 2;
    p.save();
    p.setFont(font);
    p.setPen(c);
    for (const QChar ch : text) {
        const double w = fm.horizontalAdvance(ch) / radius;
        const double mid = a + dir * w / 2;
        p.save();
        p.translate(centre.x() + radius * std::cos(mid), centre.y() - radius * std::sin(mid));
        p.rotate(below ? -90.0 - mid * 180.0 / M_PI : 90.0 - mid * 180.0 / M_PI);
        p.drawText(QPointF(-fm.horizontalAdvance(ch) / 2, (fm.ascent() - fm.descent()) / 2),
                   QString(ch));
        p.restore();
        a += dir * w;
    }
    p.restore();
}

void hatchedRing(QPainter &p, QPointF c, double r1, double r2, double spacing, const QColor &ink)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen(0.5, ink));
    for (double r = r1; r <= r2 + 1e-9; r += spacing)
        p.drawEllipse(c, r, r);
    p.restore();
}

void starBand(QPainter &p, QPointF c, double rInner, double rOuter, quint32 seed)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    hatchedRing(p, c, rInner + 1.5, rOuter - 1.5, 2.2, QColor(58, 38, 22, 35));
    p.setPen(inkPen(1.1));
    p.drawEllipse(c, rInner, rInner);
    p.drawEllipse(c, rOuter, rOuter);
    p.setPen(inkPen(0.6, kInkSoft));
    for (int d = 0; d < 360; d += 5) {
        const double a = d * M_PI / 180.0;
        const double len = d % 30 == 0 ? (rOuter - rInner) : (rOuter - rInner) * 0.35;
        const QPointF u(std::cos(a), -std::sin(a));
        p.drawLine(c + u * rInner, c + u * (rInner + len));
    }
    QRandomGenerator rng(seed);
    const double mid = (rInner + rOuter) / 2;
    for (int i = 0; i < 70; ++i) {
        const double a = rng.bounded(2.0 * M_PI);
        const double r = mid + (rng.bounded(1.0) - 0.5) * (rOuter - rInner) * 0.55;
        star(p, c + QPointF(std::cos(a), -std::sin(a)) * r, 0.8 + rng.bounded(1.3), kInkSoft);
    }
    p.restore();
}

void hatchedBody(QPainter &p, QPointF c, double r, const QColor &fill, double lightAngle)
{
    p.save();
    p.setPen(inkPen(std::max(0.6, r * 0.16)));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    // Shade the half away from the light with lines parallel to the terminator.
    QPainterPath clip;
    clip.addEllipse(c, r, r);
    p.setClipPath(clip);
    const QPointF away(-std::cos(lightAngle), std::sin(lightAngle));
    const QPointF along(-away.y(), away.x());
    p.setPen(inkPen(std::max(0.4, r * 0.09), kInkSoft));
    const double step = std::max(1.2, r / 3.5);
    for (double d = r * 0.15; d < r; d += step)
        p.drawLine(c + away * d - along * r, c + away * d + along * r);
    p.restore();
}

void sun(QPainter &p, QPointF c, double r)
{
    p.save();
    // Rays, straight and flaming by turns, as the old prints drew them.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const QPointF u(std::cos(a), std::sin(a));
        const QPointF n(-u.y(), u.x());
        if (i % 2 == 0) {
            p.setPen(inkPen(std::max(0.6, r * 0.1), kInk));
            p.drawLine(c + u * (r * 1.1), c + u * (r * 1.9));
        } else {
            QPainterPath wave;
            wave.moveTo(c + u * (r * 1.1));
            wave.quadTo(c + u * (r * 1.35) + n * (r * 0.2), c + u * (r * 1.5));
            wave.quadTo(c + u * (r * 1.65) - n * (r * 0.2), c + u * (r * 1.75));
            p.setPen(inkPen(std::max(0.5, r * 0.08), kInkSoft));
            p.setBrush(Qt::NoBrush);
            p.drawPath(wave);
        }
    }
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.2);
    g.setColorAt(0, QColor(250, 214, 120));
    g.setColorAt(1, kGold);
    p.setBrush(g);
    p.setPen(inkPen(std::max(0.7, r * 0.14)));
    p.drawEllipse(c, r, r);
    p.restore();
}

void earth(QPainter &p, QPointF c, double r)
{
    hatchedBody(p, c, r, QColor(150, 170, 150), M_PI / 4);
    p.save();
    p.setPen(inkPen(std::max(0.5, r * 0.12)));
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
    p.restore();
}

void star(QPainter &p, QPointF c, double r, const QColor &ink)
{
    p.save();
    p.setPen(inkPen(std::max(0.4, r * 0.35), ink));
    for (int i = 0; i < 3; ++i) {
        const double a = i * M_PI / 3 + M_PI / 2;
        const QPointF u(std::cos(a) * r, std::sin(a) * r);
        p.drawLine(c - u, c + u);
    }
    p.restore();
}

} // namespace films::engraving
