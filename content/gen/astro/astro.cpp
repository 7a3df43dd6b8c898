// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro.h"
#include "ephemeris.h"
#include "roots.h"

#include <algorithm>
#include <cmath>

namespace astro {

double normalizeAngle(double a)
{
    double r = std::fmod(a, kTwoPi);
    if (r < 0)
        r += kTwoPi;
    return r;
}

double wrapAngle(double a)
{
    double r = normalizeAngle(a);
    if (r > kPi)
        r -= kTwoPi;
    return r;
}

double julianDay(int year, int month, double day)
{
    const bool gregorian =
        year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    return julianDayIn(gregorian ? Calendar::Gregorian : Calendar::Julian, year, month, day);
}

double julianDayIn(Calendar c, int year, int month, double day)
{
    if (c == Calendar::Historical)
        return julianDay(year, month, day);
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    int b = 0;
    if (c == Calendar::Gregorian) {
        const int a = int(std::floor(year / 100.0));
        b = 2 - a + int(std::floor(a / 4.0));
    }
    return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b -
           1524.5;
}

namespace {

// Mean elements for J2000 from the standard table for approximate planetary positions
// (the Earth stands for the Earth-Moon barycentre); sidereal periods in days.
constexpr OrbitalElements kElements[] = {
    {"Mercurio", 0.38709927, 0.20563593, 87.9691, 77.45779628, 252.25032350, 7.00497902,
     48.33076593},
    {"Venere", 0.72333566, 0.00677672, 224.701, 131.60246718, 181.97909950, 3.39467605,
     76.67984255},
    {"Terra", 1.00000261, 0.01671123, kSiderealYearDays, 102.93768193, 100.46457166, -0.00001531,
     0.0},
    {"Marte", 1.52371034, 0.09339410, 686.980, -23.94362959, -4.55343205, 1.84969142, 49.55953891},
    {"Giove", 5.20288700, 0.04838624, 4332.59, 14.72847983, 34.39644051, 1.30439695, 100.47390909},
    {"Saturno", 9.53667594, 0.05386179, 10759.22, 92.59887831, 49.95424423, 2.48599187,
     113.66242448},
};

// Lieske's mean longitudes of the four moons at JD 2443000.5 and their sidereal periods.
constexpr GalileanMoon kMoons[] = {
    {"Io", 360.0 / 203.488955790, 5.9, 106.07719},
    {"Europa", 360.0 / 101.374724735, 9.4, 175.73161},
    {"Ganimede", 360.0 / 50.317609207, 15.0, 120.55883},
    {"Callisto", 360.0 / 21.571071177, 26.4, 84.44459},
};

double synodicPeriod(Planet p)
{
    const double pe = elements(Planet::Earth).periodDays;
    const double pp = elements(p).periodDays;
    return 1.0 / std::abs(1.0 / pe - 1.0 / pp);
}

// From an instant of retrograde motion, walks out in `dir` (+1/-1) day by day to the
// station where the rate turns positive, then refines it.
template <typename Rate> double stationFrom(Rate rate, double t, double dir)
{
    double prev = t;
    for (int i = 0; i < 400; ++i) {
        const double next = prev + dir;
        if (rate(next) > 0)
            return dir > 0 ? bisect(rate, prev, next) : bisect(rate, next, prev);
        prev = next;
    }
    return prev;
}

} // namespace

const OrbitalElements &elements(Planet p)
{
    return kElements[static_cast<int>(p)];
}

QString italianName(Planet p)
{
    return QString::fromUtf8(elements(p).nameIt);
}

double eccentricAnomaly(double meanAnomaly, double e)
{
    const double turns = std::round(meanAnomaly / kTwoPi);
    const double m = meanAnomaly - turns * kTwoPi; // in [-pi, pi]
    double E = e < 0.8 ? m + e * std::sin(m) : (m < 0 ? -kPi : kPi);
    for (int i = 0; i < 60; ++i) {
        const double f = E - e * std::sin(E) - m;
        const double d = f / (1.0 - e * std::cos(E));
        E -= d;
        if (std::abs(d) < 1e-15)
            break;
    }
    return E + turns * kTwoPi;
}

double trueAnomalyFromEccentric(double E, double e)
{
    return 2.0 * std::atan2(std::sqrt(1.0 + e) * std::sin(E / 2.0),
                            std::sqrt(1.0 - e) * std::cos(E / 2.0));
}

double Orbit::meanAnomaly(double t) const
{
    return kTwoPi * (t - timeOfPerihelion) / period;
}

double Orbit::b() const
{
    return a * std::sqrt(1.0 - e * e);
}

QPointF Orbit::position(double t) const
{
    const double E = eccentricAnomaly(meanAnomaly(t), e);
    const double x = a * (std::cos(E) - e);
    const double y = b() * std::sin(E);
    const double c = std::cos(perihelionAngle), s = std::sin(perihelionAngle);
    return {x * c - y * s, x * s + y * c};
}

double Orbit::radius(double t) const
{
    const double E = eccentricAnomaly(meanAnomaly(t), e);
    return a * (1.0 - e * std::cos(E));
}

QPointF Orbit::centre() const
{
    return {-a * e * std::cos(perihelionAngle), -a * e * std::sin(perihelionAngle)};
}

double Orbit::area() const
{
    return kPi * a * b();
}

double sweptArea(const Orbit &orbit, double t0, double t1, int steps)
{
    double area = 0;
    QPointF prev = orbit.position(t0);
    for (int i = 1; i <= steps; ++i) {
        const QPointF p = orbit.position(t0 + (t1 - t0) * i / steps);
        area += 0.5 * (prev.x() * p.y() - prev.y() * p.x());
        prev = p;
    }
    return std::abs(area);
}

Orbit orbitOf(Planet p)
{
    const OrbitalElements &el = elements(p);
    Orbit o;
    o.a = el.semiMajorAxis;
    o.e = el.eccentricity;
    o.period = el.periodDays;
    o.perihelionAngle = el.longPerihelionDeg * kDeg;
    const double m0 = normalizeAngle((el.meanLongitudeDeg - el.longPerihelionDeg) * kDeg);
    o.timeOfPerihelion = kJ2000 - m0 / kTwoPi * el.periodDays;
    return o;
}

QPointF heliocentricPosition(Planet p, double jd)
{
    const Vec3 v = heliocentricPosition3D(p, jd);
    return {v.x, v.y};
}

double Vec3::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

Vec3 heliocentricPosition3D(Planet p, double jd)
{
    return heliocentricOfDate(p, terrestrialTime(jd));
}

Vec3 tiltedPosition(const Orbit &o, Planet p, double jd)
{
    const OrbitalElements &el = elements(p);
    const double E = eccentricAnomaly(o.meanAnomaly(jd), o.e);
    const double nu = trueAnomalyFromEccentric(E, o.e);
    const double r = o.a * (1.0 - o.e * std::cos(E));
    const double node = el.ascendingNodeDeg * kDeg;
    const double inc = el.inclinationDeg * kDeg;
    const double u = (el.longPerihelionDeg - el.ascendingNodeDeg) * kDeg + nu;
    return {r * (std::cos(node) * std::cos(u) - std::sin(node) * std::sin(u) * std::cos(inc)),
            r * (std::sin(node) * std::cos(u) + std::cos(node) * std::sin(u) * std::cos(inc)),
            r * std::sin(u) * std::sin(inc)};
}

double geocentricLongitude(Planet p, double jd)
{
    if (p == Planet::Earth)
        return 0;
    return normalizeAngle(apparentPosition(p, jd).longitudeDeg * kDeg);
}

double geocentricLatitude(Planet p, double jd)
{
    if (p == Planet::Earth)
        return 0;
    return apparentPosition(p, jd).latitudeDeg * kDeg;
}

double sunGeocentricLongitude(double jd)
{
    return normalizeAngle(apparentPosition(Body::Sun, jd).longitudeDeg * kDeg);
}

double geocentricLongitudeRate(Planet p, double jd)
{
    const double h = 0.25;
    return wrapAngle(geocentricLongitude(p, jd + h) - geocentricLongitude(p, jd - h)) / (2 * h);
}

double oppositionNear(Planet p, double jdGuess)
{
    // Elongation from the anti-Sun point: zero at opposition, a smooth function there
    // (the jump of 2pi falls at conjunction, half a synodic period away).
    auto f = [p](double t) {
        return wrapAngle(geocentricLongitude(p, t) - sunGeocentricLongitude(t) - kPi);
    };
    const double half = synodicPeriod(p) / 2.0;
    double best = jdGuess;
    double bestDist = 1e300;
    const double step = 2.0;
    double b = f(jdGuess - half);
    for (double t = jdGuess - half; t < jdGuess + half; t += step) {
        const double a = b; // each step's end is the next one's start
        b = f(t + step);
        if ((a < 0) != (b < 0) && std::abs(a - b) < 1.0) {
            const double root = bisect(f, t, t + step);
            if (std::abs(root - jdGuess) < bestDist) {
                bestDist = std::abs(root - jdGuess);
                best = root;
            }
        }
    }
    return best;
}

std::pair<double, double> retrogradeInterval(Planet p, double jdGuess)
{
    const double opp = oppositionNear(p, jdGuess);
    auto rate = [p](double t) { return geocentricLongitudeRate(p, t); };
    return {stationFrom(rate, opp, -1.0), stationFrom(rate, opp, +1.0)};
}

std::span<const GalileanMoon> galileanMoons()
{
    return kMoons;
}

std::array<MoonOffset, 4> galileanOffsets(double jd)
{
    // The moons' longitudes are counted in the axes of J2000: Jupiter and the Earth too.
    const double tt = terrestrialTime(jd);
    const Vec3 jup3 = heliocentricJ2000(Planet::Jupiter, tt);
    const Vec3 earth3 = heliocentricJ2000(Planet::Earth, tt);
    const QPointF jup(jup3.x, jup3.y), earth(earth3.x, earth3.y);
    const QPointF sight = jup - earth; // from the Earth to Jupiter
    const double phi = std::atan2(sight.y(), sight.x());
    const QPointF away(std::cos(phi), std::sin(phi));  // line of sight, beyond Jupiter
    const QPointF east(-std::sin(phi), std::cos(phi)); // towards greater longitude
    const double sunDir = std::atan2(jup.y(), jup.x());
    const QPointF antiSun(std::cos(sunDir), std::sin(sunDir));

    std::array<MoonOffset, 4> out;
    for (size_t i = 0; i < 4; ++i) {
        const GalileanMoon &m = kMoons[i];
        const double l =
            (m.longitudeDegAtEpoch + 360.0 / m.periodDays * (jd - kGalileanEpoch)) * kDeg;
        const QPointF pos(m.radiusJupiters * std::cos(l), m.radiusJupiters * std::sin(l));
        MoonOffset &o = out[i];
        o.x = QPointF::dotProduct(pos, east);
        o.depth = QPointF::dotProduct(pos, away);
        const double alongSun = QPointF::dotProduct(pos, antiSun);
        const QPointF acrossSun = pos - antiSun * alongSun;
        const bool occulted = o.depth > 0 && std::abs(o.x) < 1.0;
        const bool eclipsed = alongSun > 0 && std::hypot(acrossSun.x(), acrossSun.y()) < 1.0;
        o.hidden = occulted || eclipsed;
    }
    return out;
}

// --- Ptolemy ---------------------------------------------------------------------------

PtolemaicModel PtolemaicModel::mars()
{
    PtolemaicModel m;
    const OrbitalElements &el = elements(Planet::Mars);
    const OrbitalElements &earth = elements(Planet::Earth);
    m.deferentPeriod = el.periodDays;
    m.sunPeriod = earth.periodDays;
    // The apogee where the true orbit has its aphelion; mean motions phased to J2000 so the
    // model's Mars and Sun stand where the real ones do.
    m.apogeeLongitude = normalizeAngle((el.longPerihelionDeg + 180.0) * kDeg);
    m.meanLongitudeAtEpoch = normalizeAngle(el.meanLongitudeDeg * kDeg);
    m.sunLongitudeAtEpoch = normalizeAngle((earth.meanLongitudeDeg + 180.0) * kDeg);
    m.epoch = kJ2000;
    return m;
}

QPointF PtolemaicModel::eccentricCentre() const
{
    return {eccentricity * std::cos(apogeeLongitude), eccentricity * std::sin(apogeeLongitude)};
}

QPointF PtolemaicModel::equant() const
{
    return eccentricCentre() * 2.0;
}

double PtolemaicModel::meanLongitude(double t) const
{
    return normalizeAngle(meanLongitudeAtEpoch + kTwoPi * (t - epoch) / deferentPeriod);
}

double PtolemaicModel::meanSunLongitude(double t) const
{
    return normalizeAngle(sunLongitudeAtEpoch + kTwoPi * (t - epoch) / sunPeriod);
}

QPointF PtolemaicModel::epicycleCentre(double t) const
{
    // Where the ray from the equant at the mean longitude meets the deferent.
    const double lm = meanLongitude(t);
    const QPointF d(std::cos(lm), std::sin(lm));
    const QPointF w = equant() - eccentricCentre();
    const double wd = QPointF::dotProduct(w, d);
    const double ww = QPointF::dotProduct(w, w);
    const double s = -wd + std::sqrt(wd * wd - ww + deferentRadius * deferentRadius);
    return equant() + d * s;
}

QPointF PtolemaicModel::planet(double t) const
{
    const double ls = meanSunLongitude(t);
    return epicycleCentre(t) + QPointF(std::cos(ls), std::sin(ls)) * epicycleRadius;
}

double PtolemaicModel::apparentLongitude(double t) const
{
    const QPointF p = planet(t);
    return normalizeAngle(std::atan2(p.y(), p.x()));
}

double PtolemaicModel::apparentLongitudeRate(double t) const
{
    const double h = 0.25;
    return wrapAngle(apparentLongitude(t + h) - apparentLongitude(t - h)) / (2 * h);
}

double PtolemaicModel::oppositionNear(double t) const
{
    // The mean Sun and the epicycle's centre (its direction from the Earth) opposite.
    auto f = [this](double x) {
        const QPointF c = epicycleCentre(x);
        return wrapAngle(meanSunLongitude(x) - std::atan2(c.y(), c.x()) - kPi);
    };
    const double synodic = 1.0 / std::abs(1.0 / sunPeriod - 1.0 / deferentPeriod);
    double best = t, bestDist = 1e300;
    const double step = 2.0;
    for (double x = t - synodic / 2; x < t + synodic / 2; x += step) {
        const double a = f(x), b = f(x + step);
        if ((a < 0) != (b < 0) && std::abs(a - b) < 1.0) {
            const double root = bisect(f, x, x + step);
            if (std::abs(root - t) < bestDist) {
                bestDist = std::abs(root - t);
                best = root;
            }
        }
    }
    return best;
}

std::pair<double, double> PtolemaicModel::retrogradeInterval(double t) const
{
    const double opp = oppositionNear(t);
    auto rate = [this](double x) { return apparentLongitudeRate(x); };
    return {stationFrom(rate, opp, -1.0), stationFrom(rate, opp, +1.0)};
}

// --- Tycho -------------------------------------------------------------------------------

namespace tycho {

QPointF sun(double jd)
{
    return -heliocentricPosition(Planet::Earth, jd);
}

QPointF moon(double jd, double drawnRadiusAU)
{
    // The Moon's true direction; its true distance (0.00257 AU) would vanish in a drawing.
    const double l = apparentPosition(Body::Moon, jd).longitudeDeg * kDeg;
    return {drawnRadiusAU * std::cos(l), drawnRadiusAU * std::sin(l)};
}

QPointF planet(Planet p, double jd)
{
    if (p == Planet::Earth)
        return {0, 0};
    return sun(jd) + heliocentricPosition(p, jd);
}

double sunOrbitRadius()
{
    return elements(Planet::Earth).semiMajorAxis;
}

double orbitRadius(Planet p)
{
    return elements(p).semiMajorAxis;
}

bool orbitCrossesSunOrbit(Planet p)
{
    if (p == Planet::Earth)
        return false;
    // Two circles: the Sun's, centred on the Earth; the planet's, centred on the Sun, which
    // lies on the first. They cut each other when |R - r| < d < R + r.
    const double bigR = sunOrbitRadius();
    const double r = orbitRadius(p);
    const double d = bigR;
    return std::abs(bigR - r) < d && d < bigR + r;
}

} // namespace tycho

// --- Kepler's solids ------------------------------------------------------------------

namespace {

constexpr double kPhi = 1.6180339887498948482;

void normalizeAll(std::vector<Vec3> &v)
{
    for (Vec3 &p : v)
        p = p * (1.0 / p.length());
}

// Edges join the nearest pairs of vertices.
std::vector<std::pair<int, int>> nearestPairs(const std::vector<Vec3> &v)
{
    double best = 1e300;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            best = std::min(best, (v[i] - v[j]).length());
    std::vector<std::pair<int, int>> e;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j)
            if ((v[i] - v[j]).length() < best * (1 + 1e-9))
                e.emplace_back(int(i), int(j));
    return e;
}

Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Faces of a convex solid centred at the origin: the planes through three corners that
// leave every other corner on the inner side, each face's corners ordered around it.
std::vector<std::vector<int>> convexFaces(const std::vector<Vec3> &v)
{
    const int n = int(v.size());
    std::vector<Vec3> normals;
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                Vec3 nrm = cross(v[j] - v[i], v[k] - v[i]);
                const double len = nrm.length();
                if (len < 1e-9)
                    continue;
                nrm = nrm * (1.0 / len);
                if (nrm.dot(v[i]) < 0)
                    nrm = nrm * -1.0;
                const double h = nrm.dot(v[i]);
                bool supporting = true;
                for (const Vec3 &p : v)
                    supporting = supporting && p.dot(nrm) < h + 1e-9;
                if (!supporting)
                    continue;
                bool seen = false;
                for (const Vec3 &m : normals)
                    seen = seen || (m - nrm).length() < 1e-6;
                if (seen)
                    continue;
                normals.push_back(nrm);
                std::vector<int> face;
                Vec3 centre;
                for (int q = 0; q < n; ++q)
                    if (v[q].dot(nrm) > h - 1e-9) {
                        face.push_back(q);
                        centre = centre + v[q];
                    }
                centre = centre * (1.0 / double(face.size()));
                const Vec3 u = v[face[0]] - centre;
                const Vec3 w = cross(nrm, u);
                std::sort(face.begin(), face.end(), [&](int a, int b) {
                    const Vec3 da = v[a] - centre, db = v[b] - centre;
                    return std::atan2(da.dot(w), da.dot(u)) < std::atan2(db.dot(w), db.dot(u));
                });
                faces.push_back(face);
            }
    return faces;
}

std::vector<Vec3> verticesOf(Solid s);

} // namespace

Polyhedron polyhedron(Solid s)
{
    Polyhedron p;
    p.solid = s;
    p.vertices = verticesOf(s);
    p.edges = nearestPairs(p.vertices);
    p.faces = convexFaces(p.vertices);
    switch (s) {
    case Solid::Cube:
        p.nameIt = "cubo";
        p.inradius = 1.0 / std::sqrt(3.0);
        break;
    case Solid::Tetrahedron:
        p.nameIt = "tetraedro";
        p.inradius = 1.0 / 3.0;
        break;
    case Solid::Octahedron:
        p.nameIt = "ottaedro";
        p.inradius = 1.0 / std::sqrt(3.0);
        break;
    case Solid::Icosahedron:
        p.nameIt = "icosaedro";
        p.inradius = kPhi * kPhi / std::sqrt(3.0) / std::sqrt(1.0 + kPhi * kPhi);
        break;
    case Solid::Dodecahedron:
        p.nameIt = "dodecaedro";
        p.inradius = kPhi * kPhi / std::sqrt(3.0) / std::sqrt(1.0 + kPhi * kPhi);
        break;
    }
    return p;
}

namespace {

std::vector<Vec3> verticesOf(Solid s)
{
    std::vector<Vec3> v;
    const double inv = 1.0 / kPhi;
    switch (s) {
    case Solid::Cube:
        for (int i = 0; i < 8; ++i)
            v.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
        break;
    case Solid::Tetrahedron:
        v = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
        break;
    case Solid::Octahedron:
        v = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        break;
    case Solid::Icosahedron:
        for (double a : {-1.0, 1.0})
            for (double b : {-kPhi, kPhi}) {
                v.push_back({0, a, b});
                v.push_back({a, b, 0});
                v.push_back({b, 0, a});
            }
        break;
    case Solid::Dodecahedron:
        for (int i = 0; i < 8; ++i)
            v.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
        for (double a : {-inv, inv})
            for (double b : {-kPhi, kPhi}) {
                v.push_back({0, a, b});
                v.push_back({a, b, 0});
                v.push_back({b, 0, a});
            }
        break;
    }
    normalizeAll(v);
    return v;
}

} // namespace

std::vector<NestingShell> keplerNesting()
{
    const std::pair<Planet, std::optional<Solid>> order[] = {
        {Planet::Saturn, Solid::Cube},       {Planet::Jupiter, Solid::Tetrahedron},
        {Planet::Mars, Solid::Dodecahedron}, {Planet::Earth, Solid::Icosahedron},
        {Planet::Venus, Solid::Octahedron},  {Planet::Mercury, std::nullopt},
    };
    std::vector<NestingShell> out;
    double r = 1.0;
    for (const auto &[planet, solid] : order) {
        out.push_back({planet, r, solid});
        if (solid)
            r *= polyhedron(*solid).inradius;
    }
    return out;
}

Vec3 rotate(const Vec3 &p, double yaw, double pitch, double roll)
{
    // yaw about the vertical y axis, then pitch about x, then roll about the view axis z
    const double cy = std::cos(yaw), sy = std::sin(yaw);
    Vec3 a{cy * p.x + sy * p.z, p.y, -sy * p.x + cy * p.z};
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    Vec3 b{a.x, cp * a.y - sp * a.z, sp * a.y + cp * a.z};
    const double cr = std::cos(roll), sr = std::sin(roll);
    return {cr * b.x - sr * b.y, sr * b.x + cr * b.y, b.z};
}

Vec3 Camera::toView(const Vec3 &p) const
{
    return rotate(p, yaw, pitch);
}

QPointF Camera::project(const Vec3 &p, double *depth) const
{
    const Vec3 v = toView(p);
    const double d = distance - v.z; // the eye sits on +z looking towards the origin
    if (depth)
        *depth = d;
    const double k = focal * distance / d;
    return {centre.x() + k * v.x, centre.y() - k * v.y};
}

} // namespace astro
