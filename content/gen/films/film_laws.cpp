// SPDX-License-Identifier: GPL-3.0-or-later
// 2Legge and 3Legge: Kepler's second and third laws, red and orange on black like the
// window they are shown in.
#include "cycle.h"
#include "engraving.h"
#include "films.h"
#include "laws.h"

#include <QPainterPath>

#include <cmath>

namespace films {

namespace {

using namespace astro;

const QColor kRed(226, 44, 24);
const QColor kOrange(255, 146, 40);
const QColor kDim(120, 28, 14);
const QColor kPale(255, 200, 140);

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

QString decimal(double v, int places)
{
    return QString::number(v, 'f', places).replace('.', ',');
}

void text(QPainter &p, QPointF at, const QString &s, const QFont &f, const QColor &c,
          Qt::Alignment align = Qt::AlignLeft)
{
    p.setFont(f);
    p.setPen(c);
    const double w = QFontMetricsF(f).horizontalAdvance(s);
    const double x = align & Qt::AlignRight     ? at.x() - w
                     : align & Qt::AlignHCenter ? at.x() - w / 2
                                                : at.x();
    p.drawText(QPointF(x, at.y()), s);
}

QFont sans(double px, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(int(std::lround(px)));
    f.setBold(bold);
    return f;
}

class SecondLawFilm final : public Film
{
public:
    SecondLawFilm() : m_law(laws::secondLaw()) {}
    QString fileName() const override { return QStringLiteral("2Legge.avi"); }
    QSize frameSize() const override { return {496, 160}; }
    int fps() const override { return 25; }
    int frameCount() const override { return 24 * 25; } // one turn

    void draw(QPainter &p, int frame) const override
    {
        p.fillRect(QRect(QPoint(0, 0), frameSize()), Qt::black);
        const Orbit &o = m_law.orbit;
        const double t = m_law.start + o.period * frame / frameCount();
        const int current = int(std::floor((t - m_law.start) / o.period * m_law.sectors));
        const double total = o.area();

        // The sectors swept in the last half turn, the older paler; the current one grows.
        for (int back = 6; back >= 0; --back) {
            const int k = current - back;
            const double t0 = m_law.sectorStart(k);
            const double t1 = back == 0 ? t : m_law.sectorEnd(k);
            QPainterPath sector;
            sector.moveTo(kSun);
            const int steps = 40;
            for (int i = 0; i <= steps; ++i)
                sector.lineTo(screen(o.position(t0 + (t1 - t0) * i / steps)));
            sector.closeSubpath();
            const QColor base = (k % 2 + 2) % 2 ? kOrange : kRed;
            const double alpha = back == 0 ? 0.85 : 0.6 * (1.0 - back / 7.0);
            p.setPen(QPen(withAlpha(base, alpha + 0.1), 0.8));
            p.setBrush(withAlpha(base, alpha * 0.75));
            p.drawPath(sector);
        }

        // The ellipse, the Sun at a focus, the empty focus, the apsides.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 1.2));
        p.drawEllipse(screen(o.centre()), o.a, o.b());
        p.setPen(QPen(kDim, 0.8, Qt::DashLine));
        p.drawLine(screen({-o.a * (1 + o.e), 0}), screen({o.a * (1 - o.e), 0}));
        p.setPen(Qt::NoPen);
        QRadialGradient sun(kSun, 7);
        sun.setColorAt(0, QColor(255, 230, 150));
        sun.setColorAt(0.5, kOrange);
        sun.setColorAt(1, withAlpha(kOrange, 0));
        p.setBrush(sun);
        p.drawEllipse(kSun, 7, 7);
        p.setBrush(kDim);
        p.drawEllipse(screen({-2 * o.a * o.e, 0}), 1.6, 1.6);
        text(p, kSun + QPointF(-4, 16), QStringLiteral("Sole"), sans(9), kOrange, Qt::AlignHCenter);
        text(p, screen({o.a * (1 - o.e), 0}) + QPointF(4, -6), QStringLiteral("perielio"), sans(9),
             kRed);
        text(p, screen({-o.a * (1 + o.e), 0}) + QPointF(3, 14), QStringLiteral("afelio"), sans(9),
             kRed);

        // The planet and its velocity, longer where it runs faster.
        const QPointF pos = o.position(t);
        const QPointF ahead = o.position(t + 1e-4);
        const QPointF vel = (ahead - pos) / 1e-4;
        const double meanSpeed = 2 * kPi * o.a / o.period;
        const QPointF q = screen(pos);
        const QPointF tip = screen(pos + vel * (0.055 * o.period));
        p.setPen(QPen(kPale, 1.2));
        p.drawLine(q, tip);
        const QPointF dir = (tip - q) / std::max(1.0, std::hypot((tip - q).x(), (tip - q).y()));
        const QPointF nrm(-dir.y(), dir.x());
        p.setBrush(kPale);
        p.drawPolygon(QPolygonF{tip, tip - dir * 5 + nrm * 2.5, tip - dir * 5 - nrm * 2.5});
        p.setPen(Qt::NoPen);
        p.setBrush(kPale);
        p.drawEllipse(q, 3.6, 3.6);

        // The text and the areas.
        const double x = 212;
        text(p, QPointF(x, 20), QStringLiteral("Seconda legge di Keplero"), sans(14, true),
             kOrange);
        text(p, QPointF(x, 34), QStringLiteral("Il raggio dal Sole al pianeta descrive"), sans(10),
             kRed);
        text(p, QPointF(x, 46), QStringLiteral("aree uguali in tempi uguali."), sans(10), kRed);
        const double speed = std::hypot(vel.x(), vel.y()) / meanSpeed;
        text(p, QPointF(x, 60),
             QStringLiteral("velocit\u00e0: %1 volte la media").arg(decimal(speed, 2)), sans(9.5),
             kPale);
        // The eccentricity is chosen so the law shows; the film says that no planet's is so.
        text(p, QPointF(x, 75), QStringLiteral("Ellisse molto pi\u00f9 allungata"), sans(15),
             kPale);
        text(p, QPointF(x, 91), QStringLiteral("di quella di ogni pianeta"), sans(15), kPale);

        const double barBase = 150, barFull = 28, barW = 17, gap = 5.5;
        text(p, QPointF(x, 106), QStringLiteral("area di ogni settore (% dell'ellisse):"), sans(9),
             kRed);
        for (int i = 0; i < m_law.sectors; ++i) {
            // Bar i shows the sector swept in the i-th twelfth of the turn.
            const int k = current - ((current - i) % m_law.sectors + m_law.sectors) % m_law.sectors;
            const bool now = k == current;
            const double area =
                now ? sweptArea(o, m_law.sectorStart(k), t, 60) : m_law.sectorArea(k);
            const double share = area / total;
            const double h = barFull * share * m_law.sectors;
            const QRectF bar(x + i * (barW + gap), barBase - h, barW, h);
            const int age = current - k;
            const QColor base = (k % 2 + 2) % 2 ? kOrange : kRed;
            const double alpha = now ? 0.95 : std::max(0.25, 0.8 * (1.0 - age / 8.0));
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(base, alpha));
            p.drawRect(bar);
            text(p, QPointF(bar.center().x(), barBase - barFull - 5), decimal(100 * share, 1),
                 sans(7.5), withAlpha(kPale, now ? 1.0 : 0.7), Qt::AlignHCenter);
        }
        p.setPen(QPen(kDim, 0.8));
        p.drawLine(QPointF(x - 2, barBase + 0.5),
                   QPointF(x + 12 * (barW + gap) - gap + 2, barBase + 0.5));
    }

private:
    const QPointF kSun{135, 82};
    QPointF screen(QPointF m) const { return {kSun.x() + m.x(), kSun.y() - m.y()}; }

    laws::SecondLaw m_law;
};

class ThirdLawFilm final : public Film
{
public:
    ThirdLawFilm() : m_rows(laws::thirdLaw()) {}
    QString fileName() const override { return QStringLiteral("3Legge.avi"); }
    QSize frameSize() const override { return {304, 184}; }
    int fps() const override { return 25; }
    int frameCount() const override { return 38 * 25; }

    void draw(QPainter &p, int frame) const override
    {
        p.fillRect(QRect(QPoint(0, 0), frameSize()), Qt::black);
        const double span = laws::kThirdLawSpanYears * kSiderealYearDays;
        const double dt = span / frameCount();
        const double t = kJ2000 + dt * frame;

        QRadialGradient sun(kSun, 6);
        sun.setColorAt(0, QColor(255, 230, 150));
        sun.setColorAt(0.5, kOrange);
        sun.setColorAt(1, withAlpha(kOrange, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sun);
        p.drawEllipse(kSun, 6, 6);

        for (const laws::ThirdLawRow &row : m_rows) {
            if (!row.animated)
                continue;
            const Orbit o = cycle::orbit(row.planet, span);
            QPainterPath path;
            for (int i = 0; i <= 120; ++i) {
                const QPointF q = screen(o.position(o.timeOfPerihelion + o.period * i / 120));
                i == 0 ? path.moveTo(q) : path.lineTo(q);
            }
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kDim, 0.8));
            p.drawPath(path);
            // A short trail over the last three frames, so fast Mercury still reads as
            // a motion.
            QPainterPath trail;
            for (int i = 0; i <= 12; ++i) {
                const QPointF q = screen(o.position(t - 3 * dt * (12 - i) / 12));
                i == 0 ? trail.moveTo(q) : trail.lineTo(q);
            }
            p.setPen(QPen(withAlpha(kOrange, 0.55), 2.0, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(trail);
            p.setPen(Qt::NoPen);
            p.setBrush(kPale);
            p.drawEllipse(screen(o.position(t)), 2.8, 2.8);
        }
        text(p, QPointF(6, 178), QStringLiteral("distanze vere"), sans(8.5), kDim);

        const double x = 178;
        text(p, QPointF(x, 17), QStringLiteral("Terza legge"), sans(13, true), kOrange);
        text(p, QPointF(x, 32), QStringLiteral("T\u00b2 / a\u00b3 \u00e8 lo stesso"), sans(9.5),
             kRed);
        text(p, QPointF(x, 44), QStringLiteral("per tutti i pianeti"), sans(9.5), kRed);
        const QFont head = sans(8, true), cell = sans(8.5);
        double y = 62;
        text(p, QPointF(x, y), QStringLiteral("pianeta"), head, kRed);
        text(p, QPointF(244, y), QStringLiteral("a"), head, kRed, Qt::AlignRight);
        text(p, QPointF(272, y), QStringLiteral("T"), head, kRed, Qt::AlignRight);
        text(p, QPointF(300, y), QStringLiteral("T\u00b2/a\u00b3"), head, kRed, Qt::AlignRight);
        p.setPen(QPen(kDim, 0.7));
        p.drawLine(QPointF(x, y + 3), QPointF(300, y + 3));
        for (const laws::ThirdLawRow &row : m_rows) {
            y += 14;
            const QColor c = row.animated ? kPale : withAlpha(kPale, 0.75);
            text(p, QPointF(x, y), italianName(row.planet), cell, c);
            text(p, QPointF(244, y), decimal(row.a, row.a < 2 ? 3 : 2), cell, c, Qt::AlignRight);
            text(p, QPointF(272, y), decimal(row.periodYears, row.periodYears < 2 ? 3 : 2), cell, c,
                 Qt::AlignRight);
            text(p, QPointF(300, y), decimal(row.ratio(), 2), cell, kOrange, Qt::AlignRight);
        }
        text(p, QPointF(x, y + 16), QStringLiteral("a in UA, T in anni"), sans(8), kDim);
        text(p, QPointF(x, y + 28), QStringLiteral("T cresce come a elevato a 3/2"), sans(8), kDim);
    }

private:
    const QPointF kSun{88, 92};
    static constexpr double kScale = 50; // pixels per AU
    QPointF screen(QPointF au) const
    {
        return {kSun.x() + kScale * au.x(), kSun.y() - kScale * au.y()};
    }

    std::vector<laws::ThirdLawRow> m_rows;
};

} // namespace

std::unique_ptr<Film> makeSecondLawFilm()
{
    return std::make_unique<SecondLawFilm>();
}

std::unique_ptr<Film> makeThirdLawFilm()
{
    return std::make_unique<ThirdLawFilm>();
}

} // namespace films
