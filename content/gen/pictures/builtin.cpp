// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in pictures: the main window's background, bust and relief, Kepler's three laws
// on black, the retrograde page's parchment and Mars diagram, the information book, the icon.
#include "builtin.h"

#include "cosmos.h"
#include "heads.h"
#include "ink.h"
#include "marspath.h"
#include "pictures.h"
#include "sculpt.h"
#include "space.h"

#include "astro/astro.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace quelvaro::pictures {

namespace {

// Value noise that repeats every `period` lattice cells, for textures that tile.
double tiledNoise(double x, double y, int period, int seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const double fx = x - xi, fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto n = [&](int i, int j) {
        return noise(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    const double a = n(xi, yi), b = n(xi + 1, yi), c = n(xi, yi + 1), d = n(xi + 1, yi + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

QPainterPath ellipsePath(QPointF c, double rx, double ry)
{
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

QPainterPath cubicPath(QPointF a, QPointF c1, QPointF c2, QPointF b)
{
    QPainterPath p(a);
    p.cubicTo(c1, c2, b);
    return p;
}

const QColor kRed(0xE8, 0x3A, 0x1C);
const QColor kOrange(0xFF, 0x9A, 0x2E);
const QColor kMaroon(0x6E, 0x1E, 0x16);

} // namespace

// --- The main window -------------------------------------------------------------------

QImage mainGradient()
{
    QImage img(800, 100, QImage::Format_RGB32);
    const QColor left(0xF6, 0xC0, 0x78), right(0xFF, 0xFF, 0xFF);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double t = x / double(img.width() - 1);
            // a faint grain, stretched along the gradient like laid paper
            const double g = (smoothNoise(x / 14.0, y / 3.0, 5) - 0.5) * 0.02 * (1 - t * 0.7);
            QColor c = mix(left, right, t * t * (3 - 2 * t) * 0.85 + t * 0.15);
            c = QColor::fromRgbF(std::clamp(float(c.redF() - g), 0.f, 1.f),
                                 std::clamp(float(c.greenF() - g), 0.f, 1.f),
                                 std::clamp(float(c.blueF() - g * 1.3), 0.f, 1.f));
            row[x] = c.rgb();
        }
    }
    return img;
}

QImage marbleBust()
{
    const int w = 192, h = 240;
    HeightField f(w, h);
    QTransform head;
    head.translate(34, 16);
    head.scale(1.0, 1.0);
    f.transform = head;
    // The chest is cut in a curve, as busts are, and set on a round socle.
    QPainterPath cut;
    cut.moveTo(-30, -40);
    cut.lineTo(150, -40);
    cut.lineTo(150, 150);
    cut.cubicTo(110, 172, 20, 172, -30, 150);
    cut.closeSubpath();
    const QPainterPath chest = heads::shoulders().intersected(cut);
    const QPainterPath face = heads::profile().intersected(cut.united([] {
        QPainterPath top;
        top.addRect(QRectF(-40, -40, 200, 160));
        return top;
    }()));
    const QPainterPath hair = heads::curlyHair(), beard = heads::fullBeard(),
                       moustache = heads::moustache();
    f.dome(chest, 34, 34);
    f.dome(face, 40, 22);
    f.dome(hair, 10, 8);
    f.dome(beard, 12, 10);
    f.dome(moustache, 4, 3);
    // features: the brow, the eye under it, cheekbone, ear, lips
    f.raise(
        [] {
            QPainterPath p;
            p.addEllipse(QPointF(30, 41), 9, 3.2);
            return p;
        }(),
        4, 4);
    f.carve(
        [] {
            QPainterPath p(QPointF(27, 48));
            p.cubicTo(30, 45, 34, 46, 36, 48.5);
            return p;
        }(),
        1.6, 3, 1.5);
    f.raise(
        [] {
            QPainterPath p;
            p.addEllipse(QPointF(30, 49), 3, 2);
            return p;
        }(),
        2, 2);
    f.raise(
        [] {
            QPainterPath p;
            p.addEllipse(QPointF(40, 60), 8, 6);
            return p;
        }(),
        3, 6);
    f.ridge(
        [] {
            QPainterPath p(QPointF(60, 47));
            p.cubicTo(67, 42, 74, 50, 71, 60);
            p.cubicTo(69, 67, 64, 74, 60, 73);
            return p;
        }(),
        2.2, 4, 1.5);
    f.carve(
        [] {
            QPainterPath p(QPointF(62, 54));
            p.cubicTo(66, 52, 67, 58, 64, 63);
            return p;
        }(),
        1.6, 3, 1.5);
    f.carve(
        [] {
            QPainterPath p(QPointF(14, 63.5));
            p.cubicTo(17, 60.5, 22.5, 61.5, 22, 66);
            return p;
        }(),
        1.2, 2, 1);
    f.carve(
        [] {
            QPainterPath p(QPointF(20.5, 77.5));
            p.lineTo(26, 78);
            return p;
        }(),
        1.2, 2.5, 1);
    // the socket under the brow and the lids of a blank marble eye
    f.raise(ellipsePath({33, 48.5}, 6.5, 5), -12, 4);
    f.ridge(cubicPath({26.5, 47.5}, {29.5, 44.8}, {33, 45}, {36.5, 48}), 2.0, 7, 1.5);
    f.ridge(cubicPath({27.5, 51}, {30, 52}, {33, 51.7}, {35.5, 49.5}), 1.6, 4, 1);
    f.raise(ellipsePath({30, 48.8}, 2.6, 2.2), 6, 2);
    // lips and the hollow of the temple
    f.ridge(cubicPath({18, 74.5}, {20, 76}, {23, 76.5}, {26, 77}), 2.4, 4, 1.5);
    f.ridge(cubicPath({18.5, 80}, {21, 80.5}, {23, 80}, {25, 79}), 2.4, 4, 1.5);
    f.raise(ellipsePath({46, 40}, 7, 6), -3, 6);
    // curls of hair and beard, each a small raised crescent
    for (int i = 0; i < 140; ++i) {
        const bool inBeard = i >= 70;
        const QRectF r = (inBeard ? beard : hair).boundingRect();
        const QPointF c(r.left() + noise(i, 1, 3) * r.width(),
                        r.top() + noise(i, 2, 3) * r.height());
        if (!(inBeard ? beard : hair).contains(c))
            continue;
        const double rad = 3 + 2 * noise(i, 3, 3);
        QPainterPath arc;
        const QRectF box(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad);
        const double start = noise(i, 4, 3) * 360;
        arc.arcMoveTo(box, start);
        arc.arcTo(box, start, 230);
        f.ridge(arc, 1.6, 3.5, 1.5);
    }
    // drapery across the chest
    for (int i = 0; i < 6; ++i) {
        QPainterPath fold(QPointF(-10 + i * 22, 126 + i * 2));
        fold.cubicTo(-2 + i * 22, 140, 4 + i * 20, 152, 10 + i * 18, 166);
        f.carve(fold, 3, 5, 4);
    }
    // the socle: a stem and a moulded foot
    f.transform = QTransform();
    QPainterPath stem;
    stem.moveTo(78, 176);
    stem.cubicTo(84, 186, 84, 200, 78, 212);
    stem.lineTo(124, 212);
    stem.cubicTo(118, 200, 118, 186, 124, 176);
    stem.closeSubpath();
    QPainterPath foot;
    foot.addRoundedRect(QRectF(58, 212, 86, 12), 4, 4);
    QPainterPath plinth;
    plinth.addRect(QRectF(52, 224, 98, 15));
    QPainterPath cap;
    cap.addRoundedRect(QRectF(68, 168, 66, 10), 4, 4);
    f.dome(stem, 26, 14);
    f.dome(foot, 18, 6);
    f.dome(plinth, 14, 4);
    f.dome(cap, 14, 5);

    QPainterPath silhouette = head.map(chest.united(face).united(hair).united(beard));
    silhouette = silhouette.united(stem).united(foot).united(plinth).united(cap);
    QImage alpha(w, h, QImage::Format_Grayscale8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(silhouette.simplified(), Qt::white);
    }
    const QImage lit = f.shade(
        [&](int x, int y) {
            // white marble with faint grey veins running at a slant
            const double t = (x * 0.6 + y * 0.8) / 11.0 + 4.0 * smoothNoise(x / 30.0, y / 30.0, 21);
            const double vein = std::pow(std::abs(std::sin(t)), 12.0);
            const double grain = smoothNoise(x / 3.0, y / 3.0, 22) * 0.04;
            QColor c = mix(QColor(242, 238, 230), QColor(160, 162, 170), vein * 0.3 + grain);
            c.setAlpha(alpha.constScanLine(y)[x]);
            return c;
        },
        0.9);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, lit);
    // a soft grey edge where the stone turns away from the light
    p.setPen(QPen(QColor(90, 92, 100, 90), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(silhouette.simplified());
    return out;
}

QImage scholarRelief()
{
    const int w = 174, h = 248;
    HeightField f(w, h);
    // the slab with its raised frame and the sunk panel
    QPainterPath slab;
    slab.addRect(QRectF(0, 0, w, h));
    QPainterPath panel;
    panel.addRect(QRectF(12, 12, w - 24, h - 24));
    f.raise(slab, 14, 2);
    f.raise(panel, -12, 5);
    f.ridge(
        [&] {
            QPainterPath p;
            p.addRect(QRectF(6, 6, w - 12, h - 12));
            return p;
        }(),
        1.5, 2, 1);
    // the ground
    QPainterPath ground;
    ground.addRect(QRectF(12, 214, w - 24, 22));
    f.raise(ground, 6, 3);

    // the stool: a seat on two turned legs
    QPainterPath seat;
    seat.addRoundedRect(QRectF(30, 150, 50, 8), 2, 2);
    f.dome(seat, 10, 4);
    for (const double x : {36.0, 70.0}) {
        QPainterPath leg(QPointF(x, 158));
        leg.cubicTo(x - 2, 176, x + 2, 196, x, 213);
        f.ridge(leg, 6, 8, 4);
    }

    // the scholar, seated in profile, facing the globe: limbs as rounded ridges, the robe
    // as a broad dome with its folds cut in
    QPainterPath torso;
    torso.moveTo(50, 88);
    torso.cubicTo(58, 78, 80, 78, 88, 88);
    torso.cubicTo(94, 106, 94, 128, 92, 146);
    torso.lineTo(54, 152);
    torso.cubicTo(46, 130, 44, 106, 50, 88);
    torso.closeSubpath();
    f.dome(torso, 16, 16);
    QPainterPath thigh(QPointF(56, 146));
    thigh.cubicTo(76, 142, 96, 140, 114, 144);
    f.ridge(thigh, 20, 14, 9);
    QPainterPath shin(QPointF(114, 146));
    shin.cubicTo(116, 166, 114, 186, 116, 204);
    f.ridge(shin, 13, 12, 7);
    QPainterPath foot(QPointF(112, 208));
    foot.lineTo(130, 210);
    f.ridge(foot, 7, 8, 4);
    // the robe falls from the knee to the ankle behind the shin
    QPainterPath hem;
    hem.moveTo(100, 148);
    hem.cubicTo(104, 170, 102, 190, 100, 206);
    hem.lineTo(112, 206);
    hem.cubicTo(112, 186, 112, 166, 112, 150);
    hem.closeSubpath();
    f.dome(hem, 9, 5);
    for (int i = 0; i < 4; ++i) {
        QPainterPath fold(QPointF(56 + i * 9, 88 + i * 1.5));
        fold.cubicTo(54 + i * 9, 108, 56 + i * 9, 128, 58 + i * 10, 148);
        f.carve(fold, 1.6, 3, 2);
    }
    for (int i = 0; i < 3; ++i) {
        QPainterPath fold(QPointF(66 + i * 14, 140 - i));
        fold.cubicTo(74 + i * 14, 146, 84 + i * 12, 150, 94 + i * 8, 152);
        f.carve(fold, 1.4, 2.5, 2);
    }
    // head and beard, larger than life as reliefs make them
    QTransform headAt;
    headAt.translate(94, 34);
    headAt.scale(-0.48, 0.48);
    f.transform = headAt;
    f.dome(heads::profile().intersected([] {
        QPainterPath r;
        r.addRect(QRectF(-40, -20, 200, 112));
        return r;
    }()),
           14, 8);
    f.dome(heads::curlyHair(), 5, 3);
    f.dome(heads::fullBeard(), 6, 4);
    f.carve(
        [] {
            QPainterPath p(QPointF(27, 48));
            p.cubicTo(30, 45, 34, 46, 36, 48.5);
            return p;
        }(),
        2.2, 3, 1.5);
    for (int i = 0; i < 30; ++i) {
        const QRectF r = heads::curlyHair().boundingRect();
        const QPointF c(r.left() + noise(i, 1, 8) * r.width(),
                        r.top() + noise(i, 2, 8) * r.height());
        if (!heads::curlyHair().contains(c))
            continue;
        QPainterPath arc;
        const QRectF box(c.x() - 4, c.y() - 4, 8, 8);
        arc.arcMoveTo(box, noise(i, 3, 8) * 360);
        arc.arcTo(box, noise(i, 3, 8) * 360, 220);
        f.ridge(arc, 2.5, 2.5, 2);
    }
    f.transform = QTransform();
    // the arm: upper arm down to the elbow, forearm out to the globe, a pointer in the hand
    QPainterPath upper(QPointF(80, 90));
    upper.cubicTo(86, 100, 90, 108, 94, 116);
    f.ridge(upper, 11, 10, 6);
    QPainterPath fore(QPointF(94, 116));
    fore.cubicTo(102, 112, 110, 108, 118, 104);
    f.ridge(fore, 9, 10, 5);
    QPainterPath hand;
    hand.addEllipse(QPointF(120, 103), 4.5, 3.5);
    f.dome(hand, 9, 3);
    QPainterPath pointer(QPointF(122, 102));
    pointer.lineTo(136, 92);
    f.ridge(pointer, 1.6, 6, 1);

    // the globe on its stand
    const QPointF gc(138, 100);
    const double gr = 24;
    QPainterPath globe;
    globe.addEllipse(gc, gr, gr);
    f.dome(globe, 22, 20);
    f.ridge(
        [&] {
            QPainterPath p;
            p.addEllipse(gc, gr + 2, gr + 2);
            return p;
        }(),
        2.5, 5, 1.5);
    f.carve(
        [&] {
            QPainterPath p;
            p.addEllipse(QRectF(gc.x() - gr, gc.y() - 6, 2 * gr, 12));
            return p;
        }(),
        1.2, 3, 1);
    f.carve(
        [&] {
            QPainterPath p;
            p.addEllipse(QRectF(gc.x() - 8, gc.y() - gr, 16, 2 * gr));
            return p;
        }(),
        1.2, 3, 1);
    f.carve(
        [&] {
            QPainterPath p;
            p.moveTo(gc + QPointF(-gr * 0.95, gr * 0.3));
            p.cubicTo(gc + QPointF(-gr * 0.3, -gr * 0.2), gc + QPointF(gr * 0.3, -gr * 0.6),
                      gc + QPointF(gr * 0.95, -gr * 0.3));
            return p;
        }(),
        1.4, 3, 1);
    QPainterPath column;
    column.moveTo(134, 126);
    column.lineTo(142, 126);
    column.cubicTo(144, 160, 146, 190, 150, 206);
    column.lineTo(126, 206);
    column.cubicTo(130, 190, 132, 160, 134, 126);
    column.closeSubpath();
    f.dome(column, 12, 5);
    QPainterPath base;
    base.addRoundedRect(QRectF(120, 204, 36, 10), 2, 2);
    f.dome(base, 10, 3);
    // stars and a crescent carved in the sky above
    for (int i = 0; i < 5; ++i) {
        const QPointF s(28 + i * 18 + noise(i, 1, 4) * 8, 26 + noise(i, 2, 4) * 28);
        for (int k = 0; k < 3; ++k) {
            const double a = M_PI * k / 3;
            QPainterPath ray(s - QPointF(std::cos(a), std::sin(a)) * 4);
            ray.lineTo(s + QPointF(std::cos(a), std::sin(a)) * 4);
            f.carve(ray, 1.1, 2.5, 1);
        }
    }
    QPainterPath moon;
    moon.addEllipse(QPointF(146, 36), 11, 11);
    QPainterPath bite;
    bite.addEllipse(QPointF(141, 32), 10, 10);
    f.dome(moon.subtracted(bite), 6, 3);

    return f
        .shade(
            [&](int x, int y) {
                // warm limestone, pitted
                const double n = smoothNoise(x / 6.0, y / 6.0, 31) * 0.6 +
                                 smoothNoise(x / 1.5, y / 1.5, 32) * 0.4;
                return mix(QColor(226, 208, 170), QColor(186, 164, 124), n * 0.6);
            },
            0.8)
        .convertToFormat(QImage::Format_RGB32);
}

// --- Kepler's laws, in red on black ---------------------------------------------------------

QImage keplerFirstLaw()
{
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    astro::Orbit o;
    o.a = 1;
    o.e = 0.6;
    o.period = 1;
    const double scale = 78;
    const QPointF sun(100 + o.a * o.e * scale, 72);
    auto map = [&](QPointF q) { return QPointF(sun.x() + q.x() * scale, sun.y() - q.y() * scale); };
    QPainterPath orbit;
    for (int i = 0; i <= 240; ++i) {
        const QPointF q = map(o.position(i / 240.0));
        i == 0 ? orbit.moveTo(q) : orbit.lineTo(q);
    }
    p.setPen(pen(kRed, 1.6));
    p.drawPath(orbit);
    const QPointF other = map(QPointF(-2 * o.a * o.e, 0));
    const QPointF planet = map(o.position(0.29));
    p.setPen(pen(faded(kOrange, 0.7), 0.8, Qt::DashLine));
    p.drawLine(sun, planet);
    p.drawLine(other, planet);
    p.drawLine(map(QPointF(o.a * (1 - o.e), 0)), map(QPointF(-o.a * (1 + o.e), 0)));
    QRadialGradient g(sun, 7);
    g.setColorAt(0, QColor(255, 230, 120));
    g.setColorAt(1, kOrange);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(sun, 6, 6);
    p.setPen(pen(kOrange, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(other - QPointF(3.5, 3.5), other + QPointF(3.5, 3.5));
    p.drawLine(other - QPointF(3.5, -3.5), other + QPointF(3.5, -3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(planet, 3.6, 3.6);
    p.setFont(sansFont(10));
    p.setPen(kOrange);
    p.drawText(QPointF(sun.x() - 12, sun.y() + 19), QStringLiteral("Sole"));
    p.drawText(QPointF(other.x() - 12, other.y() + 18), QStringLiteral("fuoco"));
    p.drawText(QPointF(planet.x() - 20, planet.y() - 8), QStringLiteral("pianeta"));
    return img;
}

SecondLawSectors keplerSecondLawSectors()
{
    SecondLawSectors s;
    s.orbit.a = 1;
    s.orbit.e = 0.7;
    s.orbit.period = 1;
    s.span = 0.08;
    s.perihelionStart = -s.span / 2;
    s.aphelionStart = 0.5 - s.span / 2;
    return s;
}

QImage keplerSecondLaw()
{
    QImage img(400, 211, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const SecondLawSectors s = keplerSecondLawSectors();
    const astro::Orbit &o = s.orbit;
    const double scale = 124;
    const QPointF sun(200 + o.a * o.e * scale, 94);
    auto map = [&](QPointF q) { return QPointF(sun.x() + q.x() * scale, sun.y() - q.y() * scale); };
    // the two sectors swept in the same time, near the Sun and far from it
    for (const double t0 : {s.perihelionStart, s.aphelionStart}) {
        QPainterPath sector(sun);
        for (int i = 0; i <= 60; ++i)
            sector.lineTo(map(o.position(t0 + s.span * i / 60)));
        sector.closeSubpath();
        QRadialGradient g(sun, scale * 1.6);
        g.setColorAt(0, faded(kRed, 0.85));
        g.setColorAt(1, faded(kOrange, 0.55));
        p.setPen(pen(kOrange, 0.8));
        p.setBrush(g);
        p.drawPath(sector);
    }
    QPainterPath orbit;
    for (int i = 0; i <= 360; ++i) {
        const QPointF q = map(o.position(i / 360.0));
        i == 0 ? orbit.moveTo(q) : orbit.lineTo(q);
    }
    p.setPen(pen(kRed, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(orbit);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(sun, 5.5, 5.5);
    const QPointF peri = map(o.position(0)), aph = map(o.position(0.5));
    p.setFont(sansFont(11));
    p.setPen(kOrange);
    p.drawText(QPointF(peri.x() + 6, peri.y() + 4), QStringLiteral("perielio"));
    p.drawText(
        QPointF(aph.x() - 6 - QFontMetricsF(p.font()).horizontalAdvance(QStringLiteral("afelio")),
                aph.y() + 4),
        QStringLiteral("afelio"));
    p.drawText(QPointF(sun.x() - 12, sun.y() + 20), QStringLiteral("Sole"));
    p.setFont(sansFont(12, true));
    p.drawText(QRectF(0, 186, 400, 22), Qt::AlignCenter,
               QStringLiteral("aree uguali in tempi uguali"));
    return img;
}

QImage keplerThirdLaw()
{
    QImage img(62, 47, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont big = sansFont(11, true), small = sansFont(7, true);
    p.setPen(kRed);
    // one fraction: letter, subscript index, superscript power
    auto term = [&](double x, double baseline, QChar letter, int index, int power) {
        p.setFont(big);
        p.drawText(QPointF(x, baseline), QString(letter));
        const double lw = QFontMetricsF(big).horizontalAdvance(letter);
        p.setFont(small);
        p.drawText(QPointF(x + lw, baseline + 3), QString::number(index));
        p.drawText(QPointF(x + lw, baseline - 6), QString::number(power));
    };
    auto fraction = [&](double x, int index) {
        term(x, 19, QLatin1Char('P'), index, 2);
        p.setPen(pen(kRed, 1.2));
        p.drawLine(QPointF(x - 1, 24), QPointF(x + 17, 24));
        p.setPen(kRed);
        term(x, 38, QLatin1Char('A'), index, 3);
    };
    fraction(4, 1);
    p.setFont(big);
    p.drawText(QPointF(26, 28), QStringLiteral("="));
    fraction(40, 2);
    return img;
}

// --- The retrograde page -------------------------------------------------------------------

QImage parchmentTile()
{
    const int n = 128;
    QImage img(n, n, QImage::Format_RGB32);
    const QColor light(0xF2, 0xE4, 0xC4), dark(0xDA, 0xC3, 0x96);
    for (int y = 0; y < n; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < n; ++x) {
            // octaves whose periods divide the tile, so its edges meet
            const double v = tiledNoise(x / 32.0, y / 32.0, 4, 1) * 0.5 +
                             tiledNoise(x / 16.0, y / 16.0, 8, 2) * 0.25 +
                             tiledNoise(x / 8.0, y / 8.0, 16, 3) * 0.15 +
                             tiledNoise(x / 2.0, y / 2.0, 64, 4) * 0.1;
            row[x] = mix(light, dark, std::clamp((v - 0.3) * 0.9, 0.0, 1.0)).rgb();
        }
    }
    // fibres, each drawn also one tile over so those crossing an edge wrap round
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        const QPointF a(noise(i, 1, 9) * n, noise(i, 2, 9) * n);
        const double ang = noise(i, 3, 9) * M_PI;
        const double len = 6 + noise(i, 4, 9) * 14;
        const QPointF b = a + QPointF(std::cos(ang), std::sin(ang)) * len;
        const QPointF c = (a + b) / 2 + QPointF(noise(i, 5, 9) - 0.5, noise(i, 6, 9) - 0.5) * 4;
        p.setPen(pen(faded(dark.darker(115), 0.35), 0.5));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                QPainterPath f(a + QPointF(dx * n, dy * n));
                f.quadTo(c + QPointF(dx * n, dy * n), b + QPointF(dx * n, dy * n));
                p.drawPath(f);
            }
    }
    return img;
}

QImage retrogradeMars()
{
    const int w = 231, h = 372;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The opposition of 2003, the closest in millennia; seven sight lines 24 days apart.
    const std::vector<SightLine> lines = marsAroundOpposition(astro::julianDay(2003, 8, 28), 72, 7);
    const SightLine &mid = lines[lines.size() / 2];
    // Turn the ecliptic so the opposition points straight away from the viewer, who stands
    // above and behind the Sun. Latitudes are exaggerated so the loop opens up.
    const double turn = M_PI / 2 - std::atan2(mid.mars.y, mid.mars.x);
    const double zBoost = 1.5;
    auto world = [&](const astro::Vec3 &v) { return rotateZ(Vec3{v.x, v.y, v.z * zBoost}, turn); };
    View view{QPointF(w / 2.0, 284), 58, -40, 0, 7.5};
    auto at = [&](const astro::Vec3 &v) { return view.project(world(v)); };

    // the sky: a screen far beyond Mars, on which the sight lines land
    const double skyY = 18;
    auto onSky = [&](const SightLine &s) {
        const Vec3 e = world(s.earth), m = world(s.mars);
        const double k = (skyY - e.y) / (m.y - e.y);
        return e + (m - e) * k;
    };
    QPainterPath skyBand;
    {
        const Vec3 c0 = onSky(lines.front()), c1 = onSky(lines.back());
        double x0 = std::min(c0.x, c1.x) - 1.2, x1 = std::max(c0.x, c1.x) + 1.2;
        // keep the screen inside the picture
        while (view.project({x0, skyY, 0}).x() < 8)
            x0 += 0.05;
        while (view.project({x1, skyY, 0}).x() > w - 8)
            x1 -= 0.05;
        double zMin = 1e9, zMax = -1e9;
        for (const SightLine &s : lines) {
            zMin = std::min(zMin, onSky(s).z);
            zMax = std::max(zMax, onSky(s).z);
        }
        zMin -= 1.2;
        zMax += 1.4;
        skyBand.moveTo(view.project({x0, skyY, zMin}));
        skyBand.lineTo(view.project({x1, skyY, zMin}));
        skyBand.lineTo(view.project({x1, skyY, zMax}));
        skyBand.lineTo(view.project({x0, skyY, zMax}));
        skyBand.closeSubpath();
    }
    p.fillPath(skyBand, faded(kSepia, 0.10));
    p.setPen(pen(faded(kSepia, 0.7), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(skyBand);
    for (int k = 0; k < 16; ++k) {
        const QRectF r = skyBand.boundingRect();
        drawStar(
            p,
            QPointF(r.left() + noise(k, 1, 41) * r.width(), r.top() + noise(k, 2, 41) * r.height()),
            1.3 + noise(k, 3, 41), faded(kInk, 0.5));
    }

    // the orbits, drawn as the true ellipses of the two planets
    auto orbitPath = [&](astro::Planet pl) {
        QPainterPath path;
        const double period = astro::elements(pl).periodDays;
        for (int i = 0; i <= 200; ++i) {
            const QPointF q = at(astro::heliocentricPosition3D(pl, mid.jd + period * i / 200.0));
            i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        return path;
    };
    p.setPen(pen(kInk, 1.1));
    p.drawPath(orbitPath(astro::Planet::Earth));
    p.setPen(pen(kSepia, 1.1));
    p.drawPath(orbitPath(astro::Planet::Mars));
    drawSun(p, at({0, 0, 0}), 4.5, kInk, kTitleYellow);

    // sight lines from each Earth position through Mars to the sky
    QPainterPath apparent;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QPointF e = at(lines[i].earth), m = at(lines[i].mars);
        const QPointF s = view.project(onSky(lines[i]));
        p.setPen(pen(faded(kInk, 0.55), 0.6, Qt::DashLine));
        p.drawLine(e, s);
        p.setPen(pen(kInk, 0.7));
        p.setBrush(QColor(0x4A, 0x6F, 0xA0));
        p.drawEllipse(e, 2.6, 2.6);
        p.setBrush(QColor(0xB0, 0x3A, 0x1E));
        p.drawEllipse(m, 2.4, 2.4);
        p.setFont(sansFont(7, true));
        p.setPen(kInk);
        p.drawText(e + QPointF(-3, 11), QString::number(i + 1));
        p.drawText(m + QPointF(3, -3), QString::number(i + 1));
        i == 0 ? apparent.moveTo(s) : apparent.lineTo(s);
    }
    // the apparent path, smoothed through the landing points with daily positions
    QPainterPath smooth;
    const std::vector<SightLine> daily =
        marsAroundOpposition(astro::julianDay(2003, 8, 28), 72, 145);
    for (size_t i = 0; i < daily.size(); ++i) {
        const QPointF s = view.project(onSky(daily[i]));
        i == 0 ? smooth.moveTo(s) : smooth.lineTo(s);
    }
    p.setPen(pen(QColor(0xB0, 0x3A, 0x1E), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smooth);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QPointF s = view.project(onSky(lines[i]));
        p.setPen(pen(kInk, 0.7));
        p.setBrush(QColor(0xB0, 0x3A, 0x1E));
        p.drawEllipse(s, 2.2, 2.2);
        p.setFont(sansFont(7, true));
        p.setPen(kInk);
        p.drawText(s + QPointF(-2, -5), QString::number(i + 1));
    }

    p.setFont(serifFont(11, true, true));
    p.setPen(kInk);
    const QRectF sky = skyBand.boundingRect();
    p.drawText(QRectF(0, sky.top() - 34, w, 30),
               Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
               QStringLiteral("moto apparente di Marte"));
    p.setFont(serifFont(10, false, true));
    // the names of the orbits at their near sides, below the Sun
    auto lowest = [&](astro::Planet pl) {
        QPointF best(0, -1e9);
        for (int i = 0; i < 360; ++i) {
            const QPointF q = at(astro::heliocentricPosition3D(
                pl, mid.jd + astro::elements(pl).periodDays * i / 360.0));
            if (q.y() > best.y())
                best = q;
        }
        return best;
    };
    const QColor halo(0xF2, 0xE4, 0xC4);
    haloText(p, lowest(astro::Planet::Earth) + QPointF(0, -6), QStringLiteral("orbita della Terra"),
             kInk, halo, Qt::AlignHCenter | Qt::AlignBaseline, 2.5);
    haloText(p, lowest(astro::Planet::Mars) + QPointF(0, -5), QStringLiteral("orbita di Marte"),
             kSepia, halo, Qt::AlignHCenter | Qt::AlignBaseline, 2.5);
    return img;
}

// --- The information book ------------------------------------------------------------------

QImage infoBook()
{
    const int w = 530, h = 356;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor page(0xF4, 0xE8, 0xCC), edge(0xC9, 0xB0, 0x80), cover(0x5A, 0x2A, 0x1C);
    const double gutter = w / 2.0;
    // the binding under the pages
    QPainterPath binding;
    binding.addRoundedRect(QRectF(6, 14, w - 12, h - 20), 8, 8);
    p.fillPath(binding, cover);
    // the page blocks: a stack of edges at the sides and bottom, then the open pages
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 5; k >= 0; --k) {
            QPainterPath leaf;
            const double outX = gutter + side * (gutter - 16 + k * 0.4);
            leaf.moveTo(gutter, 20 + k * 1.2);
            leaf.cubicTo(gutter + side * 60, 6 + k, outX - side * 60, 8 + k, outX, 16 + k * 1.5);
            leaf.lineTo(outX, h - 14 + k * 0.6);
            leaf.cubicTo(outX - side * 60, h - 18 + k, gutter + side * 60, h - 20 + k, gutter,
                         h - 12 + k * 0.8);
            leaf.closeSubpath();
            p.fillPath(leaf, k == 0 ? page : mix(page, edge, 0.5 + k * 0.08));
            p.setPen(pen(faded(edge.darker(130), 0.5), 0.4));
            p.drawPath(leaf);
        }
    }
    // the gutter's shadow and the page's gentle curl
    for (int side = -1; side <= 1; side += 2) {
        QLinearGradient g(QPointF(gutter, 0), QPointF(gutter + side * 60, 0));
        g.setColorAt(0, faded(edge.darker(150), 0.55));
        g.setColorAt(1, faded(edge, 0.0));
        p.fillRect(QRectF(side < 0 ? gutter - 60 : gutter, 14, 60, h - 26), g);
    }
    // grain on the paper
    for (int i = 0; i < 500; ++i) {
        const QPointF d(20 + noise(i, 1, 51) * (w - 40), 24 + noise(i, 2, 51) * (h - 50));
        p.setPen(pen(faded(edge, 0.25), 0.6));
        p.drawPoint(d);
    }

    // Running heads, small and faint in the strip along the pages' top edge: the credits' title
    // is laid over the picture from y 32 down, and its room, like the lines below it, holds
    // nothing but paper.
    p.setFont(serifFont(10, false, false));
    p.setPen(faded(kSepia, 0.45));
    p.drawText(QRectF(28, 14, gutter - 56, 13), Qt::AlignCenter,
               QStringLiteral("SIDEREVS NVNCIVS"));
    p.drawText(QRectF(gutter + 28, 14, gutter - 56, 13), Qt::AlignCenter,
               QStringLiteral("DE LVNAE FACIE"));
    p.setPen(pen(faded(kSepia, 0.25), 0.5));
    p.drawLine(QPointF(40, 28.5), QPointF(gutter - 40, 28.5));
    p.drawLine(QPointF(gutter + 40, 28.5), QPointF(w - 40, 28.5));

    // the body of the text between y 160 and 278, with the Moon drawn into it
    const QStringList phrases = {
        QStringLiteral("Lunae facies"),
        QStringLiteral("observationes"),
        QStringLiteral("per specillum"),
        QStringLiteral("stellae fixae"),
        QStringLiteral("in Iovis circuitu"),
        QStringLiteral("planetae errantes"),
        QStringLiteral("nuper a me reperti"),
        QStringLiteral("superficies inaequalis"),
        QStringLiteral("cavitates et eminentiae"),
        QStringLiteral("lumen secundarium"),
        QStringLiteral("orbis magnus"),
        QStringLiteral("motus apparens"),
        QStringLiteral("Via Lactea"),
        QStringLiteral("nebulosae"),
        QStringLiteral("Mediceae sidera"),
    };
    const QFont textFont = serifFont(9.5, false, false);
    p.setFont(textFont);
    const QFontMetricsF fm(textFont);
    QStringList words;
    for (const QString &ph : phrases)
        words += ph.split(QLatin1Char(' '));
    int word = 0;
    // justified lines flowing round the drawing set into the column
    auto column = [&](double x0, double x1, double y0, double y1, const QRectF &hole) {
        for (double y = y0; y <= y1; y += 11) {
            double left = x0, right = x1;
            if (y > hole.top() - 2 && y < hole.bottom() + 10) {
                if (hole.center().x() < (x0 + x1) / 2)
                    left = hole.right() + 8;
                else
                    right = hole.left() - 8;
            }
            QStringList line;
            double used = 0;
            const double space = fm.horizontalAdvance(QLatin1Char(' '));
            while (true) {
                const QString &wd = words[word % words.size()];
                const double ww = fm.horizontalAdvance(wd);
                if (used + ww + (line.isEmpty() ? 0 : space) > right - left)
                    break;
                used += ww + (line.isEmpty() ? 0 : space);
                line << wd;
                ++word;
            }
            const double gap =
                line.size() > 1 ? space + (right - left - used) / (line.size() - 1) : 0;
            double x = left;
            p.setPen(faded(kInk, 0.85));
            for (const QString &wd : line) {
                p.drawText(QPointF(x, y), wd);
                x += fm.horizontalAdvance(wd) + gap;
            }
        }
    };
    const QRectF moonL(50, 166, 96, 96), moonR(gutter + 128, 170, 88, 88);
    column(44, gutter - 30, 170, 276, moonL);
    column(gutter + 30, w - 44, 170, 276, moonR);
    drawMoonRelief(p, moonL.center(), moonL.width() / 2 - 4, 0.55, 61, kInk, page);
    drawMoonRelief(p, moonR.center(), moonR.width() / 2 - 4, 0.3, 67, kInk, page);
    // folios, small and faint in the calm band at the foot
    p.setFont(serifFont(9, false, true));
    p.setPen(faded(kSepia, 0.5));
    p.drawText(QPointF(gutter - 50, 336), QStringLiteral("9"));
    p.drawText(QPointF(gutter + 44, 336), QStringLiteral("10"));
    return img;
}

// --- The icon ----------------------------------------------------------------------------------

QImage armillaryIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QColor brass(0xD4, 0x9A, 0x2A), brassDark(0x6E, 0x46, 0x12), sea(0x2E, 0x6C, 0xB0);
    const bool tiny = size < 32;
    const double r = s * (tiny ? 0.40 : 0.36);
    const QPointF c(s / 2, tiny ? s * 0.44 : s * 0.42);
    const View v{c, r, 18.0, -28.0};
    // the stand
    if (!tiny || size >= 22) {
        QPainterPath stand;
        stand.moveTo(c.x() - s * 0.04, c.y() + r);
        stand.lineTo(c.x() + s * 0.04, c.y() + r);
        stand.lineTo(c.x() + s * 0.2, s * 0.96);
        stand.lineTo(c.x() - s * 0.2, s * 0.96);
        stand.closeSubpath();
        QLinearGradient g(QPointF(c.x() - s * 0.2, 0), QPointF(c.x() + s * 0.2, 0));
        g.setColorAt(0, brass.lighter(130));
        g.setColorAt(1, brassDark);
        p.setPen(QPen(brassDark, std::max(0.8, s / 64)));
        p.setBrush(g);
        p.drawPath(stand);
    }
    const double w = std::max(tiny ? 1.1 : 1.2, s * 0.045);
    const double outline = tiny ? 0.5 : std::max(0.8, s / 64);
    const double globe = tiny ? 0.4 : 0.3; // small icons keep the Earth visible between rings
    const Vec3 pole{0, 0, 1};
    struct Ring
    {
        Vec3 normal;
        double width;
    };
    std::vector<Ring> rings = {
        {{0, 1, 0}, w * 1.2}, {pole, w}, {rotateX(pole, qDegreesToRadians(23.44)), w * 1.4}};
    if (!tiny)
        rings.push_back({{1, 0, 0}, w * 0.8});
    auto ringPen = [&](double width, bool front) {
        return QPen(front ? brass : brass.darker(160), width, Qt::SolidLine, Qt::RoundCap);
    };
    // far halves first, then the globe, then the near halves
    p.setBrush(Qt::NoBrush);
    for (const Ring &ring : rings) {
        p.setPen(QPen(brassDark, ring.width + outline, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(v.circle(ring.normal, 1.0, 0, -1));
        p.setPen(ringPen(ring.width, false));
        p.drawPath(v.circle(ring.normal, 1.0, 0, -1));
    }
    QRadialGradient g(c - QPointF(r * 0.12, r * 0.12), r * 0.34);
    g.setColorAt(0, sea.lighter(150));
    g.setColorAt(1, sea.darker(130));
    p.setPen(QPen(sea.darker(200), std::max(0.6, s / 96)));
    p.setBrush(g);
    p.drawEllipse(c, r * globe, r * globe);
    p.setBrush(Qt::NoBrush);
    for (const Ring &ring : rings) {
        p.setPen(QPen(brassDark, ring.width + outline, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(v.circle(ring.normal, 1.0, 0, 1));
        p.setPen(ringPen(ring.width, true));
        p.drawPath(v.circle(ring.normal, 1.0, 0, 1));
    }
    if (size >= 48) { // a highlight along the near rim of the ecliptic
        p.setPen(QPen(brass.lighter(160), w * 0.35, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(v.circle(rings[2].normal, 1.0, 0, 1));
    }
    p.setPen(QPen(brassDark, std::max(1.0, s / 40), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(v.project({0, 0, -1.15}), v.project({0, 0, 1.15}));
    return img;
}

} // namespace quelvaro::pictures
