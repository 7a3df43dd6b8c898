// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/worlds.h"

#include "mars_oppositions_csv.h"
#include "optimize.h"
#include "roots.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

namespace astro {

namespace {

// The models' clocks start here: 1590 January 1, 0h UT (Julian calendar), mid-way through
// the years they are fitted to.
const double kEpoch = julianDayIn(Calendar::Julian, 1590, 1, 1.0);
const double kFrom = julianDayIn(Calendar::Julian, 1580, 1, 1.0);
const double kTo = julianDayIn(Calendar::Julian, 1600, 1, 1.0);
constexpr double kStepDays = 10.0;

double wrapDeg(double d) // into (-180, 180]
{
    double r = std::fmod(d + 180.0, 360.0);
    if (r <= 0)
        r += 360.0;
    return r - 180.0;
}

double normDeg(double d)
{
    const double r = std::fmod(d, 360.0);
    return r < 0 ? r + 360.0 : r;
}

struct P2
{
    double x, y;
};
P2 dir(double deg)
{
    return {std::cos(deg * kDeg), std::sin(deg * kDeg)};
}
double lonOf(double x, double y)
{
    return normDeg(std::atan2(y, x) / kDeg);
}

// Where the ray from `from` in the direction `d` leaves the circle of radius `radius` about
// `centre` (from inside the circle).
P2 rayOutOfCircle(P2 from, P2 d, P2 centre, double radius)
{
    const double wx = from.x - centre.x, wy = from.y - centre.y;
    const double wd = wx * d.x + wy * d.y;
    const double ww = wx * wx + wy * wy;
    const double s = -wd + std::sqrt(std::max(0.0, wd * wd - ww + radius * radius));
    return {from.x + d.x * s, from.y + d.y * s};
}

// A Keplerian ellipse from its mean longitude: the radius and the longitude of the true
// position, both in its own plane (longitudes counted from the node as on the ecliptic).
void onEllipse(double a, double e, double varpiDeg, double meanLonDeg, double *r, double *lon)
{
    const double E = eccentricAnomaly((meanLonDeg - varpiDeg) * kDeg, e);
    *r = a * (1.0 - e * std::cos(E));
    *lon = varpiDeg + trueAnomalyFromEccentric(E, e) / kDeg;
}

// ---------------------------------------------------------------------------------------
// The models. Each reads a parameter vector laid out as its names below; angles in degrees,
// mean motions in degrees per day, t in days from kEpoch.

struct Geometry
{
    Prediction sky;       // from the Earth
    double fromSunLonDeg; // Mars' longitude from the centre of its motion (the Sun, or
                          // the model's stand-in for it)
};

// Ptolemy: deferent of radius 1 about a centre e from the Earth towards the apogee; the
// epicycle's centre uniform as seen from the equant, q from the Earth on the same line; the
// planet on the epicycle of radius r, its radius parallel to the mean Sun.
enum PtolemyParam
{
    kPtE,
    kPtQ,
    kPtR,
    kPtApogee,
    kPtL0,
    kPtN,
    kPtS0,
    kPtNS,
    kPtCount
};
Geometry ptolemy(const std::vector<double> &p, double t)
{
    const P2 a = dir(p[kPtApogee]);
    const P2 centre{p[kPtE] * a.x, p[kPtE] * a.y};
    const P2 equant{p[kPtQ] * a.x, p[kPtQ] * a.y};
    const P2 c = rayOutOfCircle(equant, dir(p[kPtL0] + p[kPtN] * t), centre, 1.0);
    const P2 s = dir(p[kPtS0] + p[kPtNS] * t);
    Geometry g;
    g.sky.longitudeDeg = lonOf(c.x + p[kPtR] * s.x, c.y + p[kPtR] * s.y);
    g.fromSunLonDeg = lonOf(c.x, c.y); // the epicycle's centre stands for the heliocentric Mars
    return g;
}

// Copernicus: Mars' eccentric circle (radius 1) about a centre e1 from the centre of the
// Earth's circle towards the apse; on it, uniform about its own centre, the centre of an
// epicyclet of radius r on which Mars turns at twice the anomaly, nearest the eccentric's
// centre at the apse; the Earth uniform on its circle of radius rho.
enum CopernicusParam
{
    kCoE,
    kCoR,
    kCoRho,
    kCoApse,
    kCoL0,
    kCoN,
    kCoE0,
    kCoNE,
    kCoCount
};
P2 copernicanMars(const std::vector<double> &p, double t)
{
    const double l = p[kCoL0] + p[kCoN] * t;
    const P2 a = dir(p[kCoApse]), u = dir(l), v = dir(2 * l - p[kCoApse]);
    return {p[kCoE] * a.x + u.x - p[kCoR] * v.x, p[kCoE] * a.y + u.y - p[kCoR] * v.y};
}
Geometry copernicus(const std::vector<double> &p, double t)
{
    const P2 m = copernicanMars(p, t);
    const P2 earth = dir(p[kCoE0] + p[kCoNE] * t);
    Geometry g;
    g.sky.longitudeDeg = lonOf(m.x - p[kCoRho] * earth.x, m.y - p[kCoRho] * earth.y);
    g.fromSunLonDeg = lonOf(m.x, m.y);
    return g;
}

// Tycho: the Earth at rest at the origin; the (mean) Sun on a circle of radius rho about it,
// opposite the Earth's direction in Copernicus' frame; Mars on Copernicus' circles about the
// moving Sun.
Geometry tychoMars(const std::vector<double> &p, double t)
{
    const P2 sun = dir(p[kCoE0] + p[kCoNE] * t + 180.0);
    const P2 sunPos{p[kCoRho] * sun.x, p[kCoRho] * sun.y};
    const P2 aboutSun = copernicanMars(p, t);
    Geometry g;
    g.sky.longitudeDeg = lonOf(sunPos.x + aboutSun.x, sunPos.y + aboutSun.y);
    g.fromSunLonDeg = lonOf(aboutSun.x, aboutSun.y);
    return g;
}

// Kepler: Mars and the Earth on ellipses with the Sun at a focus, each uniform in mean
// anomaly (the area law); Mars' plane inclined to the ecliptic. The Earth's a is 1.
enum KeplerParam
{
    kKeA,
    kKeE,
    kKeVarpi,
    kKeL0,
    kKeN,
    kKeInc,
    kKeNode,
    kKeEarthE,
    kKeEarthVarpi,
    kKeEarthL0,
    kKeEarthN,
    kKeCount
};
Geometry kepler(const std::vector<double> &p, double t)
{
    double r, lon, re, lone;
    onEllipse(p[kKeA], p[kKeE], p[kKeVarpi], p[kKeL0] + p[kKeN] * t, &r, &lon);
    onEllipse(1.0, p[kKeEarthE], p[kKeEarthVarpi], p[kKeEarthL0] + p[kKeEarthN] * t, &re, &lone);
    const double node = p[kKeNode] * kDeg, inc = p[kKeInc] * kDeg, u = (lon - p[kKeNode]) * kDeg;
    const double x =
        r * (std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * std::cos(inc));
    const double y =
        r * (std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * std::cos(inc));
    const double z = r * std::sin(u) * std::sin(inc);
    const P2 e = dir(lone);
    const double dx = x - re * e.x, dy = y - re * e.y;
    Geometry g;
    g.sky.longitudeDeg = lonOf(dx, dy);
    g.sky.latitudeDeg = std::atan2(z, std::hypot(dx, dy)) / kDeg;
    g.sky.hasLatitude = true;
    g.fromSunLonDeg = lonOf(x, y);
    return g;
}

// Kepler's vicarious hypothesis: Mars on a circle (radius a) whose centre stands ec from
// the Sun towards the aphelion, uniform as seen from an equant eq from the Sun on the same
// line; the Earth on Kepler's ellipse.
enum VicariousParam
{
    kViEc,
    kViEq,
    kViApse,
    kViL0,
    kViN,
    kViA,
    kViEarthE,
    kViEarthVarpi,
    kViEarthL0,
    kViEarthN,
    kViCount
};
Geometry vicarious(const std::vector<double> &p, double t)
{
    const P2 a = dir(p[kViApse]);
    const P2 m = rayOutOfCircle({p[kViEq] * a.x, p[kViEq] * a.y}, dir(p[kViL0] + p[kViN] * t),
                                {p[kViEc] * a.x, p[kViEc] * a.y}, 1.0);
    double re, lone;
    onEllipse(1.0, p[kViEarthE], p[kViEarthVarpi], p[kViEarthL0] + p[kViEarthN] * t, &re, &lone);
    const P2 e = dir(lone);
    Geometry g;
    g.sky.longitudeDeg = lonOf(p[kViA] * m.x - re * e.x, p[kViA] * m.y - re * e.y);
    g.fromSunLonDeg = lonOf(m.x, m.y);
    return g;
}

double precessionRate();

// Every system is drawn among the fixed stars, as its author drew it (the apsides and nodes
// stay among the stars); the equinox the longitudes are counted from slides back along the
// ecliptic by the precession, which is added here.
Geometry evaluate(WorldSystem s, const std::vector<double> &p, double jdUT)
{
    static const double rate = precessionRate();
    const double t = jdUT - kEpoch;
    Geometry g;
    switch (s) {
    case WorldSystem::Ptolemy:
        g = ptolemy(p, t);
        break;
    case WorldSystem::Copernicus:
        g = copernicus(p, t);
        break;
    case WorldSystem::Tycho:
        g = tychoMars(p, t);
        break;
    case WorldSystem::Kepler:
        g = kepler(p, t);
        break;
    case WorldSystem::Vicarious:
        g = vicarious(p, t);
        break;
    }
    g.sky.longitudeDeg = normDeg(g.sky.longitudeDeg + rate * t);
    g.fromSunLonDeg = normDeg(g.fromSunLonDeg + rate * t);
    return g;
}

std::vector<std::string> parameterNames(WorldSystem s)
{
    switch (s) {
    case WorldSystem::Ptolemy:
        return {"eccentricità",      "equante",    "epiciclo",   "apogeo",
                "longitudine media", "moto medio", "Sole medio", "moto del Sole"};
    case WorldSystem::Copernicus:
    case WorldSystem::Tycho:
        return {"eccentricità",      "epicicletto", "raggio della Terra", "apside",
                "longitudine media", "moto medio",  "Terra media",        "moto della Terra"};
    case WorldSystem::Kepler:
        return {"semiasse",
                "eccentricità",
                "perielio",
                "longitudine media",
                "moto medio",
                "inclinazione",
                "nodo",
                "eccentricità della Terra",
                "perielio della Terra",
                "longitudine media della Terra",
                "moto della Terra"};
    case WorldSystem::Vicarious:
        return {"centro",
                "equante",
                "afelio",
                "longitudine media",
                "moto medio",
                "raggio",
                "eccentricità della Terra",
                "perielio della Terra",
                "longitudine media della Terra",
                "moto della Terra"};
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Starting values: the mean elements of J2000 carried back to the epoch, in its equinox.

double ofDateLon(double lonJ2000Deg, double jd)
{
    const P2 d = dir(lonJ2000Deg);
    const Vec3 v = precessedFromJ2000({d.x, d.y, 0.0}, terrestrialTime(jd));
    return lonOf(v.x, v.y);
}

// Degrees per day by which the longitude of date of a fixed star grows (the precession).
double precessionRate()
{
    const double h = 1000.0;
    return wrapDeg(ofDateLon(0.0, kEpoch + h) - ofDateLon(0.0, kEpoch - h)) / (2 * h);
}

struct MeanPlanet
{
    double meanLon, motion, perihelion, node, e, a, inc;
};
MeanPlanet meanPlanet(Planet pl)
{
    const OrbitalElements &el = elements(pl);
    const double motion = 360.0 / el.periodDays;
    return {ofDateLon(el.meanLongitudeDeg + motion * (kEpoch - kJ2000), kEpoch),
            motion,
            ofDateLon(el.longPerihelionDeg, kEpoch),
            ofDateLon(el.ascendingNodeDeg, kEpoch),
            el.eccentricity,
            el.semiMajorAxis / elements(Planet::Earth).semiMajorAxis,
            el.inclinationDeg};
}

struct Layout
{
    std::vector<double> start, scale;
};

Layout startOf(WorldSystem s)
{
    const MeanPlanet m = meanPlanet(Planet::Mars), e = meanPlanet(Planet::Earth);
    const double aphelion = normDeg(m.perihelion + 180.0);
    switch (s) {
    case WorldSystem::Ptolemy:
        return {{2 * m.e * 0.55, 4 * m.e * 0.55, 1.0 / m.a, aphelion, m.meanLon, m.motion,
                 normDeg(e.meanLon + 180.0), e.motion},
                {0.1, 0.1, 0.5, 10, 10, 0.5, 10, 1}};
    case WorldSystem::Copernicus:
    case WorldSystem::Tycho:
        return {
            {1.5 * m.e, 0.5 * m.e, 1.0 / m.a, aphelion, m.meanLon, m.motion, e.meanLon, e.motion},
            {0.1, 0.05, 0.5, 10, 10, 0.5, 10, 1}};
    case WorldSystem::Kepler:
        return {{m.a, m.e, m.perihelion, m.meanLon, m.motion, m.inc, m.node, e.e, e.perihelion,
                 e.meanLon, e.motion},
                {1, 0.1, 10, 10, 0.5, 1, 10, 0.02, 10, 10, 1}};
    case WorldSystem::Vicarious:
        return {{1.2 * m.e, 2.0 * m.e, aphelion, m.meanLon, m.motion, m.a, e.e, e.perihelion,
                 e.meanLon, e.motion},
                {0.1, 0.1, 10, 10, 0.5, 1, 0.02, 10, 10, 1}};
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// The data the systems are fitted to

std::vector<TychoOpposition> parseOppositions(const char *text)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line); // the header
    std::vector<TychoOpposition> rows;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line == "\r")
            continue;
        std::istringstream cells(line);
        std::string cell;
        std::vector<int> v;
        while (std::getline(cells, cell, ',')) {
            try {
                size_t used = 0;
                v.push_back(std::stoi(cell, &used));
            } catch (const std::exception &) {
                throw std::runtime_error("mars-oppositions.csv, line " + std::to_string(lineNo) +
                                         ": not a whole number: " + cell);
            }
        }
        if (v.size() != 15)
            throw std::runtime_error("mars-oppositions.csv, line " + std::to_string(lineNo) +
                                     ": 15 columns expected");
        TychoOpposition o{v[0],
                          v[1],
                          v[2],
                          v[3],
                          v[4],
                          v[5] * 30.0 + v[6] + v[7] / 60.0 + v[8] / 3600.0,
                          v[9] + v[10] / 60.0}; // both latitude columns carry the sign
        rows.push_back(o);
    }
    return rows;
}

const std::vector<TychoOpposition> &oppositionTable()
{
    static const std::vector<TychoOpposition> rows = parseOppositions(kMarsOppositionsCsv);
    return rows;
}

double trueOppositionNear(double jd)
{
    auto f = [](double t) {
        return wrapDeg(apparentPosition(Body::Mars, t).longitudeDeg -
                       apparentPosition(Body::Sun, t).longitudeDeg - 180.0);
    };
    if ((f(jd - 5) < 0) == (f(jd + 5) < 0))
        return std::nan("");
    return bisect(f, jd - 5, jd + 5);
}

struct Data
{
    std::vector<double> jd;
    std::vector<SkyPosition> truth;
    std::vector<OppositionRow> oppositions;
};

const Data &data()
{
    static const Data d = [] {
        Data out;
        for (double t = kFrom; t <= kTo + 1e-9; t += kStepDays) {
            out.jd.push_back(t);
            out.truth.push_back(apparentPosition(Body::Mars, t));
        }
        for (const TychoOpposition &o : oppositionTable()) {
            OppositionRow row;
            row.tabulated = o;
            row.jdUT = oppositionInstantUT(o);
            row.truth = apparentPosition(Body::Mars, row.jdUT);
            row.tableMinusTrueArcmin = wrapDeg(o.longitudeDeg - row.truth.longitudeDeg) * 60.0;
            row.trueOppositionJdUT = trueOppositionNear(row.jdUT);
            out.oppositions.push_back(row);
        }
        return out;
    }();
    return d;
}

// ---------------------------------------------------------------------------------------
// Fitting

fit::Residuals skyResiduals(WorldSystem s)
{
    return [s](const std::vector<double> &p, std::vector<double> &r) {
        const Data &d = data();
        const bool lat = s == WorldSystem::Kepler;
        r.resize(d.jd.size() * (lat ? 2 : 1));
        for (size_t i = 0; i < d.jd.size(); ++i) {
            const Geometry g = evaluate(s, p, d.jd[i]);
            r[i] = wrapDeg(g.sky.longitudeDeg - d.truth[i].longitudeDeg) * 60.0;
            if (lat)
                r[d.jd.size() + i] = (g.sky.latitudeDeg - d.truth[i].latitudeDeg) * 60.0;
        }
    };
}

// Against Tycho's table: the longitudes (and for Kepler the latitudes) seen from the Earth;
// for the vicarious hypothesis, as Kepler fitted it, the longitudes seen from the Sun.
fit::Residuals oppositionResiduals(WorldSystem s)
{
    return [s](const std::vector<double> &p, std::vector<double> &r) {
        const auto &rows = data().oppositions;
        const bool lat = s == WorldSystem::Kepler;
        r.resize(rows.size() * (lat ? 2 : 1));
        for (size_t i = 0; i < rows.size(); ++i) {
            const Geometry g = evaluate(s, p, rows[i].jdUT);
            const double lon = s == WorldSystem::Vicarious ? g.fromSunLonDeg : g.sky.longitudeDeg;
            r[i] = wrapDeg(lon - rows[i].tabulated.longitudeDeg) * 60.0;
            if (lat)
                r[rows.size() + i] = (g.sky.latitudeDeg - rows[i].tabulated.latitudeDeg) * 60.0;
        }
    };
}

void measure(ModelFit &f)
{
    const Data &d = data();
    double worst = 0, sum2 = 0, worstLat = 0;
    for (size_t i = 0; i < d.jd.size(); ++i) {
        const Geometry g = evaluate(f.system, f.parameters, d.jd[i]);
        const double e = wrapDeg(g.sky.longitudeDeg - d.truth[i].longitudeDeg) * 60.0;
        worst = std::max(worst, std::abs(e));
        sum2 += e * e;
        if (g.sky.hasLatitude)
            worstLat =
                std::max(worstLat, std::abs(g.sky.latitudeDeg - d.truth[i].latitudeDeg) * 60.0);
    }
    f.worstArcmin = worst;
    f.rmsArcmin = std::sqrt(sum2 / double(d.jd.size()));
    f.worstLatitudeArcmin = worstLat;
    f.worstAtOppositionsArcmin = 0;
    f.worstFromSunAtOppositionsArcmin = 0;
    for (const OppositionRow &row : d.oppositions) {
        const Geometry g = evaluate(f.system, f.parameters, row.jdUT);
        f.worstAtOppositionsArcmin =
            std::max(f.worstAtOppositionsArcmin,
                     std::abs(wrapDeg(g.sky.longitudeDeg - row.tabulated.longitudeDeg)) * 60.0);
        f.worstFromSunAtOppositionsArcmin =
            std::max(f.worstFromSunAtOppositionsArcmin,
                     std::abs(wrapDeg(g.fromSunLonDeg - row.tabulated.longitudeDeg)) * 60.0);
    }
}

// Which parameters a target leaves free.
std::vector<bool> freeFor(WorldSystem s, FitTarget t, size_t n)
{
    std::vector<bool> free(n, true);
    auto hold = [&free](std::initializer_list<int> idx) {
        for (int i : idx)
            free[size_t(i)] = false;
    };
    if (t == FitTarget::Historical) {
        if (s == WorldSystem::Ptolemy)
            hold({kPtE, kPtQ, kPtR});
        else
            hold({kCoE, kCoR, kCoRho});
    }
    if (t == FitTarget::Oppositions) {
        // At opposition the Earth (or the Sun's stand-in) is in line with Mars, so the
        // oppositions say nothing of it: it stays as the sky fit placed it, as Kepler took
        // the Earth's orbit from his own separate work.
        switch (s) {
        case WorldSystem::Ptolemy:
            hold({kPtR, kPtS0, kPtNS});
            break;
        case WorldSystem::Copernicus:
        case WorldSystem::Tycho:
            hold({kCoRho, kCoE0, kCoNE});
            break;
        case WorldSystem::Kepler:
            hold({kKeA, kKeEarthE, kKeEarthVarpi, kKeEarthL0, kKeEarthN});
            break;
        case WorldSystem::Vicarious:
            hold({kViA, kViEarthE, kViEarthVarpi, kViEarthL0, kViEarthN});
            break;
        }
    }
    return free;
}

// `sky` is the same system's least-squares fit to the sky and `keplerSame` Kepler's fit to
// the same target; either is computed here when not given.
ModelFit runFit(WorldSystem s, FitTarget t, const ModelFit *sky = nullptr,
                const ModelFit *keplerSame = nullptr)
{
    if (t == FitTarget::Historical && s != WorldSystem::Ptolemy && s != WorldSystem::Copernicus &&
        s != WorldSystem::Tycho)
        throw std::invalid_argument("no historical proportions for this system");
    const auto began = std::chrono::steady_clock::now();
    const Layout layout = startOf(s);
    fit::Problem pr;
    pr.start = layout.start;
    pr.scale = layout.scale;
    if (t == FitTarget::Historical) {
        if (s == WorldSystem::Ptolemy) { // Almagest X: 6 and 12 parts, epicycle 39;30, of 60
            pr.start[kPtE] = 6.0 / 60.0;
            pr.start[kPtQ] = 12.0 / 60.0;
            pr.start[kPtR] = 39.5 / 60.0;
        } else { // De revolutionibus V: 1460 and 500 parts, the Earth's circle 6580, of 10000
            pr.start[kCoE] = 0.1460;
            pr.start[kCoR] = 0.0500;
            pr.start[kCoRho] = 0.6580;
        }
    }
    if (s == WorldSystem::Vicarious && t != FitTarget::LeastSquares && t != FitTarget::Minimax) {
        // Its Earth and its scale are Kepler's own from the same data.
        const std::vector<double> k =
            keplerSame ? keplerSame->parameters : runFit(WorldSystem::Kepler, t).parameters;
        pr.start[kViA] = k[kKeA];
        pr.start[kViEarthE] = k[kKeEarthE];
        pr.start[kViEarthVarpi] = k[kKeEarthVarpi];
        pr.start[kViEarthL0] = k[kKeEarthL0];
        pr.start[kViEarthN] = k[kKeEarthN];
    } else if (t == FitTarget::Oppositions) {
        pr.start = sky ? sky->parameters : runFit(s, FitTarget::LeastSquares).parameters;
    }
    pr.free = freeFor(s, t, pr.start.size());
    if (t == FitTarget::Oppositions) {
        pr.residuals = oppositionResiduals(s);
        pr.start = fit::leastSquares(pr);
    } else {
        pr.residuals = skyResiduals(s);
        // First the phases and motions alone, whose start may be some degrees off; then all.
        fit::Problem phases = pr;
        const std::vector<bool> all = pr.free;
        for (size_t i = 0; i < phases.free.size(); ++i)
            phases.free[i] = false;
        const std::vector<int> motions =
            s == WorldSystem::Ptolemy     ? std::vector<int>{kPtL0, kPtN, kPtS0, kPtNS}
            : s == WorldSystem::Kepler    ? std::vector<int>{kKeL0, kKeN, kKeEarthL0, kKeEarthN}
            : s == WorldSystem::Vicarious ? std::vector<int>{kViL0, kViN, kViEarthL0, kViEarthN}
                                          : std::vector<int>{kCoL0, kCoN, kCoE0, kCoNE};
        for (int i : motions)
            phases.free[size_t(i)] = all[size_t(i)];
        pr.start = fit::leastSquares(phases);
        pr.start = t == FitTarget::Minimax ? fit::minimax(pr) : fit::leastSquares(pr);
    }
    ModelFit f;
    f.system = s;
    f.target = t;
    f.epochJdUT = kEpoch;
    f.parameterNames = parameterNames(s);
    f.parameters = pr.start;
    measure(f);
    f.fitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return f;
}

EightMinutes eightMinutes(double e)
{
    EightMinutes out;
    out.eccentricity = e;
    out.maxArcmin = 0;
    for (int deg = 0; deg < 360; ++deg) {
        double r, ellipse;
        onEllipse(1.0, e, 0.0, deg, &r, &ellipse);
        // The ellipse's perihelion on +x, the Sun at the origin: its centre at -e, the
        // empty focus at -2e. The circle about the centre, the equant at the empty focus.
        const P2 onCircle = rayOutOfCircle({-2 * e, 0}, dir(deg), {-e, 0}, 1.0);
        const double d = wrapDeg(lonOf(onCircle.x, onCircle.y) - ellipse) * 60.0;
        out.differenceArcmin.push_back(d);
        if (std::abs(d) > std::abs(out.maxArcmin)) {
            out.maxArcmin = d;
            out.atMeanAnomalyDeg = deg;
        }
    }
    out.maxArcmin = std::abs(out.maxArcmin);
    return out;
}

} // namespace

std::span<const TychoOpposition> tychoOppositions()
{
    return oppositionTable();
}

double oppositionInstantUT(const TychoOpposition &o, Calendar c)
{
    // The astronomical day begins at noon: hours are counted from the noon of the date.
    return julianDayUTFromLocal(c, o.year, o.month, o.day, 12.0 + o.hourFromNoon + o.minute / 60.0,
                                kUraniborgEastDeg);
}

const char *italianName(WorldSystem s)
{
    switch (s) {
    case WorldSystem::Ptolemy:
        return "Tolomeo";
    case WorldSystem::Copernicus:
        return "Copernico";
    case WorldSystem::Tycho:
        return "Tycho";
    case WorldSystem::Kepler:
        return "Keplero";
    case WorldSystem::Vicarious:
        return "Ipotesi vicaria";
    }
    return "";
}

Prediction predict(const ModelFit &fit, double jdUT)
{
    return evaluate(fit.system, fit.parameters, jdUT).sky;
}

double fromSunLongitude(const ModelFit &fit, double jdUT)
{
    return evaluate(fit.system, fit.parameters, jdUT).fromSunLonDeg;
}

ModelFit fitSystem(WorldSystem s, FitTarget t)
{
    return runFit(s, t);
}

const WarOfMars &warOfMars()
{
    static const WarOfMars war = [] {
        WarOfMars w;
        w.fromJdUT = kFrom;
        w.toJdUT = kTo;
        w.stepDays = kStepDays;
        const Data &d = data();
        w.oppositions = d.oppositions;
        // Kepler first: the vicarious hypothesis borrows his Earth.
        std::vector<ModelFit> kepler;
        for (WorldSystem s : {WorldSystem::Kepler, WorldSystem::Ptolemy, WorldSystem::Copernicus,
                              WorldSystem::Tycho, WorldSystem::Vicarious}) {
            std::vector<ModelFit> mine;
            for (FitTarget t : {FitTarget::Historical, FitTarget::LeastSquares, FitTarget::Minimax,
                                FitTarget::Oppositions}) {
                if (t == FitTarget::Historical && s != WorldSystem::Ptolemy &&
                    s != WorldSystem::Copernicus && s != WorldSystem::Tycho)
                    continue;
                const ModelFit *sky = nullptr, *same = nullptr;
                for (const ModelFit &f : mine)
                    if (f.target == FitTarget::LeastSquares)
                        sky = &f;
                for (const ModelFit &k : kepler)
                    if (k.target == t)
                        same = &k;
                mine.push_back(runFit(s, t, t == FitTarget::Oppositions ? sky : nullptr, same));
            }
            if (s == WorldSystem::Kepler)
                kepler = mine;
            w.fits.insert(w.fits.end(), mine.begin(), mine.end());
        }
        std::stable_sort(w.fits.begin(), w.fits.end(), [](const ModelFit &a, const ModelFit &b) {
            return int(a.system) < int(b.system);
        });
        for (size_t k = 0; k < kWorldSystemCount; ++k) {
            const FitTarget t = kWorldSystems[k] == WorldSystem::Vicarious
                                    ? FitTarget::Oppositions
                                    : FitTarget::LeastSquares;
            for (const ModelFit &f : w.fits)
                if (f.system == kWorldSystems[k] && f.target == t)
                    w.shown[k] = f;
        }
        for (size_t i = 0; i < d.jd.size(); ++i) {
            WarSample s;
            s.jdUT = d.jd[i];
            s.truth = d.truth[i];
            for (size_t k = 0; k < kWorldSystemCount; ++k) {
                s.model[k] = predict(w.shown[k], s.jdUT);
                s.errorArcmin[k] = wrapDeg(s.model[k].longitudeDeg - s.truth.longitudeDeg) * 60.0;
            }
            w.samples.push_back(s);
        }
        const ModelFit &k = w.shown[size_t(WorldSystem::Kepler)];
        w.eightMinutes = eightMinutes(k.parameters[kKeE]);
        w.eightMinutes.atHeliocentricLongitudeDeg = [&] {
            double r, lon;
            onEllipse(1.0, k.parameters[kKeE], k.parameters[kKeVarpi],
                      k.parameters[kKeVarpi] + w.eightMinutes.atMeanAnomalyDeg, &r, &lon);
            return normDeg(lon);
        }();
        return w;
    }();
    return war;
}

} // namespace astro
