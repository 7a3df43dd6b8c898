// SPDX-License-Identifier: GPL-3.0-or-later
// Portrait medallions in the manner of old engraved frontispieces: a profile bust on a ground
// of horizontal lines, the sitter's Latin name and dates on the rim, an emblem on the plinth.
//
// Heads are laid out in "head units": the crown at y = 0, the chin at y = 100, the face
// looking towards -x. One transform places, scales and, for half the sitters, mirrors it.
#include "heads.h"
#include "ink.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>

namespace quelvaro::pictures {

namespace {

constexpr int kW = 193, kH = 254;
const QPointF kCentre(96.5, 98.0);
constexpr double kOuterRx = 91, kOuterRy = 94;
constexpr double kInnerRx = 76, kInnerRy = 79;

enum class Hair
{
    Curly,
    Long,
    Receding,
    Short,
    Turban
};
enum class Beard
{
    None,
    FullCurly,
    Long,
    Pointed,
    Goatee,
    Broad
};
enum class Dress
{
    Drape,
    Robe,
    FurCoat,
    SmallRuff,
    BigRuff,
    FlatCollar
};

struct Sitter
{
    QString name, dates;
    bool facesRight = false;
    Hair hair = Hair::Short;
    Beard beard = Beard::None;
    bool moustache = false;
    bool sweptMoustache = false; // long moustache curling down the cheek
    bool noseBridge = false;     // metal bridge over the nose
    Dress dress = Dress::Robe;
    void (*emblem)(QPainter &, const QRectF &, const QColor &, const QColor &) = nullptr;
    int seed = 1;
};

QPainterPath headOutline()
{
    QPainterPath h;
    h.moveTo(40, 150);
    h.cubicTo(41, 130, 40, 112, 36, 104);
    h.cubicTo(36, 104, 33, 103, 30, 102);
    h.cubicTo(24, 101, 19, 98, 19, 93);
    h.cubicTo(19, 89, 22, 87, 23, 85);
    h.cubicTo(23, 83, 18, 83, 18, 80);
    h.cubicTo(18, 78.5, 20, 77.5, 21, 77);
    h.cubicTo(19, 76.5, 17, 75.5, 17.5, 74);
    h.cubicTo(18, 72, 21, 70.5, 20.5, 68.5);
    h.cubicTo(18, 67.5, 14, 67.5, 12, 66.5);
    h.cubicTo(9.5, 65.5, 8, 63.5, 8.5, 62);
    h.cubicTo(10, 57, 19, 50, 22, 45);
    h.cubicTo(23, 43, 20, 41, 19.5, 38);
    h.cubicTo(19, 31, 21, 23, 24, 18);
    h.cubicTo(29, 8, 40, 1, 52, 1);
    h.cubicTo(64, 1, 75, 5, 82, 12);
    h.cubicTo(89, 20, 94, 31, 93, 42);
    h.cubicTo(92, 58, 88, 72, 84, 84);
    h.cubicTo(82, 100, 85, 125, 87, 150);
    h.closeSubpath();
    return h;
}

// Only the face's front edge, for the firmer contour line.
QPainterPath faceEdge()
{
    QPainterPath h;
    h.moveTo(36, 104);
    h.cubicTo(36, 104, 33, 103, 30, 102);
    h.cubicTo(24, 101, 19, 98, 19, 93);
    h.cubicTo(19, 89, 22, 87, 23, 85);
    h.cubicTo(23, 83, 18, 83, 18, 80);
    h.cubicTo(18, 78.5, 20, 77.5, 21, 77);
    h.cubicTo(19, 76.5, 17, 75.5, 17.5, 74);
    h.cubicTo(18, 72, 21, 70.5, 20.5, 68.5);
    h.cubicTo(18, 67.5, 14, 67.5, 12, 66.5);
    h.cubicTo(9.5, 65.5, 8, 63.5, 8.5, 62);
    h.cubicTo(10, 57, 19, 50, 22, 45);
    h.cubicTo(23, 43, 20, 41, 19.5, 38);
    h.cubicTo(19, 31, 21, 23, 24, 18);
    return h;
}

QPainterPath bustOutline()
{
    QPainterPath b;
    b.moveTo(-20, 200);
    b.cubicTo(-18, 158, -6, 138, 12, 130);
    b.cubicTo(22, 125, 32, 121, 40, 118);
    b.cubicTo(56, 116, 72, 112, 84, 108);
    b.cubicTo(98, 113, 114, 124, 124, 140);
    b.cubicTo(132, 160, 136, 185, 138, 200);
    b.closeSubpath();
    return b;
}

QPainterPath hairShape(Hair h)
{
    QPainterPath p;
    switch (h) {
    case Hair::Curly:
        p.moveTo(24, 22);
        p.cubicTo(20, 10, 34, -4, 52, -4);
        p.cubicTo(72, -4, 92, 8, 97, 34);
        p.cubicTo(100, 52, 94, 72, 87, 84);
        p.cubicTo(80, 80, 76, 72, 73, 64);
        p.cubicTo(72, 52, 66, 42, 58, 38);
        p.cubicTo(48, 33, 40, 34, 34, 30);
        p.cubicTo(30, 28, 27, 26, 24, 22);
        break;
    case Hair::Long:
        p.moveTo(20, 30);
        p.cubicTo(18, 16, 28, -5, 52, -5);
        p.cubicTo(80, -5, 98, 14, 100, 42);
        p.cubicTo(102, 72, 98, 100, 100, 124);
        p.cubicTo(92, 128, 80, 124, 72, 128);
        p.cubicTo(66, 124, 60, 126, 56, 122);
        p.cubicTo(58, 104, 58, 90, 56, 74);
        p.cubicTo(54, 60, 50, 46, 42, 38);
        p.cubicTo(36, 33, 28, 33, 20, 30);
        break;
    case Hair::Receding:
        p.moveTo(64, 24);
        p.cubicTo(74, 16, 88, 20, 93, 32);
        p.cubicTo(97, 48, 95, 66, 87, 86);
        p.cubicTo(82, 84, 78, 78, 76, 70);
        p.cubicTo(76, 60, 72, 48, 64, 42);
        p.cubicTo(60, 38, 60, 30, 64, 24);
        break;
    case Hair::Short:
        p.moveTo(25, 18);
        p.cubicTo(26, 6, 38, -2, 52, -2);
        p.cubicTo(70, -2, 88, 8, 94, 28);
        p.cubicTo(97, 46, 92, 68, 86, 84);
        p.cubicTo(80, 80, 76, 72, 73, 64);
        p.cubicTo(70, 52, 64, 44, 58, 42);
        p.cubicTo(50, 38, 44, 36, 38, 30);
        p.cubicTo(33, 26, 28, 22, 25, 18);
        break;
    case Hair::Turban: // hair showing below the cap at the back of the head
        p.moveTo(70, 40);
        p.cubicTo(80, 40, 92, 42, 94, 50);
        p.cubicTo(94, 62, 90, 76, 87, 88);
        p.cubicTo(82, 84, 76, 76, 73, 66);
        p.cubicTo(71, 56, 70, 48, 70, 40);
        break;
    }
    p.closeSubpath();
    return p;
}

QPainterPath turbanShape()
{
    QPainterPath p;
    p.moveTo(20, 30);
    p.cubicTo(14, 14, 24, -10, 50, -14);
    p.cubicTo(74, -18, 98, -8, 104, 16);
    p.cubicTo(108, 32, 102, 44, 96, 50);
    p.cubicTo(86, 46, 74, 42, 62, 38);
    p.cubicTo(48, 34, 32, 34, 20, 30);
    p.closeSubpath();
    return p;
}

QPainterPath beardShape(Beard b)
{
    QPainterPath p;
    switch (b) {
    case Beard::None:
        break;
    case Beard::FullCurly:
        p.moveTo(60, 50);
        p.cubicTo(56, 60, 48, 68, 38, 71);
        p.cubicTo(32, 72, 28, 74, 27, 78);
        p.cubicTo(26, 81, 24, 83, 22, 85);
        p.cubicTo(18, 88, 14, 92, 14, 98);
        p.cubicTo(13, 108, 18, 120, 28, 126);
        p.cubicTo(38, 131, 50, 128, 58, 118);
        p.cubicTo(66, 106, 68, 92, 67, 80);
        p.cubicTo(66, 68, 64, 58, 60, 50);
        break;
    case Beard::Long:
        p.moveTo(62, 50);
        p.cubicTo(58, 62, 48, 68, 38, 71);
        p.cubicTo(32, 72, 28, 74, 27, 78);
        p.cubicTo(26, 81, 24, 83, 22, 85);
        p.cubicTo(17, 89, 13, 96, 13, 104);
        p.cubicTo(12, 118, 16, 134, 26, 146);
        p.cubicTo(34, 140, 46, 134, 56, 122);
        p.cubicTo(66, 108, 70, 92, 68, 78);
        p.cubicTo(67, 66, 65, 58, 62, 50);
        break;
    case Beard::Pointed:
        p.moveTo(58, 58);
        p.cubicTo(56, 70, 50, 80, 42, 85);
        p.cubicTo(36, 88, 28, 87, 23, 85);
        p.cubicTo(19, 88, 17, 92, 17, 97);
        p.cubicTo(17, 104, 18, 112, 16, 124);
        p.cubicTo(24, 118, 34, 110, 44, 102);
        p.cubicTo(54, 94, 60, 82, 62, 70);
        p.cubicTo(62, 64, 60, 60, 58, 58);
        break;
    case Beard::Goatee:
        p.moveTo(22, 85);
        p.cubicTo(19, 88, 17, 92, 17, 97);
        p.cubicTo(17, 102, 18, 106, 20, 112);
        p.cubicTo(26, 108, 32, 103, 34, 98);
        p.cubicTo(32, 92, 27, 88, 22, 85);
        break;
    case Beard::Broad:
        p.moveTo(62, 50);
        p.cubicTo(58, 60, 50, 68, 38, 71);
        p.cubicTo(32, 72, 28, 74, 27, 78);
        p.cubicTo(26, 81, 24, 83, 22, 85);
        p.cubicTo(16, 88, 12, 94, 12, 102);
        p.cubicTo(12, 114, 16, 124, 24, 130);
        p.cubicTo(34, 134, 48, 128, 56, 118);
        p.cubicTo(64, 106, 68, 92, 67, 78);
        p.cubicTo(66, 66, 65, 58, 62, 50);
        break;
    }
    p.closeSubpath();
    return p;
}

QPainterPath moustacheShape(bool swept)
{
    QPainterPath p;
    p.moveTo(19.5, 69.5);
    if (swept) {
        p.cubicTo(24, 67, 32, 68, 38, 72);
        p.cubicTo(44, 77, 48, 86, 50, 96);
        p.cubicTo(46, 90, 40, 84, 34, 80);
        p.cubicTo(28, 78, 22, 79, 18, 77);
        p.cubicTo(15, 75, 16, 71, 19.5, 69.5);
    } else {
        p.cubicTo(24, 67.5, 30, 68.5, 34, 72);
        p.cubicTo(35, 75, 34, 78, 32, 80);
        p.cubicTo(28, 79, 24, 78.5, 20, 78);
        p.cubicTo(16.5, 76.5, 16.5, 72, 19.5, 69.5);
    }
    p.closeSubpath();
    return p;
}

QPainterPath ruffShape(bool big)
{
    const double k = big ? 1.0 : 0.7;
    QPainterPath p;
    p.addEllipse(QPointF(60, big ? 114 : 112), 40 * k + 6, 13 * k + 3);
    return p;
}

QPointF bezier(QPointF a, QPointF c, QPointF b, double t)
{
    return a * (1 - t) * (1 - t) + c * 2 * t * (1 - t) + b * t * t;
}

// One hair or thread: a quadratic curve a-c-b with an optional ripple across it.
void strand(QPainter &p, QPointF a, QPointF c, QPointF b, double amp, double waves, double width,
            const QColor &col)
{
    QPainterPath path(a);
    const int n = 14;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        QPointF pt = bezier(a, c, b, t);
        const QPointF d = bezier(a, c, b, std::min(1.0, t + 0.01)) - bezier(a, c, b, t - 0.01);
        const double len = std::hypot(d.x(), d.y());
        if (len > 0 && amp != 0) {
            const QPointF nrm(-d.y() / len, d.x() / len);
            pt += nrm * amp * std::sin(M_PI * waves * t);
        }
        path.lineTo(pt);
    }
    p.setPen(QPen(col, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Strands between two guide curves, sampled at matching fractions.
void loft(QPainter &p, const QPainterPath &from, const QPainterPath &to, int count, double bend,
          double amp, double waves, double width, const QColor &col, int seed)
{
    for (int i = 0; i < count; ++i) {
        const double j = (noise(i, 7, seed) - 0.5) * 0.6;
        const double t = std::clamp((i + 0.5 + j) / count, 0.0, 1.0);
        const QPointF a = from.pointAtPercent(t);
        const QPointF b =
            to.pointAtPercent(std::clamp(t + (noise(i, 9, seed) - 0.5) * 0.03, 0.0, 1.0));
        const QPointF d = b - a;
        const QPointF nrm(-d.y(), d.x());
        const QPointF c = (a + b) / 2 + nrm * (bend + (noise(i, 11, seed) - 0.5) * 0.1);
        QColor cc = col;
        cc.setAlphaF(float(col.alphaF() * (0.65 + 0.35 * noise(i, 13, seed))));
        strand(p, a, c, b, amp * (0.6 + 0.8 * noise(i, 15, seed)),
               waves * (0.8 + 0.4 * noise(i, 17, seed)), width, cc);
    }
}

// Short crescent locks scattered over an area, darker towards the back of the head.
void curls(QPainter &p, const QPainterPath &area, double size, double density, const QColor &ink,
           int seed)
{
    const QRectF r = area.boundingRect();
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    int k = 0;
    for (double y = r.top(); y < r.bottom() + size; y += size * density) {
        for (double x = r.left(); x < r.right() + size; x += size * density, ++k) {
            const QPointF c(x + (noise(k, 1, seed) - 0.5) * size,
                            y + (noise(k, 2, seed) - 0.5) * size);
            const double rad = size * (0.45 + 0.35 * noise(k, 3, seed));
            const double start = noise(k, 4, seed) * 360;
            const double back = std::clamp((c.x() - r.left()) / r.width(), 0.0, 1.0);
            QColor col = ink;
            col.setAlphaF(float(0.35 + 0.5 * back));
            p.setPen(QPen(col, 0.55 + 0.4 * back, Qt::SolidLine, Qt::RoundCap));
            QPainterPath arc;
            const QRectF box(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad);
            arc.arcMoveTo(box, start);
            arc.arcTo(box, start, 200 + 90 * noise(k, 5, seed));
            p.drawPath(arc);
            // a second, smaller stroke inside each lock gives it body
            QPainterPath inner;
            const QRectF ib(c.x() - rad * 0.5, c.y() - rad * 0.5, rad, rad);
            inner.arcMoveTo(ib, start + 30);
            inner.arcTo(ib, start + 30, 160);
            p.drawPath(inner);
        }
    }
    p.restore();
}

QBrush skinTone()
{
    QLinearGradient g(QPointF(10, 30), QPointF(95, 60));
    g.setColorAt(0.0, QColor(22, 22, 22));
    g.setColorAt(0.45, QColor(42, 42, 42));
    g.setColorAt(1.0, QColor(100, 100, 100));
    return g;
}

QBrush softSpot(QPointF c, double r, int strength)
{
    QRadialGradient g(c, r);
    g.setColorAt(0.0, QColor(strength, strength, strength));
    g.setColorAt(1.0, QColor(0, 0, 0));
    return g;
}

QPainterPath ellipseAt(QPointF c, double rx, double ry)
{
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

void drawFace(QPainter &p, const Sitter &s, const QColor &ink)
{
    const QColor line = ink;
    QColor soft = ink;
    soft.setAlphaF(0.7f);
    // front contour, firm
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(line, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(faceEdge());
    // eyebrow: short strokes along the brow ridge
    for (int i = 0; i < 12; ++i) {
        const double t = i / 11.0;
        const QPointF a(22 + t * 16, 41.5 - std::sin(t * M_PI) * 1.6);
        strand(p, a, a + QPointF(1.5, -0.8), a + QPointF(3.2, -0.2), 0, 0, 0.75, ink);
    }
    // eye: upper lid, lower lid and iris seen from the side
    QPainterPath upper(QPointF(26.5, 48));
    upper.cubicTo(28.5, 45.2, 33, 45.4, 36, 48.2);
    p.setPen(QPen(line, 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(upper);
    QPainterPath fold(QPointF(27.5, 45.8));
    fold.cubicTo(30, 43.8, 34, 44, 36.5, 46.5);
    p.setPen(QPen(soft, 0.6));
    p.drawPath(fold);
    QPainterPath lower(QPointF(27.2, 50.4));
    lower.cubicTo(29.5, 51.5, 33, 51.2, 36, 48.4);
    p.setPen(QPen(soft, 0.7));
    p.drawPath(lower);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath iris;
    iris.moveTo(27.3, 46.9);
    iris.cubicTo(29.6, 46.7, 30.2, 50.2, 27.6, 50.3);
    iris.cubicTo(26.9, 49.4, 26.9, 47.8, 27.3, 46.9);
    p.drawPath(iris);
    // nostril wing and the fold from nose to mouth
    p.setBrush(Qt::NoBrush);
    QPainterPath ala(QPointF(14, 63.5));
    ala.cubicTo(17, 60.5, 22.5, 61.5, 22.5, 65);
    ala.cubicTo(22.5, 67, 21, 68, 19.5, 68);
    p.setPen(QPen(line, 0.85, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(ala);
    if (s.beard == Beard::None) {
        QPainterPath fold2(QPointF(24, 64));
        fold2.cubicTo(28, 68, 28, 73, 26.5, 78);
        p.setPen(QPen(soft, 0.6));
        p.drawPath(fold2);
        // mouth line and lip shadow
        QPainterPath mouth(QPointF(21, 77));
        mouth.cubicTo(23, 77.6, 25, 77.8, 27, 77.2);
        p.setPen(QPen(line, 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(mouth);
        QPainterPath chin(QPointF(22.5, 86));
        chin.cubicTo(25, 87, 26, 88.5, 26, 90);
        p.setPen(QPen(soft, 0.55));
        p.drawPath(chin);
        // jaw line towards the ear
        QPainterPath jaw(QPointF(34, 101));
        jaw.cubicTo(46, 96, 56, 86, 62, 75);
        p.setPen(QPen(soft, 0.6));
        p.drawPath(jaw);
    }
    if (s.noseBridge) {
        // the metal bridge: a smooth plate across the upper nose, its edge and a glint
        QPainterPath plate(QPointF(20.5, 47));
        plate.cubicTo(17, 51, 13, 55, 11.5, 58.5);
        plate.cubicTo(14, 60, 17.5, 59.5, 20.5, 57);
        plate.cubicTo(23, 53, 23.5, 50, 22.6, 47.5);
        plate.closeSubpath();
        QColor fill = QColor(0xF4, 0xE6, 0xC4);
        p.setPen(QPen(line, 0.8));
        p.setBrush(fill);
        p.drawPath(plate);
        hatch(p, plate, 60, 1.3, 0.35, soft);
        p.setPen(QPen(QColor(255, 250, 235), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18.5, 50), QPointF(14.5, 55.5));
    }
}

void drawEar(QPainter &p, const QColor &ink)
{
    QColor soft = ink;
    soft.setAlphaF(0.75f);
    QPainterPath helix(QPointF(59, 47));
    helix.cubicTo(66, 42, 73, 48, 72, 57);
    helix.cubicTo(71.5, 64, 68, 68, 66, 72);
    helix.cubicTo(64.5, 75.5, 60.5, 76.5, 59, 73);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 0.95, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(helix);
    QPainterPath inner(QPointF(61, 51));
    inner.cubicTo(66, 49, 69, 53, 68, 58);
    inner.cubicTo(67, 62, 64.5, 64, 63.5, 67);
    p.setPen(QPen(soft, 0.7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(inner);
    QPainterPath tragus(QPointF(60, 60));
    tragus.cubicTo(62, 59, 63.5, 61, 62.5, 64);
    p.drawPath(tragus);
    hatch(p, ellipseAt(QPointF(64.5, 59), 3.2, 6.5), 80, 1.2, 0.4, soft);
}

void drawHair(QPainter &p, const Sitter &s, const QColor &ink)
{
    const QPainterPath area = hairShape(s.hair);
    QColor c = ink;
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    switch (s.hair) {
    case Hair::Curly:
        curls(p, area, 6.5, 0.7, ink, s.seed);
        break;
    case Hair::Long: {
        QPainterPath from(QPointF(18, 28));
        from.cubicTo(30, 10, 46, -2, 54, -4);
        from.cubicTo(70, -2, 90, 6, 100, 30);
        QPainterPath to(QPointF(24, 33));
        to.cubicTo(46, 40, 58, 70, 58, 122);
        to.cubicTo(72, 128, 88, 126, 100, 124);
        c.setAlphaF(0.9f);
        loft(p, from, to, 46, 0.08, 0.6, 2.0, 0.6, c, s.seed);
        // the fringe combed forward over the brow
        QPainterPath f1(QPointF(50, -3)), f2(QPointF(21, 30));
        f1.cubicTo(40, 2, 30, 10, 26, 16);
        f2.cubicTo(26, 32, 34, 33, 42, 36);
        loft(p, f1, f2, 22, -0.05, 0.3, 1.0, 0.6, c, s.seed + 1);
        break;
    }
    case Hair::Receding:
    case Hair::Turban: {
        const QRectF r = area.boundingRect();
        for (int i = 0; i < 26; ++i) {
            const double t = i / 25.0;
            const QPointF a(r.left() + t * r.width() * 0.9, r.top() - 4 + noise(i, 1, s.seed) * 4);
            const QPointF b = a + QPointF(2 + 8 * t, r.height() + 6);
            strand(p, a, (a + b) / 2 + QPointF(6 + 4 * t, -6), b, 0.6, 2, 0.55, faded(c, 0.8));
        }
        break;
    }
    case Hair::Short: {
        QPainterPath from(QPointF(26, 16));
        from.cubicTo(34, 4, 46, -1, 54, -1);
        from.cubicTo(72, 0, 88, 10, 92, 30);
        QPainterPath to(QPointF(36, 30));
        to.cubicTo(50, 38, 60, 44, 70, 56);
        to.cubicTo(76, 66, 82, 76, 86, 84);
        loft(p, from, to, 48, 0.06, 0.4, 1.5, 0.55, c, s.seed);
        break;
    }
    }
    p.restore();
}

void drawTurban(QPainter &p, const QColor &ink, const QColor &paper, int seed)
{
    const QPainterPath cap = turbanShape();
    p.save();
    p.setClipPath(cap, Qt::IntersectClip);
    // wrapped bands: each fold is a crescent between two arcs, shaded on its lower side
    for (int k = 0; k < 7; ++k) {
        const double y0 = -12 + k * 7.5;
        QPainterPath band(QPointF(12, 30 + k * 0.5));
        band.cubicTo(30, y0 + 14, 70, y0 + 4, 110, y0 + 16 + k * 1.5);
        QPainterPath shadow = band;
        shadow.lineTo(110, y0 + 22 + k * 1.5);
        shadow.cubicTo(70, y0 + 10, 30, y0 + 20, 12, 36);
        shadow.closeSubpath();
        hatch(p, shadow, 15 - k * 2, 1.5, 0.5, ink);
        p.setPen(QPen(ink, 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawPath(band);
        (void)paper;
    }
    // a few fine threads across the folds
    for (int i = 0; i < 30; ++i) {
        const double x = 20 + i * 2.8 + noise(i, 3, seed);
        strand(p, QPointF(x, -20), QPointF(x + 6, 15), QPointF(x + 2, 50), 0.5, 3, 0.35, ink);
    }
    p.restore();
    p.setPen(QPen(ink, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cap);
    // the knot on top
    QPainterPath knot;
    knot.addEllipse(QPointF(54, -13), 7, 3.5);
    p.setBrush(paper);
    p.drawPath(knot);
    hatch(p, knot, 80, 1.4, 0.5, ink);
}

void drawBeard(QPainter &p, const Sitter &s, const QColor &ink)
{
    const QPainterPath area = beardShape(s.beard);
    if (s.beard != Beard::None) {
        p.save();
        p.setClipPath(area, Qt::IntersectClip);
        const QRectF r = area.boundingRect();
        const bool curly = s.beard == Beard::FullCurly || s.beard == Beard::Broad;
        QPainterPath from(QPointF(r.right(), r.top()));
        from.cubicTo(r.right() - 6, r.top() + 20, r.left() + 16, r.top() + 30, r.left() + 8,
                     r.top() + 34);
        QPainterPath to(QPointF(r.right() - 6, r.bottom() - 20));
        to.cubicTo(r.right() - 16, r.bottom() - 10, r.left() + 8, r.bottom(), r.left() + 2,
                   r.bottom());
        const int n = s.beard == Beard::Goatee ? 30 : 70;
        loft(p, from, to, n, -0.08, curly ? 1.8 : 1.0, curly ? 6 : 3, 0.6, ink, s.seed);
        if (curly) // locks: a few curls at the ends of the strands
            curls(p,
                  area.intersected(ellipseAt(r.center() + QPointF(0, r.height() * 0.3),
                                             r.width() * 0.5, r.height() * 0.25)),
                  5.0, 1.1, ink, s.seed + 5);
        p.restore();
        QColor edge = ink;
        edge.setAlphaF(0.6f);
        p.setPen(QPen(edge, 0.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(area);
    }
    if (s.moustache) {
        const QPainterPath m = moustacheShape(s.sweptMoustache);
        p.save();
        p.setClipPath(m, Qt::IntersectClip);
        QPainterPath from(QPointF(16, 72)), to(QPointF(18, 78));
        from.cubicTo(20, 68, 28, 67, 36, 71);
        if (s.sweptMoustache)
            to.cubicTo(30, 80, 44, 84, 51, 97);
        else
            to.cubicTo(24, 79, 30, 80, 33, 80);
        loft(p, from, to, s.sweptMoustache ? 48 : 32, 0.1, 0.4, 1, 0.65, ink, s.seed + 3);
        p.restore();
        p.setPen(QPen(ink, 0.7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(m);
    }
}

void drawDress(QPainter &p, const Sitter &s, const QColor &ink, const QColor &paper)
{
    QColor soft = ink;
    soft.setAlphaF(0.8f);
    p.setBrush(Qt::NoBrush);
    switch (s.dress) {
    case Dress::Drape:
    case Dress::Robe: {
        const QPainterPath body = bustOutline();
        // The mantle's edge runs from the far shoulder down across the chest; above it the
        // tunic, pleated straight down from the neckline, below it the mantle's heavy folds.
        QPainterPath edge(QPointF(118, 124));
        if (s.dress == Dress::Drape)
            edge.cubicTo(96, 140, 46, 158, -14, 192);
        else
            edge.cubicTo(100, 150, 40, 160, -14, 168);
        QPainterPath above = edge;
        above.lineTo(-30, 100);
        above.lineTo(140, 100);
        above.closeSubpath();
        const QPainterPath tunic = body.intersected(above);
        const QPainterPath mantle = body.subtracted(above);
        p.save();
        p.setClipPath(tunic, Qt::IntersectClip);
        for (int i = 0; i < 10; ++i) {
            const double x = 6 + i * 10;
            QPainterPath pleat(QPointF(x + 10, 112));
            pleat.cubicTo(x + 8, 140, x + 3, 160, x - 2, 200);
            p.setPen(QPen(soft, 0.7, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(pleat);
        }
        p.restore();
        p.save();
        p.setClipPath(mantle, Qt::IntersectClip);
        for (int k = 1; k <= 6; ++k) {
            // folds hanging in loose curves below the edge, each shaded on its lower side
            QPainterPath fold(QPointF(120 + k * 2, 124 + k * 9));
            fold.cubicTo(98 + k * 2, 142 + k * 8, 50 + k * 4, 160 + k * 7, -10 + k * 6,
                         194 + k * 6);
            p.setPen(QPen(ink, 1.0, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(fold);
            QPainterPath shadow = fold;
            shadow.lineTo(-10 + k * 6, 200 + k * 6);
            shadow.cubicTo(50 + k * 4, 165 + k * 7, 98 + k * 2, 147 + k * 8, 120 + k * 2,
                           129 + k * 9);
            shadow.closeSubpath();
            hatch(p, shadow, 25, 1.2, 0.45, soft);
        }
        p.restore();
        // the rolled edge itself, with its shadow on the tunic
        QPainterPath lip = edge;
        lip.lineTo(-14, 186);
        lip.cubicTo(46, 152, 96, 134, 118, 118);
        lip.closeSubpath();
        hatch(p, lip.intersected(body), 80, 1.1, 0.5, ink);
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(edge);
        // the neckline
        QPainterPath neckline(QPointF(36, 119));
        neckline.cubicTo(48, 128, 70, 124, 84, 110);
        p.setPen(QPen(ink, 1.0));
        p.drawPath(neckline);
        break;
    }
    case Dress::FurCoat: {
        QPainterPath fur(QPointF(-18, 150));
        fur.cubicTo(0, 130, 20, 122, 40, 118);
        fur.cubicTo(56, 116, 72, 112, 84, 108);
        fur.cubicTo(100, 114, 120, 130, 130, 156);
        fur.cubicTo(110, 146, 96, 136, 80, 134);
        fur.cubicTo(60, 136, 40, 138, 24, 144);
        fur.cubicTo(6, 150, -6, 160, -18, 170);
        fur.closeSubpath();
        p.save();
        p.setClipPath(fur, Qt::IntersectClip);
        p.fillPath(fur, paper);
        for (int i = 0; i < 160; ++i) {
            const double t = noise(i, 1, s.seed);
            const QPointF a = fur.pointAtPercent(t * 0.999);
            const QPointF b =
                a + QPointF((noise(i, 2, s.seed) - 0.5) * 6, 5 + noise(i, 3, s.seed) * 8);
            strand(p, a, (a + b) / 2 + QPointF(1.5, 0), b, 0.3, 1, 0.6, ink);
        }
        for (double y = 128; y < 174; y += 3.2)
            for (double x = -18 + std::fmod(y * 1.7, 5.0); x < 132; x += 5.5)
                strand(p, QPointF(x, y), QPointF(x + 1.2, y + 2.5), QPointF(x + 0.5, y + 5), 0, 0,
                       0.55, soft);
        p.restore();
        p.setPen(QPen(ink, 0.8));
        p.drawPath(fur);
        break;
    }
    case Dress::SmallRuff:
    case Dress::BigRuff: {
        const bool big = s.dress == Dress::BigRuff;
        // a doublet with buttons down the front
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(ink, 0.8));
            p.setBrush(paper);
            p.drawEllipse(QPointF(18 - i * 6, 146 + i * 12), 2.2, 2.2);
        }
        if (!big) {
            // a chain of office over the shoulders
            for (int i = 0; i < 18; ++i) {
                const double t = i / 17.0;
                const QPointF c(-8 + t * 120, 150 + 22 * std::sin(t * M_PI));
                p.setPen(QPen(ink, 0.9));
                p.setBrush(paper);
                p.drawEllipse(c, 3.0, 2.0);
            }
        }
        const QPainterPath ruff = ruffShape(big);
        const QRectF rr = ruff.boundingRect();
        const QPointF c = rr.center();
        p.setPen(QPen(ink, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ruff);
        // the pleats: tubes of linen radiating from the neck, their open ends a row of
        // loops round the rim, the lower ones in shadow
        p.save();
        p.setClipPath(ruff, Qt::IntersectClip);
        const int pleats = big ? 34 : 28;
        for (int i = 0; i < pleats; ++i) {
            const double a = 2 * M_PI * (i + 0.5) / pleats;
            auto onRim = [&](double k, double da) {
                return QPointF(c.x() + rr.width() / 2 * k * std::cos(a + da),
                               c.y() + rr.height() / 2 * k * std::sin(a + da));
            };
            const double half = M_PI / pleats;
            QPainterPath fold(onRim(0.5, 0));
            fold.quadTo(onRim(0.8, half * 0.5), onRim(1.0, 0));
            p.setPen(QPen(ink, 0.6));
            p.drawPath(fold);
            // the loop of the tube's end, a small ellipse whose inside is dark
            QPainterPath loop;
            const QPointF end = onRim(0.9, half);
            loop.addEllipse(end, 1.9, 1.1);
            p.setBrush(std::sin(a) > 0 ? mix(paper, ink, 0.55) : mix(paper, ink, 0.25));
            p.setPen(QPen(ink, 0.5));
            p.drawPath(loop);
            p.setBrush(Qt::NoBrush);
        }
        p.restore();
        break;
    }
    case Dress::FlatCollar: {
        // a plain linen collar lying on the shoulders round the neck
        QPainterPath col(QPointF(34, 118));
        col.cubicTo(30, 124, 32, 132, 40, 134);
        col.cubicTo(58, 134, 78, 128, 100, 118);
        col.cubicTo(96, 112, 90, 108, 84, 106);
        col.cubicTo(70, 112, 54, 116, 34, 118);
        col.closeSubpath();
        p.setPen(QPen(ink, 0.9));
        p.setBrush(paper);
        p.drawPath(col);
        hatch(p, col.intersected(ellipseAt(QPointF(92, 124), 20, 12)), 100, 1.3, 0.4, soft);
        for (int i = 0; i < 7; ++i) {
            QPainterPath f(QPointF(-10 + i * 18, 150 + i * 2));
            f.cubicTo(-8 + i * 18, 170, -12 + i * 18, 186, -16 + i * 18, 200);
            p.setPen(QPen(ink, 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawPath(f);
        }
        break;
    }
    }
}

void drawLaurel(QPainter &p, QPointF root, double dir, const QColor &ink, const QColor &paper)
{
    // a sprig of leaves curving up from the plinth's corner towards the emblem
    QPainterPath stem(root);
    const QPointF tip = root + QPointF(dir * 28, -18);
    stem.quadTo(root + QPointF(dir * 6, -16), tip);
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    for (int i = 1; i < 7; ++i) {
        const double t = i / 7.0;
        const QPointF at = stem.pointAtPercent(t);
        for (int side = -1; side <= 1; side += 2) {
            p.save();
            p.translate(at);
            p.rotate(-stem.angleAtPercent(t) + side * 40);
            QPainterPath leaf(QPointF(0, 0));
            leaf.quadTo(3, -2.2, 7, 0);
            leaf.quadTo(3, 2.2, 0, 0);
            p.setPen(QPen(ink, 0.6));
            p.setBrush(side > 0 ? paper : mix(paper, ink, 0.35));
            p.drawPath(leaf);
            p.restore();
        }
    }
}

QImage drawPortrait(const Sitter &s)
{
    const double scale = 0.95;
    const QPointF origin(s.facesRight ? kW - 40.0 : 40.0, 29.0);
    QTransform head;
    head.translate(origin.x(), origin.y());
    head.scale(s.facesRight ? -scale : scale, scale);

    QPainterPath field;
    field.addEllipse(kCentre, kInnerRx, kInnerRy);

    Engraver e(kW, kH);
    const int ground = e.addScreen({Screen::Lines, 0, {}, 2.3});
    Screen skinScreen{Screen::Circles};
    skinScreen.centre = head.map(QPointF(150, 40));
    skinScreen.period = 2.4;
    skinScreen.crossAngleDeg = s.facesRight ? 60 : -60;
    skinScreen.crossFrom = 0.42;
    const int skin = e.addScreen(skinScreen);
    Screen clothScreen{Screen::Waves, s.facesRight ? -70.0 : 70.0, {}, 2.2, 1.2, 26};
    clothScreen.crossAngleDeg = s.facesRight ? 20 : -20;
    clothScreen.crossFrom = 0.5;
    const int cloth = e.addScreen(clothScreen);
    Screen hairScreen{Screen::Waves, s.facesRight ? -100.0 : 100.0, {}, 2.0, 1.0, 9};
    const int hairs = e.addScreen(hairScreen);
    const int capScreen =
        e.addScreen({Screen::Waves, s.facesRight ? -12.0 : 12.0, {}, 2.0, 0.8, 30});

    {
        QLinearGradient g(kCentre - QPointF(0, kInnerRy), kCentre + QPointF(0, kInnerRy));
        g.setColorAt(0, QColor(96, 96, 96));
        g.setColorAt(1, QColor(120, 120, 120));
        e.fill(field, ground, g);
    }
    e.transform = head;
    const QPainterPath clip = head.inverted().map(field);
    e.fill(headOutline(), skin, skinTone());
    // the form of the head: sockets, temple, cheek hollow, the shadow under the jaw
    e.shade(ellipseAt(QPointF(33, 48), 9, 7), softSpot(QPointF(33, 48), 9, 60));
    e.shade(ellipseAt(QPointF(44, 38), 12, 9), softSpot(QPointF(44, 38), 12, 30));
    e.shade(ellipseAt(QPointF(44, 72), 14, 10), softSpot(QPointF(44, 72), 14, 40));
    e.shade(ellipseAt(QPointF(62, 60), 11, 16), softSpot(QPointF(62, 60), 13, 40));
    e.shade(ellipseAt(QPointF(52, 106), 26, 12).intersected(headOutline()),
            softSpot(QPointF(50, 104), 24, 70));
    e.shade(ellipseAt(QPointF(12, 63), 5, 4), softSpot(QPointF(10, 62), 5, 0),
            QPainter::CompositionMode_Darken);
    {
        QLinearGradient g(QPointF(0, 120), QPointF(120, 190));
        g.setColorAt(0, QColor(90, 90, 90));
        g.setColorAt(1, QColor(185, 185, 185));
        e.fill(bustOutline().intersected(clip), cloth, g);
    }
    const bool ruffed = s.dress == Dress::SmallRuff || s.dress == Dress::BigRuff;
    if (ruffed) {
        const QPainterPath ruff = ruffShape(s.dress == Dress::BigRuff);
        const QRectF r = ruff.boundingRect();
        QLinearGradient g(QPointF(0, r.top()), QPointF(0, r.bottom()));
        g.setColorAt(0, QColor(18, 18, 18));
        g.setColorAt(0.5, QColor(40, 40, 40));
        g.setColorAt(1, QColor(120, 120, 120));
        Screen pleats{Screen::Circles};
        pleats.centre = head.map(r.center() + QPointF(0, -r.height() * 2));
        pleats.period = 1.9;
        e.fill(ruff, e.addScreen(pleats), g);
    }
    if (s.hair == Hair::Turban)
        e.fill(turbanShape(), capScreen, 70);
    {
        QLinearGradient g(QPointF(30, 0), QPointF(96, 70));
        // thin grey hair round a bald crown stays light; a full head of hair is darker
        const int deep = s.hair == Hair::Receding ? 80 : 115;
        g.setColorAt(0, QColor(20, 20, 20));
        g.setColorAt(1, QColor(deep, deep, deep));
        e.fill(hairShape(s.hair), hairs, g);
    }
    if (s.beard != Beard::None) {
        QLinearGradient g(QPointF(14, 80), QPointF(70, 120));
        g.setColorAt(0, QColor(30, 30, 30));
        g.setColorAt(1, QColor(105, 105, 105));
        e.fill(beardShape(s.beard), hairs, g);
    }
    if (s.moustache)
        e.fill(moustacheShape(s.sweptMoustache), hairs, 60);

    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(kPageTan);
    // the medallion's paper, then the engraving on it
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kPaper);
        p.drawEllipse(kCentre, kOuterRx, kOuterRy);
    }
    e.renderOnto(img, kPaper, kInk);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // line work on the head, in head units and clipped to the field
    p.save();
    p.setClipPath(field);
    p.setTransform(head);
    if (s.hair == Hair::Turban)
        drawTurban(p, kInk, kPaper, s.seed);
    drawHair(p, s, kInk);
    p.save();
    if (ruffed) // the ruff stands in front of the neck and jaw
        p.setClipPath(QPainterPath(clip).subtracted(ruffShape(s.dress == Dress::BigRuff)));
    if (s.hair != Hair::Long)
        drawEar(p, kInk);
    drawFace(p, s, kInk);
    // back of the head and neck, thinner than the face edge
    QColor back = kInk;
    back.setAlphaF(0.7f);
    p.setPen(QPen(back, 0.7));
    p.setBrush(Qt::NoBrush);
    QPainterPath neck(QPointF(36, 104));
    neck.cubicTo(38, 108, 39.5, 113, 40, 118);
    p.drawPath(neck);
    p.restore();
    drawDress(p, s, kInk, kPaper);
    drawBeard(p, s, kInk);
    p.restore();

    // the rim: a double frame with a beaded band carrying the lettering
    p.setBrush(Qt::NoBrush);
    QPainterPath ring;
    ring.addEllipse(kCentre, kOuterRx - 1, kOuterRy - 1);
    ring.addEllipse(kCentre, kInnerRx, kInnerRy);
    p.fillPath(ring, kPaper);
    hatch(p, ring, 0, 3.2, 0.3, mix(kPaper, kInk, 0.35));
    p.setPen(QPen(kInk, 1.6));
    p.drawEllipse(kCentre, kOuterRx - 1, kOuterRy - 1);
    p.setPen(QPen(kInk, 0.6));
    p.drawEllipse(kCentre, kOuterRx - 3.5, kOuterRy - 3.5);
    p.setPen(QPen(kInk, 1.2));
    p.drawEllipse(kCentre, kInnerRx, kInnerRy);
    p.setPen(QPen(kInk, 0.5));
    p.drawEllipse(kCentre, kInnerRx + 2, kInnerRy + 2);

    p.setPen(kInk);
    p.setFont(serifFont(11, true));
    textOnEllipse(p, kCentre, kInnerRx + 4.5, kInnerRy + 4.5, s.name, 90, false, 0.8);
    p.setFont(serifFont(10.5, false, true));
    textOnEllipse(p, kCentre, kInnerRx + 10.5, kInnerRy + 10.5, s.dates, 270, true, 0.4);
    // small stars where the two inscriptions meet
    for (const double a : {200.0, 340.0}) {
        const double r = qDegreesToRadians(a);
        const QPointF c(kCentre.x() + (kInnerRx + 8) * std::cos(r),
                        kCentre.y() - (kInnerRy + 8) * std::sin(r));
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double rr = (i % 2) ? 1.3 : 3.2;
            const double t = M_PI / 2 + i * M_PI / 5;
            const QPointF q = c + QPointF(rr * std::cos(t), -rr * std::sin(t));
            i == 0 ? star.moveTo(q) : star.lineTo(q);
        }
        star.closeSubpath();
        p.fillPath(star, kInk);
    }

    // the plinth: a stone tablet with a bevelled edge, the emblem between two sprigs
    const QRectF slab(22, 200, kW - 44, 50);
    QPainterPath tablet;
    tablet.addRoundedRect(slab, 3, 3);
    p.fillPath(tablet, kPaper);
    QPainterPath bevelBottom;
    bevelBottom.addRect(QRectF(slab.left(), slab.bottom() - 5, slab.width(), 5));
    hatch(p, bevelBottom.intersected(tablet), 0, 1.3, 0.5, kInk);
    QPainterPath bevelRight;
    bevelRight.addRect(QRectF(slab.right() - 5, slab.top(), 5, slab.height()));
    hatch(p, bevelRight.intersected(tablet), 90, 1.4, 0.45, kInk);
    p.setPen(QPen(kInk, 1.1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tablet);
    p.setPen(QPen(kInk, 0.5));
    p.drawRect(slab.adjusted(3, 3, -6, -6));
    drawLaurel(p, QPointF(slab.left() + 10, slab.bottom() - 10), 1, kInk, kPaper);
    drawLaurel(p, QPointF(slab.right() - 12, slab.bottom() - 10), -1, kInk, kPaper);
    if (s.emblem)
        s.emblem(p, QRectF(kW / 2.0 - 30, slab.top() + 2, 60, slab.height() - 8), kInk, kPaper);
    return img;
}

} // namespace

namespace heads {
QPainterPath profile()
{
    return headOutline();
}
QPainterPath curlyHair()
{
    return hairShape(Hair::Curly);
}
QPainterPath fullBeard()
{
    return beardShape(Beard::FullCurly);
}
QPainterPath moustache()
{
    return moustacheShape(false);
}
QPainterPath shoulders()
{
    return bustOutline();
}
} // namespace heads

QImage portraitAristotle()
{
    Sitter s{QStringLiteral("ARISTOTELES"), QStringLiteral("384 – 322 a.C.")};
    s.hair = Hair::Curly;
    s.beard = Beard::FullCurly;
    s.moustache = true;
    s.dress = Dress::Drape;
    s.emblem = drawArmillary;
    s.seed = 11;
    return drawPortrait(s);
}

QImage portraitPtolemy()
{
    Sitter s{QStringLiteral("CLAVDIVS PTOLEMAEVS"), QStringLiteral("c. 100 – c. 170")};
    s.facesRight = true;
    s.hair = Hair::Turban;
    s.beard = Beard::Long;
    s.moustache = true;
    s.dress = Dress::Robe;
    s.emblem = drawAstrolabe;
    s.seed = 23;
    return drawPortrait(s);
}

QImage portraitCopernicus()
{
    Sitter s{QStringLiteral("NICOLAVS COPERNICVS"), QStringLiteral("1473 – 1543")};
    s.hair = Hair::Long;
    s.dress = Dress::FurCoat;
    s.emblem = drawHeliocentricScheme;
    s.seed = 37;
    return drawPortrait(s);
}

QImage portraitTycho()
{
    Sitter s{QStringLiteral("TYCHO BRAHE"), QStringLiteral("1546 – 1601")};
    s.facesRight = true;
    s.hair = Hair::Receding;
    s.beard = Beard::Goatee;
    s.moustache = true;
    s.sweptMoustache = true;
    s.noseBridge = true;
    s.dress = Dress::SmallRuff;
    s.emblem = drawMuralQuadrant;
    s.seed = 41;
    return drawPortrait(s);
}

QImage portraitKepler()
{
    Sitter s{QStringLiteral("IOANNES KEPLERVS"), QStringLiteral("1571 – 1630")};
    s.hair = Hair::Short;
    s.beard = Beard::Pointed;
    s.moustache = true;
    s.dress = Dress::BigRuff;
    s.emblem = drawNestedSolids;
    s.seed = 53;
    return drawPortrait(s);
}

QImage portraitGalileo()
{
    Sitter s{QStringLiteral("GALILAEVS GALILAEI"), QStringLiteral("1564 – 1642")};
    s.facesRight = true;
    s.hair = Hair::Receding;
    s.beard = Beard::Broad;
    s.moustache = true;
    s.dress = Dress::FlatCollar;
    s.emblem = drawTelescope;
    s.seed = 67;
    return drawPortrait(s);
}

} // namespace quelvaro::pictures
