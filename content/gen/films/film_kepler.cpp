// SPDX-License-Identifier: GPL-3.0-or-later
// siskepl: the cosmos of Kepler, in two acts. First the Mysterium cosmographicum as he built
// it: six shells, each as thick as its planet's eccentric orbit, held apart by the five
// regular solids, turning in perspective, with the distances it gives beside the true ones.
// Then the war with Mars: the years 1580 to 1600 run by, a strip of sky shows Mars where
// each world system puts it and where it was, and beneath it each system's error grows as
// time goes on; the act closes on the eight minutes seen from the Sun, and on the ellipse.
#include "engraving.h"
#include "films.h"
#include "kepler.h"
#include "marswar.h"
#include "mysterium.h"

#include "astro/astro.h"
#include "astro/worlds.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

namespace films {

namespace kepler {

using namespace astro;
using namespace films::engraving;

void Sheet::write(const Caption &c)
{
    if (stamps)
        stamps->stamp(p, c);
    else
        label(p, c);
    if (written)
        written->push_back(c);
}

namespace {

// Lettering: no capital shorter than 10 pixels (Liberation Serif's capitals are 0.66 of its
// size), in inks that keep at least 4.5:1 against the parchment.
constexpr double kText = 16;
constexpr double kTitle = 19;
// The systems as astro::kWorldSystems orders them.
constexpr size_t kPtolemy = 0, kCopernicus = 1, kKepler = 3;
const QColor kSystemInk[] = {kRubric, QColor(40, 56, 122), QColor(40, 56, 122), QColor(38, 92, 48)};
const QColor kSolidInk[] = {QColor(92, 62, 34), QColor(150, 42, 24), QColor(38, 92, 48),
                            QColor(40, 56, 122), QColor(122, 72, 18)};

Caption text(const QString &s, QPointF at, Qt::Alignment align = Qt::AlignCenter,
             const QColor &ink = kInk, double size = kText, bool bold = false)
{
    return {s, at, serif(size, true, bold), align, ink};
}

QString decimal(double v, int places)
{
    return QString::number(v, 'f', places).replace(QLatin1Char('.'), QLatin1Char(','));
}

double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

const QSize kFrameSize(430, 352);

// The scenes' frames.
constexpr int kZoomStart = 330, kZoomFrames = 130; // act 1: towards the inner shells
constexpr int kFade = 40;                          // each cross-fade
constexpr int kRunStart = kFade, kRunFrames = 840; // act 2: the years run by
constexpr int kSunStart = 960;                     // act 2: the eight minutes
constexpr int kEllipseAt = 1040;                   // act 2: the ellipse named
constexpr int kLoopFade = 60;                      // the last frames fade into the first

// ---------------------------------------------------------------------------------------
// Act 1: the Mysterium

class Mysterium
{
public:
    Mysterium()
    {
        m_shells = mysterium::nest();
        for (const mysterium::Shell &s : m_shells)
            if (s.solidInside)
                m_solids.push_back(polyhedron(*s.solidInside));
    }

    void draw(Sheet &s, int frame) const
    {
        const double zoom = smoothstep(double(frame - kZoomStart) / kZoomFrames);
        Camera cam;
        cam.yaw = 1.6 * kPi * frame / kAct1Frames;
        cam.pitch = 0.36;
        cam.distance = 5.0;
        const double zoomTo = 0.95 * m_shells[0].outer / m_shells[2].outer;
        cam.focal = 109 * std::pow(zoomTo, zoom);
        cam.centre = kCentre;
        s.p.save();
        s.p.setClipRect(kArea);
        drawNest(s.p, cam, 1 - zoom);
        s.p.restore();
        letter(s, zoom > 0.5);
    }

private:
    const QPointF kCentre{136, 181};
    const QRectF kArea{9, 54, 258, 250};

    void letter(Sheet &s, bool inner) const
    {
        s.write(text(QStringLiteral("Il cosmo di Keplero"), {14, 20}, Qt::AlignLeft, kRubric,
                     kTitle, true));
        s.write(text(QStringLiteral("Mysterium cosmographicum, 1596"), {14, 40}, Qt::AlignLeft));
        // The table: each planet's mean distance from the nest beside the true one.
        const double right1 = 376, right2 = 418, left = 271;
        double y = 20;
        s.write(text(QStringLiteral("Keplero"), {right1, y}, Qt::AlignRight));
        s.write(text(QStringLiteral("vero"), {right2, y}, Qt::AlignRight));
        y += 19;
        for (size_t i = 0; i < m_shells.size(); ++i) {
            const mysterium::Shell &sh = m_shells[i];
            s.write(text(italianName(sh.planet), {left, y}, Qt::AlignLeft));
            s.write(text(decimal(sh.distance(), 3), {right1, y}, Qt::AlignRight));
            s.write(text(decimal(sh.trueDistance, 3), {right2, y}, Qt::AlignRight));
            y += 18;
            if (sh.solidInside) {
                s.write(text(QString::fromUtf8(m_solids[i].nameIt), {left + 12, y}, Qt::AlignLeft,
                             kSolidInk[i]));
                y += 18;
            }
        }
        s.write(text(QStringLiteral("Saturno = 1"), {right2, y + 2}, Qt::AlignRight));
        if (!inner) {
            s.write(
                text(QStringLiteral("Ogni sfera è spessa quanto basta a contenere"), {215, 314}));
            s.write(text(QStringLiteral("l'orbita eccentrica del suo pianeta"), {215, 333}));
        } else {
            s.write(text(QStringLiteral("Le sfere interne, da Marte a Mercurio: Mercurio"),
                         {215, 314}));
            s.write(
                text(QStringLiteral("nel cerchio del quadrato mediano dell'ottaedro"), {215, 333}));
        }
    }

    struct Face
    {
        QPolygonF poly;
        bool front;
    };

    static std::vector<Face> projectFaces(const Polyhedron &s, double radius, const Camera &cam)
    {
        std::vector<Face> out;
        const Vec3 eye{0, 0, cam.distance};
        for (const auto &face : s.faces) {
            Face f;
            Vec3 centre;
            for (int i : face) {
                const Vec3 v = s.vertices[size_t(i)] * radius;
                centre = centre + cam.toView(v);
                f.poly << cam.project(v);
            }
            centre = centre * (1.0 / double(face.size()));
            // A face of a convex solid about the origin faces the eye when the eye lies
            // beyond its plane.
            f.front = (eye - centre).dot(centre) > 0;
            out.push_back(f);
        }
        return out;
    }

    // The outline of a sphere of radius r on the image.
    static double outline(const Camera &cam, double r)
    {
        const double d = cam.distance;
        return cam.focal * d * r / std::sqrt(d * d - r * r);
    }

    // A shell: its far half is the hatched band between its two surfaces and the dashed far
    // side of its equator; its near half the two outlines and the near side of the equator.
    static void drawShell(QPainter &p, const Camera &cam, const mysterium::Shell &sh, bool nearHalf,
                          double reach)
    {
        const double ri = outline(cam, sh.inner), ro = outline(cam, sh.outer);
        if (ri > reach) // all of it beyond the view
            return;
        const double r = (sh.inner + sh.outer) / 2;
        QPainterPath front, back;
        const int n = 72;
        bool prevFront = false;
        QPointF prev;
        for (int i = 0; i <= n; ++i) {
            const double a = kTwoPi * i / n;
            double depth = 0;
            const QPointF q = cam.project(Vec3{r * std::cos(a), 0, r * std::sin(a)}, &depth);
            const bool isFront = depth < cam.distance;
            if (i > 0) {
                QPainterPath &path = isFront && prevFront ? front : back;
                path.moveTo(prev);
                path.lineTo(q);
            }
            prev = q;
            prevFront = isFront;
        }
        p.setBrush(Qt::NoBrush);
        if (!nearHalf) {
            QPainterPath band;
            band.addEllipse(cam.centre, ro, ro);
            band.addEllipse(cam.centre, ri, ri);
            p.fillPath(band, QColor(150, 110, 60, 38));
            hatchedRing(p, cam.centre, ri, std::min(ro, reach), 1.6, QColor(58, 38, 22, 60));
            p.setPen(dashedPen(0.5, kInkFaint));
            p.drawPath(back);
        } else {
            p.setPen(inkPen(1.0));
            p.drawEllipse(cam.centre, ro, ro);
            p.setPen(inkPen(0.7));
            p.drawEllipse(cam.centre, ri, ri);
            p.setPen(inkPen(0.7, kInkSoft));
            p.drawPath(front);
        }
    }

    void drawSolidHalf(QPainter &p, const Camera &cam, size_t i, bool front) const
    {
        const QColor tint = kSolidInk[i];
        for (const Face &f : projectFaces(m_solids[i], m_shells[i].inner, cam)) {
            if (f.front != front)
                continue;
            QColor fill = tint;
            fill.setAlpha(front ? 34 : 22);
            p.setBrush(fill);
            QColor back = tint;
            back.setAlpha(80);
            p.setPen(front ? inkPen(1.05, tint.darker(130)) : inkPen(0.5, back));
            p.drawPolygon(f.poly);
        }
    }

    // The far halves from outside in, then the near halves from inside out, so each solid's
    // front covers what it encloses.
    // The shells outside Mars', and the solids between them, are drawn `outerOpacity` strong:
    // they give way as the view closes in on the inner shells.
    void drawNest(QPainter &p, const Camera &cam, double outerOpacity) const
    {
        const size_t n = m_shells.size();
        // How far from the centre the view reaches: what lies beyond is not drawn.
        double reach = 0;
        for (QPointF corner :
             {kArea.topLeft(), kArea.topRight(), kArea.bottomLeft(), kArea.bottomRight()})
            reach = std::max(reach,
                             std::hypot(corner.x() - cam.centre.x(), corner.y() - cam.centre.y()));
        auto shown = [&](size_t i) {
            p.setOpacity(i < 2 ? outerOpacity : 1.0);
            return i >= 2 || outerOpacity > 0.01;
        };
        // A solid lies outside the sphere it holds, and is out of view when that sphere is.
        auto solidShown = [&](size_t i) {
            return m_shells[i].solidInside && outline(cam, m_shells[i + 1].outer) <= reach;
        };
        for (size_t i = 0; i < n; ++i) {
            if (!shown(i))
                continue;
            drawShell(p, cam, m_shells[i], false, reach);
            if (solidShown(i))
                drawSolidHalf(p, cam, i, false);
        }
        for (size_t i = n; i-- > 0;) {
            if (!shown(i))
                continue;
            if (solidShown(i))
                drawSolidHalf(p, cam, i, true);
            drawShell(p, cam, m_shells[i], true, reach);
        }
        p.setOpacity(1.0);
    }

    std::vector<mysterium::Shell> m_shells;
    std::vector<Polyhedron> m_solids;
};

// ---------------------------------------------------------------------------------------
// Act 2: the war with Mars

// The systems drawn: Copernicus and Tycho put Mars in the same place in the sky, so they
// share one lane and one curve.
struct Drawn
{
    size_t system;
    const char *name;
};
constexpr Drawn kDrawn[] = {
    {kPtolemy, "Tolomeo"}, {kCopernicus, "Copernico, Tycho"}, {kKepler, "Keplero"}};

constexpr double kRangeArcmin = 90; // the graph's and the strip's half range
constexpr double kOpenedUp = 60;    // how much the eight minutes are opened up

double graphY(const QRectF &plot, double arcmin)
{
    const double v = std::min(std::abs(arcmin), kRangeArcmin) / kRangeArcmin;
    return plot.center().y() - std::copysign(std::sqrt(v), arcmin) * plot.height() / 2;
}

QString dateText(double jd)
{
    const war::Date d = war::calendarDate(jd);
    return war::italianMonth(d.month) + QLatin1Char(' ') + QString::number(d.year);
}

void diamond(QPainter &p, QPointF c, double r, const QColor &ink)
{
    QPolygonF poly;
    poly << c + QPointF(0, -r) << c + QPointF(r, 0) << c + QPointF(0, r) << c + QPointF(-r, 0);
    p.setPen(inkPen(1.0, ink));
    p.setBrush(kPaper);
    p.drawPolygon(poly);
}

class MarsWar
{
public:
    void draw(Sheet &s, int g) const
    {
        if (g < kSunStart)
            drawRun(s, g);
        else
            drawSeenFromSun(s, g);
    }

private:
    const WarOfMars &m_war = warOfMars();
    mutable QImage m_curves; // the whole of the curves, uncovered as the years run
    const QRectF kStrip{150, 52, 254, 88};
    const QRectF kPlot{150, 166, 254, 130};

    double jdAt(int g) const
    {
        const double s = std::clamp(double(g - kRunStart) / kRunFrames, 0.0, 1.0);
        return m_war.fromJdUT + s * (m_war.toJdUT - m_war.fromJdUT);
    }

    void drawRun(Sheet &s, int g) const
    {
        const double jd = jdAt(g);
        s.write(text(QStringLiteral("La guerra con Marte"), {14, 20}, Qt::AlignLeft, kRubric,
                     kTitle, true));
        s.write(text(dateText(jd), {419, 20}, Qt::AlignRight, kInk, kTitle));
        drawStrip(s, jd);
        if (m_curves.isNull())
            m_curves = curvesLayer(kFrameSize, kPlot);
        errorGraph(s, kPlot, jd, &m_curves);
        diamond(s.p, QPointF(22, 333), 4, kInk);
        s.write(text(QStringLiteral("opposizioni; fasce ±2′ (precisione di Tycho) e ±8′"),
                     {32, 333}, Qt::AlignLeft));
    }

    // The sky about the true Mars: east on the left, as a southern sky is seen.
    void drawStrip(Sheet &s, double jd) const
    {
        QPainter &p = s.p;
        const WarSample &now = war::sampleAt(m_war, jd);
        const double pxPerArcmin = kStrip.width() / 2 / kRangeArcmin;
        const double x0 = kStrip.center().x();
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(58, 38, 22, 18));
        p.drawRect(kStrip);
        p.setPen(inkPen(0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(kStrip);
        for (int m : {-60, -30, 30, 60}) {
            const double x = x0 - m * pxPerArcmin;
            p.setPen(dashedPen(0.5, kInkFaint));
            p.drawLine(QPointF(x, kStrip.top()), QPointF(x, kStrip.bottom()));
        }
        p.setPen(inkPen(1.2, kInk));
        p.drawLine(QPointF(x0, kStrip.top() - 1), QPointF(x0, kStrip.bottom() + 1));
        p.restore();
        s.write(text(QStringLiteral("Marte vero"), {x0, 41}));
        for (int m : {-60, -30, 30, 60})
            s.write(text(QString::number(std::abs(m)) + QStringLiteral("′"),
                         {x0 - m * pxPerArcmin, kStrip.bottom() + 11}));
        s.write(text(QStringLiteral("est"), {kStrip.left(), 41}, Qt::AlignLeft));
        s.write(text(QStringLiteral("ovest"), {kStrip.right(), 41}, Qt::AlignRight));

        const double lane = kStrip.height() / 4;
        auto laneY = [&](int i) { return kStrip.top() + lane * (i + 0.5); };
        for (int i = 0; i < 3; ++i) {
            const size_t sys = kDrawn[i].system;
            const QColor ink = kSystemInk[sys];
            s.write(text(QString::fromUtf8(kDrawn[i].name), {kStrip.left() - 6, laneY(i)},
                         Qt::AlignRight, ink));
            const double e = std::clamp(now.errorArcmin[sys], -kRangeArcmin, kRangeArcmin);
            hatchedBody(p, QPointF(x0 - e * pxPerArcmin, laneY(i)), 5, ink.lighter(150), kPi);
        }
        // Tycho's observation, while an opposition is near.
        s.write(
            text(QStringLiteral("Tycho osserva"), {kStrip.left() - 6, laneY(3)}, Qt::AlignRight));
        for (const OppositionRow &o : m_war.oppositions) {
            const double days = std::abs(o.jdUT - jd);
            if (days > 40)
                continue;
            QColor ink = kInk;
            ink.setAlphaF(1 - days / 40);
            diamond(p, QPointF(x0 - o.tableMinusTrueArcmin * pxPerArcmin, laneY(3)), 5, ink);
        }
    }

    // Mars' orbit seen from the Sun, turned so that the direction where the circle with its
    // equant strays most from the ellipse points up and to the right.
    void drawSeenFromSun(Sheet &s, int g) const
    {
        QPainter &p = s.p;
        const bool ellipse = g >= kEllipseAt;
        const EightMinutes &eight = m_war.eightMinutes;
        const double e = eight.eccentricity;
        const QPointF sunAt(205, 182);
        const double a = 108; // pixels
        // The difference is odd in the mean anomaly: of the two octants where it is largest,
        // draw the one where the circle's direction lies ahead of the ellipse's, so that the
        // layout does not depend on which of the two the search met first.
        size_t at = size_t(std::lround(eight.atMeanAnomalyDeg)) % 360;
        if (eight.differenceArcmin[at] < 0)
            at = (360 - at) % 360;
        const double M = double(at) * kDeg;
        const double nu = trueAnomalyFromEccentric(eccentricAnomaly(M, e), e);
        const double opened =
            std::copysign(eight.maxArcmin, eight.differenceArcmin[at]) / 60 * kDeg * kOpenedUp;
        const double perihelion = 52 * kDeg - nu; // on the screen, counter-clockwise from +x
        auto screen = [&](double angle, double r) {
            return sunAt + QPointF(r * std::cos(angle), -r * std::sin(angle));
        };
        // The ellipse, with the Sun at a focus; the circle of the same eccentricity with its
        // centre halfway between the Sun and the equant.
        const QPointF centre = screen(perihelion + kPi, a * e);
        const double b = a * std::sqrt(1 - e * e);
        p.save();
        p.setBrush(Qt::NoBrush);
        p.translate(centre);
        p.rotate(-perihelion / kDeg);
        p.setPen(inkPen(1.4, kSystemInk[kKepler]));
        p.drawEllipse(QPointF(0, 0), a, b);
        p.setPen(dashedPen(0.9, kRubric));
        p.drawEllipse(QPointF(0, 0), a, a);
        p.restore();
        // The two directions to Mars, opened up.
        const double r = a * (1 - e * e) / (1 + e * std::cos(nu));
        p.setPen(inkPen(1.1, kSystemInk[kKepler]));
        p.drawLine(sunAt, screen(perihelion + nu, a * 1.22));
        p.setPen(dashedPen(1.1, kRubric));
        p.drawLine(sunAt, screen(perihelion + nu + opened, a * 1.22));
        hatchedBody(p, screen(perihelion + nu, r), 4.5, kSystemInk[kKepler].lighter(150), kPi);
        hatchedBody(p, screen(perihelion + nu + opened, r), 4.5, kRubric.lighter(140), kPi);
        sun(p, sunAt, ellipse ? 4 : 7);
        const bool circleLeft = opened > 0;
        s.write(text(QStringLiteral("Gli otto minuti"), {14, 20}, Qt::AlignLeft, kRubric, kTitle,
                     true));
        s.write(text(QStringLiteral("Marte visto dal Sole"), {418, 20}, Qt::AlignRight));
        s.write(text(QStringLiteral("Sole"), sunAt + QPointF(10, 16), Qt::AlignLeft));
        s.write(text(QStringLiteral("ellisse"),
                     screen(perihelion + nu, a * 1.22) + QPointF(circleLeft ? 6 : -6, 6),
                     circleLeft ? Qt::AlignLeft : Qt::AlignRight, kSystemInk[kKepler]));
        s.write(text(QStringLiteral("cerchio con l'equante"),
                     screen(perihelion + nu + opened, a * 1.22) + QPointF(circleLeft ? -6 : 6, -6),
                     circleLeft ? Qt::AlignRight : Qt::AlignLeft, kRubric));
        if (!ellipse) {
            s.write(text(QStringLiteral("Le due direzioni differiscono di %1′:")
                             .arg(decimal(eight.maxArcmin, 1)),
                         {215, 314}));
            s.write(text(QStringLiteral("qui l'angolo è ingrandito %1 volte").arg(kOpenedUp),
                         {215, 333}));
        } else {
            p.setPen(inkPen(1.3));
            p.drawLine(centre + QPointF(-4, -4), centre + QPointF(4, 4));
            p.drawLine(centre + QPointF(-4, 4), centre + QPointF(4, -4));
            s.write(
                text(QStringLiteral("Marte corre su un'ellisse, con il Sole in un"), {215, 314}));
            s.write(text(QStringLiteral("fuoco; la croce ne segna il centro"), {215, 333}));
        }
    }
};

// ---------------------------------------------------------------------------------------

class KeplerFilm final : public Film
{
public:
    KeplerFilm() : m_background(parchment(frameSize(), 41)) {}
    QString fileName() const override { return QStringLiteral("siskepl.avi"); }
    QSize frameSize() const override { return kFrameSize; }
    int fps() const override { return kFps; }
    int frameCount() const override { return kFrames; }

    void draw(QPainter &p, int frame) const override { drawFrame(p, frame, nullptr); }

    void drawFrame(QPainter &p, int frame, std::vector<Caption> *written) const
    {
        // The cross-fades: into act 2, into the eight minutes, and from the end back to the
        // first frame.
        const int g = frame - kAct1Frames;
        if (steady(frame))
            return scene(p, frame, written);
        if (g >= 0 && g < kFade)
            return fade(p, kAct1Frames - 1, frame, double(g) / kFade, written);
        if (g >= kSunStart - kFade && g < kSunStart)
            return fade(p, kAct1Frames + kSunStart - kFade - 1, kAct1Frames + kSunStart,
                        double(g - (kSunStart - kFade)) / kFade, written);
        if (frame >= kFrames - kLoopFade)
            return fade(p, kFrames - kLoopFade - 1, 0,
                        double(frame - (kFrames - kLoopFade) + 1) / kLoopFade, written);
    }

private:
    void scene(QPainter &p, int frame, std::vector<Caption> *written) const
    {
        p.drawImage(0, 0, m_background);
        Sheet s{p, written, &m_stamps};
        if (frame < kAct1Frames)
            m_mysterium.draw(s, frame);
        else
            m_war.draw(s, frame - kAct1Frames);
    }

    // Frame `from` giving way to frame `to`, `t` of the way; the lettering counted is that of
    // the frame that shows more.
    void fade(QPainter &p, int from, int to, double t, std::vector<Caption> *written) const
    {
        const Still &a = still(from, p), &b = still(to, p);
        if (written)
            *written = t < 0.5 ? a.captions : b.captions;
        p.drawImage(0, 0, a.image);
        p.setOpacity(t);
        p.drawImage(0, 0, b.image);
        p.setOpacity(1);
    }

    // A frame a cross-fade starts or ends on, drawn once: each fade runs between two frames
    // that stay as they are.
    struct Still
    {
        QImage image;
        std::vector<Caption> captions;
    };
    const Still &still(int frame, const QPainter &like) const
    {
        auto it = m_stills.find(frame);
        if (it == m_stills.end()) {
            Still s{QImage(frameSize(), QImage::Format_RGB32), {}};
            QPainter q(&s.image);
            q.setRenderHints(like.renderHints());
            scene(q, frame, &s.captions);
            q.end();
            it = m_stills.emplace(frame, std::move(s)).first;
        }
        return it->second;
    }

    QImage m_background;
    // The film is drawn by one thread at a time.
    mutable LabelStamps m_stamps;
    mutable std::map<int, Still> m_stills;
    Mysterium m_mysterium;
    MarsWar m_war;
};

} // namespace

bool steady(int frame)
{
    const int g = frame - kAct1Frames;
    return !(g >= 0 && g < kFade) && !(g >= kSunStart - kFade && g < kSunStart) &&
           frame < kFrames - kLoopFade;
}

std::vector<Caption> captions(int frame)
{
    static const KeplerFilm film;
    QImage scratch(film.frameSize(), QImage::Format_RGB32);
    QPainter p(&scratch);
    std::vector<Caption> out;
    film.drawFrame(p, frame, &out);
    return out;
}

namespace {

double xOfJd(const WarOfMars &w, const QRectF &plot, double jd)
{
    return plot.left() + plot.width() * (jd - w.fromJdUT) / (w.toJdUT - w.fromJdUT);
}

// One curve a drawn system, up to `untilJd`.
void drawCurves(QPainter &p, const QRectF &plot, double untilJd)
{
    const WarOfMars &w = warOfMars();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setClipRect(plot.adjusted(0, -2, 0, 2));
    for (const Drawn &d : kDrawn) {
        QPainterPath path;
        bool first = true;
        for (const WarSample &smp : w.samples) {
            if (smp.jdUT > untilJd)
                break;
            const QPointF q(xOfJd(w, plot, smp.jdUT), graphY(plot, smp.errorArcmin[d.system]));
            if (first)
                path.moveTo(q);
            else
                path.lineTo(q);
            first = false;
        }
        p.setPen(inkPen(1.3, kSystemInk[d.system]));
        p.drawPath(path);
    }
    p.restore();
}

} // namespace

QImage curvesLayer(QSize size, const QRectF &plot)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawCurves(p, plot, warOfMars().toJdUT);
    return img;
}

void errorGraph(Sheet &s, const QRectF &plot, double untilJd, const QImage *curves)
{
    QPainter &p = s.p;
    const WarOfMars &w = warOfMars();
    auto xOf = [&](double jd) { return xOfJd(w, plot, jd); };
    p.save();
    // The bands: Tycho's precision, and the eight minutes.
    for (auto [m, alpha] : {std::pair{8.0, 26}, std::pair{2.0, 46}}) {
        const double top = graphY(plot, m), bottom = graphY(plot, -m);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(58, 38, 22, alpha));
        p.drawRect(QRectF(plot.left(), top, plot.width(), bottom - top));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(inkPen(0.8));
    p.drawRect(plot);
    p.setPen(inkPen(0.5, kInkSoft));
    p.drawLine(QPointF(plot.left(), plot.center().y()), QPointF(plot.right(), plot.center().y()));
    // The oppositions passed, on the time axis.
    for (const OppositionRow &o : w.oppositions)
        if (o.jdUT <= untilJd && o.jdUT >= w.fromJdUT && o.jdUT <= w.toJdUT)
            diamond(p, QPointF(xOf(o.jdUT), plot.bottom()), 4, kInk);
    // The curves, up to now: drawn, or uncovered from the whole of them drawn once.
    if (curves) {
        p.setClipRect(QRectF(0, 0, xOf(untilJd), curves->height()));
        p.drawImage(0, 0, *curves);
    } else {
        drawCurves(p, plot, untilJd);
    }
    p.restore();
    // The scale, in minutes of arc, and the years.
    const QFont f = serif(kText);
    for (int m : {90, 30, 8, 0, -8, -30, -90})
        s.write({(m < 0 ? QStringLiteral("−") : QString()) + QString::number(std::abs(m)) +
                     QStringLiteral("′"),
                 QPointF(plot.left() - 5, graphY(plot, m)), f, Qt::AlignRight, kInk});
    for (int year = 1580; year <= 1600; year += 5) {
        const double jd = julianDay(year, 1, 1.0);
        s.write({QString::number(year), QPointF(xOf(jd), plot.bottom() + 18), f, Qt::AlignCenter,
                 kInk});
    }
}

QSize errorStillShownSize()
{
    return {500, 300};
}

QImage errorStill(double scale)
{
    const QSize shown = errorStillShownSize();
    // Plain paper rather than the films' parchment: the picture travels inside the text, and
    // a flat ground keeps it a few tens of kilobytes.
    QImage img(shown * scale, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(inkPen(1.0));
    p.drawRect(QRectF(QPointF(3.5, 3.5), QSizeF(shown) - QSizeF(7, 7)));
    Sheet s{p};
    const WarOfMars &w = warOfMars();
    s.write(text(QStringLiteral("Marte, 1580–1600: l'errore di ogni sistema"), {14, 22},
                 Qt::AlignLeft, kRubric, 18, true));
    errorGraph(s, QRectF(64, 48, 404, 190), w.toJdUT);
    // The legend, one line a drawn system, with its worst error.
    double x = 64;
    for (const Drawn &d : kDrawn) {
        const QString t = QString::fromUtf8(d.name) +
                          QStringLiteral(" %1′").arg(decimal(w.shown[d.system].worstArcmin, 1));
        p.setPen(inkPen(2.0, kSystemInk[d.system]));
        p.drawLine(QPointF(x, 281), QPointF(x + 14, 281));
        const Caption c = text(t, {x + 18, 281}, Qt::AlignLeft, kSystemInk[d.system], 14);
        s.write(c);
        x = c.box().right() + 16;
    }
    return img;
}

} // namespace kepler

std::unique_ptr<Film> makeKeplerFilm()
{
    return std::make_unique<kepler::KeplerFilm>();
}

} // namespace films
