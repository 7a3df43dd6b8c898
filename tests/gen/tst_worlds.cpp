// SPDX-License-Identifier: GPL-3.0-or-later
// The world systems as models of Mars: each fitted to the true sky of 1580-1600 and to
// Tycho's oppositions, and what the fits show. The fitting tools are checked first on
// problems whose answers are known exactly.
#include "astro/worlds.h"
#include "optimize.h"

#include <QTest>

#include <cmath>

using namespace astro;

Q_DECLARE_METATYPE(astro::WorldSystem)
Q_DECLARE_METATYPE(astro::FitTarget)

namespace {

const ModelFit &fitOf(WorldSystem s, FitTarget t)
{
    for (const ModelFit &f : warOfMars().fits)
        if (f.system == s && f.target == t)
            return f;
    qFatal("no such fit");
}

double arcmin(double a, double b)
{
    return std::remainder(a - b, 360.0) * 60.0;
}

// The worst longitude error of a fit, recomputed from the ephemeris on its own grid of
// instants, offset from the one the fit used.
double worstOffGrid(const ModelFit &f, double offsetDays)
{
    const WarOfMars &w = warOfMars();
    double worst = 0;
    for (double t = w.fromJdUT + offsetDays; t < w.toJdUT; t += w.stepDays)
        worst = std::max(worst, std::abs(arcmin(predict(f, t).longitudeDeg,
                                                apparentPosition(Body::Mars, t).longitudeDeg)));
    return worst;
}

} // namespace

class TestWorlds : public QObject
{
    Q_OBJECT

private slots:
    void leastSquaresFindsExactParameters();
    void minimaxFindsTheChebyshevLine();
    void keplerFollowsTheSky();
    void circleSystemsCannot_data();
    void circleSystemsCannot();
    void minimaxIsNoWorseAndIsAMinimum_data();
    void minimaxIsNoWorseAndIsAMinimum();
    void tychoSeesWhatCopernicusSees();
    void ptolemyLandsOnTheAlmagest();
    void oppositionsAgainstTheSky();
    void fitToOppositionsAlone_data();
    void fitToOppositionsAlone();
    void eightMinutesFromTheSun();
    void samplesAreThePredictions();
    void noHistoricalKepler();
};

void TestWorlds::leastSquaresFindsExactParameters()
{
    // y = a exp(-b x) + c sampled without noise, started far from the answer.
    fit::Problem pr;
    pr.residuals = [](const std::vector<double> &p, std::vector<double> &r) {
        r.resize(40);
        for (int i = 0; i < 40; ++i) {
            const double x = i * 0.1;
            r[size_t(i)] = p[0] * std::exp(-p[1] * x) + p[2] - (2.5 * std::exp(-1.3 * x) + 0.4);
        }
    };
    pr.start = {1.0, 0.5, 0.0};
    pr.scale = {1, 1, 1};
    const std::vector<double> p = fit::leastSquares(pr);
    QVERIFY(std::abs(p[0] - 2.5) < 1e-7 && std::abs(p[1] - 1.3) < 1e-7 &&
            std::abs(p[2] - 0.4) < 1e-7);
    // A held parameter stays where it was put.
    pr.free = {true, true, false};
    QCOMPARE(fit::leastSquares(pr)[2], 0.0);
}

void TestWorlds::minimaxFindsTheChebyshevLine()
{
    // The straight line nearest to x^2 on [0, 1] in the worst case is x - 1/8, off by 1/8 at
    // 0, 1/2 and 1; least squares gives x - 1/6, off by 1/6 at the ends.
    fit::Problem pr;
    pr.residuals = [](const std::vector<double> &p, std::vector<double> &r) {
        r.resize(201);
        for (int i = 0; i <= 200; ++i) {
            const double x = i / 200.0;
            r[size_t(i)] = x * x - (p[0] + p[1] * x);
        }
    };
    pr.start = {0.0, 0.0};
    pr.scale = {1, 1};
    const std::vector<double> ls = fit::leastSquares(pr);
    QVERIFY(std::abs(fit::maxAbs(pr.residuals, ls) - 1.0 / 6.0) < 1e-3);
    const std::vector<double> mm = fit::minimax(pr);
    // (The reweighting approaches the optimum linearly: a few parts in ten thousand.)
    QVERIFY2(std::abs(fit::maxAbs(pr.residuals, mm) - 0.125) < 2e-4,
             qPrintable(QString::number(fit::maxAbs(pr.residuals, mm), 'g', 10)));
    QVERIFY(std::abs(mm[0] + 0.125) < 1e-3 && std::abs(mm[1] - 1.0) < 1e-3);
}

void TestWorlds::keplerFollowsTheSky()
{
    const ModelFit &k = fitOf(WorldSystem::Kepler, FitTarget::LeastSquares);
    QVERIFY2(k.worstArcmin < 2.0, qPrintable(QString::number(k.worstArcmin)));
    QVERIFY2(k.worstLatitudeArcmin < 2.0, qPrintable(QString::number(k.worstLatitudeArcmin)));
    // Between the instants it was fitted on too.
    QVERIFY(worstOffGrid(k, 4.3) < 2.0);
    // The ellipse it finds is Mars' own.
    QVERIFY(std::abs(k.parameters[1] - elements(Planet::Mars).eccentricity) < 1e-3);
    QVERIFY(std::abs(k.parameters[0] - elements(Planet::Mars).semiMajorAxis) < 1e-3);
}

void TestWorlds::circleSystemsCannot_data()
{
    QTest::addColumn<WorldSystem>("system");
    QTest::addColumn<FitTarget>("target");
    for (WorldSystem s : {WorldSystem::Ptolemy, WorldSystem::Copernicus, WorldSystem::Tycho})
        for (FitTarget t : {FitTarget::Historical, FitTarget::LeastSquares, FitTarget::Minimax})
            QTest::addRow("%s %d", italianName(s), int(t)) << s << t;
}

void TestWorlds::circleSystemsCannot()
{
    QFETCH(WorldSystem, system);
    QFETCH(FitTarget, target);
    const ModelFit &f = fitOf(system, target);
    QVERIFY2(f.worstArcmin > 40.0, qPrintable(QString::number(f.worstArcmin)));
    QCOMPARE(f.worstLatitudeArcmin, 0.0);
    // The measure is not an artefact of the grid.
    QVERIFY(worstOffGrid(f, 5.0) > 40.0);
}

void TestWorlds::minimaxIsNoWorseAndIsAMinimum_data()
{
    QTest::addColumn<WorldSystem>("system");
    for (WorldSystem s : {WorldSystem::Ptolemy, WorldSystem::Copernicus, WorldSystem::Kepler,
                          WorldSystem::Vicarious})
        QTest::addRow("%s", italianName(s)) << s;
}

void TestWorlds::minimaxIsNoWorseAndIsAMinimum()
{
    QFETCH(WorldSystem, system);
    const ModelFit &mm = fitOf(system, FitTarget::Minimax);
    const ModelFit &ls = fitOf(system, FitTarget::LeastSquares);
    QVERIFY(mm.worstArcmin <= ls.worstArcmin);
    QVERIFY(mm.rmsArcmin >= ls.rmsArcmin - 1e-9);
    // No small change of one parameter lowers the worst case by more than a trace.
    const WarOfMars &w = warOfMars();
    auto worst = [&w](const ModelFit &f) {
        double m = 0;
        for (const WarSample &s : w.samples) {
            const Prediction p = predict(f, s.jdUT);
            m = std::max(m, std::abs(arcmin(p.longitudeDeg, s.truth.longitudeDeg)));
            if (p.hasLatitude)
                m = std::max(m, std::abs(p.latitudeDeg - s.truth.latitudeDeg) * 60);
        }
        return m;
    };
    const double base = worst(mm);
    for (size_t i = 0; i < mm.parameters.size(); ++i)
        for (double sign : {-1.0, 1.0}) {
            ModelFit moved = mm;
            moved.parameters[i] += sign * 1e-4 * std::max(std::abs(mm.parameters[i]), 1e-2);
            QVERIFY2(worst(moved) > base * (1 - 1e-3),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(QString::fromStdString(mm.parameterNames[i]))
                                    .arg(worst(moved))
                                    .arg(base)));
        }
}

void TestWorlds::tychoSeesWhatCopernicusSees()
{
    for (FitTarget t : {FitTarget::Historical, FitTarget::LeastSquares, FitTarget::Minimax}) {
        ModelFit asTycho = fitOf(WorldSystem::Copernicus, t);
        asTycho.system = WorldSystem::Tycho;
        const ModelFit &cop = fitOf(WorldSystem::Copernicus, t);
        double worst = 0;
        for (const WarSample &s : warOfMars().samples)
            worst = std::max(worst, std::abs(std::remainder(predict(asTycho, s.jdUT).longitudeDeg -
                                                                predict(cop, s.jdUT).longitudeDeg,
                                                            360.0)));
        QVERIFY2(worst < 1e-6, qPrintable(QString::number(worst)));
    }
}

void TestWorlds::ptolemyLandsOnTheAlmagest()
{
    // Fitted freely to the true sky, the eccentricity, the equant and the epicycle come out
    // as Ptolemy's 6, 12 and 39;30 parts of 60.
    const ModelFit &f = fitOf(WorldSystem::Ptolemy, FitTarget::LeastSquares);
    QVERIFY2(std::abs(f.parameters[0] * 60 - 6.0) < 0.3,
             qPrintable(QString::number(f.parameters[0] * 60)));
    QVERIFY2(std::abs(f.parameters[1] * 60 - 12.0) < 0.5,
             qPrintable(QString::number(f.parameters[1] * 60)));
    QVERIFY2(std::abs(f.parameters[2] * 60 - 39.5) < 0.5,
             qPrintable(QString::number(f.parameters[2] * 60)));
    // And Copernicus' proportions theirs, to the same few parts in a hundred.
    const ModelFit &c = fitOf(WorldSystem::Copernicus, FitTarget::LeastSquares);
    QVERIFY(std::abs(c.parameters[0] + c.parameters[1] - (0.1460 + 0.0500)) < 0.01);
    QVERIFY(std::abs(c.parameters[2] - 0.6580) < 0.01);
}

void TestWorlds::oppositionsAgainstTheSky()
{
    const auto &rows = warOfMars().oppositions;
    QCOMPARE(rows.size(), size_t(12));
    for (const OppositionRow &o : rows) {
        QVERIFY2(std::abs(o.tableMinusTrueArcmin) < 5.0,
                 qPrintable(QString::number(o.tableMinusTrueArcmin)));
        // The true opposition within hours of the tabulated instant, and truly opposite.
        QVERIFY(std::abs(o.trueOppositionJdUT - o.jdUT) < 4.0 / 24.0);
        const double elong = apparentPosition(Body::Mars, o.trueOppositionJdUT).longitudeDeg -
                             apparentPosition(Body::Sun, o.trueOppositionJdUT).longitudeDeg;
        QVERIFY(std::abs(arcmin(elong, 180.0)) < 0.01);
    }
}

void TestWorlds::fitToOppositionsAlone_data()
{
    QTest::addColumn<WorldSystem>("system");
    QTest::addColumn<double>("maxAtOppositions"); // against the table, arc-minutes
    QTest::addColumn<double>("minInTheSky");
    QTest::addColumn<double>("maxInTheSky");
    QTest::addRow("Tolomeo") << WorldSystem::Ptolemy << 15.0 << 40.0 << 1e9;
    QTest::addRow("Copernico") << WorldSystem::Copernicus << 15.0 << 40.0 << 1e9;
    QTest::addRow("Keplero") << WorldSystem::Kepler << 5.0 << 0.0 << 3.0;
}

void TestWorlds::fitToOppositionsAlone()
{
    // Twelve points can be met by a circle system far better than the sky as a whole: the
    // fit to them fails between them.
    QFETCH(WorldSystem, system);
    QFETCH(double, maxAtOppositions);
    QFETCH(double, minInTheSky);
    QFETCH(double, maxInTheSky);
    const ModelFit &f = fitOf(system, FitTarget::Oppositions);
    QVERIFY2(f.worstAtOppositionsArcmin < maxAtOppositions,
             qPrintable(QString::number(f.worstAtOppositionsArcmin)));
    QVERIFY2(f.worstArcmin > minInTheSky && f.worstArcmin < maxInTheSky,
             qPrintable(QString::number(f.worstArcmin)));
    QVERIFY(f.worstAtOppositionsArcmin <
            fitOf(system, FitTarget::LeastSquares).worstAtOppositionsArcmin + 1e-9);
}

void TestWorlds::eightMinutesFromTheSun()
{
    const EightMinutes &e = warOfMars().eightMinutes;
    QVERIFY2(e.maxArcmin > 8.0 && e.maxArcmin < 10.0, qPrintable(QString::number(e.maxArcmin)));
    QCOMPARE(e.differenceArcmin.size(), size_t(360));
    // At an octant of the mean anomaly, and none at the apsides.
    const double fromOctant = std::remainder(e.atMeanAnomalyDeg - 45.0, 90.0);
    QVERIFY2(std::abs(fromOctant) < 10.0, qPrintable(QString::number(e.atMeanAnomalyDeg)));
    QVERIFY(std::abs(e.differenceArcmin[0]) < 1e-6 && std::abs(e.differenceArcmin[180]) < 1e-6);
    // Kepler's vicarious circle, fitted to the oppositions as he did, is as good seen from
    // the Sun there; it is the distances, seen from the Earth, that betray it.
    const ModelFit &v = fitOf(WorldSystem::Vicarious, FitTarget::Oppositions);
    QVERIFY(v.worstFromSunAtOppositionsArcmin < 5.0);
    QVERIFY(v.worstArcmin > 60.0);
}

void TestWorlds::samplesAreThePredictions()
{
    const WarOfMars &w = warOfMars();
    QVERIFY(w.samples.size() > 700);
    QCOMPARE(w.samples.front().jdUT, w.fromJdUT);
    for (size_t k = 0; k < kWorldSystemCount; ++k) {
        QCOMPARE(w.shown[k].system, kWorldSystems[k]);
        const WarSample &s = w.samples[123];
        QCOMPARE(s.model[k].longitudeDeg, predict(w.shown[k], s.jdUT).longitudeDeg);
        const double e =
            arcmin(s.model[k].longitudeDeg, apparentPosition(Body::Mars, s.jdUT).longitudeDeg);
        QVERIFY2(std::abs(s.errorArcmin[k] - e) < 1e-6,
                 qPrintable(
                     QStringLiteral("%1 %2").arg(s.errorArcmin[k], 0, 'g', 15).arg(e, 0, 'g', 15)));
    }
}

void TestWorlds::noHistoricalKepler()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             fitSystem(WorldSystem::Kepler, FitTarget::Historical));
}

QTEST_APPLESS_MAIN(TestWorlds)
#include "tst_worlds.moc"
