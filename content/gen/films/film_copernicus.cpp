// SPDX-License-Identifier: GPL-3.0-or-later
// siscop: the Sun-centred world in motion. The Earth, running faster on its inner orbit,
// overtakes Mars; the lines of sight from the Earth to Mars swing back for a while, and
// against the fixed stars Mars draws its backward loop.
#include "cycle.h"
#include "engraving.h"
#include "films.h"

#include <QPainterPath>
#include <QRandomGenerator>

#include <cmath>

namespace films {

namespace {

using namespace astro;
using namespace films::engraving;

struct SkyStar
{
    double lon, lat, size;
};

class CopernicusFilm final : public Film
{
public:
    CopernicusFilm()
    {
        QRandomGenerator rng(29);
        for (int i = 0; i < 1100; ++i)
            m_stars.push_back({rng.bounded(kTwoPi), (rng.bounded(2.0) - 1.0) * 12 * kDeg,
                               0.5 + 1.6 * std::pow(rng.bounded(1.0), 3.0)});
        m_background = parchment(frameSize(), 23);
        QPainter p(&m_background);
        p.setRenderHint(QPainter::Antialiasing);
        drawStatic(p);
    }
    QString fileName() const override { return QStringLiteral("siscop.avi"); }
    QSize frameSize() const override { return {430, 352}; }
    int fps() const override { return 20; }
    int frameCount() const override { return 38 * 20; }

    void draw(QPainter &p, int frame) const override
    {
        p.drawImage(0, 0, m_background);
        const double t = m_clock.time(frame);
        drawSightLines(p, t);
        drawPlanets(p, t);
        drawSkyStrip(p, t);
    }

private:
    static constexpr double kScale = 57; // pixels per AU
    const QPointF kC{215, 145};
    static constexpr double kBandIn = 121, kBandOut = 134;
    const QRectF kStrip{12, 289, 406, 54};
    static constexpr double kStripPxPerRad = 4.6 / kDeg;
    static constexpr double kLatExaggeration = 1.6;

    QPointF screen(QPointF au) const { return toScreen(kC, kScale, au); }
    QPointF onBand(double lon, double r) const
    {
        return kC + QPointF(std::cos(lon), -std::sin(lon)) * r;
    }

    void drawStatic(QPainter &p) const
    {
        starBand(p, kC, kBandIn, kBandOut, 3);
        arcText(p, kC, kBandOut + 5.5, 2.05, QStringLiteral("sfera delle stelle fisse"),
                serif(9.5));
        // Jupiter and Saturn lie far beyond: their orbits are drawn closer than they are.
        p.setBrush(Qt::NoBrush);
        p.setPen(dashedPen(0.6, kInkSoft));
        p.drawEllipse(kC, 104.0, 104.0);
        p.drawEllipse(kC, 113.0, 113.0);
        arcText(p, kC, 100.5, 3.75, QStringLiteral("Giove"), serif(8));
        arcText(p, kC, 109.5, 3.75, QStringLiteral("Saturno"), serif(8));
        for (Planet pl : {Planet::Mercury, Planet::Venus, Planet::Earth, Planet::Mars}) {
            const Orbit o = cycle::orbit(pl);
            QPainterPath path;
            for (int i = 0; i <= 180; ++i) {
                const QPointF q = screen(o.position(o.timeOfPerihelion + o.period * i / 180));
                if (i == 0)
                    path.moveTo(q);
                else
                    path.lineTo(q);
            }
            p.setPen(inkPen(pl == Planet::Earth || pl == Planet::Mars ? 0.9 : 0.6));
            p.drawPath(path);
        }
        sun(p, kC, 6.5);
        label(p, kC + QPointF(0, 15), QStringLiteral("Sole"), serif(9, true, true));

        label(p, QPointF(14, 20), QStringLiteral("Il sistema"), serif(13), Qt::AlignLeft);
        label(p, QPointF(14, 35), QStringLiteral("di Copernico"), serif(13, true, true),
              Qt::AlignLeft, kRubric);
        const QFont small = serif(8.5);
        label(p, QPointF(416, 18), QStringLiteral("Mercurio, Venere,"), small, Qt::AlignRight);
        label(p, QPointF(416, 29), QStringLiteral("Terra e Marte"), small, Qt::AlignRight);
        label(p, QPointF(416, 40), QStringLiteral("alle distanze vere;"), small, Qt::AlignRight);
        label(p, QPointF(416, 54), QStringLiteral("Giove (5,2) e Saturno"), small, Qt::AlignRight);
        label(p, QPointF(416, 65), QStringLiteral("(9,5 volte la Terra)"), small, Qt::AlignRight);
        label(p, QPointF(416, 76), QStringLiteral("fuori scala"), small, Qt::AlignRight);

        // The strip of sky: the fixed stars around Mars as seen from the Earth.
        p.setPen(inkPen(1.0));
        p.setBrush(QColor(228, 212, 176, 120));
        p.drawRect(kStrip);
        label(p, QPointF(kStrip.left() + 4, kStrip.top() - 6),
              QStringLiteral("Marte visto dalla Terra, fra le stelle fisse"), serif(8.5),
              Qt::AlignLeft);
        label(p, QPointF(kStrip.right() - 4, kStrip.top() - 6),
              QStringLiteral("oriente \u2190   \u2192 occidente"), serif(8), Qt::AlignRight,
              kInkSoft);
    }

    // Lines of sight from the Earth to Mars, every 16 days over the last stretch: while the
    // Earth overtakes, they swing backwards.
    void drawSightLines(QPainter &p, double t) const
    {
        // On a grid that divides the span, so the same instants recur in every loop.
        const double step = cycle::kSpanDays / 342;
        const int count = 10;
        const double last = kJ2000 + std::floor((t - kJ2000) / step) * step;
        for (int i = count - 1; i >= 0; --i) {
            const double ti = last - i * step;
            const double age = (t - ti) / (count * step);
            const int alpha = int(200 * (1.0 - age));
            if (alpha <= 0)
                continue;
            const QPointF e = cycle::position(Planet::Earth, ti);
            const QPointF m = cycle::position(Planet::Mars, ti);
            const QPointF d = m - e;
            const double lon = std::atan2(d.y(), d.x());
            // Extend from the Earth through Mars to the band of the stars.
            const QPointF es = screen(e);
            const QPointF u(std::cos(lon), -std::sin(lon));
            const QPointF rel = es - kC;
            const double b = QPointF::dotProduct(rel, u);
            const double c = QPointF::dotProduct(rel, rel) - kBandIn * kBandIn;
            const double s = -b + std::sqrt(b * b - c);
            const QColor ink(kRubric.red(), kRubric.green(), kRubric.blue(), alpha);
            p.setPen(inkPen(0.7, ink));
            p.drawLine(es, es + u * s);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(58, 38, 22, alpha));
            p.drawEllipse(es, 1.5, 1.5);
            p.drawEllipse(screen(m), 1.5, 1.5);
            p.setBrush(ink);
            p.drawEllipse(es + u * (s + (kBandOut - kBandIn) / 2), 2.0, 2.0);
        }
    }

    void drawPlanets(QPainter &p, double t) const
    {
        const QPointF e = cycle::position(Planet::Earth, t);
        const QPointF m = cycle::position(Planet::Mars, t);
        p.setPen(inkPen(1.0, kRubric));
        p.drawLine(screen(e), screen(m));
        struct Body
        {
            Planet planet;
            double r;
            QColor fill;
        };
        const Body bodies[] = {{Planet::Mercury, 2.6, QColor(170, 160, 140)},
                               {Planet::Venus, 3.4, QColor(235, 220, 170)},
                               {Planet::Earth, 4.0, QColor(150, 170, 150)},
                               {Planet::Mars, 3.8, QColor(200, 96, 60)}};
        for (const Body &b : bodies) {
            const QPointF q = screen(cycle::position(b.planet, t));
            const double lightAngle = std::atan2(-(kC - q).y(), (kC - q).x());
            if (b.planet == Planet::Earth)
                earth(p, q, b.r);
            else
                hatchedBody(p, q, b.r, b.fill, lightAngle);
            QPointF away = q - kC;
            away /= std::max(1.0, std::hypot(away.x(), away.y()));
            const bool bold = b.planet == Planet::Earth || b.planet == Planet::Mars;
            label(p, q + away * (b.r + 9), italianName(b.planet), serif(8.5, true, bold));
        }
    }

    // A strip of the sky centred on Mars: longitude across (east to the left, as one sees
    // it facing south), latitude up, stretched so the loop's shape shows.
    void drawSkyStrip(QPainter &p, double t) const
    {
        auto geo = [](double ti) {
            const Vec3 d =
                cycle::position3D(Planet::Mars, ti) - cycle::position3D(Planet::Earth, ti);
            return std::pair(std::atan2(d.y, d.x), std::atan2(d.z, std::hypot(d.x, d.y)));
        };
        // The strip follows Mars, so the stars and the ecliptic drift past it.
        const auto [centreLon, centreLat] = geo(t);
        const QPointF mid = kStrip.center();
        auto toStrip = [&](double lon, double lat) {
            return QPointF(mid.x() - wrapAngle(lon - centreLon) * kStripPxPerRad,
                           mid.y() - (lat - centreLat) * kStripPxPerRad * kLatExaggeration);
        };
        p.save();
        p.setClipRect(kStrip.adjusted(1, 1, -1, -1));
        p.setPen(dashedPen(0.5, kInkSoft));
        const double ecl = toStrip(centreLon, 0).y();
        p.drawLine(QPointF(kStrip.left(), ecl), QPointF(kStrip.right(), ecl));
        label(p, QPointF(kStrip.left() + 6, ecl - 5), QStringLiteral("eclittica"), serif(7.5),
              Qt::AlignLeft, kInkSoft);
        for (const SkyStar &s : m_stars) {
            const QPointF q = toStrip(s.lon, s.lat);
            if (kStrip.adjusted(-4, -4, 4, 4).contains(q))
                star(p, q, s.size, kInk);
        }
        // Mars' track over the last 300 days.
        const int steps = 150;
        QPointF prev;
        for (int i = 0; i <= steps; ++i) {
            const double ti = t - 300.0 + 300.0 * i / steps;
            const auto [lon, lat] = geo(ti);
            const QPointF q = toStrip(lon, lat);
            if (i > 0) {
                const double fresh = double(i) / steps;
                p.setPen(inkPen(0.6 + 1.0 * fresh, QColor(kRubric.red(), kRubric.green(),
                                                          kRubric.blue(), int(40 + 200 * fresh))));
                p.drawLine(prev, q);
            }
            prev = q;
        }
        const QPointF now = toStrip(centreLon, centreLat);
        hatchedBody(p, now, 3.6, QColor(200, 96, 60), 0);
        p.restore();
        const double rate = wrapAngle(geo(t + 0.5).first - geo(t - 0.5).first);
        if (rate < 0)
            label(p, QPointF(kStrip.right() - 4, kStrip.bottom() - 7), QStringLiteral("retrogrado"),
                  serif(9, true, true), Qt::AlignRight, kRubric);
    }

    std::vector<SkyStar> m_stars;
    QImage m_background;
    cycle::Clock m_clock{frameCount()};
};

} // namespace

std::unique_ptr<Film> makeCopernicusFilm()
{
    return std::make_unique<CopernicusFilm>();
}

} // namespace films
