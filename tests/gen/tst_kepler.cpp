// SPDX-License-Identifier: GPL-3.0-or-later
// The Kepler film and the deep dive it feeds: the Mysterium's nest as Kepler built it, the
// film's length and lettering, and the built text completed with the still and its figures.
#include "kepler.h"
#include "mysterium.h"
#include "textfill.h"

#include "astro/worlds.h"
#include "films/films.h"
#include "rtf/rtf.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>
#include <cmath>

using namespace astro;
using namespace films;

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(QColor c)
{
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The ground a label stands on: the median colour of the frame's pixels in a band one to
// three pixels outside its box (its own halo of paper included).
QColor groundOf(const QImage &frame, const QRectF &box)
{
    std::vector<QRgb> px;
    const QRect outer = box.adjusted(-3, -3, 3, 3).toAlignedRect();
    const QRect inner = box.adjusted(-1, -1, 1, 1).toAlignedRect();
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!inner.contains(x, y) && frame.rect().contains(x, y))
                px.push_back(frame.pixel(x, y));
    std::sort(px.begin(), px.end(), [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
    return px.empty() ? QColor() : QColor(px[px.size() / 2]);
}

QColor over(QColor ink, QColor ground)
{
    const double a = ink.alphaF();
    return QColor::fromRgbF(float(ink.redF() * a + ground.redF() * (1 - a)),
                            float(ink.greenF() * a + ground.greenF() * (1 - a)),
                            float(ink.blueF() * a + ground.blueF() * (1 - a)));
}

// Mean absolute difference of two pictures of one size, over pixels and channels (0..255).
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage pa = a.convertToFormat(QImage::Format_RGB32);
    const QImage pb = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < pa.height(); ++y)
        for (int x = 0; x < pa.width(); ++x) {
            const QRgb u = pa.pixel(x, y), v = pb.pixel(x, y);
            sum += std::abs(qRed(u) - qRed(v)) + std::abs(qGreen(u) - qGreen(v)) +
                   std::abs(qBlue(u) - qBlue(v));
        }
    return sum / (3.0 * pa.width() * pa.height());
}

QByteArray builtKeplerText()
{
    QFile f(QStringLiteral(QUELVARO_RUNDIR "/testi/Kepler.rtf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const Film &keplerFilm()
{
    static const auto all = allFilms();
    for (const auto &f : all)
        if (f->fileName() == QLatin1String("siskepl.avi"))
            return *f;
    qFatal("no Kepler film");
}

} // namespace

class TestKepler : public QObject
{
    Q_OBJECT

private slots:
    // The nest as Kepler built it: each solid is inscribed in one shell's inner surface and
    // holds the next shell's outer surface, measured on the solid's own vertices; Mercury's
    // shell fits the circle of the octahedron's middle square. Built so, the distances come
    // near the true ones, which spheres with no thickness (the nest of astro) do not.
    void mysteriumAsKeplerBuiltIt()
    {
        const auto shells = mysterium::nest();
        const auto thin = keplerNesting();
        QCOMPARE(shells.size(), size_t(6));
        QCOMPARE(shells.front().distance(), 1.0);
        double worstThin = 0;
        for (size_t i = 0; i < shells.size(); ++i) {
            const mysterium::Shell &s = shells[i];
            QCOMPARE(s.planet, thin[i].planet);
            const double e = elements(s.planet).eccentricity;
            QVERIFY(std::abs(s.outer / s.inner - (1 + e) / (1 - e)) < 1e-12);
            // Within a fifth of the true distance, everywhere (Mercury, the worst, by 19 %).
            const double off = s.distance() / s.trueDistance - 1;
            QVERIFY2(
                std::abs(off) < 0.20,
                qPrintable(QStringLiteral("%1 off by %2").arg(italianName(s.planet)).arg(off)));
            worstThin = std::max(worstThin, std::abs(thin[i].sphereRadius / s.trueDistance - 1));
            if (i == 0)
                continue;
            const Polyhedron solid = polyhedron(*shells[i - 1].solidInside);
            double fits = 1e300;
            if (s.planet == Planet::Mercury) {
                // The middle square: the four vertices in the plane z = 0, and the nearest
                // point of its sides to the centre.
                QCOMPARE(solid.solid, Solid::Octahedron);
                for (const auto &[a, b] : solid.edges) {
                    const Vec3 va = solid.vertices[size_t(a)], vb = solid.vertices[size_t(b)];
                    if (std::abs(va.z) < 1e-12 && std::abs(vb.z) < 1e-12)
                        fits = std::min(fits, ((va + vb) * 0.5).length());
                }
                QVERIFY(std::abs(fits - std::sqrt(0.5)) < 1e-12);
            } else {
                for (const auto &face : solid.faces) {
                    Vec3 c;
                    for (int k : face)
                        c = c + solid.vertices[size_t(k)];
                    fits = std::min(fits, (c * (1.0 / double(face.size()))).length());
                }
            }
            QVERIFY(std::abs(s.outer - shells[i - 1].inner * fits) < 1e-12);
        }
        QVERIFY2(worstThin > 0.40, qPrintable(QString::number(worstThin)));
    }

    // The film lasts at most a minute and a half, and both its acts are in it.
    void filmLength()
    {
        const Film &film = keplerFilm();
        QCOMPARE(film.fps(), 20);
        QVERIFY(film.frameCount() <= 90 * film.fps());
        QCOMPARE(film.frameCount(), kepler::kFrames);
        QVERIFY(kepler::kAct1Frames >= 20 * film.fps() && kepler::kAct2Frames >= 40 * film.fps());
    }

    // Every label on every whole frame: capitals at least 10 pixels tall, 4.5:1 against the
    // ground it stands on, and clear of every other label.
    void lettering_data()
    {
        QTest::addColumn<int>("frame");
        for (int f = 0; f < kepler::kFrames; f += 23)
            if (kepler::steady(f))
                QTest::newRow(qPrintable(QString::number(f))) << f;
    }
    void lettering()
    {
        QFETCH(int, frame);
        const QImage img = renderFrame(keplerFilm(), frame);
        const auto labels = kepler::captions(frame);
        QVERIFY(labels.size() >= 5);
        for (size_t i = 0; i < labels.size(); ++i) {
            const engraving::Caption &c = labels[i];
            const QRectF box = c.box();
            QVERIFY2(QFontMetricsF(c.font).capHeight() >= 10, qPrintable(c.text));
            QVERIFY2(QRectF(img.rect()).contains(box), qPrintable(c.text));
            const QColor ground = groundOf(img, box);
            const double ratio = contrast(over(c.ink, ground), ground);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(c.text).arg(ratio)));
            for (size_t j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!box.intersects(labels[j].box()),
                         qPrintable(c.text + QStringLiteral(" / ") + labels[j].text));
        }
    }

    // The generator's markers: each replaced by its piece; a marker with no piece, a piece with
    // no marker, a marker left open: no text at all, and the reason.
    void fillText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QByteArray>("expected"); // empty: refused
        QTest::addColumn<QString>("reason");
        QTest::newRow("both") << QByteArray("{\\rtf1 a {\\*\\quelvaro x}, b {\\*\\quelvaro y}.}")
                              << QByteArray("{\\rtf1 a 1,5, b {\\pict}.}") << QString();
        QTest::newRow("twice")
            << QByteArray("{\\rtf1 {\\*\\quelvaro x}{\\*\\quelvaro x}{\\*\\quelvaro y}}")
            << QByteArray("{\\rtf1 1,51,5{\\pict}}") << QString();
        QTest::newRow("unknown")
            << QByteArray("{\\rtf1 {\\*\\quelvaro x}{\\*\\quelvaro y}{\\*\\quelvaro z}}")
            << QByteArray() << "no piece called z";
        QTest::newRow("unused") << QByteArray("{\\rtf1 {\\*\\quelvaro x}}") << QByteArray()
                                << "the text has no place for y";
        QTest::newRow("open") << QByteArray("{\\rtf1 {\\*\\quelvaro x}{\\*\\quelvaro y")
                              << QByteArray() << "a marker is left open at byte 22";
        QTest::newRow("nested") << QByteArray("{\\rtf1 {\\*\\quelvaro x{\\b y}}") << QByteArray()
                                << "a marker is left open at byte 7";
    }
    void fillText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QByteArray, expected);
        QFETCH(QString, reason);
        const films::texts::Pieces pieces = {{"x", "1,5"}, {"y", "{\\pict}"}};
        QString error;
        const auto out = films::texts::fill(rtf, pieces, &error);
        QCOMPARE(out.value_or(QByteArray()), expected);
        QCOMPARE(error, reason);
    }

    // The deep dive as built: the still is in it as a picture, at the size it is meant to be
    // shown, and the paragraph beside it gives the figures of the same computation.
    void builtDeepDive()
    {
        const QByteArray built = builtKeplerText();
        QVERIFY(!built.isEmpty());
        QVERIFY(!built.contains("\\quelvaro"));
        QTextDocument doc;
        rtf::read(built, doc);
        int pictures = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat())
                    continue;
                ++pictures;
                const QTextImageFormat img = f.toImageFormat();
                QCOMPARE(QSizeF(img.width(), img.height()), QSizeF(kepler::errorStillShownSize()));
                const QImage held =
                    doc.resource(QTextDocument::ImageResource, QUrl(img.name())).value<QImage>();
                QCOMPARE(held.size(), kepler::errorStillShownSize() * 2);
                // The still itself, in its few colours: on average within a level or two.
                QVERIFY2(
                    meanDifference(held, kepler::errorStill(2.0)) < 2.0,
                    qPrintable(QString::number(meanDifference(held, kepler::errorStill(2.0)))));
            }
        QCOMPARE(pictures, 1);

        const WarOfMars &war = warOfMars();
        auto fig = [](double v, int places) {
            return QString::number(v, 'f', places).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        const QString text = doc.toPlainText();
        for (const QString &said :
             {QStringLiteral("Tolomeo sbaglia fino a %1′").arg(fig(war.shown[0].worstArcmin, 0)),
              QStringLiteral("Copernico fino a %1′").arg(fig(war.shown[1].worstArcmin, 0)),
              QStringLiteral("non sbaglia mai più di %1′").arg(fig(war.shown[3].worstArcmin, 1)),
              QStringLiteral("al massimo di %1′").arg(fig(war.eightMinutes.maxArcmin, 1))})
            QVERIFY2(text.contains(said), qPrintable(said));
        // What the paragraph says in words: Tycho's curve is Copernicus', the ellipse stays
        // within Tycho's two minutes, and the circles are far outside the eight.
        QVERIFY(war.shown[3].worstArcmin < 2.0);
        QVERIFY(war.shown[0].worstArcmin > 8.0 && war.shown[1].worstArcmin > 8.0);
        double tychoFromCopernicus = 0;
        for (const WarSample &s : war.samples)
            tychoFromCopernicus =
                std::max(tychoFromCopernicus, std::abs(s.errorArcmin[2] - s.errorArcmin[1]));
        QVERIFY(tychoFromCopernicus < 1e-4);
    }
};

QTEST_MAIN(TestKepler)
#include "tst_kepler.moc"
