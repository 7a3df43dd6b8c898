// SPDX-License-Identifier: GPL-3.0-or-later
// tele: Jupiter and its four moons on the nights of January 1610 on which Galileo observed
// them. The moons stand where the modern ephemeris puts them at the hour of his first
// observation that night; below, his own count of the moons east and west of the planet
// stands beside the count of the computed view, and the film says where the two differ.
#include "engraving.h"
#include "films.h"
#include "telescope.h"

#include "astro/astro.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace films {

namespace telescope {

namespace {

// The nights of January 1610 in the Sidereus nuncius on which he saw Jupiter (the 9th and
// the 14th were cloudy); hours after sunset as he gives them, his counts at that hour.
constexpr std::array kNights{
    Night{7, 1.0, 2, 1, true},          Night{8, 1.0, 0, 3, false}, Night{10, 1.0, 2, 0, false},
    Night{11, 1.0, -1, -1, false},      Night{12, 1.0, 1, 1, true}, Night{13, 1.0, 1, 3, false},
    Night{15, 3.0, 0, 4, true},         Night{16, 1.0, 1, 2, true}, Night{17, 0.5, 1, 1, true},
    Night{18, 20.0 / 60.0, 1, 1, true}, Night{19, 2.0, 1, 2, true}, Night{20, 1.25, -1, -1, true},
    Night{21, 0.5, 3, 1, true},         Night{22, 2.0, 1, 3, true},
};

// Padua.
constexpr double kLatitude = 45.41 * astro::kDeg;
constexpr double kLongitudeEastDeg = 11.88;

} // namespace

std::span<const Night> nights()
{
    return kNights;
}

double sunsetUT(int day)
{
    using namespace astro;
    const double jd = julianDay(1610, 1, day) + 16.0 / 24.0;
    const double T = (jd - kJ2000) / 36525.0;
    // The Sun's longitude referred to the equinox of the date, its declination and right
    // ascension, and the equation of time from its mean longitude.
    const double lambda = sunGeocentricLongitude(jd) + 5029.0966 * T / 3600.0 * kDeg;
    const double eps = (23.439291 - 0.0130042 * T) * kDeg;
    const double dec = std::asin(std::sin(eps) * std::sin(lambda));
    const double ra = std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda));
    const double meanLongitude = (280.46646 + 36000.76983 * T) * kDeg;
    const double eotDeg = wrapAngle(meanLongitude - ra) / kDeg;
    // Upper limb on the horizon, with the refraction there.
    const double h0 = -0.833 * kDeg;
    const double cosH = (std::sin(h0) - std::sin(kLatitude) * std::sin(dec)) /
                        (std::cos(kLatitude) * std::cos(dec));
    const double hourAngleDeg = std::acos(std::clamp(cosH, -1.0, 1.0)) / kDeg;
    return 12.0 + (hourAngleDeg - eotDeg - kLongitudeEastDeg) / 15.0;
}

double observationJD(const Night &night)
{
    return astro::julianDay(1610, 1, night.day) + (sunsetUT(night.day) + night.hour) / 24.0;
}

bool seen(const astro::MoonOffset &m)
{
    return !m.hidden && std::abs(m.x) >= 1.0;
}

double jupiterRadiusArcsec(double jd)
{
    using namespace astro;
    constexpr double kRadiusKm = 71492.0; // Jupiter's equatorial radius
    constexpr double kAuKm = 149597870.7;
    const double au =
        (heliocentricPosition3D(Planet::Jupiter, jd) - heliocentricPosition3D(Planet::Earth, jd))
            .length();
    return kRadiusKm / (au * kAuKm) / kDeg * 3600.0;
}

Count computedCount(double jd)
{
    // Moons closer together than the smallest gap he wrote down that month are one point.
    const double apart = kSmallestGapArcsec / jupiterRadiusArcsec(jd);
    std::vector<double> xs;
    for (const astro::MoonOffset &m : astro::galileanOffsets(jd)) {
        if (seen(m))
            xs.push_back(m.x);
    }
    std::sort(xs.begin(), xs.end());
    Count c;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (i > 0 && xs[i] - xs[i - 1] < apart && (xs[i] > 0) == (xs[i - 1] > 0))
            continue;
        (xs[i] > 0 ? c.east : c.west) += 1;
    }
    return c;
}

int nightAt(int frame)
{
    return frame < kTitleFrames ? -1 : (frame - kTitleFrames) / kFramesPerNight;
}

} // namespace telescope

namespace {

using namespace astro;
using namespace films::telescope;

const QColor kStarlight(236, 230, 205);
const QColor kNote(214, 196, 150);
const QColor kDiffers(250, 140, 110);

QString hourText(double hours)
{
    const int minutes = int(std::lround(hours * 60));
    if (minutes < 60)
        return QStringLiteral("%1 minuti dopo il tramonto").arg(minutes);
    if (minutes % 60 == 0)
        return minutes == 60 ? QStringLiteral("1 ora dopo il tramonto")
                             : QStringLiteral("%1 ore dopo il tramonto").arg(minutes / 60);
    return QStringLiteral("%1 h %2 min dopo il tramonto").arg(minutes / 60).arg(minutes % 60);
}

class TelescopeFilm final : public Film
{
public:
    TelescopeFilm()
    {
        m_sky = QImage(frameSize(), QImage::Format_RGB32);
        m_sky.fill(Qt::black);
        QPainter p(&m_sky);
        p.setRenderHint(QPainter::Antialiasing);
        QRandomGenerator rng(7);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 40; ++i) {
            const int v = 40 + int(rng.bounded(60));
            p.setBrush(QColor(v, v, v + 10));
            p.drawEllipse(QPointF(rng.bounded(240.0), 26 + rng.bounded(70.0)), 0.5, 0.5);
        }
        QFont f = engraving::serif(8);
        p.setFont(f);
        p.setPen(QColor(120, 112, 95));
        p.drawText(QPointF(6, 40), QStringLiteral("Ori."));
        p.drawText(QPointF(214, 40), QStringLiteral("Occ."));
        for (const Night &n : nights())
            m_counts.push_back(computedCount(observationJD(n)));
    }
    QString fileName() const override { return QStringLiteral("tele.avi"); }
    QSize frameSize() const override { return {240, 184}; }
    int fps() const override { return 20; }
    int frameCount() const override
    {
        return kTitleFrames + int(nights().size()) * kFramesPerNight;
    }

    void draw(QPainter &p, int frame) const override
    {
        p.drawImage(0, 0, m_sky);
        const int night = nightAt(frame);
        if (night < 0) {
            // The card, all lettering, comes up more slowly than a night's view.
            drawTitle(p, fade(frame, kTitleFrames, 3 * kFade));
            return;
        }
        const double a = fade(frame - kTitleFrames - night * kFramesPerNight, kFramesPerNight);
        const Night &n = nights()[size_t(night)];
        drawView(p, observationJD(n), a);
        drawNight(p, n, m_counts[size_t(night)], a);
    }

private:
    static constexpr double kFade = 7.0;
    static constexpr double kNoteScale = 2.0; // pixels per Jupiter radius in the sketches
    const QPointF kJupiter{kJupiterX, kJupiterY};

    // Each part comes up out of the dark and goes back into it.
    static double fade(int f, int length, double over = kFade)
    {
        return std::clamp(std::min((f + 1.0) / over, (length - f - 1.0) / over), 0.0, 1.0);
    }

    static QFont text() { return engraving::serif(16); }

    static void centred(QPainter &p, double y, const QString &s)
    {
        const double w = QFontMetricsF(p.font()).horizontalAdvance(s);
        p.drawText(QPointF(120 - w / 2, y), s);
    }

    void drawTitle(QPainter &p, double alpha) const
    {
        p.save();
        p.setOpacity(alpha);
        p.setFont(text());
        p.setPen(kStarlight);
        double y = 40;
        for (const char *line : {"Giove e i suoi satelliti", "nelle notti di gennaio 1610",
                                 "in cui Galileo li osserv\u00f2:", "posizioni ricostruite oggi",
                                 "con il calcolo, come lui", "poteva vederle."}) {
            centred(p, y, QString::fromUtf8(line));
            y += 21;
        }
        p.restore();
    }

    void drawView(QPainter &p, double jd, double alpha) const
    {
        p.save();
        p.setOpacity(alpha);
        // Jupiter as the telescope of 1610 showed it: a small pale disc and nothing on it.
        QRadialGradient g(kJupiter - QPointF(1, 1), kJupiterRadius * 1.3);
        g.setColorAt(0, QColor(250, 238, 210));
        g.setColorAt(0.8, QColor(210, 186, 150));
        g.setColorAt(1, QColor(120, 100, 80));
        QRadialGradient halo(kJupiter, kJupiterRadius * 3.2);
        halo.setColorAt(0, QColor(255, 240, 210, 70));
        halo.setColorAt(1, QColor(255, 240, 210, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(kJupiter, kJupiterRadius * 3.2, kJupiterRadius * 3.2);
        p.setBrush(g);
        p.drawEllipse(kJupiter, kJupiterRadius, kJupiterRadius);
        // The moons: east (greater longitude) to the left, as in his notes.
        for (const MoonOffset &m : galileanOffsets(jd)) {
            if (!seen(m))
                continue;
            const QPointF q = kJupiter + QPointF(-m.x * kJupiterRadius, 0);
            QRadialGradient mg(q, 3.2);
            mg.setColorAt(0, QColor(255, 250, 235, 255));
            mg.setColorAt(0.35, QColor(240, 232, 210, 160));
            mg.setColorAt(1, QColor(240, 232, 210, 0));
            p.setBrush(mg);
            p.drawEllipse(q, 3.2, 3.2);
        }
        p.restore();
    }

    // The date and hour, then two sketches: his count, with the moons set at even steps
    // (he counted them; the spacing is the film's), and the computed view at that hour.
    void drawNight(QPainter &p, const Night &n, const Count &computed, double alpha) const
    {
        p.save();
        p.setOpacity(alpha);
        p.setFont(engraving::serif(16, true, true));
        p.setPen(kStarlight);
        p.drawText(QPointF(8, 19), QStringLiteral("%1 gennaio 1610").arg(n.day));
        p.setFont(text());
        p.setPen(kNote);
        centred(p, 96,
                n.hourGiven ? hourText(n.hour) : QStringLiteral("ora non indicata da Galileo"));
        p.setPen(QPen(QColor(70, 64, 52), 0.6));
        p.drawLine(QPointF(8, 103), QPointF(232, 103));

        const QPointF mine(150, 142);
        p.setPen(kNote);
        p.drawText(QPointF(8, mine.y() + 5), QStringLiteral("calcolo"));
        sketchRing(p, mine);
        for (const MoonOffset &m : galileanOffsets(observationJD(n))) {
            if (seen(m))
                engraving::star(p, mine + QPointF(-m.x * kNoteScale, 0), 2.4, kNote);
        }
        if (n.recorded()) {
            const QPointF his(150, 120);
            p.setPen(kNote);
            p.drawText(QPointF(8, his.y() + 5), QStringLiteral("Galileo"));
            sketchRing(p, his);
            for (int k = 1; k <= n.east; ++k)
                engraving::star(p, his + QPointF(-10.0 * k, 0), 2.4, kNote);
            for (int k = 1; k <= n.west; ++k)
                engraving::star(p, his + QPointF(10.0 * k, 0), 2.4, kNote);
            const bool same = computed == Count{n.east, n.west};
            p.setPen(same ? kNote : kDiffers);
            centred(p, 172,
                    same ? QStringLiteral("come nel conto di Galileo")
                         : QStringLiteral("diverso dal conto di Galileo"));
        }
        p.restore();
    }

    static void sketchRing(QPainter &p, QPointF c)
    {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kNote, 1.0));
        p.drawEllipse(c, 3.0, 3.0);
    }

    QImage m_sky;
    std::vector<Count> m_counts;
};

} // namespace

std::unique_ptr<Film> makeTelescopeFilm()
{
    return std::make_unique<TelescopeFilm>();
}

} // namespace films
