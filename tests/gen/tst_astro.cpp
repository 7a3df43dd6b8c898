// SPDX-License-Identifier: GPL-3.0-or-later
// The astronomy behind the films and pictures, checked against its own definitions and
// against dates and facts known from outside the program.
#include "astro/astro.h"

#include <QTest>

#include <cmath>

using namespace astro;

Q_DECLARE_METATYPE(astro::Planet)
Q_DECLARE_METATYPE(astro::Solid)

class TestAstro : public QObject
{
    Q_OBJECT

private slots:
    void keplerEquation_data();
    void keplerEquation();
    void orbitGeometry_data();
    void orbitGeometry();
    void julianDay_data();
    void julianDay();
    void marsRetrogradeAtOpposition_data();
    void marsRetrogradeAtOpposition();
    void ptolemaicLoopCentredOnOpposition_data();
    void ptolemaicLoopCentredOnOpposition();
    void ptolemaicMechanism();
    void tychonicCrossing_data();
    void tychonicCrossing();
    void tychonicSkyIsTheTrueSky();
    void galileanMoons();
    void galileoThirteenthOfJanuary();
    void regularSolids_data();
    void regularSolids();
    void keplerNestingOrder();
};

void TestAstro::keplerEquation_data()
{
    QTest::addColumn<double>("M");
    QTest::addColumn<double>("e");
    const double es[] = {0.0, 0.0167, 0.2056, 0.5, 0.9, 0.99};
    const double ms[] = {0.0, 1e-6, 0.3, 1.0, 2.5, kPi - 1e-9, kPi, -2.0, 7.0, -13.7, 1000.25};
    for (double e : es)
        for (double m : ms)
            QTest::addRow("e=%g M=%g", e, m) << m << e;
}

void TestAstro::keplerEquation()
{
    QFETCH(double, M);
    QFETCH(double, e);
    const double E = eccentricAnomaly(M, e);
    QVERIFY2(std::abs(E - e * std::sin(E) - M) < 1e-12,
             qPrintable(QString::number(E - e * std::sin(E) - M)));
    QVERIFY(std::abs(E - M) <= e + 1e-12); // E stays in M's turn
}

void TestAstro::orbitGeometry_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("perihelion");
    QTest::newRow("circle") << 1.0 << 0.0 << 0.0;
    QTest::newRow("earthlike") << 1.0 << 0.0167 << 1.8;
    QTest::newRow("mercurylike") << 0.387 << 0.2056 << 1.35;
    QTest::newRow("second-law film") << 78.0 << 0.5 << 0.0;
    QTest::newRow("comet") << 3.0 << 0.9 << -2.0;
}

void TestAstro::orbitGeometry()
{
    QFETCH(double, a);
    QFETCH(double, e);
    QFETCH(double, perihelion);
    Orbit o;
    o.a = a;
    o.e = e;
    o.period = 10.0;
    o.perihelionAngle = perihelion;
    o.timeOfPerihelion = 1.0;
    // Perihelion and aphelion distances and directions.
    const QPointF peri = o.position(1.0);
    QVERIFY(std::abs(std::hypot(peri.x(), peri.y()) - a * (1 - e)) < 1e-12 * a);
    if (e > 0)
        QVERIFY(std::abs(std::atan2(peri.y(), peri.x()) - perihelion) < 1e-12);
    const QPointF aph = o.position(6.0);
    QVERIFY(std::abs(std::hypot(aph.x(), aph.y()) - a * (1 + e)) < 1e-9 * a);
    // Every point lies on the ellipse: the distances to the two foci sum to 2a.
    const QPointF otherFocus = o.centre() * 2.0;
    for (double t = 0; t < 10; t += 0.37) {
        const QPointF p = o.position(t);
        const QPointF q = p - otherFocus;
        QVERIFY(std::abs(std::hypot(p.x(), p.y()) + std::hypot(q.x(), q.y()) - 2 * a) < 1e-9 * a);
        QVERIFY(std::abs(o.radius(t) - std::hypot(p.x(), p.y())) < 1e-9 * a);
    }
    // A whole turn sweeps the whole ellipse; half a turn from perihelion sweeps half.
    QVERIFY(std::abs(sweptArea(o, 0.3, 10.3, 4000) / (kPi * a * a * std::sqrt(1 - e * e)) - 1) <
            1e-4);
    QVERIFY(std::abs(sweptArea(o, 1.0, 6.0, 4000) / o.area() - 0.5) < 1e-4);
}

void TestAstro::julianDay_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<double>("day");
    QTest::addColumn<double>("jd");
    QTest::newRow("J2000") << 2000 << 1 << 1.5 << 2451545.0;
    QTest::newRow("1957 Oct 4.81") << 1957 << 10 << 4.81 << 2436116.31;
    QTest::newRow("1987 Jun 19.5") << 1987 << 6 << 19.5 << 2446966.0;
    QTest::newRow("last Julian day 1582") << 1582 << 10 << 4.0 << 2299159.5;
    QTest::newRow("first Gregorian day") << 1582 << 10 << 15.0 << 2299160.5;
    QTest::newRow("333 Jan 27.5") << 333 << 1 << 27.5 << 1842713.0;
    QTest::newRow("1610 Jan 7") << 1610 << 1 << 7.0 << 2309106.5;
}

void TestAstro::julianDay()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(double, day);
    QFETCH(double, jd);
    QVERIFY(std::abs(astro::julianDay(year, month, day) - jd) < 1e-6);
}

void TestAstro::marsRetrogradeAtOpposition_data()
{
    QTest::addColumn<double>("observed"); // the opposition as observed, JD (UT)
    QTest::newRow("2003 Aug 28") << astro::julianDay(2003, 8, 28 + 17.93 / 24);
    QTest::newRow("2018 Jul 27") << astro::julianDay(2018, 7, 27 + 5.12 / 24);
    QTest::newRow("2020 Oct 13") << astro::julianDay(2020, 10, 13 + 23.33 / 24);
    QTest::newRow("1999 Apr 24") << astro::julianDay(1999, 4, 24 + 17.0 / 24);
}

void TestAstro::marsRetrogradeAtOpposition()
{
    QFETCH(double, observed);
    // Start the search a month off, so the search itself is tested too.
    const double opp = oppositionNear(Planet::Mars, observed + 30);
    // The ephemeris puts it within the hour.
    QVERIFY2(std::abs(opp - observed) < 0.05, qPrintable(QString::number(opp - observed)));
    const double elong =
        wrapAngle(geocentricLongitude(Planet::Mars, opp) - sunGeocentricLongitude(opp) - kPi);
    QVERIFY(std::abs(elong) < 1e-6);
    // Backwards at opposition, forwards two months either side.
    QVERIFY(geocentricLongitudeRate(Planet::Mars, opp) < 0);
    QVERIFY(geocentricLongitudeRate(Planet::Mars, opp - 60) > 0);
    QVERIFY(geocentricLongitudeRate(Planet::Mars, opp + 60) > 0);
    const auto [first, second] = retrogradeInterval(Planet::Mars, observed);
    QVERIFY(first < opp && opp < second);
    QVERIFY2(second - first > 55 && second - first < 85,
             qPrintable(QString::number(second - first)));
    QVERIFY(std::abs(geocentricLongitudeRate(Planet::Mars, first)) < 1e-5);
    QVERIFY(std::abs(geocentricLongitudeRate(Planet::Mars, second)) < 1e-5);
}

void TestAstro::ptolemaicLoopCentredOnOpposition_data()
{
    QTest::addColumn<double>("near");
    for (int k = 0; k < 8; ++k)
        QTest::addRow("opposition %d", k) << kJ2000 + 300 + 780 * k;
}

void TestAstro::ptolemaicLoopCentredOnOpposition()
{
    QFETCH(double, near);
    const PtolemaicModel m = PtolemaicModel::mars();
    const double opp = m.oppositionNear(near);
    const auto [first, second] = m.retrogradeInterval(near);
    QVERIFY(first < opp && opp < second);
    QVERIFY2(std::abs((first + second) / 2 - opp) < 6.0,
             qPrintable(QString::number((first + second) / 2 - opp)));
    // The planet comes nearest the Earth inside the loop.
    double best = 1e300, bestT = 0;
    for (double t = opp - 200; t < opp + 200; t += 0.5) {
        const QPointF p = m.planet(t);
        if (std::hypot(p.x(), p.y()) < best) {
            best = std::hypot(p.x(), p.y());
            bestT = t;
        }
    }
    QVERIFY(first < bestT && bestT < second);
}

void TestAstro::ptolemaicMechanism()
{
    const PtolemaicModel m = PtolemaicModel::mars();
    for (double t = kJ2000; t < kJ2000 + 3000; t += 97.3) {
        const QPointF c = m.epicycleCentre(t);
        // On the deferent...
        const QPointF fromCentre = c - m.eccentricCentre();
        QVERIFY(std::abs(std::hypot(fromCentre.x(), fromCentre.y()) - m.deferentRadius) < 1e-9);
        // ...at the mean longitude as seen from the equant...
        const QPointF fromEquant = c - m.equant();
        QVERIFY(std::abs(wrapAngle(std::atan2(fromEquant.y(), fromEquant.x()) -
                                   m.meanLongitude(t))) < 1e-9);
        // ...and the epicycle's radius parallel to the line from the Earth to the mean Sun.
        const QPointF r = m.planet(t) - c;
        QVERIFY(std::abs(wrapAngle(std::atan2(r.y(), r.x()) - m.meanSunLongitude(t))) < 1e-9);
        QVERIFY(std::abs(std::hypot(r.x(), r.y()) - m.epicycleRadius) < 1e-9);
    }
    // The eccentric lies halfway between the Earth and the equant.
    QVERIFY(std::abs(m.equant().x() - 2 * m.eccentricCentre().x()) < 1e-12);
    QVERIFY(std::abs(m.equant().y() - 2 * m.eccentricCentre().y()) < 1e-12);
}

void TestAstro::tychonicCrossing_data()
{
    QTest::addColumn<Planet>("planet");
    QTest::addColumn<bool>("crosses");
    QTest::newRow("Mercurio") << Planet::Mercury << true;
    QTest::newRow("Venere") << Planet::Venus << true;
    QTest::newRow("Marte") << Planet::Mars << true;
    QTest::newRow("Giove") << Planet::Jupiter << false;
    QTest::newRow("Saturno") << Planet::Saturn << false;
}

void TestAstro::tychonicCrossing()
{
    QFETCH(Planet, planet);
    QFETCH(bool, crosses);
    QCOMPARE(tycho::orbitCrossesSunOrbit(planet), crosses);
    // The same, found by walking round the planet's circle about the Sun: it cuts the Sun's
    // circle when some of its points are nearer the Earth than the Sun is and some farther.
    const double jd = kJ2000 + 1234.5;
    const QPointF sun = tycho::sun(jd);
    const double R = tycho::sunOrbitRadius();
    const double r = tycho::orbitRadius(planet);
    bool inside = false, outside = false;
    for (int i = 0; i < 3600; ++i) {
        const double a = kTwoPi * i / 3600;
        const QPointF p =
            sun * (R / std::hypot(sun.x(), sun.y())) + QPointF(std::cos(a), std::sin(a)) * r;
        (std::hypot(p.x(), p.y()) < R ? inside : outside) = true;
    }
    QCOMPARE(inside && outside, crosses);
    if (planet == Planet::Mars) // Mars' circle also takes in the Earth itself
        QVERIFY(r > R);
}

void TestAstro::tychonicSkyIsTheTrueSky()
{
    // Carried by the Sun, each planet stands where the Sun-centred system puts it.
    for (Planet p : {Planet::Mercury, Planet::Venus, Planet::Mars, Planet::Jupiter}) {
        for (double jd = kJ2000; jd < kJ2000 + 2000; jd += 151) {
            const QPointF g = tycho::planet(p, jd);
            const QPointF h = heliocentricPosition(p, jd) - heliocentricPosition(Planet::Earth, jd);
            QVERIFY(std::hypot(g.x() - h.x(), g.y() - h.y()) < 1e-12);
        }
    }
}

void TestAstro::galileanMoons()
{
    const auto moons = astro::galileanMoons();
    QCOMPARE(moons.size(), size_t(4));
    const double periods[] = {1.769, 3.551, 7.155, 16.689};
    const double radii[] = {5.9, 9.4, 15.0, 26.4};
    const double jd = astro::julianDay(1610, 1, 7.7);
    const auto now = galileanOffsets(jd);
    for (size_t i = 0; i < 4; ++i) {
        QVERIFY(std::abs(moons[i].periodDays - periods[i]) < 0.001);
        QCOMPARE(moons[i].radiusJupiters, radii[i]);
        QVERIFY(std::abs(now[i].x) <= radii[i] + 1e-9);
        QVERIFY(std::abs(std::hypot(now[i].x, now[i].depth) - radii[i]) < 1e-9);
        // One sidereal period later the moon is back, but for the Earth and Jupiter having
        // moved a little on their orbits.
        const auto later = galileanOffsets(jd + moons[i].periodDays);
        QVERIFY2(std::abs(later[i].x - now[i].x) < 0.06 * radii[i],
                 qPrintable(QString::number(later[i].x - now[i].x)));
        // Only a moon behind the disc or in the shadow is hidden.
        if (now[i].hidden)
            QVERIFY(std::abs(now[i].x) < 1.0 || now[i].depth > 0);
    }
}

void TestAstro::galileoThirteenthOfJanuary()
{
    // On 13 January 1610 the four stars were first seen together: three west of Jupiter,
    // one east, all close to it.
    const auto m = galileanOffsets(astro::julianDay(1610, 1, 13.0) + 17.5 / 24);
    int east = 0, west = 0;
    for (const MoonOffset &o : m) {
        QVERIFY(!o.hidden);
        (o.x > 0 ? east : west) += 1;
    }
    QCOMPARE(east, 1);
    QCOMPARE(west, 3);
}

void TestAstro::regularSolids_data()
{
    QTest::addColumn<Solid>("solid");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("faces");
    QTest::addColumn<int>("sides");
    QTest::newRow("cubo") << Solid::Cube << 8 << 12 << 6 << 4;
    QTest::newRow("tetraedro") << Solid::Tetrahedron << 4 << 6 << 4 << 3;
    QTest::newRow("dodecaedro") << Solid::Dodecahedron << 20 << 30 << 12 << 5;
    QTest::newRow("icosaedro") << Solid::Icosahedron << 12 << 30 << 20 << 3;
    QTest::newRow("ottaedro") << Solid::Octahedron << 6 << 12 << 8 << 3;
}

void TestAstro::regularSolids()
{
    QFETCH(Solid, solid);
    QFETCH(int, vertices);
    QFETCH(int, edges);
    QFETCH(int, faces);
    QFETCH(int, sides);
    const Polyhedron p = polyhedron(solid);
    QCOMPARE(int(p.vertices.size()), vertices);
    QCOMPARE(int(p.edges.size()), edges);
    QCOMPARE(int(p.faces.size()), faces);
    for (const Vec3 &v : p.vertices)
        QVERIFY(std::abs(v.length() - 1.0) < 1e-12);
    const double edge =
        (p.vertices[size_t(p.edges[0].first)] - p.vertices[size_t(p.edges[0].second)]).length();
    for (const auto &[a, b] : p.edges)
        QVERIFY(std::abs((p.vertices[size_t(a)] - p.vertices[size_t(b)]).length() - edge) < 1e-12);
    for (const auto &f : p.faces) {
        QCOMPARE(int(f.size()), sides);
        Vec3 c;
        for (int i : f)
            c = c + p.vertices[size_t(i)];
        c = c * (1.0 / double(f.size()));
        // The inscribed sphere touches every face at its centre.
        QVERIFY2(std::abs(c.length() - p.inradius) < 1e-12,
                 qPrintable(QString::number(c.length() - p.inradius)));
        // Consecutive corners of a face are joined by an edge, going round it.
        for (size_t i = 0; i < f.size(); ++i) {
            const Vec3 d = p.vertices[size_t(f[i])] - p.vertices[size_t(f[(i + 1) % f.size()])];
            QVERIFY(std::abs(d.length() - edge) < 1e-12);
        }
    }
}

void TestAstro::keplerNestingOrder()
{
    const auto shells = keplerNesting();
    const Planet order[] = {Planet::Saturn, Planet::Jupiter, Planet::Mars,
                            Planet::Earth,  Planet::Venus,   Planet::Mercury};
    const std::optional<Solid> solids[] = {Solid::Cube,         Solid::Tetrahedron,
                                           Solid::Dodecahedron, Solid::Icosahedron,
                                           Solid::Octahedron,   std::nullopt};
    QCOMPARE(shells.size(), size_t(6));
    QCOMPARE(shells[0].sphereRadius, 1.0);
    for (size_t i = 0; i < 6; ++i) {
        QCOMPARE(shells[i].planet, order[i]);
        QCOMPARE(shells[i].inscribedSolid, solids[i]);
        if (i > 0) {
            // Each sphere is the one inscribed in the solid that the previous one encloses,
            // measured on the solid itself: the distance of a face from the centre.
            const Polyhedron p = polyhedron(*shells[i - 1].inscribedSolid);
            Vec3 c;
            for (int k : p.faces[0])
                c = c + p.vertices[size_t(k)];
            const double faceDistance = (c * (1.0 / double(p.faces[0].size()))).length();
            QVERIFY(std::abs(shells[i].sphereRadius - shells[i - 1].sphereRadius * faceDistance) <
                    1e-12);
        }
    }
}

QTEST_GUILESS_MAIN(TestAstro)
#include "tst_astro.moc"
