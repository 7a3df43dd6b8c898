// SPDX-License-Identifier: GPL-3.0-or-later
#include "ink.h"

#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace quelvaro::pictures {

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QFont serifFont(double pixelSize, bool bold, bool italic)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setStyleHint(QFont::Serif, QFont::PreferAntialias);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont sansFont(double pixelSize, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

void textOnEllipse(QPainter &p, QPointF c, double rx, double ry, const QString &text,
                   double midAngle, bool below, double letterSpacing, const QColor &halo)
{
    const QFontMetricsF fm(p.font());
    std::vector<double> widths;
    double total = 0;
    for (const QChar ch : text) {
        widths.push_back(fm.horizontalAdvance(ch) + letterSpacing);
        total += widths.back();
    }
    total -= letterSpacing;
    const double dir = below ? 1.0 : -1.0; // reading direction in angle
    auto point = [&](double deg) {
        const double a = qDegreesToRadians(deg);
        return QPointF(c.x() + rx * std::cos(a), c.y() - ry * std::sin(a));
    };
    auto speed = [&](double deg) { // arc length per degree
        const double a = qDegreesToRadians(deg);
        return qDegreesToRadians(1.0) * std::hypot(rx * std::sin(a), ry * std::cos(a));
    };
    // Walk from the middle back by half the text, then forward letter by letter.
    const double step = 0.05;
    double angle = midAngle;
    for (double s = 0; s < total / 2; s += speed(angle) * step)
        angle -= dir * step;
    double s = 0, walked = 0;
    for (int i = 0; i < text.size(); ++i) {
        const double centreAt = s + (widths[size_t(i)] - letterSpacing) / 2;
        while (walked < centreAt) {
            walked += speed(angle) * step;
            angle += dir * step;
        }
        const QPointF at = point(angle);
        const double a = qDegreesToRadians(angle);
        const QPointF tangent(-rx * std::sin(a) * dir, -ry * std::cos(a) * dir);
        p.save();
        p.translate(at);
        p.rotate(qRadiansToDegrees(std::atan2(tangent.y(), tangent.x())));
        const QPointF origin(-(widths[size_t(i)] - letterSpacing) / 2, 0);
        if (halo.isValid()) {
            QPainterPath glyph;
            glyph.addText(origin, p.font(), QString(text[i]));
            p.strokePath(glyph, QPen(halo, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p.drawText(origin, QString(text[i]));
        p.restore();
        s += widths[size_t(i)];
    }
}

void haloText(QPainter &p, QPointF pos, const QString &text, const QColor &ink, const QColor &halo,
              Qt::Alignment align, double haloWidth)
{
    const QFontMetricsF fm(p.font());
    const double w = fm.horizontalAdvance(text);
    QPointF at = pos;
    if (align & Qt::AlignHCenter)
        at.rx() -= w / 2;
    else if (align & Qt::AlignRight)
        at.rx() -= w;
    if (align & Qt::AlignVCenter)
        at.ry() += (fm.ascent() - fm.descent()) / 2;
    else if (align & Qt::AlignTop)
        at.ry() += fm.ascent();
    QPainterPath path;
    path.addText(at, p.font(), text);
    p.save();
    if (haloWidth > 0) {
        p.setPen(QPen(halo, haloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(ink);
    p.drawText(at, text);
    p.restore();
}

void hatch(QPainter &p, const QPainterPath &area, double angleDeg, double spacing, double width,
           const QColor &ink)
{
    const QRectF r = area.boundingRect();
    const QPointF c = r.center();
    const double reach = std::hypot(r.width(), r.height()) / 2 + spacing;
    const double a = qDegreesToRadians(angleDeg);
    const QPointF along(std::cos(a), std::sin(a)), across(-std::sin(a), std::cos(a));
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::FlatCap));
    for (double d = -reach; d <= reach; d += spacing)
        p.drawLine(c + across * d - along * reach, c + across * d + along * reach);
    p.restore();
}

QImage paperSheet(QSize size, const QColor &paper, int seed, bool framed)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double g = smoothNoise(x / 9.0, y / 9.0, seed) * 0.6 +
                             smoothNoise(x / 2.5, y / 2.5, seed + 1) * 0.4;
            row[x] = mix(paper, paper.darker(112), g * 0.55).rgb();
        }
    }
    if (framed) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        doubleFrame(p, QRectF(QPointF(0, 0), QSizeF(size)).adjusted(2.5, 2.5, -2.5, -2.5), kInk);
    }
    return img;
}

void doubleFrame(QPainter &p, const QRectF &r, const QColor &ink)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.4));
    p.drawRect(r);
    p.setPen(QPen(ink, 0.5));
    p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
    p.restore();
}

void drawSun(QPainter &p, QPointF c, double r, const QColor &ink, const QColor &fill)
{
    p.save();
    const int rays = 16;
    for (int i = 0; i < rays; ++i) {
        const double a = 2 * M_PI * i / rays;
        const QPointF d(std::cos(a), std::sin(a)), n(-d.y(), d.x());
        QPainterPath ray;
        if (i % 2 == 0) {
            ray.moveTo(c + d * r * 1.05 + n * r * 0.16);
            ray.lineTo(c + d * r * 1.9);
            ray.lineTo(c + d * r * 1.05 - n * r * 0.16);
            ray.closeSubpath();
            p.fillPath(ray, ink);
        } else {
            ray.moveTo(c + d * r * 1.1);
            for (int k = 1; k <= 8; ++k) {
                const double t = k / 8.0;
                ray.lineTo(c + d * r * (1.1 + 0.55 * t) + n * r * 0.12 * std::sin(t * 2 * M_PI));
            }
            p.setPen(QPen(ink, std::max(0.5, r * 0.07)));
            p.setBrush(Qt::NoBrush);
            p.drawPath(ray);
        }
    }
    p.setPen(QPen(ink, std::max(0.6, r * 0.1)));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    if (r >= 6) { // a face, as the old prints give it
        p.setPen(QPen(ink, std::max(0.5, r * 0.07)));
        p.drawPoint(c + QPointF(-r * 0.33, -r * 0.2));
        p.drawPoint(c + QPointF(r * 0.33, -r * 0.2));
        p.drawArc(QRectF(c.x() - r * 0.4, c.y() - r * 0.2, r * 0.8, r * 0.7), 200 * 16, 140 * 16);
    }
    p.restore();
}

void drawGlobe(QPainter &p, QPointF c, double r, const QColor &ink, const QColor &paper)
{
    p.save();
    p.setPen(QPen(ink, std::max(0.6, r * 0.09)));
    p.setBrush(paper);
    p.drawEllipse(c, r, r);
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    // land masses: two soft blobs, hatched
    QPainterPath land;
    land.addEllipse(c + QPointF(-r * 0.3, -r * 0.25), r * 0.45, r * 0.32);
    land.addEllipse(c + QPointF(r * 0.35, r * 0.3), r * 0.32, r * 0.42);
    hatch(p, land.intersected(disc), 45, std::max(1.0, r * 0.2), std::max(0.4, r * 0.07), ink);
    // the night side
    QPainterPath night;
    night.addEllipse(c + QPointF(r * 0.45, r * 0.1), r * 0.95, r * 1.1);
    hatch(p, night.intersected(disc), -45, std::max(1.0, r * 0.22), std::max(0.35, r * 0.06), ink);
    p.restore();
}

void drawStar(QPainter &p, QPointF c, double r, const QColor &ink)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double rr = (i % 2) ? r * 0.4 : r;
        const double t = M_PI / 2 + i * M_PI / 5;
        const QPointF q = c + QPointF(rr * std::cos(t), -rr * std::sin(t));
        i == 0 ? star.moveTo(q) : star.lineTo(q);
    }
    star.closeSubpath();
    p.fillPath(star, ink);
}

void paragraph(QPainter &p, const QRectF &box, const QString &text, const QFont &font,
               const QColor &ink, Qt::Alignment align)
{
    p.save();
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, int(align) | Qt::TextWordWrap, text);
    p.restore();
}

double noise(int x, int y, int seed)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u + quint32(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

double smoothNoise(double x, double y, int seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = noise(xi, yi, seed), b = noise(xi + 1, yi, seed);
    const double c = noise(xi, yi + 1, seed), d = noise(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

Engraver::Engraver(int width, int height)
    : tone_(width, height, QImage::Format_Grayscale8),
      region_(width, height, QImage::Format_Grayscale8)
{
    tone_.fill(0);
    region_.fill(0);
    screens_.push_back(Screen{}); // region 0: bare paper
}

int Engraver::addScreen(const Screen &s)
{
    screens_.push_back(s);
    return int(screens_.size()) - 1;
}

void Engraver::fill(const QPainterPath &path, int region, const QBrush &tone)
{
    {
        QPainter p(&region_);
        p.setTransform(transform);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(region, region, region));
        p.drawPath(path);
    }
    QPainter p(&tone_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(transform);
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    p.drawPath(path);
}

void Engraver::fill(const QPainterPath &path, int region, int tone)
{
    fill(path, region, QBrush(QColor(tone, tone, tone)));
}

void Engraver::shade(const QPainterPath &path, const QBrush &tone, QPainter::CompositionMode mode)
{
    QPainter p(&tone_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(transform);
    p.setCompositionMode(mode);
    p.setPen(Qt::NoPen);
    p.setBrush(tone);
    p.drawPath(path);
}

void Engraver::blurTone(int radius)
{
    const int w = tone_.width(), h = tone_.height();
    std::vector<int> buf(size_t(w) * size_t(h));
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            const uchar *row = tone_.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                int sum = 0, n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int xx = std::clamp(x + k, 0, w - 1);
                    sum += row[xx];
                    ++n;
                }
                buf[size_t(y) * size_t(w) + size_t(x)] = sum / n;
            }
        }
        for (int y = 0; y < h; ++y) {
            uchar *row = tone_.scanLine(y);
            for (int x = 0; x < w; ++x) {
                int sum = 0, n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int yy = std::clamp(y + k, 0, h - 1);
                    sum += buf[size_t(yy) * size_t(w) + size_t(x)];
                    ++n;
                }
                row[x] = uchar(sum / n);
            }
        }
    }
}

static double lineCoverage(double u, double period, double t)
{
    if (t <= 0.0)
        return 0.0;
    const double f = u - std::floor(u);
    const double dist = std::abs(f - 0.5) * period; // pixels from the line's axis
    const double w = t * period;                    // line width in pixels
    if (w >= 1.0)
        return std::clamp(w / 2 - dist + 0.5, 0.0, 1.0);
    return w * std::clamp(1.0 - dist, 0.0, 1.0);
}

double Engraver::coverage(int x, int y) const
{
    const int r = region_.constScanLine(y)[x];
    if (r == 0 || size_t(r) >= screens_.size())
        return 0.0;
    const Screen &s = screens_[size_t(r)];
    const double t = tone_.constScanLine(y)[x] / 255.0;
    const double px = x + 0.5, py = y + 0.5;
    auto across = [&](double angleDeg) {
        const double a = qDegreesToRadians(angleDeg);
        return -px * std::sin(a) + py * std::cos(a);
    };
    double u = 0;
    switch (s.kind) {
    case Screen::Plain:
        return t;
    case Screen::Lines:
        u = across(s.angleDeg);
        break;
    case Screen::Circles:
        u = std::hypot(px - s.centre.x(), py - s.centre.y());
        break;
    case Screen::Waves: {
        const double a = qDegreesToRadians(s.angleDeg);
        const double along = px * std::cos(a) + py * std::sin(a);
        u = across(s.angleDeg) + s.waveAmp * std::sin(2 * M_PI * along / s.waveLen);
        break;
    }
    }
    // The tone is the share of ink: lines of width t * period.
    double cov = lineCoverage(u / s.period, s.period, std::min(1.0, t * 1.1));
    if (t > s.crossFrom) {
        const double t2 = (t - s.crossFrom) / (1.0 - s.crossFrom);
        cov = std::max(cov, lineCoverage(across(s.crossAngleDeg) / s.period, s.period, t2 * 0.8));
    }
    return cov;
}

QImage Engraver::render(const QColor &paper, const QColor &ink) const
{
    QImage out(tone_.size(), QImage::Format_RGB32);
    out.fill(paper);
    renderOnto(out, paper, ink);
    return out;
}

void Engraver::renderOnto(QImage &target, const QColor &paper, const QColor &ink) const
{
    for (int y = 0; y < target.height() && y < tone_.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(target.scanLine(y));
        const uchar *reg = region_.constScanLine(y);
        for (int x = 0; x < target.width() && x < tone_.width(); ++x) {
            if (reg[x] == 0)
                continue;
            const double c = coverage(x, y);
            row[x] = mix(paper, ink, c).rgb();
        }
    }
}

} // namespace quelvaro::pictures
