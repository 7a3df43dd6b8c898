// SPDX-License-Identifier: GPL-3.0-or-later
// The sitters' emblems, small enough for a plinth and also used by the icon.
#include "cosmos.h"
#include "ink.h"
#include "pictures.h"
#include "space.h"

#include "astro/astro.h"

#include <QtMath>

#include <cmath>

namespace quelvaro::pictures {

namespace {

} // namespace

void drawArmillary(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper)
{
    const double r = std::min(box.width() * 0.5, box.height() * 0.5) * 0.78;
    const QPointF c(box.center().x(), box.top() + r + box.height() * 0.04);
    const View v{c, r, 18.0, -28.0};
    p.save();
    // stand: a baluster and a foot
    QPainterPath stand;
    const double baseY = box.bottom();
    stand.moveTo(c.x() - r * 0.12, c.y() + r * 1.0);
    stand.cubicTo(c.x() - r * 0.1, c.y() + r * 1.2, c.x() - r * 0.3, baseY - r * 0.15,
                  c.x() - r * 0.55, baseY);
    stand.lineTo(c.x() + r * 0.55, baseY);
    stand.cubicTo(c.x() + r * 0.3, baseY - r * 0.15, c.x() + r * 0.1, c.y() + r * 1.2,
                  c.x() + r * 0.12, c.y() + r * 1.0);
    stand.closeSubpath();
    p.setPen(pen(ink, std::max(0.6, r * 0.04)));
    p.setBrush(paper);
    p.drawPath(stand);
    hatch(p, stand, 90, std::max(1.0, r * 0.08), std::max(0.35, r * 0.02), ink);
    const double w = std::max(0.7, r * 0.07);
    // rings: horizon, meridian, equator, ecliptic band, the two colures and the polar circles
    const Vec3 pole{0, 0, 1};
    const Vec3 eclipticPole = rotateX(pole, qDegreesToRadians(23.44));
    struct Ring
    {
        Vec3 normal;
        double radius;
        double offset;
        double width;
    };
    const Ring rings[] = {
        {{0, 1, 0}, 1.0, 0, w * 1.4},    // meridian
        {pole, 1.0, 0, w},               // equator
        {eclipticPole, 1.0, 0, w * 1.8}, // ecliptic, broad
        {{1, 0, 0}, 1.0, 0, w * 0.8},    // colure
        {pole, 0.92, 0.397, w * 0.6},    // tropic of Cancer
        {pole, 0.92, -0.397, w * 0.6},   // tropic of Capricorn
        {pole, 0.4, 0.917, w * 0.6},     // arctic
        {pole, 0.4, -0.917, w * 0.6},    // antarctic
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Ring &ring : rings) {
            QColor col = ink;
            if (pass == 0)
                col.setAlphaF(0.45f);
            p.setPen(pen(col, pass == 0 ? ring.width * 0.6 : ring.width));
            p.setBrush(Qt::NoBrush);
            p.drawPath(v.circle(ring.normal, ring.radius, ring.offset, pass == 0 ? -1 : 1));
        }
        if (pass == 0) {
            // the Earth in the middle, on the axis
            const QPointF e = v.project({0, 0, 0});
            p.setPen(pen(ink, w * 0.6));
            p.setBrush(paper);
            p.drawEllipse(e, r * 0.22, r * 0.22);
            QPainterPath globe;
            globe.addEllipse(e + QPointF(r * 0.05, r * 0.04), r * 0.17, r * 0.17);
            hatch(p, globe, 45, std::max(0.9, r * 0.06), std::max(0.3, r * 0.02), ink);
            p.setPen(pen(ink, w * 0.8));
            p.drawLine(v.project({0, 0, -1.18}), v.project({0, 0, 1.18}));
        }
    }
    p.restore();
}

void drawAstrolabe(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper)
{
    const double r = std::min(box.width(), box.height()) * 0.4;
    const QPointF c(box.center().x(), box.bottom() - r - 1);
    p.save();
    // the throne and its ring, above the body
    p.setPen(pen(ink, 0.9));
    p.setBrush(paper);
    p.drawEllipse(QPointF(c.x(), c.y() - r * 1.28), r * 0.13, r * 0.13);
    QPainterPath throne;
    throne.moveTo(c.x() - r * 0.32, c.y() - r * 0.9);
    throne.cubicTo(c.x() - r * 0.22, c.y() - r * 1.15, c.x() - r * 0.1, c.y() - r * 1.12, c.x(),
                   c.y() - r * 1.18);
    throne.cubicTo(c.x() + r * 0.1, c.y() - r * 1.12, c.x() + r * 0.22, c.y() - r * 1.15,
                   c.x() + r * 0.32, c.y() - r * 0.9);
    throne.closeSubpath();
    p.drawPath(throne);
    hatch(p, throne, 30, 1.2, 0.4, ink);
    // the mater with its graduated limb
    p.setPen(pen(ink, 1.2));
    p.drawEllipse(c, r, r);
    p.setPen(pen(ink, 0.6));
    p.drawEllipse(c, r * 0.86, r * 0.86);
    for (int i = 0; i < 72; ++i) {
        const double a = 2 * M_PI * i / 72;
        const double inner = (i % 6 == 0) ? 0.86 : 0.93;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * inner,
                   c + QPointF(std::cos(a), std::sin(a)) * r);
    }
    // the plate: the tropics, equator and horizon, a few almucantars
    p.setPen(pen(ink, 0.5));
    p.drawEllipse(c, r * 0.5, r * 0.5);
    p.drawEllipse(c, r * 0.8, r * 0.8);
    for (int k = 0; k < 4; ++k) {
        const double rr = r * (0.55 - k * 0.1);
        p.drawEllipse(QPointF(c.x(), c.y() - r * 0.18 - k * r * 0.03), rr, rr);
    }
    // the rete: an off-centre ecliptic ring and star pointers
    p.setPen(pen(ink, 1.0));
    const QPointF ec(c.x(), c.y() - r * 0.2);
    p.drawEllipse(ec, r * 0.58, r * 0.58);
    for (int i = 0; i < 7; ++i) {
        const double a = 0.4 + i * 0.85;
        const QPointF tip = c + QPointF(std::cos(a), std::sin(a)) * r * 0.78;
        QPainterPath flame(c + QPointF(std::cos(a + 0.25), std::sin(a + 0.25)) * r * 0.58);
        flame.quadTo(c + QPointF(std::cos(a + 0.1), std::sin(a + 0.1)) * r * 0.7, tip);
        p.drawPath(flame);
        p.setBrush(ink);
        p.drawEllipse(tip, 0.9, 0.9);
        p.setBrush(Qt::NoBrush);
    }
    // the alidade across the face
    const double a = -0.5;
    p.setPen(pen(ink, 1.6));
    p.drawLine(c - QPointF(std::cos(a), std::sin(a)) * r * 0.95,
               c + QPointF(std::cos(a), std::sin(a)) * r * 0.95);
    p.setBrush(paper);
    p.setPen(pen(ink, 0.8));
    p.drawEllipse(c, r * 0.07, r * 0.07);
    p.restore();
}

void drawHeliocentricScheme(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper)
{
    const double r = std::min(box.width(), box.height()) * 0.49;
    const QPointF c = box.center();
    p.save();
    p.setBrush(Qt::NoBrush);
    const int orbs = 7;                              // six planets and the fixed stars
    const double jd = astro::julianDay(1543, 5, 24); // the planets as they stood that spring
    for (int i = 1; i <= orbs; ++i) {
        const double rr = r * (0.2 + 0.8 * i / orbs);
        p.setPen(pen(ink, i == orbs ? 1.1 : 0.6));
        p.drawEllipse(c, rr, rr);
        if (i < orbs) {
            const QPointF h = astro::heliocentricPosition(astro::kPlanets[size_t(i - 1)], jd);
            const double a = std::atan2(h.y(), h.x());
            const QPointF pl = c + QPointF(std::cos(a), -std::sin(a)) * rr;
            p.setBrush(i == 3 ? paper : ink);
            p.setPen(pen(ink, 0.6));
            p.drawEllipse(pl, i == 3 ? 1.8 : 1.3, i == 3 ? 1.8 : 1.3);
            if (i == 3) // the Moon round the Earth
                p.drawEllipse(pl, 3.4, 3.4);
            p.setBrush(Qt::NoBrush);
        }
    }
    // the Sun with rays
    p.setPen(pen(ink, 0.6));
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * M_PI * i / 16;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * 0.09,
                   c + QPointF(std::cos(a), std::sin(a)) * r * ((i % 2) ? 0.15 : 0.19));
    }
    p.setBrush(paper);
    p.drawEllipse(c, r * 0.08, r * 0.08);
    p.restore();
}

void drawMuralQuadrant(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper)
{
    const double r = std::min(box.width(), box.height()) * 0.95;
    const QPointF c(box.center().x() + r / 2 - 2, box.bottom() - r - 1);
    p.save();
    // the wall behind, in courses of stone
    QPainterPath wall;
    wall.addRect(QRectF(c.x() - r - 2, c.y() - 2, r + 6, r + 4));
    hatch(p, wall, 0, 2.4, 0.35, mix(paper, ink, 0.5));
    // the quarter circle: the arc with its graduation, the two radii, a brace
    QPainterPath quarter(c);
    quarter.lineTo(c + QPointF(0, r));
    quarter.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 270, -90);
    quarter.closeSubpath();
    p.setPen(pen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(quarter);
    p.setPen(pen(ink, 0.6));
    const QRectF inner(c.x() - r * 0.88, c.y() - r * 0.88, 1.76 * r, 1.76 * r);
    p.drawArc(inner, 180 * 16, 90 * 16);
    for (int i = 0; i <= 45; ++i) {
        const double a = M_PI / 2 + M_PI / 2 * i / 45.0;
        const double rin = (i % 5 == 0) ? 0.82 : 0.88;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * r * rin,
                   c + QPointF(std::cos(a), std::sin(a)) * r);
    }
    p.drawLine(c, c + QPointF(-std::cos(M_PI / 4), std::sin(M_PI / 4)) * r * 0.88);
    // the sighting arm with its two vanes
    const double a = M_PI / 2 + 0.55;
    const QPointF end = c + QPointF(std::cos(a), std::sin(a)) * r * 1.02;
    p.setPen(pen(ink, 1.6));
    p.drawLine(c, end);
    p.setPen(pen(ink, 0.9));
    p.setBrush(paper);
    p.drawRect(QRectF(end - QPointF(2, 2), QSizeF(4, 4)));
    // the gnomon pin at the corner
    p.setBrush(ink);
    p.drawEllipse(c, 1.6, 1.6);
    p.restore();
}

void drawNestedSolids(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper)
{
    const double r = std::min(box.width(), box.height()) * 0.48;
    const QPointF c = box.center();
    astro::Camera cam;
    cam.yaw = qDegreesToRadians(30.0);
    cam.pitch = qDegreesToRadians(20.0);
    cam.distance = 6.0;
    cam.focal = r;
    cam.centre = c;
    p.save();
    // Saturn's sphere, the cube inside it, Jupiter's sphere and the tetrahedron within
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.35), r * 1.2);
    g.setColorAt(0, paper);
    g.setColorAt(1, mix(paper, ink, 0.25));
    p.setPen(pen(ink, 1.0));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    const astro::Polyhedron cube = astro::polyhedron(astro::Solid::Cube);
    drawPolyhedron(p, cube, cam, 1.0, ink, 0.9);
    p.setPen(pen(ink, 0.6));
    p.drawEllipse(c, r * cube.inradius, r * cube.inradius);
    drawPolyhedron(p, astro::polyhedron(astro::Solid::Tetrahedron), cam, cube.inradius, ink, 0.8);
    p.restore();
}

void drawTelescope(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper)
{
    p.save();
    const QPointF eye(box.left() + box.width() * 0.18, box.bottom() - box.height() * 0.42);
    const QPointF obj(box.right() - box.width() * 0.1, box.top() + box.height() * 0.12);
    const QPointF d = obj - eye;
    const double len = std::hypot(d.x(), d.y());
    const double ang = qRadiansToDegrees(std::atan2(d.y(), d.x()));
    // the stand: a forked tripod under the tube's middle
    const QPointF mid = eye + d * 0.45;
    p.setPen(pen(ink, 1.0));
    p.drawLine(mid, QPointF(mid.x() - 9, box.bottom()));
    p.drawLine(mid, QPointF(mid.x() + 8, box.bottom()));
    p.drawLine(mid, QPointF(mid.x() - 1, box.bottom()));
    p.translate(eye);
    p.rotate(ang);
    // a tube that widens towards the objective, bound with rings
    QPainterPath tube;
    tube.moveTo(0, -2.2);
    tube.lineTo(len, -3.6);
    tube.lineTo(len, 3.6);
    tube.lineTo(0, 2.2);
    tube.closeSubpath();
    p.setPen(pen(ink, 0.9));
    p.setBrush(paper);
    p.drawPath(tube);
    QPainterPath shadow;
    shadow.moveTo(0, 0.6);
    shadow.lineTo(len, 1.2);
    shadow.lineTo(len, 3.6);
    shadow.lineTo(0, 2.2);
    shadow.closeSubpath();
    hatch(p, shadow, 0, 1.1, 0.45, ink);
    for (const double t : {0.08, 0.3, 0.55, 0.8, 0.97}) {
        const double h = 2.2 + 1.4 * t + 0.5;
        p.drawLine(QPointF(len * t, -h), QPointF(len * t, h));
    }
    p.drawRect(QRectF(-4, -1.6, 4, 3.2)); // the eyepiece
    p.resetTransform();
    // the Moon and stars it looks at
    const QPointF m(box.right() - 4, box.top() + 4);
    QPainterPath moon;
    moon.addEllipse(m, 4.5, 4.5);
    QPainterPath bite;
    bite.addEllipse(m + QPointF(-2.2, 1.2), 4.2, 4.2);
    p.fillPath(moon.subtracted(bite), ink);
    for (const QPointF s :
         {QPointF(box.left() + 8, box.top() + 4), QPointF(box.center().x() - 2, box.top() + 2),
          QPointF(box.left() + 18, box.top() + 11)}) {
        p.setPen(pen(ink, 0.7));
        p.drawLine(s - QPointF(2, 0), s + QPointF(2, 0));
        p.drawLine(s - QPointF(0, 2), s + QPointF(0, 2));
    }
    p.restore();
}

} // namespace quelvaro::pictures
