// SPDX-License-Identifier: GPL-3.0-or-later
// The ephemeris the films and the world systems are computed on, against an independent one
// (tables checked in beside this test, with the command that made them) and against Tycho's
// own oppositions of Mars.
#include "astro/ephemeris.h"
#include "astro/worlds.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace astro;

Q_DECLARE_METATYPE(astro::Body)

namespace {

double arcmin(double degA, double degB)
{
    return std::remainder(degA - degB, 360.0) * 60.0;
}

// Rows of a comma-separated table, '#' lines skipped.
QList<QStringList> readTable(const QString &path)
{
    QFile f(path);
    QList<QStringList> rows;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            rows.append(line.split(u','));
    }
    return rows;
}

const QString kReferenceDir = QStringLiteral(QUELVARO_TEST_DATA);
const QString kAstroData = QStringLiteral(QUELVARO_ASTRO_DATA);

} // namespace

class TestEphemeris : public QObject
{
    Q_OBJECT

private slots:
    void referenceTablesPresent();
    void marsAgainstReference_data();
    void marsAgainstReference();
    void skyAgainstReference_data();
    void skyAgainstReference();
    void tychoOppositions_data();
    void tychoOppositions();
    void oppositionsEmbeddedAsInTheFile();
    void deltaTIsContinuous_data();
    void deltaTIsContinuous();
    void calendarsAndLocalTime_data();
    void calendarsAndLocalTime();
};

void TestEphemeris::referenceTablesPresent()
{
    // The data-driven tests below would pass on an empty table: make sure they have rows.
    const auto mars = readTable(kReferenceDir + QStringLiteral("/mars-swetest-1580-1610.csv"));
    QVERIFY2(mars.size() >= 50, qPrintable(QString::number(mars.size())));
    QVERIFY(mars.first()[0].toDouble() < julianDay(1580, 12, 31));
    QVERIFY(mars.last()[0].toDouble() > julianDay(1609, 1, 1));
    const auto sky = readTable(kReferenceDir + QStringLiteral("/sky-swetest-1550-1650.csv"));
    QCOMPARE(sky.size(), 7 * 25);
    QCOMPARE(readTable(kAstroData + QStringLiteral("/mars-oppositions.csv")).size(), 13);
}

void TestEphemeris::marsAgainstReference_data()
{
    QTest::addColumn<double>("jd");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("dist");
    for (const QStringList &r :
         readTable(kReferenceDir + QStringLiteral("/mars-swetest-1580-1610.csv")))
        QTest::addRow("JD %s", qPrintable(r[0]))
            << r[0].toDouble() << r[1].toDouble() << r[2].toDouble() << r[3].toDouble();
}

void TestEphemeris::marsAgainstReference()
{
    QFETCH(double, jd);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(double, dist);
    const SkyPosition p = apparentPosition(Body::Mars, jd);
    QVERIFY2(std::abs(arcmin(p.longitudeDeg, lon)) < 0.2,
             qPrintable(QString::number(arcmin(p.longitudeDeg, lon))));
    QVERIFY2(std::abs(p.latitudeDeg - lat) * 60 < 0.2,
             qPrintable(QString::number((p.latitudeDeg - lat) * 60)));
    // The reference gives the distance light travelled; ours is the distance at the instant.
    QVERIFY2(std::abs(p.distanceAU - dist) < 1e-4,
             qPrintable(QString::number(p.distanceAU - dist)));
}

void TestEphemeris::skyAgainstReference_data()
{
    QTest::addColumn<Body>("body");
    QTest::addColumn<double>("jd");
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("tolerance"); // arc-minutes
    const QHash<QString, Body> bodies = {
        {QStringLiteral("Sun"), Body::Sun},         {QStringLiteral("Moon"), Body::Moon},
        {QStringLiteral("Mercury"), Body::Mercury}, {QStringLiteral("Venus"), Body::Venus},
        {QStringLiteral("Mars"), Body::Mars},       {QStringLiteral("Jupiter"), Body::Jupiter},
        {QStringLiteral("Saturn"), Body::Saturn}};
    for (const QStringList &r :
         readTable(kReferenceDir + QStringLiteral("/sky-swetest-1550-1650.csv"))) {
        // The Moon's series is the shorter one, good to about a minute of arc.
        const double tol = r[0] == QStringLiteral("Moon") ? 1.0 : 0.2;
        QTest::addRow("%s JD %s", qPrintable(r[0]), qPrintable(r[1]))
            << bodies.value(r[0]) << r[1].toDouble() << r[2].toDouble() << r[3].toDouble() << tol;
    }
}

void TestEphemeris::skyAgainstReference()
{
    QFETCH(Body, body);
    QFETCH(double, jd);
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(double, tolerance);
    const SkyPosition p = apparentPosition(body, jd);
    QVERIFY2(std::abs(arcmin(p.longitudeDeg, lon)) < tolerance,
             qPrintable(QString::number(arcmin(p.longitudeDeg, lon))));
    QVERIFY2(std::abs(p.latitudeDeg - lat) * 60 < tolerance,
             qPrintable(QString::number((p.latitudeDeg - lat) * 60)));
}

void TestEphemeris::tychoOppositions_data()
{
    QTest::addColumn<int>("row");
    const auto rows = astro::tychoOppositions();
    for (size_t i = 0; i < rows.size(); ++i)
        QTest::addRow("%d-%02d-%02d", rows[i].year, rows[i].month, rows[i].day) << int(i);
}

void TestEphemeris::tychoOppositions()
{
    QFETCH(int, row);
    const TychoOpposition &o = astro::tychoOppositions()[size_t(row)];
    // Read as Tycho wrote it: Julian date, hours from noon, Uraniborg time.
    const SkyPosition asWritten = apparentPosition(Body::Mars, oppositionInstantUT(o));
    QVERIFY2(std::abs(arcmin(o.longitudeDeg, asWritten.longitudeDeg)) < 5.0,
             qPrintable(QString::number(arcmin(o.longitudeDeg, asWritten.longitudeDeg))));
    // The same row with the calendar slipped by ten days puts Mars degrees away.
    const SkyPosition slipped =
        apparentPosition(Body::Mars, oppositionInstantUT(o, Calendar::Gregorian));
    QVERIFY2(std::abs(arcmin(o.longitudeDeg, slipped.longitudeDeg)) > 100.0,
             qPrintable(QString::number(arcmin(o.longitudeDeg, slipped.longitudeDeg))));
    // And Mars really stood opposite the Sun then: Tycho's instants are good to a few hours,
    // in which the elongation changes by about a third of a degree.
    const SkyPosition sun = apparentPosition(Body::Sun, oppositionInstantUT(o));
    QVERIFY2(std::abs(arcmin(asWritten.longitudeDeg, sun.longitudeDeg + 180.0)) < 20.0,
             qPrintable(QString::number(arcmin(asWritten.longitudeDeg, sun.longitudeDeg + 180.0))));
}

void TestEphemeris::oppositionsEmbeddedAsInTheFile()
{
    const auto file = readTable(kAstroData + QStringLiteral("/mars-oppositions.csv"));
    const auto rows = astro::tychoOppositions();
    QCOMPARE(qsizetype(rows.size()), file.size() - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringList &f = file[qsizetype(i) + 1];
        const TychoOpposition &o = rows[i];
        QCOMPARE(o.year, f[0].toInt());
        QCOMPARE(o.hourFromNoon, f[3].toInt());
        QCOMPARE(o.minute, f[4].toInt());
        const double lon =
            f[5].toInt() * 30 + f[6].toInt() + f[7].toInt() / 60.0 + f[8].toInt() / 3600.0;
        QVERIFY(std::abs(o.longitudeDeg - lon) < 1e-9);
        // A southern latitude is written with both its degrees and minutes negative.
        QVERIFY(std::abs(o.latitudeDeg - (f[9].toInt() + f[10].toInt() / 60.0)) < 1e-9);
    }
    QCOMPARE(rows[6].latitudeDeg < -6.0, true); // 1593: 6 degrees 2 minutes south
}

void TestEphemeris::deltaTIsContinuous_data()
{
    // Where one of the published polynomials hands over to the next: a mistyped coefficient
    // shows as a jump there.
    QTest::addColumn<double>("year");
    QTest::addColumn<double>("maxJump"); // seconds
    for (double y : {500.0, 1600.0, 1700.0, 1800.0, 1860.0, 1900.0, 1920.0, 1941.0, 1961.0, 1986.0,
                     2005.0, 2050.0})
        QTest::addRow("%g", y) << y << 1.0;
    QTest::addRow("-500") << -500.0 << 5.0;
    QTest::addRow("2150") << 2150.0 << 5.0;
}

void TestEphemeris::deltaTIsContinuous()
{
    QFETCH(double, year);
    QFETCH(double, maxJump);
    const double jd = kJ2000 + (year - 2000.0) * 365.25;
    const double before = deltaTSeconds(jd - 1e-3), after = deltaTSeconds(jd + 1e-3);
    QVERIFY2(std::abs(before - after) < maxJump,
             qPrintable(QStringLiteral("%1 / %2").arg(before).arg(after)));
    QVERIFY(before > 0 || (year > 1860 && year < 1910)); // TT ran behind UT only around 1900
}

void TestEphemeris::calendarsAndLocalTime_data()
{
    QTest::addColumn<double>("computed");
    QTest::addColumn<double>("expected");
    const double reform = julianDayIn(Calendar::Gregorian, 1582, 10, 15);
    QTest::addRow("the reform's first day followed 4 October")
        << reform << julianDayIn(Calendar::Julian, 1582, 10, 4) + 1;
    QTest::addRow("ten days apart in 1600, before the leap day Julian alone keeps")
        << julianDayIn(Calendar::Julian, 1600, 2, 1)
        << julianDayIn(Calendar::Gregorian, 1600, 2, 11);
    QTest::addRow("eleven days apart after 1700 February")
        << julianDayIn(Calendar::Julian, 1700, 3, 1)
        << julianDayIn(Calendar::Gregorian, 1700, 3, 12);
    QTest::addRow("historical is Julian before the reform")
        << julianDayIn(Calendar::Historical, 1580, 11, 18.5)
        << julianDayIn(Calendar::Julian, 1580, 11, 18.5);
    QTest::addRow("historical is Gregorian after it")
        << julianDayIn(Calendar::Historical, 1610, 1, 7)
        << julianDayIn(Calendar::Gregorian, 1610, 1, 7);
    QTest::addRow("J2000") << julianDayIn(Calendar::Gregorian, 2000, 1, 1.5) << kJ2000;
    QTest::addRow("Uraniborg runs 50.8 minutes ahead of Greenwich")
        << julianDayUTFromLocal(Calendar::Julian, 1580, 11, 18, 13.5, kUraniborgEastDeg)
        << julianDayIn(Calendar::Julian, 1580, 11, 18.0) + (13.5 - 50.8 / 60.0) / 24.0;
    QTest::addRow("west of Greenwich, behind it")
        << julianDayUTFromLocal(Calendar::Gregorian, 2000, 1, 1, 12.0, -90.0) << kJ2000 + 0.25;
    QTest::addRow("an opposition's hours count from noon")
        << oppositionInstantUT(astro::tychoOppositions()[0])
        << julianDayIn(Calendar::Julian, 1580, 11, 18.0) +
               (13.0 + 31.0 / 60.0 - 50.8 / 60.0) / 24.0;
}

void TestEphemeris::calendarsAndLocalTime()
{
    QFETCH(double, computed);
    QFETCH(double, expected);
    QVERIFY2(
        std::abs(computed - expected) < 1e-6 / 1.44, // well under a tenth of a second
        qPrintable(QStringLiteral("%1 vs %2").arg(computed, 0, 'f', 6).arg(expected, 0, 'f', 6)));
}

QTEST_APPLESS_MAIN(TestEphemeris)
#include "tst_ephemeris.moc"
