// SPDX-License-Identifier: GPL-3.0-or-later
// The page diagrams of the world systems: Ptolemy's spheres, the epicycle, the Copernican orbs,
// Tycho's system, Kepler's nested solids and Galileo's discoveries. Every position, period and
// proportion comes from the astronomy library; the drawing only chooses the view.
#include "cosmos.h"

#include "ink.h"
#include "pictures.h"

#include "astro/astro.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace quelvaro::pictures {

namespace {

void title(QPainter &p, double width, double baseline, const QString &text, double size = 13)
{
    p.setFont(serifFont(size, true, true));
    haloText(p, QPointF(width / 2, baseline), text, kInk, kPaper,
             Qt::AlignHCenter | Qt::AlignBaseline, 0);
}

// A band between two circles, toned by alternating fine hatching.
void band(QPainter &p, QPointF c, double r0, double r1, bool toned)
{
    QPainterPath ring;
    ring.addEllipse(c, r1, r1);
    ring.addEllipse(c, r0, r0);
    p.fillPath(ring, toned ? mix(kPaper, kSepia, 0.12) : kPaper);
    if (toned) {
        p.save();
        p.setClipPath(ring);
        p.setPen(pen(faded(kSepia, 0.35), 0.35));
        for (double r = r0 + 1.6; r < r1; r += 1.6)
            p.drawEllipse(c, r, r);
        p.restore();
    }
}

QPointF sky(QPointF c, double r, double longitude)
{
    return {c.x() + r * std::cos(longitude), c.y() - r * std::sin(longitude)};
}

QString periodText(double days)
{
    if (days < 300)
        return QStringLiteral("%1 giorni").arg(std::lround(days));
    const double years = days / astro::kSiderealYearDays;
    if (years < 1.5)
        return QStringLiteral("1 anno");
    QString y = QString::number(years, 'f', years < 10 ? 1 : 0);
    y.replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("%1 anni").arg(y);
}

void cartouche(QPainter &p, const QRectF &r, const QString &text, double fontSize)
{
    QPainterPath box;
    box.addRoundedRect(r, 6, 6);
    p.fillPath(box, kPaper);
    p.setPen(pen(kInk, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(box);
    p.setPen(pen(kInk, 0.4));
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
    // scrolled ends
    for (const double x : {r.left(), r.right()}) {
        p.setPen(pen(kInk, 0.8));
        p.drawEllipse(QPointF(x, r.center().y()), 3.5, 6);
    }
    paragraph(p, r.adjusted(8, 4, -8, -4), text, serifFont(fontSize, false, true), kInk);
}

// Whether a body at `angle` would sit on a name written along the top of a circle.
bool onTopLabel(QPainter &p, double angle, const QString &text, double radius)
{
    const double half = QFontMetricsF(p.font()).horizontalAdvance(text) / radius / 2 + 0.12;
    return std::abs(astro::wrapAngle(angle - M_PI / 2)) < half;
}

// The turn that brings the widest gap between the bodies' longitudes to the top of a
// diagram, where the spheres carry their names: the bodies keep their true places relative to
// each other, only the diagram's orientation is chosen.
double clearTop(std::vector<double> longitudes)
{
    for (double &l : longitudes)
        l = astro::normalizeAngle(l);
    std::sort(longitudes.begin(), longitudes.end());
    double bestGap = -1, bestMid = 0;
    for (size_t i = 0; i < longitudes.size(); ++i) {
        const double a = longitudes[i];
        const double b =
            i + 1 < longitudes.size() ? longitudes[i + 1] : longitudes[0] + astro::kTwoPi;
        if (b - a > bestGap) {
            bestGap = b - a;
            bestMid = (a + b) / 2;
        }
    }
    return M_PI / 2 - bestMid;
}

} // namespace

// --- Ptolemy's world ------------------------------------------------------------------

QImage ptolemaicUniverse()
{
    const QSize size(214, 345);
    QImage img = paperSheet(size, kPaper, 3, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    title(p, size.width(), 24, QStringLiteral("L'universo di Tolomeo"));

    const QPointF c(107, 138);
    const double outer = 100, earthR = 13;
    // from the Earth outwards: the seven wandering bodies, then the fixed stars
    struct Sphere
    {
        QString name;
        double longitude; // where the body stood in Ptolemy's own day
    };
    const double jd = astro::julianDay(140, 3, 21);
    const QPointF moon = astro::tycho::moon(jd);
    std::vector<Sphere> spheres = {
        {QStringLiteral("Luna"), std::atan2(moon.y(), moon.x())},
        {astro::italianName(astro::Planet::Mercury),
         astro::geocentricLongitude(astro::Planet::Mercury, jd)},
        {astro::italianName(astro::Planet::Venus),
         astro::geocentricLongitude(astro::Planet::Venus, jd)},
        {QStringLiteral("Sole"), astro::sunGeocentricLongitude(jd)},
        {astro::italianName(astro::Planet::Mars),
         astro::geocentricLongitude(astro::Planet::Mars, jd)},
        {astro::italianName(astro::Planet::Jupiter),
         astro::geocentricLongitude(astro::Planet::Jupiter, jd)},
        {astro::italianName(astro::Planet::Saturn),
         astro::geocentricLongitude(astro::Planet::Saturn, jd)},
        {QStringLiteral("sfera delle stelle fisse"), 0},
    };
    std::vector<double> longitudes;
    for (size_t i = 0; i + 1 < spheres.size(); ++i)
        longitudes.push_back(spheres[i].longitude);
    const double turn = clearTop(longitudes);
    const double w = (outer - earthR - 4) / double(spheres.size());
    for (int i = int(spheres.size()) - 1; i >= 0; --i) {
        const double r0 = earthR + 4 + i * w, r1 = r0 + w;
        band(p, c, r0, r1, i % 2 == 1);
    }
    for (size_t i = 0; i < spheres.size(); ++i) {
        const double r0 = earthR + 4 + double(i) * w, r1 = r0 + w;
        p.setPen(pen(kInk, i + 1 == spheres.size() ? 1.4 : 0.7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r1, r1);
        const bool stars = i + 1 == spheres.size();
        p.setPen(kInk);
        p.setFont(serifFont(stars ? 8.5 : 8, false, true));
        const double mid = (r0 + r1) / 2;
        // names read along the upper half of each sphere
        // the name on top, unless the body itself stands there
        const double bodyAngle = spheres[i].longitude + turn;
        if (stars || !onTopLabel(p, bodyAngle, spheres[i].name, mid))
            textOnEllipse(p, c, mid - 2.8, mid - 2.8, spheres[i].name, 90, false, 0.3);
        else
            textOnEllipse(p, c, mid + 2.8, mid + 2.8, spheres[i].name, 270, true, 0.3);
        if (stars) {
            for (int k = 0; k < 26; ++k) {
                const double a = qDegreesToRadians(200.0 + k * 5.5 + noise(k, 1, 3) * 3);
                drawStar(p, sky(c, mid + (noise(k, 2, 3) - 0.5) * 3, a), 1.7 + noise(k, 3, 3),
                         kInk);
            }
            continue;
        }
        // the body on its sphere, where it stood, but kept out of the lettering on top
        const QPointF at = sky(c, mid, bodyAngle);
        if (spheres[i].name == QStringLiteral("Sole")) {
            drawSun(p, at, 3.0, kInk, kTitleYellow);
        } else if (i == 0) {
            QPainterPath disc, bite;
            disc.addEllipse(at, 3.2, 3.2);
            bite.addEllipse(at + QPointF(1.6, -0.6), 2.9, 2.9);
            p.fillPath(disc.subtracted(bite), kInk);
        } else {
            p.setPen(pen(kInk, 0.7));
            p.setBrush(kInk);
            p.drawEllipse(at, 2.2, 2.2);
        }
    }
    // the Earth with its spheres of water, air and fire
    p.setPen(pen(faded(kInk, 0.6), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, earthR + 2, earthR + 2);
    for (int k = 0; k < 24; ++k) { // little flames of the sphere of fire
        const double a = 2 * M_PI * k / 24;
        p.drawLine(sky(c, earthR + 2, a), sky(c, earthR + 3.8, a + 0.08));
    }
    drawGlobe(p, c, earthR, kInk, kPaper);
    p.setFont(serifFont(9, true, true));
    haloText(p, c + QPointF(0, earthR + 12), QStringLiteral("Terra"), kInk, kPaper,
             Qt::AlignHCenter | Qt::AlignBaseline, 2.5);

    cartouche(p, QRectF(16, 252, size.width() - 32, 78),
              QStringLiteral("La Terra immobile al centro; intorno, le sfere della Luna, dei "
                             "pianeti e del Sole, e il cielo delle stelle fisse."),
              10.5);
    return img;
}

// --- The epicycle ---------------------------------------------------------------------

QImage epicycleDiagram()
{
    const QSize size(251, 345);
    QImage img = paperSheet(size, kPaper, 5, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    title(p, size.width(), 24, QStringLiteral("Deferente ed epiciclo"));

    const astro::PtolemaicModel m = astro::PtolemaicModel::mars();
    // An instant when the epicycle's centre stands some way past the apogee, so the equant's
    // line and the Earth's line of sight part visibly.
    double t = m.epoch;
    for (double k = 0; k < m.deferentPeriod; k += 0.5) {
        const double d = astro::wrapAngle(m.meanLongitude(m.epoch + k) - m.apogeeLongitude);
        if (d > qDegreesToRadians(48.0) && d < qDegreesToRadians(49.0)) {
            t = m.epoch + k;
            break;
        }
    }
    const double scale = 1.12;
    const QPointF centre(132, 146);
    // the line of apsides is turned upright: apogee at the top
    const double turn = M_PI / 2 - m.apogeeLongitude;
    const QPointF ecc = m.eccentricCentre();
    auto map = [&](QPointF q) {
        const QPointF d = q - ecc;
        const double x = d.x() * std::cos(turn) - d.y() * std::sin(turn);
        const double y = d.x() * std::sin(turn) + d.y() * std::cos(turn);
        return QPointF(centre.x() + x * scale, centre.y() - y * scale);
    };
    const QPointF earth = map(m.earth()), eccentric = map(ecc), equant = map(m.equant());
    const QPointF epi = map(m.epicycleCentre(t)), planet = map(m.planet(t));

    // the planet's path over two years round an opposition, with its loop
    const double opp = m.oppositionNear(t);
    QPainterPath trace;
    for (int i = 0; i <= 500; ++i) {
        const QPointF q = map(m.planet(opp - 360 + i * 1.44));
        i == 0 ? trace.moveTo(q) : trace.lineTo(q);
    }
    p.setPen(pen(faded(kSepia, 0.55), 0.6, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);

    // the deferent, the line of apsides, the epicycle
    p.setPen(pen(kInk, 1.3));
    p.drawEllipse(eccentric, m.deferentRadius * scale, m.deferentRadius * scale);
    p.setPen(pen(faded(kInk, 0.7), 0.6, Qt::DashLine));
    p.drawLine(map(ecc + (ecc / std::hypot(ecc.x(), ecc.y())) * 64.0),
               map(ecc - (ecc / std::hypot(ecc.x(), ecc.y())) * 64.0));
    QRadialGradient eg(epi, m.epicycleRadius * scale);
    eg.setColorAt(0, faded(kTitleYellow, 0.0));
    eg.setColorAt(1, faded(kSepia, 0.18));
    p.setBrush(eg);
    p.setPen(pen(kInk, 1.0));
    p.drawEllipse(epi, m.epicycleRadius * scale, m.epicycleRadius * scale);
    // the equant's uniform ray and the eccentric's radius to the epicycle
    p.setPen(pen(kInk, 0.8));
    p.drawLine(equant, epi);
    p.setPen(pen(faded(kInk, 0.6), 0.6, Qt::DashLine));
    p.drawLine(eccentric, epi);
    p.setPen(pen(kInk, 0.9));
    p.drawLine(epi, planet);
    // the Earth's line of sight to the planet, carried on towards the stars
    const QPointF sight = planet - earth;
    p.setPen(pen(kSepia, 0.8, Qt::DashDotLine));
    p.drawLine(earth, earth + sight * 1.18);

    // points
    p.setPen(pen(kInk, 0.9));
    p.setBrush(kPaper);
    for (const QPointF q : {eccentric, equant}) {
        p.drawEllipse(q, 2.2, 2.2);
        p.drawLine(q - QPointF(3.5, 0), q + QPointF(3.5, 0));
        p.drawLine(q - QPointF(0, 3.5), q + QPointF(0, 3.5));
    }
    p.setBrush(kInk);
    p.drawEllipse(epi, 1.8, 1.8);
    drawGlobe(p, earth, 5, kInk, kPaper);
    p.setPen(pen(kInk, 0.9));
    p.setBrush(kSepia);
    p.drawEllipse(planet, 4, 4);

    // labels, each with a halo so the lines run behind them
    const QFont f = serifFont(10.5, false, true);
    p.setFont(f);
    auto label = [&](QPointF at, const QString &s, Qt::Alignment a) {
        haloText(p, at, s, kInk, kPaper, a | Qt::AlignBaseline, 3);
    };
    // the three centres lie close together: their names stand aside on leader lines
    auto leader = [&](QPointF from, QPointF to, const QString &s, Qt::Alignment a) {
        p.setPen(pen(faded(kInk, 0.7), 0.5));
        p.drawLine(from, to);
        label(to + QPointF(a & Qt::AlignRight ? -2 : 2, 3), s, a);
    };
    leader(earth + QPointF(3, 3), earth + QPointF(40, 26), QStringLiteral("Terra"), Qt::AlignLeft);
    leader(eccentric + QPointF(3, 0), eccentric + QPointF(44, 4), QStringLiteral("eccentrico"),
           Qt::AlignLeft);
    leader(equant + QPointF(3, -2), equant + QPointF(40, -22), QStringLiteral("equante"),
           Qt::AlignLeft);
    label(planet + QPointF(-7, -4), QStringLiteral("pianeta"), Qt::AlignRight);
    label(epi - QPointF(0, m.epicycleRadius * scale + 4), QStringLiteral("epiciclo"),
          Qt::AlignHCenter);
    const QPointF defLabel =
        map(ecc + QPointF(std::cos(m.apogeeLongitude + 2.4), std::sin(m.apogeeLongitude + 2.4)) *
                      (m.deferentRadius + 6));
    label(defLabel, QStringLiteral("deferente"), Qt::AlignHCenter);

    cartouche(p, QRectF(14, 262, size.width() - 28, 70),
              QStringLiteral("Il pianeta gira sull'epiciclo, il cui centro percorre il deferente: "
                             "uniforme visto dall'equante, non dalla Terra."),
              10);
    return img;
}

// --- The Copernican orbs --------------------------------------------------------------

QImage copernicanSystem()
{
    const QSize size(251, 345);
    QImage img = paperSheet(size, kPaper, 7, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    title(p, size.width(), 24, QStringLiteral("Il sistema di Copernico"));

    const QPointF c(125.5, 152);
    const double outer = 118, sunR = 9;
    // the date the book came out: the planets on their orbs as they then stood
    const double jd = astro::julianDay(1543, 5, 24);
    struct Orb
    {
        QString text;
        std::optional<astro::Planet> planet;
    };
    std::vector<Orb> orbs;
    for (const astro::Planet pl : astro::kPlanets) {
        const QString name = pl == astro::Planet::Earth ? QStringLiteral("Terra con la Luna")
                                                        : astro::italianName(pl);
        orbs.push_back(
            {name + QStringLiteral(" · ") + periodText(astro::elements(pl).periodDays), pl});
    }
    orbs.push_back({QStringLiteral("sfera immobile delle stelle fisse"), std::nullopt});
    std::vector<double> longitudes;
    for (const Orb &o : orbs)
        if (o.planet) {
            const QPointF h = astro::heliocentricPosition(*o.planet, jd);
            longitudes.push_back(std::atan2(h.y(), h.x()));
        }
    const double turn = clearTop(longitudes);
    bool innerBelow = false; // Mercury's name under the Sun: then the Sun's goes above it
    const double w = (outer - sunR - 6) / double(orbs.size());
    for (int i = int(orbs.size()) - 1; i >= 0; --i)
        band(p, c, sunR + 6 + i * w, sunR + 6 + (i + 1) * w, i % 2 == 0);
    for (size_t i = 0; i < orbs.size(); ++i) {
        const double r0 = sunR + 6 + double(i) * w, r1 = r0 + w, mid = (r0 + r1) / 2;
        p.setPen(pen(kInk, i + 1 == orbs.size() ? 1.5 : 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r1, r1);
        p.setPen(kInk);
        p.setFont(serifFont(i < 2 ? 7.5 : 8.5, false, true));
        double bodyAngle = M_PI / 2;
        if (orbs[i].planet) {
            const QPointF h = astro::heliocentricPosition(*orbs[i].planet, jd);
            bodyAngle = std::atan2(h.y(), h.x()) + turn;
        }
        // the name on top, unless the planet itself stands there
        if (!orbs[i].planet || !onTopLabel(p, bodyAngle, orbs[i].text, mid)) {
            textOnEllipse(p, c, mid - 3, mid - 3, orbs[i].text, 90, false, i < 2 ? 0.0 : 0.3);
        } else {
            textOnEllipse(p, c, mid + 3, mid + 3, orbs[i].text, 270, true, i < 2 ? 0.0 : 0.3);
            innerBelow = innerBelow || i == 0;
        }
        if (!orbs[i].planet) {
            for (int k = 0; k < 22; ++k) {
                const double a = qDegreesToRadians(205.0 + k * 6.0 + noise(k, 1, 7) * 3);
                drawStar(p, sky(c, mid + (noise(k, 2, 7) - 0.5) * 4, a), 1.8 + noise(k, 3, 7),
                         kInk);
            }
            continue;
        }
        // the planet on the middle of its orb, at its true heliocentric longitude
        const QPointF at = sky(c, mid, bodyAngle);
        if (*orbs[i].planet == astro::Planet::Earth) {
            p.setPen(pen(kInk, 0.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(at, 5.5, 5.5);
            drawGlobe(p, at, 3.2, kInk, kPaper);
            const QPointF moon = astro::tycho::moon(jd);
            const double ml = std::atan2(moon.y(), moon.x());
            p.setBrush(kInk);
            p.drawEllipse(sky(at, 5.5, ml + turn), 1.3, 1.3);
        } else {
            p.setPen(pen(kInk, 0.7));
            p.setBrush(kInk);
            p.drawEllipse(at, 2.4, 2.4);
        }
    }
    drawSun(p, c, sunR * 0.62, kInk, kTitleYellow);
    p.setFont(serifFont(9, true, true));
    if (innerBelow)
        haloText(p, c - QPointF(0, sunR + 2), QStringLiteral("Sole"), kInk, kPaper,
                 Qt::AlignHCenter | Qt::AlignBaseline, 2.5);
    else
        haloText(p, c + QPointF(0, sunR + 2), QStringLiteral("Sole"), kInk, kPaper,
                 Qt::AlignHCenter | Qt::AlignTop, 2.5);
    cartouche(p, QRectF(14, 278, size.width() - 28, 54),
              QStringLiteral("Il Sole al centro; la Terra, con la Luna, è un pianeta che gira "
                             "intorno a lui."),
              10);
    return img;
}

// --- Tycho's system -------------------------------------------------------------------

double tychoDrawnRadius(double au)
{
    // Saturn's and Jupiter's circles are drawn closer in, on a gentle logarithmic scale,
    // so the inner world where Mars' circle cuts the Sun's keeps its true proportions.
    const double knee = 1.6;
    return au <= knee ? au : knee + 0.5 * std::log(au / knee);
}

QImage tychonicSystem()
{
    const QSize size(320, 345);
    QImage img = paperSheet(size, kPaper, 9, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    title(p, size.width(), 22, QStringLiteral("Il sistema di Tycho Brahe"));

    const double jd = astro::julianDay(1588, 1, 1); // the year Tycho set it out in print
    const QPointF sunAU = astro::tycho::sun(jd);
    const double sunR = astro::tycho::sunOrbitRadius();
    const double saturnR = tychoDrawnRadius(astro::tycho::orbitRadius(astro::Planet::Saturn));
    const double starsR = sunR + saturnR + 0.3;
    const QPointF c(160, 180);
    const double scale = 142.0 / starsR;
    auto map = [&](QPointF au) { return QPointF(c.x() + au.x() * scale, c.y() - au.y() * scale); };

    // the sphere of the fixed stars
    const double starsIn = starsR - 0.24;
    band(p, c, starsIn * scale, starsR * scale, true);
    p.setPen(pen(kInk, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, starsR * scale, starsR * scale);
    p.setPen(pen(kInk, 0.6));
    p.drawEllipse(c, starsIn * scale, starsIn * scale);
    p.setPen(kInk);
    p.setFont(serifFont(8.5, false, true));
    textOnEllipse(p, c, (starsR - 0.18) * scale, (starsR - 0.18) * scale,
                  QStringLiteral("sfera delle stelle fisse"), 90, false, 0.4);
    for (int k = 0; k < 30; ++k) {
        const double a = qDegreesToRadians(150.0 + k * 8.0 + noise(k, 1, 9) * 3);
        if (std::sin(a) > 0.45)
            continue;
        drawStar(p, sky(c, (starsR - 0.12) * scale, a), 1.9 + noise(k, 2, 9), kInk);
    }

    const QPointF sun = map(sunAU);
    // the planets' circles about the Sun; Mars' drawn strongest
    const astro::Planet around[] = {astro::Planet::Mercury, astro::Planet::Venus,
                                    astro::Planet::Mars, astro::Planet::Jupiter,
                                    astro::Planet::Saturn};
    for (const astro::Planet pl : around) {
        const double r = tychoDrawnRadius(astro::tycho::orbitRadius(pl)) * scale;
        const bool mars = pl == astro::Planet::Mars;
        p.setPen(pen(mars ? kSepia : kInk, mars ? 1.3 : 0.7, mars ? Qt::SolidLine : Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(sun, r, r);
    }
    // the Sun's circle about the Earth, and the Moon's
    p.setPen(pen(kInk, 1.3, Qt::DashLine));
    p.drawEllipse(c, sunR * scale, sunR * scale);
    const double moonR = 0.25;
    p.setPen(pen(kInk, 0.7));
    p.drawEllipse(c, moonR * scale, moonR * scale);

    // where Mars' circle crosses the Sun's: two circles, |EC| = 1 AU
    const double rm = astro::tycho::orbitRadius(astro::Planet::Mars);
    {
        const double d = std::hypot(sunAU.x(), sunAU.y());
        const double a = (d * d + sunR * sunR - rm * rm) / (2 * d);
        const double h = std::sqrt(std::max(0.0, sunR * sunR - a * a));
        const QPointF u = sunAU / d, n(-u.y(), u.x());
        for (const double s : {1.0, -1.0}) {
            const QPointF x = map(u * a + n * h * s);
            p.setPen(pen(kSepia, 1.0));
            p.setBrush(kPaper);
            p.drawEllipse(x, 3.2, 3.2);
        }
    }

    // the bodies where they stood
    drawGlobe(p, c, 6, kInk, kPaper);
    const QPointF moon = map(astro::tycho::moon(jd, moonR));
    p.setPen(pen(kInk, 0.6));
    p.setBrush(kPaper);
    p.drawEllipse(moon, 2.6, 2.6);
    drawSun(p, sun, 5, kInk, kTitleYellow);
    const QFont f = serifFont(10, false, true);
    p.setFont(f);
    auto label = [&](QPointF at, const QString &s, Qt::Alignment a = Qt::AlignLeft) {
        haloText(p, at, s, kInk, kPaper, a | Qt::AlignBaseline, 3);
    };
    for (const astro::Planet pl : around) {
        const QPointF helio = astro::tycho::planet(pl, jd) - sunAU;
        const double rr = std::hypot(helio.x(), helio.y());
        const QPointF at = map(sunAU + helio * (tychoDrawnRadius(rr) / rr));
        p.setPen(pen(kInk, 0.7));
        p.setBrush(pl == astro::Planet::Mars ? kSepia : kInk);
        p.drawEllipse(at, 2.6, 2.6);
        const bool left = at.x() < c.x();
        label(at + QPointF(left ? -5 : 5, -4), astro::italianName(pl),
              left ? Qt::AlignRight : Qt::AlignLeft);
    }
    label(c + QPointF(-9, 3), QStringLiteral("Terra"), Qt::AlignRight);
    label(moon + QPointF(4, -4), QStringLiteral("Luna"));
    label(sun + QPointF(9, 13), QStringLiteral("Sole"));
    p.setFont(serifFont(9, false, true));
    const QPointF sunOrbitLabel = sky(c, sunR * scale + 3, std::atan2(-sunAU.y(), -sunAU.x()));
    haloText(p, sunOrbitLabel, QStringLiteral("orbita del Sole"), kInk, kPaper,
             Qt::AlignHCenter | Qt::AlignTop, 3);
    haloText(p, QPointF(size.width() / 2.0, size.height() - 9),
             QStringLiteral("l'orbita di Marte taglia quella del Sole"), kSepia, kPaper,
             Qt::AlignHCenter | Qt::AlignBaseline, 3);
    return img;
}

// --- Kepler's nested solids ------------------------------------------------------------

namespace {

// Which edges of a convex solid face the eye: an edge is seen if either face beside it is.
std::vector<bool> seenEdges(const astro::Polyhedron &s, const astro::Camera &cam, double scale)
{
    std::vector<astro::Vec3> v;
    for (const astro::Vec3 &q : s.vertices)
        v.push_back(cam.toView(q * scale));
    const astro::Vec3 eye{0, 0, cam.distance};
    std::vector<bool> seen;
    for (const auto &[i, j] : s.edges) {
        bool front = false;
        for (size_t k = 0; k < v.size() && !front; ++k) {
            if (int(k) == i || int(k) == j)
                continue;
            const astro::Vec3 a = v[size_t(j)] - v[size_t(i)], b = v[k] - v[size_t(i)];
            astro::Vec3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
            if (n.dot(v[size_t(i)]) < 0)
                n = n * -1.0;
            bool face = true; // every vertex on the inner side: a face plane
            for (const astro::Vec3 &q : v)
                if (n.dot(q - v[size_t(i)]) > 1e-9 * scale) {
                    face = false;
                    break;
                }
            if (face && n.dot(eye - v[size_t(i)]) > 0)
                front = true;
        }
        seen.push_back(front);
    }
    return seen;
}

} // namespace

void drawPolyhedron(QPainter &p, const astro::Polyhedron &s, const astro::Camera &cam, double scale,
                    const QColor &ink, double width, bool farEdges)
{
    const std::vector<bool> seen = seenEdges(s, cam, scale);
    for (size_t k = 0; k < s.edges.size(); ++k) {
        if (!seen[k] && !farEdges)
            continue;
        const auto &[i, j] = s.edges[k];
        QPen pn(seen[k] ? ink : faded(ink, 0.4), seen[k] ? width : width * 0.6);
        pn.setCapStyle(Qt::RoundCap);
        if (!seen[k])
            pn.setDashPattern({2.5, 2.5});
        p.setPen(pn);
        p.drawLine(cam.project(s.vertices[size_t(i)] * scale),
                   cam.project(s.vertices[size_t(j)] * scale));
    }
}

namespace {

// A sphere seen by the camera: its outline and its equator.
void drawShell(QPainter &p, const astro::Camera &cam, double r, const QColor &ink, double width,
               bool toned)
{
    const QPointF c = cam.project({0, 0, 0});
    const double d = cam.distance;
    const double rr = cam.focal * r * d / std::sqrt(d * d - r * r); // apparent radius
    if (toned) {
        QRadialGradient g(c - QPointF(rr * 0.4, rr * 0.45), rr * 1.3);
        g.setColorAt(0, faded(kPaper, 0.0));
        g.setColorAt(1, faded(kSepia, 0.22));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, rr, rr);
    }
    p.setPen(pen(ink, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, rr, rr);
    if (!toned)
        return;
    QPainterPath eq;
    for (int i = 0; i <= 120; ++i) {
        const double a = 2 * M_PI * i / 120;
        const QPointF q = cam.project({r * std::cos(a), 0, r * std::sin(a)});
        i == 0 ? eq.moveTo(q) : eq.lineTo(q);
    }
    p.setPen(pen(faded(ink, 0.5), width * 0.5));
    p.drawPath(eq);
}

void drawNesting(QPainter &p, const astro::Camera &cam, double outerScale, size_t first,
                 bool labels, double labelX)
{
    const std::vector<astro::NestingShell> shells = astro::keplerNesting();
    const double base = shells[first].sphereRadius;
    for (size_t i = first; i < shells.size(); ++i) {
        const double r = shells[i].sphereRadius / base * outerScale;
        drawShell(p, cam, r, kInk, i == first ? 1.2 : 0.8, i == first);
        if (shells[i].inscribedSolid) {
            const astro::Polyhedron solid = astro::polyhedron(*shells[i].inscribedSolid);
            // in the enlargement only the near edges, or the solids tangle into a web
            drawPolyhedron(p, solid, cam, r, i % 2 ? kSepia : kInk, i == first ? 1.1 : 0.85,
                           !labels);
        }
        if (labels) {
            // the sphere's name along its lower rim, inside it
            const QPointF c = cam.project({0, 0, 0});
            const double d = cam.distance;
            const double rr = cam.focal * r * d / std::sqrt(d * d - r * r);
            p.setPen(kInk);
            p.setFont(serifFont(8, false, true));
            // spread round the rims so neighbouring names do not stack
            const double spread[] = {0, 0, -34, 34, 0};
            textOnEllipse(p, c, rr - 1.5, rr - 1.5, astro::italianName(shells[i].planet),
                          270 + labelX + spread[std::min<size_t>(i - first, 4)], true, 0.2, kPaper);
        }
    }
}

} // namespace

QImage keplerNestedSolids()
{
    const QSize size(320, 256);
    QImage img = paperSheet(size, kPaper, 11, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    title(p, size.width(), 20, QStringLiteral("I solidi di Keplero"), 12);

    astro::Camera cam;
    cam.yaw = qDegreesToRadians(28.0);
    cam.pitch = qDegreesToRadians(18.0);
    cam.distance = 5.0;
    cam.focal = 100.0;
    cam.centre = QPointF(112, 140);
    drawNesting(p, cam, 1.0, 0, false, 0);
    // the outer shells' names beside them
    const std::vector<astro::NestingShell> shells = astro::keplerNesting();
    p.setFont(serifFont(9.5, false, true));
    auto label = [&](QPointF at, const QString &s, Qt::Alignment a = Qt::AlignLeft) {
        haloText(p, at, s, kInk, kPaper, a | Qt::AlignBaseline, 2.5);
    };
    {
        const double rr =
            cam.focal * 1.0 * cam.distance / std::sqrt(cam.distance * cam.distance - 1);
        p.setPen(kInk);
        p.setFont(serifFont(10, false, true));
        textOnEllipse(p, cam.centre, rr - 2, rr - 2, QStringLiteral("sfera di Saturno"), 240, true,
                      0.5);
        const double rj = shells[1].sphereRadius;
        const double rjp =
            cam.focal * rj * cam.distance / std::sqrt(cam.distance * cam.distance - rj * rj);
        p.setFont(serifFont(9, false, true));
        textOnEllipse(p, cam.centre, rjp - 1.5, rjp - 1.5, QStringLiteral("Giove"), 245, true, 0.3);
        label(cam.project({-0.05, 0.58, 0.58}) + QPointF(0, -4), QStringLiteral("cubo"),
              Qt::AlignHCenter);
    }
    // an enlargement of the heart of the nesting, from Mars' sphere inwards
    astro::Camera inner = cam;
    inner.centre = QPointF(252, 120);
    inner.focal = 56.0;
    const double marsOuter = 1.0;
    QPainterPath lens;
    lens.addEllipse(inner.centre, 62, 62);
    p.fillPath(lens, kPaper);
    p.setPen(pen(kInk, 0.5, Qt::DashLine));
    p.drawLine(cam.project({0, 0, 0}) + QPointF(16, -6), inner.centre - QPointF(62, 0));
    drawNesting(p, inner, marsOuter, 2, true, 0);
    p.setPen(pen(kInk, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(inner.centre, 62, 62);
    p.setFont(serifFont(8.5, false, true));
    paragraph(p, QRectF(192, 186, 122, 62),
              QStringLiteral("dentro la sfera di Marte: dodecaedro, Terra, icosaedro, Venere, "
                             "ottaedro, Mercurio"),
              serifFont(9, false, true), kInk);
    return img;
}

// --- Galileo's discoveries -------------------------------------------------------------

void drawMoonRelief(QPainter &p, QPointF c, double r, double phaseLit, int seed, const QColor &ink,
                    const QColor &paper)
{
    // The lit part runs from the right limb to the terminator, an ellipse of half-width
    // r * |2 * lit - 1|; craters near the terminator throw long shadows, mountain tops on the
    // night side catch the light first, as the telescope showed.
    p.save();
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    const double k = 2 * phaseLit - 1; // -1 new, 1 full
    QPainterPath lit;
    lit.moveTo(c.x(), c.y() - r);
    lit.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90, -180);
    lit.arcTo(QRectF(c.x() - r * std::abs(k), c.y() - r, 2 * r * std::abs(k), 2 * r), 270,
              k > 0 ? -180 : 180);
    lit.closeSubpath();
    p.fillPath(disc, seed == 0 ? mix(paper, ink, 0.18) : mix(paper, ink, 0.78));
    p.fillPath(lit, seed == 0 ? mix(paper, kTitleYellow, 0.6) : paper);
    if (seed == 0) { // a planet's smooth disc
        p.setPen(pen(ink, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
        p.restore();
        return;
    }
    // maria: soft darker plains on the lit side, in fine hatching
    p.save();
    p.setClipPath(lit);
    for (int i = 0; i < 6; ++i) {
        QPainterPath mare;
        const QPointF mc =
            c + QPointF((noise(i, 1, seed) - 0.2) * r * 0.9, (noise(i, 2, seed) - 0.5) * r * 1.3);
        for (int k = 0; k < 3; ++k)
            mare.addEllipse(mc + QPointF((noise(i, 20 + k, seed) - 0.5) * r * 0.25,
                                         (noise(i, 30 + k, seed) - 0.5) * r * 0.2),
                            r * (0.1 + 0.1 * noise(i, 3 + k, seed)),
                            r * (0.08 + 0.08 * noise(i, 40 + k, seed)));
        hatch(p, mare.simplified(), 20, 1.3, 0.4, faded(ink, 0.45));
    }
    p.restore();
    // craters, thickest along the terminator: a rim lit on the Sun's side, shadow inside
    auto terminatorX = [&](double y) {
        const double h = std::sqrt(std::max(0.0, 1 - (y - c.y()) * (y - c.y()) / (r * r)));
        return c.x() - k * r * h;
    };
    p.save();
    p.setClipPath(lit);
    for (int i = 0; i < 40; ++i) {
        const double y = c.y() + (noise(i, 5, seed) * 1.9 - 0.95) * r;
        const double spread = noise(i, 6, seed);
        const double x = terminatorX(y) + spread * spread * r * 0.9;
        const double cr = r * (0.025 + 0.045 * noise(i, 7, seed));
        const QPointF cc(x, y);
        if (std::hypot(cc.x() - c.x(), cc.y() - c.y()) > r - cr * 2)
            continue;
        // foreshortened towards the limb
        const double squash = std::sqrt(std::max(0.2, 1 - std::pow((cc.x() - c.x()) / r, 2)));
        QPainterPath crater;
        crater.addEllipse(cc, cr * squash, cr);
        QPainterPath lift;
        lift.addEllipse(cc + QPointF(cr * squash * 0.45, 0), cr * squash * 0.9, cr * 0.95);
        const double nearTerminator = std::clamp(1 - (x - terminatorX(y)) / (r * 0.5), 0.0, 1.0);
        p.fillPath(crater.subtracted(lift), mix(paper, ink, 0.35 + 0.4 * nearTerminator));
        p.setPen(pen(faded(ink, 0.6), 0.35));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(cc.x() - cr * squash, cc.y() - cr, 2 * cr * squash, 2 * cr), 90 * 16,
                  -180 * 16);
    }
    p.restore();
    // lit peaks beyond the terminator, in the dark
    for (int i = 0; i < 6; ++i) {
        const double y = c.y() + (noise(i, 8, seed) * 1.4 - 0.7) * r;
        const double x = terminatorX(y) - r * (0.04 + 0.08 * noise(i, 9, seed));
        p.setPen(Qt::NoPen);
        p.setBrush(paper);
        p.drawEllipse(QPointF(x, y), 1.0 + noise(i, 10, seed), 0.8);
    }
    p.setPen(pen(ink, 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    p.restore();
}

std::vector<VenusPhase> venusPhases(double jdStart, int count, double stepDays)
{
    std::vector<VenusPhase> out;
    for (int i = 0; i < count; ++i) {
        const double jd = jdStart + i * stepDays;
        const astro::Vec3 v = astro::heliocentricPosition3D(astro::Planet::Venus, jd);
        const astro::Vec3 e = astro::heliocentricPosition3D(astro::Planet::Earth, jd);
        const astro::Vec3 toSun = v * -1.0, toEarth = e - v;
        const double cosPhase = toSun.dot(toEarth) / (toSun.length() * toEarth.length());
        out.push_back({jd, (1 + cosPhase) / 2, toEarth.length()});
    }
    return out;
}

QImage galileoDiscoveries()
{
    const QSize size(370, 266);
    QImage img = paperSheet(size, kPaper, 13, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont head = serifFont(11, true, true);
    const QFont small = serifFont(9, false, true);

    // the Moon at a first quarter and a half, its relief on the terminator
    const QPointF mc(70, 92);
    p.setFont(head);
    haloText(p, QPointF(mc.x(), 20), QStringLiteral("La Luna"), kInk, kPaper,
             Qt::AlignHCenter | Qt::AlignBaseline, 0);
    drawMoonRelief(p, mc, 56, 0.58, 17, kInk, kPaper);
    p.setFont(small);
    haloText(p, QPointF(mc.x(), 164), QStringLiteral("monti e crateri sul terminatore"), kInk,
             kPaper, Qt::AlignHCenter | Qt::AlignBaseline, 0);

    // Jupiter and its moons on the nights of January 1610, from their true periods
    const double x0 = 150, x1 = 360;
    p.setFont(head);
    haloText(p, QPointF((x0 + x1) / 2, 20), QStringLiteral("Giove e i suoi quattro satelliti"),
             kInk, kPaper, Qt::AlignHCenter | Qt::AlignBaseline, 0);
    const int nights[] = {7, 8, 10, 11, 12, 13, 15};
    const double jc = (x0 + x1) / 2 + 14;
    const double perRadius = 3.6; // pixels per Jupiter radius
    p.setFont(serifFont(8.5, false, true));
    for (size_t i = 0; i < std::size(nights); ++i) {
        const double y = 36 + double(i) * 18.5;
        const double jd = astro::julianDay(1610, 1, nights[i] + 0.75); // evening in Padua
        p.setPen(kInk);
        p.drawText(QPointF(x0, y + 3), QStringLiteral("%1 gen.").arg(nights[i]));
        p.setPen(pen(faded(kInk, 0.25), 0.4, Qt::DotLine));
        p.drawLine(QPointF(x0 + 34, y), QPointF(x1, y));
        p.setPen(pen(kInk, 0.8));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(jc, y), 4.2, 4.2);
        hatch(
            p,
            [&] {
                QPainterPath d;
                d.addEllipse(QPointF(jc, y), 4.2, 4.2);
                return d;
            }(),
            0, 1.6, 0.5, kInk);
        for (const astro::MoonOffset &m : astro::galileanOffsets(jd)) {
            if (m.hidden)
                continue;
            // east to the left, as Galileo drew the sky through his telescope
            const double x = jc - m.x * perRadius;
            if (x < x0 + 36 || x > x1)
                continue;
            drawStar(p, QPointF(x, y), 2.6, kInk);
        }
    }
    p.setFont(small);
    haloText(p, QPointF(jc, 172), QStringLiteral("Oriente            Occidente"), kInk, kPaper,
             Qt::AlignHCenter | Qt::AlignBaseline, 0);

    // Venus through a synodic cycle: full and small beyond the Sun, a large crescent near us
    p.setFont(head);
    haloText(p, QPointF(size.width() / 2.0, 192), QStringLiteral("Le fasi di Venere"), kInk, kPaper,
             Qt::AlignHCenter | Qt::AlignBaseline, 0);
    const double conj = astro::julianDay(1610, 1, 1);
    // start near a superior conjunction: the phase nearest to full in the cycle
    double best = conj, bestLit = 0;
    for (double t = conj; t < conj + 584; t += 1) {
        const double lit = venusPhases(t, 1, 1)[0].illuminated;
        if (lit > bestLit) {
            bestLit = lit;
            best = t;
        }
    }
    const std::vector<VenusPhase> phases = venusPhases(best + 25, 7, 38);
    const double minDist = std::min_element(phases.begin(), phases.end(), [](auto &a, auto &b) {
                               return a.distanceAU < b.distanceAU;
                           })->distanceAU;
    const double biggest = 16.0, gap = 16.0;
    double row = -gap;
    for (const VenusPhase &ph : phases)
        row += 2 * biggest * minDist / ph.distanceAU + gap;
    double x = (size.width() - row) / 2;
    for (const VenusPhase &ph : phases) {
        const double r = biggest * minDist / ph.distanceAU;
        drawMoonRelief(p, QPointF(x + r, 228), r, ph.illuminated, 0, kInk, kPaper);
        x += 2 * r + gap;
    }
    p.setFont(small);
    haloText(p, QPointF(size.width() / 2.0, 258),
             QStringLiteral("piccola e piena lontano da noi, grande e falcata vicina"), kInk,
             kPaper, Qt::AlignHCenter | Qt::AlignBaseline, 0);
    return img;
}

} // namespace quelvaro::pictures
