// SPDX-License-Identifier: GPL-3.0-or-later
// sisArTol: the Earth-centred world in motion. Mars rides an epicycle whose centre runs on
// an eccentric deferent, uniformly as seen from the equant; its path as seen from the Earth
// loops backwards each time it stands opposite the Sun.
#include "cycle.h"
#include "engraving.h"
#include "films.h"
#include "ptolemy.h"

#include <QPainterPath>

#include <cmath>

namespace films {

namespace ptolemy {

astro::PtolemaicModel model()
{
    astro::PtolemaicModel m = astro::PtolemaicModel::mars();
    m.deferentPeriod = cycle::orbit(astro::Planet::Mars).period;
    m.sunPeriod = cycle::orbit(astro::Planet::Earth).period;
    return m;
}

// The shell the planet keeps to: the deferent's radius, less or more the epicycle's radius
// and the equant's distance from the Earth.
double marsSphereInner()
{
    const astro::PtolemaicModel m = model();
    return (m.deferentRadius - m.eccentricity * 2 - m.epicycleRadius) * kScale;
}

double marsSphereOuter()
{
    const astro::PtolemaicModel m = model();
    return (m.deferentRadius + m.eccentricity * 2 + m.epicycleRadius) * kScale;
}

} // namespace ptolemy

namespace {

using namespace astro;
using namespace films::engraving;
using namespace films::ptolemy;

class PtolemyFilm final : public Film
{
public:
    PtolemyFilm()
        : m_model(ptolemy::model()), m_clock(frameCount(), 4.0, [m = m_model](double t) {
              // Slow where the planet stands opposite the mean Sun: on its loops.
              return wrapAngle(m.apparentLongitude(t) - m.meanSunLongitude(t) - kPi);
          })
    {
        m_background = parchment(frameSize(), 11);
        QPainter p(&m_background);
        p.setRenderHint(QPainter::Antialiasing);
        drawStatic(p);
    }
    QString fileName() const override { return QStringLiteral("sisArTol.avi"); }
    QSize frameSize() const override { return {430, 352}; }
    int fps() const override { return 20; }
    int frameCount() const override { return 38 * 20; }

    void draw(QPainter &p, int frame) const override
    {
        p.drawImage(0, 0, m_background);
        const double t = m_clock.time(frame);
        drawLoopTrace(p, t);
        drawMechanism(p, t);
    }

private:
    static constexpr QPointF kC = kEarth;

    QPointF screen(QPointF m) const { return toScreen(kC, kScale, m); }

    void drawStatic(QPainter &p) const
    {
        starBand(p, kC, kBandIn, kBandOut, 5);
        arcText(p, kC, kBandOut + 5.5, 1.1, QStringLiteral("sfera delle stelle fisse"), serif(9.5));
        // The spheres of the outer planets, and the shell that holds Mars' epicycle.
        p.setBrush(Qt::NoBrush);
        for (double r : {134.0, 136.0, 141.0, 143.0}) {
            p.setPen(inkPen(0.5, kInkSoft));
            p.drawEllipse(kC, r, r);
        }
        arcText(p, kC, 131.5, 2.25, QStringLiteral("Giove"), serif(8));
        arcText(p, kC, 138.8, 2.55, QStringLiteral("Saturno"), serif(8));
        const double inner = marsSphereInner();
        const double outer = marsSphereOuter();
        p.setPen(dashedPen(0.5, kInkFaint));
        p.drawEllipse(kC, inner, inner);
        p.drawEllipse(kC, outer, outer);
        arcText(p, kC, outer - 5, 2.95, QStringLiteral("sfera di Marte"), serif(8), kInkSoft);

        // The fixed parts of the mechanism: the line of apsides, the eccentric, the equant.
        const QPointF ecc = screen(m_model.eccentricCentre());
        const QPointF eq = screen(m_model.equant());
        const QPointF apo(std::cos(m_model.apogeeLongitude), std::sin(m_model.apogeeLongitude));
        p.setPen(dashedPen(0.6, kInkSoft));
        p.drawLine(screen(-apo * (kBandIn / kScale)), screen(apo * (kBandIn / kScale)));
        label(p, screen(apo * ((kBandIn - 10) / kScale)) + QPointF(14, 0), QStringLiteral("apogeo"),
              serif(8.5));

        p.setPen(inkPen(1.1));
        p.setBrush(Qt::NoBrush);
        const double rDef = m_model.deferentRadius * kScale;
        p.drawEllipse(ecc, rDef, rDef);
        arcText(p, ecc, rDef + 4.5, -0.55, QStringLiteral("deferente"), serif(9.5));

        p.setPen(inkPen(1.0));
        p.drawLine(ecc + QPointF(-2.5, -2.5), ecc + QPointF(2.5, 2.5));
        p.drawLine(ecc + QPointF(-2.5, 2.5), ecc + QPointF(2.5, -2.5));
        p.setBrush(kInk);
        p.drawEllipse(eq, 1.8, 1.8);
        label(p, eq + QPointF(-4, -8), QStringLiteral("equante"), serif(8.5),
              Qt::AlignRight | Qt::AlignVCenter);

        // The title and the key, in the margin.
        const double x = 352;
        label(p, QPointF(x, 20), QStringLiteral("Il moto"), serif(13), Qt::AlignLeft);
        label(p, QPointF(x, 35), QStringLiteral("di Marte"), serif(13), Qt::AlignLeft);
        label(p, QPointF(x, 50), QStringLiteral("secondo"), serif(13), Qt::AlignLeft);
        label(p, QPointF(x, 65), QStringLiteral("Tolomeo"), serif(13, true, true), Qt::AlignLeft,
              kRubric);
        const QFont small = serif(8.5);
        // The order of the spheres, from the Earth out; those inside Mars' are too small
        // to draw at this scale.
        double y = 126;
        for (const char *line : {"Le sfere, dalla", "Terra: Luna,", "Mercurio, Venere,",
                                 "Sole, Marte,", "Giove, Saturno,", "stelle fisse."}) {
            label(p, QPointF(x, y), QString::fromUtf8(line), small, Qt::AlignLeft, kInkSoft);
            y += 11;
        }
        label(p, QPointF(x, 232), QStringLiteral("Il centro"), small, Qt::AlignLeft);
        label(p, QPointF(x, 243), QStringLiteral("dell'epiciclo"), small, Qt::AlignLeft);
        label(p, QPointF(x, 254), QStringLiteral("gira uniforme"), small, Qt::AlignLeft);
        label(p, QPointF(x, 265), QStringLiteral("visto dall'equante;"), small, Qt::AlignLeft);
        label(p, QPointF(x, 281), QStringLiteral("il raggio"), small, Qt::AlignLeft);
        label(p, QPointF(x, 292), QStringLiteral("dell'epiciclo"), small, Qt::AlignLeft);
        label(p, QPointF(x, 303), QStringLiteral("resta parallelo"), small, Qt::AlignLeft);
        label(p, QPointF(x, 314), QStringLiteral("alla linea"), small, Qt::AlignLeft);
        label(p, QPointF(x, 325), QStringLiteral("Terra-Sole."), small, Qt::AlignLeft);

        // The key to the two marks too small to carry their names, in the lower corners
        // the spheres leave free.
        const QFont key = serif(16);
        const QPointF cross(244, 337);
        p.setPen(inkPen(1.0));
        p.drawLine(cross + QPointF(-3.5, -3.5), cross + QPointF(3.5, 3.5));
        p.drawLine(cross + QPointF(-3.5, 3.5), cross + QPointF(3.5, -3.5));
        label(p, cross + QPointF(9, 0), QStringLiteral("centro del deferente"), key,
              Qt::AlignLeft | Qt::AlignVCenter);
        sun(p, kSunKey, 3.2);
        label(p, kSunKey + QPointF(9, -8), QString::fromUtf8(kSunKeyLines[0]), key,
              Qt::AlignLeft | Qt::AlignVCenter);
        label(p, kSunKey + QPointF(9, 8), QString::fromUtf8(kSunKeyLines[1]), key,
              Qt::AlignLeft | Qt::AlignVCenter);
    }

    // The path of Mars about the Earth over the last synodic period and a half, older
    // parts paler: each opposition adds one backward loop.
    void drawLoopTrace(QPainter &p, double t) const
    {
        const double span = 1.4 * cycle::marsSynodic();
        const int steps = 260;
        QPointF prev = screen(m_model.planet(t - span));
        for (int i = 1; i <= steps; ++i) {
            const double ti = t - span + span * i / steps;
            const QPointF cur = screen(m_model.planet(ti));
            const double fresh = double(i) / steps;
            p.setPen(inkPen(0.6 + 0.9 * fresh, QColor(kRubric.red(), kRubric.green(),
                                                      kRubric.blue(), int(25 + 200 * fresh))));
            p.drawLine(prev, cur);
            prev = cur;
        }
    }

    void drawMechanism(QPainter &p, double t) const
    {
        const QPointF eq = screen(m_model.equant());
        const QPointF ec = screen(m_model.epicycleCentre(t));
        const QPointF mars = screen(m_model.planet(t));
        const double ls = m_model.meanSunLongitude(t);
        const QPointF sunDir(std::cos(ls), std::sin(ls));
        const QPointF sunAt = screen(sunDir * ((kBandIn + kBandOut) / 2 / kScale));

        // The Earth-Sun line, and the epicycle's radius parallel to it.
        p.setPen(dashedPen(0.7, kInkSoft));
        p.drawLine(kC, screen(sunDir * ((kBandIn - 8) / kScale)));
        p.setPen(inkPen(0.6, kInkSoft));
        p.drawLine(eq, ec);

        const double rEpi = m_model.epicycleRadius * kScale;
        p.setBrush(Qt::NoBrush);
        p.setPen(inkPen(0.9));
        p.drawEllipse(ec, rEpi, rEpi);
        p.setBrush(kInk);
        p.drawEllipse(ec, 1.4, 1.4);
        p.setPen(inkPen(1.0, kRubric));
        p.drawLine(ec, mars);

        // "epiciclo" set along the epicycle, on the side away from the Earth.
        const QPointF out = ec - kC;
        const double outAngle = std::atan2(-out.y(), out.x());
        arcText(p, ec, rEpi + 4.5, outAngle, QStringLiteral("epiciclo"), serif(9));

        // Line of sight from the Earth through Mars to the fixed stars.
        const double la = m_model.apparentLongitude(t);
        const QPointF sight(std::cos(la), std::sin(la));
        p.setPen(inkPen(0.7, QColor(150, 42, 24, 150)));
        p.drawLine(kC, screen(sight * (kBandIn / kScale)));
        const QPointF mark = screen(sight * ((kBandIn + kBandOut) / 2 / kScale));
        p.setPen(inkPen(1.0, kRubric));
        p.setBrush(QColor(190, 70, 40));
        p.drawEllipse(mark, 2.6, 2.6);

        // The Sun is marked only as a direction, at the edge of the sky: its own sphere, between
        // Venus' and Mars', is too small to draw at this scale. The Earth-Sun line ends in an
        // arrow, and the sign is the one the key names.
        const QPointF tip = screen(sunDir * ((kBandIn - 1) / kScale));
        const QPointF back = screen(sunDir * ((kBandIn - 8) / kScale));
        const QPointF side = QPointF(-(tip - back).y(), (tip - back).x()) * 0.45;
        p.setPen(Qt::NoPen);
        p.setBrush(kInkSoft);
        p.drawPolygon(QPolygonF{tip, back + side, back - side});
        sun(p, sunAt, 4.2);

        // The Earth at the centre, its name on the side away from Mars.
        earth(p, kC, 4.5);
        QPointF awayFromMars = kC - mars;
        awayFromMars /= std::max(1.0, std::hypot(awayFromMars.x(), awayFromMars.y()));
        label(p, kC + awayFromMars * 15, QStringLiteral("Terra"), serif(9, true, true));
        hatchedBody(p, mars, 4.6, QColor(200, 96, 60), ls);
        const bool retro = m_model.apparentLongitudeRate(t) < 0;
        QPointF away = mars - kC;
        away /= std::max(1.0, std::hypot(away.x(), away.y()));
        label(p, mars + away * 16 + QPointF(0, -2), QStringLiteral("Marte"),
              serif(9.5, true, true));
        if (retro)
            label(p, QPointF(352, 100), QStringLiteral("moto retrogrado"), serif(9.5),
                  Qt::AlignLeft, kRubric);
        else
            label(p, QPointF(352, 100), QStringLiteral("moto diretto"), serif(9.5), Qt::AlignLeft,
                  kInkSoft);
    }

    PtolemaicModel m_model;
    cycle::Clock m_clock;
    QImage m_background;
};

} // namespace

std::unique_ptr<Film> makePtolemyFilm()
{
    return std::make_unique<PtolemyFilm>();
}

} // namespace films
