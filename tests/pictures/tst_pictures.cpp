// SPDX-License-Identifier: GPL-3.0-or-later
// The page pictures as files beside the program, and the computations the pictures rest on.
#include "builtin.h"
#include "cosmos.h"
#include "marspath.h"

#include "pictures/pictures.h"

#include "astro/astro.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace pics = quelvaro::pictures;

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void bmpHeader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("natural");
        for (const pics::Picture &p : pics::pagePictures())
            QTest::newRow(qPrintable(p.name)) << p.name << p.size;
    }
    // Each page picture is a plain 24-bit Windows bitmap, at most as large as it is drawn
    // (it is made smaller where its page has less room: see the rooms test).
    void bmpHeader()
    {
        QFETCH(QString, file);
        QFETCH(QSize, natural);
        QFile f(QStringLiteral(QUELVARO_PIC_DIR "/") + file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QByteArray b = f.readAll();
        QVERIFY(b.size() > 54);
        const auto *d = reinterpret_cast<const uchar *>(b.constData());
        QCOMPARE(b.left(2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<quint32>(d + 2), quint32(b.size()));
        const quint32 offset = qFromLittleEndian<quint32>(d + 10);
        QVERIFY(qFromLittleEndian<quint32>(d + 14) >= 40); // BITMAPINFOHEADER or later
        const qint32 width = qFromLittleEndian<qint32>(d + 18);
        const qint32 height = std::abs(qFromLittleEndian<qint32>(d + 22));
        QCOMPARE(qFromLittleEndian<quint16>(d + 26), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(d + 28), quint16(24));
        QCOMPARE(qFromLittleEndian<quint32>(d + 30), quint32(0)); // uncompressed
        QVERIFY(width > 0 && height > 0);
        QVERIFY(width <= natural.width() && height <= natural.height());
        const qint64 stride = (qint64(width) * 3 + 3) / 4 * 4;
        QVERIFY(qint64(offset) + stride * height <= qint64(b.size()));
        // and it holds a drawing: ink on its paper, not one flat colour. The paper is the
        // commonest grey; ink is much darker than it.
        const QImage img = QImage::fromData(b, "BMP");
        QCOMPARE(img.size(), QSize(width, height));
        QList<int> greys;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                greys.append(qGray(img.pixel(x, y)));
        QHash<int, int> counts;
        for (const int g : greys)
            ++counts[g];
        int paperGrey = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(paperGrey))
                paperGrey = it.key();
        const auto count = [&](auto pred) {
            return int(std::count_if(greys.begin(), greys.end(), pred));
        };
        const int ink = count([&](int g) { return g < paperGrey - 80; });
        const int paper = count([&](int g) { return std::abs(g - paperGrey) <= 10; });
        const int samples = int(greys.size());
        QVERIFY2(
            ink > samples / 50 && paper > samples / 10,
            qPrintable(QStringLiteral("ink %1 paper %2 of %3").arg(ink).arg(paper).arg(samples)));
    }

    void marsPath_data()
    {
        QTest::addColumn<double>("guess");
        QTest::newRow("2003") << astro::julianDay(2003, 8, 28);
        QTest::newRow("2005") << astro::julianDay(2005, 11, 7);
        QTest::newRow("1609") << astro::julianDay(1609, 2, 1);
    }
    // The sight lines the retrograde picture draws: true longitudes, going back around the
    // opposition between the same stations the astronomy finds.
    void marsPath()
    {
        QFETCH(double, guess);
        const std::vector<pics::SightLine> path = pics::marsAroundOpposition(guess, 100, 201);
        QCOMPARE(path.size(), size_t(201));
        const double opp = astro::oppositionNear(astro::Planet::Mars, guess);
        QVERIFY(std::abs(path[100].jd - opp) < 1e-6);
        for (const pics::SightLine &s : path) {
            const double truth = astro::geocentricLongitude(astro::Planet::Mars, s.jd);
            QVERIFY(std::abs(astro::wrapAngle(s.longitude - truth)) < 1e-9);
        }
        std::vector<double> turns; // days where the longitude changes direction
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            const double before = path[i].longitude - path[i - 1].longitude;
            const double after = path[i + 1].longitude - path[i].longitude;
            if ((before > 0) != (after > 0))
                turns.push_back(path[i].jd);
        }
        QCOMPARE(turns.size(), size_t(2));
        QVERIFY(path[1].longitude > path[0].longitude);     // direct at the start
        QVERIFY(path[101].longitude < path[100].longitude); // backwards at opposition
        QVERIFY(path[200].longitude > path[199].longitude); // direct again
        const auto [stop, resume] = astro::retrogradeInterval(astro::Planet::Mars, guess);
        QVERIFY2(std::abs(turns[0] - stop) < 1.5, qPrintable(QString::number(turns[0] - stop)));
        QVERIFY2(std::abs(turns[1] - resume) < 1.5, qPrintable(QString::number(turns[1] - resume)));
    }

    // The second law's two sectors take the same time and cover the same area, one at each
    // end of the orbit.
    void secondLawSectors()
    {
        const pics::SecondLawSectors s = pics::keplerSecondLawSectors();
        const double near =
            astro::sweptArea(s.orbit, s.perihelionStart, s.perihelionStart + s.span);
        const double far = astro::sweptArea(s.orbit, s.aphelionStart, s.aphelionStart + s.span);
        QVERIFY(near > 0);
        QVERIFY2(std::abs(near - far) < 1e-3 * near, qPrintable(QString::number(near - far)));
        const double a = s.orbit.a, e = s.orbit.e;
        QVERIFY(std::abs(s.orbit.radius(s.perihelionStart + s.span / 2) - a * (1 - e)) < 1e-9);
        QVERIFY(std::abs(s.orbit.radius(s.aphelionStart + s.span / 2) - a * (1 + e)) < 1e-9);
    }

    void tychoCircles_data()
    {
        QTest::addColumn<int>("planet");
        for (const astro::Planet p :
             {astro::Planet::Mercury, astro::Planet::Venus, astro::Planet::Mars,
              astro::Planet::Jupiter, astro::Planet::Saturn})
            QTest::newRow(qPrintable(astro::italianName(p))) << int(p);
    }
    // Drawing the outer circles closer in must not change which of them cut the Sun's circle.
    void tychoCircles()
    {
        QFETCH(int, planet);
        const auto p = astro::Planet(planet);
        const double drawn = pics::tychoDrawnRadius(astro::tycho::orbitRadius(p));
        const double sun = astro::tycho::sunOrbitRadius();
        // a circle about the Sun cuts the Sun's circle about the Earth if it reaches the Earth
        const bool cuts = drawn <= 2 * sun;
        QCOMPARE(cuts, astro::tycho::orbitCrossesSunOrbit(p));
        QVERIFY(pics::tychoDrawnRadius(astro::tycho::orbitRadius(p) * 1.01) > drawn);
    }

    // The parchment is stretched over a large page; a seam where it tiles would show.
    void parchmentTiles()
    {
        const QImage img = pics::parchmentTile();
        auto diff = [&](QPoint a, QPoint b) {
            const QRgb x = img.pixel(a), y = img.pixel(b);
            return std::abs(qRed(x) - qRed(y)) + std::abs(qGreen(x) - qGreen(y)) +
                   std::abs(qBlue(x) - qBlue(y));
        };
        const int n = img.width();
        double seamX = 0, seamY = 0, inside = 0;
        for (int i = 0; i < n; ++i) {
            seamX += diff({n - 1, i}, {0, i});
            seamY += diff({i, n - 1}, {i, 0});
            inside += diff({n / 2 - 1, i}, {n / 2, i});
        }
        QVERIFY(inside > 0);
        QVERIFY2(seamX < 2 * inside, qPrintable(QStringLiteral("%1 vs %2").arg(seamX).arg(inside)));
        QVERIFY2(seamY < 2 * inside, qPrintable(QStringLiteral("%1 vs %2").arg(seamY).arg(inside)));
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
