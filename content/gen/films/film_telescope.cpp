// tele: what the telescope showed in January 1610. Jupiter and its four moons, night after
// night at the same hour, placed from the moons' true periods and the geometry of the Earth
// and Jupiter; each night's view is noted below as a small sketch, east to the left.
#include "engraving.h"
#include "films.h"

#include "astro/astro.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace films {

namespace {

using namespace astro;

const QColor kStarlight(236, 230, 205);
const QColor kNote(214, 196, 150);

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
            p.drawEllipse(QPointF(rng.bounded(240.0), 26 + rng.bounded(76.0)), 0.5, 0.5);
        }
        QFont f = engraving::serif(8);
        p.setFont(f);
        p.setPen(QColor(120, 112, 95));
        p.drawText(QPointF(6, 40), QStringLiteral("Ori."));
        p.drawText(QPointF(214, 40), QStringLiteral("Occ."));
        p.setPen(QPen(QColor(70, 64, 52), 0.6));
        p.drawLine(QPointF(8, 106), QPointF(232, 106));
    }
    QString fileName() const override { return QStringLiteral("tele.avi"); }
    QSize frameSize() const override { return {240, 184}; }
    int fps() const override { return 20; }
    int frameCount() const override { return kNights * kFramesPerNight; }

    void draw(QPainter &p, int frame) const override
    {
        p.drawImage(0, 0, m_sky);
        const int night = frame / kFramesPerNight;
        const int f = frame % kFramesPerNight;
        // The view comes up out of the dark and goes back into it, each night.
        const double fade =
            std::clamp(std::min((f + 1.0) / kFade, (kFramesPerNight - f - 1.0) / kFade), 0.0, 1.0);
        const double jd = nightStart(night) + kWatchDays * f / (kFramesPerNight - 1);
        drawView(p, jd, fade);
        drawHeading(p, night, fade);
        // The notebook: the earlier nights, the newest at the bottom; it fades away as the
        // last night ends, so the film starts again from an empty page.
        const double pageFade =
            night == kNights - 1 ? std::clamp((kFramesPerNight - f - 1.0) / 10.0, 0.0, 1.0) : 1.0;
        // The list scrolls up by one line as each new night begins.
        const double scroll = std::max(0.0, night - kRows - 1 + std::min(1.0, f / kFade));
        const int first = int(std::floor(scroll));
        const int last = f > kFramesPerNight - kFade && night < kNights - 1 ? night : night - 1;
        p.save();
        p.setClipRect(QRectF(0, 107, 240, 77));
        for (int k = first; k <= last; ++k) {
            double a = pageFade;
            if (k == first)
                a *= 1.0 - (scroll - first);
            if (k == night) // tonight's note, being written
                a *= double(f - (kFramesPerNight - kFade)) / kFade;
            drawNote(p, k, 112 + 15 * (k - scroll), a);
        }
        p.restore();
    }

private:
    static constexpr int kNights = 16;
    static constexpr int kFramesPerNight = 40;
    static constexpr int kRows = 4;
    static constexpr double kFade = 7.0;
    static constexpr double kWatchDays = 2.0 / 24.0; // two hours at the eyepiece
    static constexpr double kScale = 4.1;            // pixels per Jupiter radius
    const QPointF kJupiter{120, 62};

    // About an hour after sunset in Padua (UT+0h48m): 16h50m UT.
    static double nightStart(int night) { return julianDay(1610, 1, 7 + night) + 16.83 / 24.0; }

    static QString dateText(int night, bool shortForm)
    {
        const int day = 7 + night;
        return shortForm ? QStringLiteral("%1 gen.").arg(day)
                         : QStringLiteral("%1 gennaio 1610").arg(day);
    }

    void drawView(QPainter &p, double jd, double fade) const
    {
        p.save();
        p.setOpacity(fade);
        // Jupiter: a small pale disc with its two dark belts.
        QRadialGradient g(kJupiter - QPointF(1, 1), kScale * 1.3);
        g.setColorAt(0, QColor(250, 238, 210));
        g.setColorAt(0.8, QColor(210, 186, 150));
        g.setColorAt(1, QColor(120, 100, 80));
        QRadialGradient halo(kJupiter, kScale * 3.2);
        halo.setColorAt(0, QColor(255, 240, 210, 70));
        halo.setColorAt(1, QColor(255, 240, 210, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(kJupiter, kScale * 3.2, kScale * 3.2);
        p.setBrush(g);
        p.drawEllipse(kJupiter, kScale, kScale);
        p.setPen(QPen(QColor(150, 110, 80, 160), 0.8));
        p.drawLine(kJupiter + QPointF(-kScale * 0.9, -1.2), kJupiter + QPointF(kScale * 0.9, -1.2));
        p.drawLine(kJupiter + QPointF(-kScale * 0.9, 1.3), kJupiter + QPointF(kScale * 0.9, 1.3));
        // The moons: east (greater longitude) to the left, as in the notes of the time.
        for (const MoonOffset &m : galileanOffsets(jd)) {
            if (m.hidden)
                continue;
            const QPointF q = kJupiter + QPointF(-m.x * kScale, 0);
            QRadialGradient mg(q, 3.2);
            mg.setColorAt(0, QColor(255, 250, 235, 255));
            mg.setColorAt(0.35, QColor(240, 232, 210, 160));
            mg.setColorAt(1, QColor(240, 232, 210, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(mg);
            p.drawEllipse(q, 3.2, 3.2);
        }
        p.restore();
    }

    void drawHeading(QPainter &p, int night, double fade) const
    {
        p.save();
        p.setOpacity(fade);
        p.setPen(kStarlight);
        p.setFont(engraving::serif(12, true, true));
        p.drawText(QPointF(8, 18), QStringLiteral("Notte %1").arg(night + 1));
        p.setFont(engraving::serif(9.5));
        p.setPen(kNote);
        const QString d = dateText(night, false);
        p.drawText(QPointF(232 - QFontMetricsF(p.font()).horizontalAdvance(d), 18), d);
        p.restore();
    }

    // One line of the notebook: the date, then Jupiter as a ring and the moons as stars.
    void drawNote(QPainter &p, int night, double y, double alpha) const
    {
        if (alpha <= 0)
            return;
        p.save();
        p.setOpacity(alpha);
        p.setFont(engraving::serif(8.5));
        p.setPen(kNote);
        p.drawText(QPointF(10, y + 3), dateText(night, true));
        const QPointF centre(148, y);
        const double scale = 2.0;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kNote, 0.9));
        p.drawEllipse(centre, 2.6, 2.6);
        const double jd = nightStart(night) + kWatchDays;
        for (const MoonOffset &m : galileanOffsets(jd)) {
            if (m.hidden)
                continue;
            engraving::star(p, centre + QPointF(-m.x * scale, 0), 1.9, kNote);
        }
        p.restore();
    }

    QImage m_sky;
};

} // namespace

std::unique_ptr<Film> makeTelescopeFilm()
{
    return std::make_unique<TelescopeFilm>();
}

} // namespace films
