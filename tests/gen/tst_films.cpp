// SPDX-License-Identifier: GPL-3.0-or-later
// The films' own figures: the areas of the second law, the table of the third, the clock
// that makes each system film close on itself, and the seam of every loop.
#include "cycle.h"
#include "laws.h"
#include "ptolemy.h"
#include "telescope.h"

#include "films/films.h"

#include <QTest>

#include <QSet>

#include <algorithm>
#include <cmath>

using namespace astro;
using namespace films;

Q_DECLARE_METATYPE(astro::Planet)

namespace {

// Mean absolute difference of two frames, over all pixels and channels (0..255).
double frameDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                   std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

const films::Film &filmNamed(const std::vector<std::unique_ptr<films::Film>> &all,
                             const QString &file)
{
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const auto &f) { return f->fileName() == file; });
    Q_ASSERT(it != all.end());
    return **it;
}

double luminance(QRgb c)
{
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// The Sun's gold: the engraving's sun is filled from (250, 214, 120) to (196, 146, 52).
bool gold(QRgb c)
{
    return qRed(c) > 185 && qGreen(c) > 135 && qGreen(c) < 225 && qBlue(c) < 135 &&
           qRed(c) - qBlue(c) > 100;
}

} // namespace

class TestFilms : public QObject
{
    Q_OBJECT

private slots:
    void secondLawEqualAreas();
    void secondLawEllipseExaggerated();
    void thirdLawTable();
    void cycleCloses_data();
    void cycleCloses();
    void cycleClock();
    void loopsWithoutJump_data();
    void loopsWithoutJump();
    void telescopeShowsOnlyObservedNights();
    void telescopeJupiterPlain();
    void telescopeMoonsSeen_data();
    void telescopeMoonsSeen();
    void ptolemySunInsideMarsOrADirection();
};

void TestFilms::secondLawEqualAreas()
{
    const laws::SecondLaw law = laws::secondLaw();
    QVERIFY(law.orbit.e >= 0.4 && law.orbit.e <= 0.6);
    const double share = law.orbit.area() / law.sectors;
    double total = 0;
    double widest = 0, narrowest = 1e300;
    for (int k = 0; k < law.sectors; ++k) {
        const double area = law.sectorArea(k);
        QVERIFY2(std::abs(area / share - 1) < 0.01, qPrintable(QString::number(area / share)));
        total += area;
        const QPointF a = law.orbit.position(law.sectorStart(k));
        const QPointF b = law.orbit.position(law.sectorEnd(k));
        const double chord = std::hypot(a.x() - b.x(), a.y() - b.y());
        widest = std::max(widest, chord);
        narrowest = std::min(narrowest, chord);
    }
    QVERIFY(std::abs(total / law.orbit.area() - 1) < 0.005);
    // Equal times, unequal paths: the planet runs much faster at perihelion.
    QVERIFY2(widest / narrowest > 2.0, qPrintable(QString::number(widest / narrowest)));
    // The sectors the film shades are those of its whole turn, starting at aphelion.
    const QPointF first = law.orbit.position(law.start);
    QVERIFY(std::abs(std::hypot(first.x(), first.y()) - law.orbit.a * (1 + law.orbit.e)) < 1e-6);
}

// The film writes that its ellipse is far more elongated than any planet's: it is, by more
// than twice the most eccentric planet's.
void TestFilms::secondLawEllipseExaggerated()
{
    const double e = laws::secondLaw().orbit.e;
    for (Planet p : kPlanets)
        QVERIFY2(e > 2 * elements(p).eccentricity, qPrintable(italianName(p)));
}

void TestFilms::thirdLawTable()
{
    const auto rows = laws::thirdLaw();
    QCOMPARE(rows.size(), size_t(6));
    for (const auto &row : rows) {
        QVERIFY2(std::abs(row.ratio() - 1.0) < 0.01,
                 qPrintable(QString("%1 %2").arg(italianName(row.planet)).arg(row.ratio())));
        // The period the film shows is the planet's own, within 0.15%.
        const double trueYears = elements(row.planet).periodDays / kSiderealYearDays;
        QVERIFY(std::abs(row.periodYears / trueYears - 1) < 0.0015);
        QCOMPARE(row.a, elements(row.planet).semiMajorAxis);
    }
    for (size_t i = 1; i < rows.size(); ++i)
        QVERIFY(rows[i].periodYears > rows[i - 1].periodYears);
}

void TestFilms::cycleCloses_data()
{
    QTest::addColumn<Planet>("planet");
    QTest::addColumn<double>("tolerance"); // how far the rounded period may stray
    QTest::newRow("Mercurio") << Planet::Mercury << 0.005;
    QTest::newRow("Venere") << Planet::Venus << 0.017;
    QTest::newRow("Terra") << Planet::Earth << 1e-9;
    QTest::newRow("Marte") << Planet::Mars << 0.004;
}

void TestFilms::cycleCloses()
{
    QFETCH(Planet, planet);
    QFETCH(double, tolerance);
    const Orbit o = cycle::orbit(planet);
    QVERIFY(std::abs(o.period / elements(planet).periodDays - 1) <= tolerance);
    for (double t = kJ2000; t < kJ2000 + 900; t += 61) {
        const QPointF a = cycle::position(planet, t);
        const QPointF b = cycle::position(planet, t + cycle::kSpanDays);
        QVERIFY(std::hypot(a.x() - b.x(), a.y() - b.y()) < 1e-9);
    }
    // At the film's first frame the planet stands where it really stood at J2000, as near as
    // a mean orbit can put it: within a fifth of a degree.
    const QPointF now = cycle::position(planet, kJ2000);
    const QPointF real = heliocentricPosition(planet, kJ2000);
    QVERIFY(std::hypot(now.x() - real.x(), now.y() - real.y()) < 0.002);
    QVERIFY(std::abs(wrapAngle(std::atan2(now.y(), now.x()) - std::atan2(real.y(), real.x()))) <
            0.2 * kDeg);
}

void TestFilms::cycleClock()
{
    const int frames = 800;
    const cycle::Clock clock(frames);
    QVERIFY(std::abs(clock.time(0) - kJ2000) < 1e-9);
    QVERIFY(std::abs(clock.time(frames) - (kJ2000 + cycle::kSpanDays)) < 1e-6);
    double prev = clock.time(0);
    double slowest = 1e300, slowestAt = 0, fastest = 0;
    for (int f = 1; f <= frames; ++f) {
        const double t = clock.time(f);
        QVERIFY(t > prev);
        if (t - prev < slowest) {
            slowest = t - prev;
            slowestAt = (t + prev) / 2;
        }
        fastest = std::max(fastest, t - prev);
        prev = t;
    }
    QVERIFY(fastest / slowest > 4.0);
    // The slow stretches are the retrograde ones: Mars goes backwards there.
    const QPointF e1 = cycle::position(Planet::Earth, slowestAt - 1);
    const QPointF m1 = cycle::position(Planet::Mars, slowestAt - 1);
    const QPointF e2 = cycle::position(Planet::Earth, slowestAt + 1);
    const QPointF m2 = cycle::position(Planet::Mars, slowestAt + 1);
    const double l1 = std::atan2((m1 - e1).y(), (m1 - e1).x());
    const double l2 = std::atan2((m2 - e2).y(), (m2 - e2).x());
    QVERIFY(wrapAngle(l2 - l1) < 0);
}

void TestFilms::loopsWithoutJump_data()
{
    QTest::addColumn<QString>("file");
    for (const auto &f : films::allFilms())
        QTest::newRow(qPrintable(f->fileName())) << f->fileName();
}

void TestFilms::loopsWithoutJump()
{
    QFETCH(QString, file);
    const auto all = films::allFilms();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const auto &f) { return f->fileName() == file; });
    QVERIFY(it != all.end());
    const films::Film &film = **it;
    const int n = film.frameCount();
    // The step from the last frame back to the first is no larger than the steps the film
    // takes from one frame to the next along the way.
    double largestStep = 0;
    for (int k = 1; k < 24; ++k) {
        const int f = n * k / 24;
        largestStep = std::max(largestStep, frameDifference(films::renderFrame(film, f - 1),
                                                            films::renderFrame(film, f)));
    }
    const double seam =
        frameDifference(films::renderFrame(film, n - 1), films::renderFrame(film, 0));
    QVERIFY2(seam <= largestStep * 1.05 + 0.05,
             qPrintable(QString("seam %1, largest step %2").arg(seam).arg(largestStep)));
    QVERIFY(largestStep > 0); // the film moves
}

// Every frame of the telescope film belongs to the title card or to a night Galileo
// observed: none is dated 9 or 14 January 1610, when he saw nothing for the clouds, and
// the nights come in order, each once.
void TestFilms::telescopeShowsOnlyObservedNights()
{
    const auto all = films::allFilms();
    const films::Film &film = filmNamed(all, QStringLiteral("tele.avi"));
    const auto nights = telescope::nights();
    QList<int> days;
    for (int f = 0; f < film.frameCount(); ++f) {
        const int k = telescope::nightAt(f);
        if (k < 0) {
            QVERIFY2(days.isEmpty(), "the title card after a night");
            continue;
        }
        QVERIFY(k < int(nights.size()));
        const int day = nights[size_t(k)].day;
        QVERIFY2(day != 9 && day != 14, qPrintable(QString::number(day)));
        QVERIFY(day >= 7 && day <= 31);
        if (days.isEmpty() || days.last() != day) {
            QVERIFY2(days.isEmpty() || days.last() < day, qPrintable(QString::number(day)));
            days.append(day);
        }
    }
    QCOMPARE(days.size(), qsizetype(nights.size()));
    QVERIFY(days.contains(7) && days.contains(13)); // the first night and the fourth moon
    // Each night's observation falls after sunset at Padua, on that night.
    for (const telescope::Night &n : nights) {
        const double sunset = telescope::sunsetUT(n.day);
        QVERIFY2(sunset > 15.0 && sunset < 17.0, qPrintable(QString::number(sunset)));
        const double jd = telescope::observationJD(n);
        QVERIFY(jd > julianDay(1610, 1, n.day) + sunset / 24.0);
        QVERIFY(jd < julianDay(1610, 1, n.day + 1));
    }
}

// Jupiter is a plain disc, as the telescope of 1610 showed it: down the column through
// its centre the brightness falls steadily from the brightest pixel to either edge, with no
// dark band across it.
void TestFilms::telescopeJupiterPlain()
{
    const auto all = films::allFilms();
    const films::Film &film = filmNamed(all, QStringLiteral("tele.avi"));
    const int x = int(telescope::kJupiterX);
    const int top = int(std::ceil(telescope::kJupiterY - telescope::kJupiterRadius + 1));
    const int bottom = int(std::floor(telescope::kJupiterY + telescope::kJupiterRadius - 1));
    for (size_t k = 0; k < telescope::nights().size(); ++k) {
        const int frame = telescope::kTitleFrames + int(k) * telescope::kFramesPerNight +
                          telescope::kFramesPerNight / 2;
        const QImage img = films::renderFrame(film, frame);
        std::vector<double> column;
        for (int y = top; y <= bottom; ++y)
            column.push_back(luminance(img.pixel(x, y)));
        const auto peak = size_t(std::max_element(column.begin(), column.end()) - column.begin());
        QVERIFY(column[peak] > 150); // the disc is drawn here
        for (size_t i = peak; i + 1 < column.size(); ++i)
            QVERIFY2(column[i + 1] <= column[i] + 2.0,
                     qPrintable(QString("night %1, row %2").arg(k).arg(top + int(i) + 1)));
        for (size_t i = peak; i > 0; --i)
            QVERIFY2(column[i - 1] <= column[i] + 2.0,
                     qPrintable(QString("night %1, row %2").arg(k).arg(top + int(i) - 1)));
    }
}

// Which moons the film counts as seen: clear of the disc on either side, not behind it,
// not in its shadow, and not in front of it where it cannot be told from the planet.
void TestFilms::telescopeMoonsSeen_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("depth");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("seen");
    QTest::newRow("east, clear") << 6.0 << 2.0 << false << true;
    QTest::newRow("west, clear") << -6.0 << -2.0 << false << true;
    QTest::newRow("at the limb") << 1.0 << -3.0 << false << true;
    QTest::newRow("in front of the disc") << 0.6 << -5.0 << false << false;
    QTest::newRow("behind the disc") << -0.4 << 5.0 << true << false;
    QTest::newRow("in the shadow") << 3.0 << 4.0 << true << false;
}

void TestFilms::telescopeMoonsSeen()
{
    QFETCH(double, x);
    QFETCH(double, depth);
    QFETCH(bool, hidden);
    QFETCH(bool, seen);
    MoonOffset m;
    m.x = x;
    m.depth = depth;
    m.hidden = hidden;
    QCOMPARE(telescope::seen(m), seen);
}

// The Ptolemaic film draws the Sun either on a sphere of its own inside Mars', or at the
// edge of the sky as a direction, with the key that says so.
void TestFilms::ptolemySunInsideMarsOrADirection()
{
    const auto all = films::allFilms();
    const films::Film &film = filmNamed(all, QStringLiteral("sisArTol.avi"));
    const QRectF keyArea(ptolemy::kSunKey - QPointF(12, 12), QSizeF(24, 24));
    for (int k = 0; k < 8; ++k) {
        const QImage img = films::renderFrame(film, film.frameCount() * k / 8);
        QPointF sum;
        int n = 0, inKey = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (!gold(img.pixel(x, y)))
                    continue;
                if (keyArea.contains(x, y)) {
                    ++inKey;
                } else {
                    sum += QPointF(x, y);
                    ++n;
                }
            }
        }
        QVERIFY2(n > 10, "no Sun drawn");
        const QPointF at = sum / n;
        const double r = std::hypot(at.x() - ptolemy::kEarth.x(), at.y() - ptolemy::kEarth.y());
        if (r < ptolemy::marsSphereInner())
            continue;
        // Beyond Mars: then only on the band of the fixed stars, and named by the key.
        QVERIFY2(r > ptolemy::kBandIn - 3 && r < ptolemy::kBandOut + 3,
                 qPrintable(QString("frame %1: the Sun %2 px from the Earth")
                                .arg(film.frameCount() * k / 8)
                                .arg(r)));
        QVERIFY2(inKey > 10, "the key's sign of the Sun is missing");
        QCOMPARE(QStringLiteral("%1 %2").arg(QString::fromUtf8(ptolemy::kSunKeyLines[0]),
                                             QString::fromUtf8(ptolemy::kSunKeyLines[1])),
                 QStringLiteral("direzione del Sole"));
    }
}

QTEST_MAIN(TestFilms)
#include "tst_films.moc"
