// SPDX-License-Identifier: GPL-3.0-or-later
// brahe: the Earth-centred world of Tycho. The Earth stands still; the Moon and the Sun go
// round it; the planets go round the Sun and are carried with it. Mars' circle cuts the
// Sun's, which solid crystal spheres could never allow.
#include "cycle.h"
#include "engraving.h"
#include "films.h"

#include <QPainterPath>

#include <cmath>

namespace films {

namespace {

using namespace astro;
using namespace films::engraving;

class TychoFilm final : public Film
{
public:
    TychoFilm()
    {
        m_background = parchment(frameSize(), 37);
        QPainter p(&m_background);
        p.setRenderHint(QPainter::Antialiasing);
        drawStatic(p);
    }
    QString fileName() const override { return QStringLiteral("brahe.avi"); }
    QSize frameSize() const override { return {430, 352}; }
    int fps() const override { return 20; }
    int frameCount() const override { return 38 * 20; }

    void draw(QPainter &p, int frame) const override
    {
        p.drawImage(0, 0, m_background);
        const double t = m_clock.time(frame);
        drawMarsTrace(p, t);
        drawWorld(p, t, frame);
    }

private:
    static constexpr double kScale = 42; // pixels per AU within Mars' reach
    const QPointF kC{176, 176};
    static constexpr double kBandIn = 150, kBandOut = 164;
    // Jupiter and Saturn circle the Sun far outside; drawn at these radii (AU), still more
    // than twice the Sun's, so their circles enclose the Sun's without cutting it.
    static constexpr double kJupiterDrawn = 2.25, kSaturnDrawn = 2.45;
    // The Moon's month would be a blur at this pace: it is shown eight times slower.
    static constexpr int kMoonTurns = 25;

    QPointF screen(QPointF au) const { return toScreen(kC, kScale, au); }

    QPointF sunAt(double t) const { return -cycle::position(Planet::Earth, t); }
    QPointF aroundSun(Planet pl, double t) const
    {
        QPointF h = cycle::position(pl, t);
        if (pl == Planet::Jupiter || pl == Planet::Saturn) {
            const double drawn = pl == Planet::Jupiter ? kJupiterDrawn : kSaturnDrawn;
            h *= drawn / std::hypot(h.x(), h.y());
        }
        return sunAt(t) + h;
    }

    void drawStatic(QPainter &p) const
    {
        starBand(p, kC, kBandIn, kBandOut, 9);
        arcText(p, kC, kBandOut + 5.5, 2.0, QStringLiteral("sfera delle stelle fisse"), serif(9.5));
        p.setBrush(Qt::NoBrush);
        p.setPen(inkPen(1.2));
        const double rs = tycho::sunOrbitRadius() * kScale;
        p.drawEllipse(kC, rs, rs);
        p.setPen(inkPen(0.6, kInkSoft));
        p.drawEllipse(kC, 0.25 * kScale, 0.25 * kScale);
        label(p, kC + QPointF(-5, 9), QStringLiteral("Terra"), serif(9, true, true),
              Qt::AlignRight | Qt::AlignVCenter);

        const double x = 352;
        label(p, QPointF(x, 20), QStringLiteral("Il sistema"), serif(13), Qt::AlignLeft);
        label(p, QPointF(x, 35), QStringLiteral("di Tycho"), serif(13, true, true), Qt::AlignLeft,
              kRubric);
        const QFont small = serif(8.5);
        int y = 196;
        for (const char *line : {"La Terra", "sta ferma;", "il Sole e la Luna", "le girano",
                                 "attorno;", "i pianeti girano", "attorno al Sole.", "",
                                 "Giove e Saturno", "fuori scala;", "la Luna", "rallentata."}) {
            label(p, QPointF(x, y), QString::fromUtf8(line), small, Qt::AlignLeft);
            y += 11;
        }
    }

    // Mars' path about the Earth over the last two years: the same loops the Earth sees.
    void drawMarsTrace(QPainter &p, double t) const
    {
        const double span = 760;
        const int steps = 220;
        QPointF prev = screen(aroundSun(Planet::Mars, t - span));
        for (int i = 1; i <= steps; ++i) {
            const QPointF cur = screen(aroundSun(Planet::Mars, t - span + span * i / steps));
            const double fresh = double(i) / steps;
            p.setPen(inkPen(0.5 + 0.8 * fresh, QColor(kRubric.red(), kRubric.green(),
                                                      kRubric.blue(), int(20 + 150 * fresh))));
            p.drawLine(prev, cur);
            prev = cur;
        }
    }

    void drawWorld(QPainter &p, double t, int frame) const
    {
        const QPointF s = sunAt(t);
        const QPointF ss = screen(s);
        // Each planet's circle, centred on the Sun, carried along with it.
        struct Body
        {
            Planet planet;
            double r;
            QColor fill;
        };
        const Body bodies[] = {{Planet::Mercury, 2.4, QColor(170, 160, 140)},
                               {Planet::Venus, 3.2, QColor(235, 220, 170)},
                               {Planet::Mars, 3.8, QColor(200, 96, 60)},
                               {Planet::Jupiter, 4.6, QColor(215, 190, 150)},
                               {Planet::Saturn, 4.2, QColor(205, 190, 140)}};
        p.setBrush(Qt::NoBrush);
        for (const Body &b : bodies) {
            double r =
                std::hypot(cycle::position(b.planet, t).x(), cycle::position(b.planet, t).y());
            if (b.planet == Planet::Jupiter)
                r = kJupiterDrawn;
            if (b.planet == Planet::Saturn)
                r = kSaturnDrawn;
            const bool mars = b.planet == Planet::Mars;
            const bool outer = b.planet == Planet::Jupiter || b.planet == Planet::Saturn;
            p.setPen(outer ? dashedPen(0.6, kInkSoft) : inkPen(mars ? 1.0 : 0.6, kInk));
            p.drawEllipse(ss, r * kScale, r * kScale);
        }
        // Where Mars' circle cuts the Sun's.
        const double R = tycho::sunOrbitRadius();
        const double rm = tycho::orbitRadius(Planet::Mars);
        const double d = std::hypot(s.x(), s.y());
        const double a = (d * d - rm * rm + R * R) / (2 * d); // from the Earth along the Sun line
        const double h = std::sqrt(std::max(0.0, R * R - a * a));
        const QPointF u = s / d, n(-u.y(), u.x());
        for (double sign : {-1.0, 1.0}) {
            const QPointF q = screen(u * a + n * (sign * h));
            p.setPen(inkPen(1.1, kRubric));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(q, 3.5, 3.5);
        }
        label(p, QPointF(352, 70), QStringLiteral("\u25cb le orbite"), serif(9), Qt::AlignLeft,
              kRubric);
        label(p, QPointF(352, 81), QStringLiteral("di Marte e del"), serif(9), Qt::AlignLeft,
              kRubric);
        label(p, QPointF(352, 92), QStringLiteral("Sole si tagliano"), serif(9), Qt::AlignLeft,
              kRubric);

        p.setPen(dashedPen(0.6, kInkSoft));
        p.drawLine(kC, ss);
        for (const Body &b : bodies) {
            const QPointF q = screen(aroundSun(b.planet, t));
            const double lightAngle = std::atan2(-(q - ss).y(), (q - ss).x()) + kPi;
            hatchedBody(p, q, b.r, b.fill, lightAngle);
            QPointF away = q - ss;
            away /= std::max(1.0, std::hypot(away.x(), away.y()));
            label(p, q + away * (b.r + 9), italianName(b.planet),
                  serif(8.5, true, b.planet == Planet::Mars));
        }
        sun(p, ss, 5.5);
        QPointF away = ss - kC;
        away /= std::max(1.0, std::hypot(away.x(), away.y()));
        label(p, ss + away * 16, QStringLiteral("Sole"), serif(9, true, true));

        // The Moon, close about the Earth.
        const double ml = kTwoPi * (double(frame) / frameCount()) * kMoonTurns +
                          std::atan2(tycho::moon(kJ2000).y(), tycho::moon(kJ2000).x());
        const QPointF mq = kC + QPointF(std::cos(ml), -std::sin(ml)) * (0.25 * kScale);
        hatchedBody(p, mq, 2.4, QColor(225, 222, 210), std::atan2(-(ss - mq).y(), (ss - mq).x()));
        earth(p, kC, 4.5);
        label(p, mq + QPointF(0, -8), QStringLiteral("Luna"), serif(7.5));
    }

    QImage m_background;
    cycle::Clock m_clock{frameCount()};
};

} // namespace

std::unique_ptr<Film> makeTychoFilm()
{
    return std::make_unique<TychoFilm>();
}

} // namespace films
