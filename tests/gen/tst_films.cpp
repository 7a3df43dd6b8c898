// The films' own figures: the areas of the second law, the table of the third, the clock
// that makes each system film close on itself, and the seam of every loop.
#include "cycle.h"
#include "laws.h"

#include "films/films.h"

#include <QTest>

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

} // namespace

class TestFilms : public QObject
{
    Q_OBJECT

private slots:
    void secondLawEqualAreas();
    void thirdLawTable();
    void cycleCloses_data();
    void cycleCloses();
    void cycleClock();
    void loopsWithoutJump_data();
    void loopsWithoutJump();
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

QTEST_MAIN(TestFilms)
#include "tst_films.moc"
