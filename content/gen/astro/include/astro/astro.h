// SPDX-License-Identifier: GPL-3.0-or-later
// quelvaro_astro: the real astronomy behind every drawing, film and diagram the content
// generator makes. Angles are in radians unless a name says "Deg"; times are Julian Days in
// UT; distances are in astronomical units (AU) unless a model says otherwise. Dated
// positions come from the ephemeris (ephemeris.h), in the ecliptic and equinox of their
// date; the mean elements below draw orbits. Everything is pure computation: no I/O.
#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace astro {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDeg = kPi / 180.0; // multiply degrees by this for radians
inline constexpr double kJ2000 = 2451545.0; // JD of 2000 January 1.5
inline constexpr double kSiderealYearDays = 365.256363;

// ---------------------------------------------------------------------------------------
// Angles and calendar

double normalizeAngle(double a); // into [0, 2pi)
double wrapAngle(double a);      // into (-pi, pi]
// Julian Day of a calendar date at 0h plus a fraction of day in `day` (e.g. 13.5 = noon).
// Dates before 1582 October 15 are read in the Julian calendar, as their writers dated them.
double julianDay(int year, int month, double day);

// Calendars for reading a written date. `Historical` is what julianDay() does: Julian before
// 1582 October 15, Gregorian from then on.
enum class Calendar
{
    Historical,
    Julian,
    Gregorian
};
// Julian Day of a calendar date at 0h plus a fraction of day, in the given calendar.
double julianDayIn(Calendar c, int year, int month, double day);

// ---------------------------------------------------------------------------------------
// Planets: mean Keplerian elements for J2000 (ecliptic and equinox J2000), for drawing orbits
// and for models that start from them.

enum class Planet
{
    Mercury,
    Venus,
    Earth,
    Mars,
    Jupiter,
    Saturn
};
inline constexpr std::array<Planet, 6> kPlanets = {
    Planet::Mercury, Planet::Venus, Planet::Earth, Planet::Mars, Planet::Jupiter, Planet::Saturn};

struct OrbitalElements
{
    const char *nameIt;       // Italian label as the drawings write it ("Marte")
    double semiMajorAxis;     // a, AU
    double eccentricity;      // e
    double periodDays;        // sidereal period
    double longPerihelionDeg; // longitude of perihelion (varpi) at J2000
    double meanLongitudeDeg;  // mean longitude L at J2000
    double inclinationDeg;    // to the ecliptic
    double ascendingNodeDeg;  // longitude of the ascending node
};

const OrbitalElements &elements(Planet p);
QString italianName(Planet p);

// ---------------------------------------------------------------------------------------
// Kepler's equation and the ellipse

// Solves M = E - e sin E for E by Newton iteration (with a safe start for high e).
// M may be any real; the result is in the same turn as M. Converges to ~1e-15 for e < 1.
double eccentricAnomaly(double meanAnomaly, double e);
double trueAnomalyFromEccentric(double E, double e);

// A Keplerian orbit in its own plane, with the focus (the Sun) at the origin and the
// perihelion on the +x axis rotated by `perihelionAngle`.
struct Orbit
{
    double a = 1.0;
    double e = 0.0;
    double period = 1.0;          // any time unit
    double perihelionAngle = 0.0; // radians, direction of perihelion from the focus
    double timeOfPerihelion = 0.0;

    double meanAnomaly(double t) const;
    QPointF position(double t) const; // focus at origin
    double radius(double t) const;
    double b() const;
    QPointF centre() const; // centre of the ellipse (focus at origin)
    double area() const;    // pi a b
};

// Area swept by the radius vector between t0 and t1 (t1 > t0), computed as a fan of
// `steps` triangles from the focus through positions given by Kepler's equation.
double sweptArea(const Orbit &orbit, double t0, double t1, int steps = 400);

// ---------------------------------------------------------------------------------------
// The planets in the Sun-centred (true) system

Orbit orbitOf(Planet p); // period in days, perihelion time as a JD (mean elements)
// The true heliocentric position at a date, from the ephemeris, projected on the ecliptic of
// date, AU.
QPointF heliocentricPosition(Planet p, double jd);

struct Vec3
{
    double x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const Vec3 &o) const { return x * o.x + y * o.y + z * o.z; }
    double length() const;
};
// The same in space, ecliptic axes of date, AU.
Vec3 heliocentricPosition3D(Planet p, double jd);
// The same for any orbit (e.g. one with a rounded period) tilted like the planet's.
Vec3 tiltedPosition(const Orbit &orbit, Planet tiltOf, double t);

// Apparent geocentric ecliptic longitude of a planet (where the Earth sees it: light time,
// aberration, nutation), of date, radians in [0, 2pi); 0 for the Earth.
double geocentricLongitude(Planet p, double jd);
double geocentricLatitude(Planet p, double jd);
double sunGeocentricLongitude(double jd);
// d(longitude)/dt in radians per day (central difference); negative = retrograde.
double geocentricLongitudeRate(Planet p, double jd);

// Opposition of an outer planet (geocentric longitude = Sun's + pi) nearest to jdGuess.
double oppositionNear(Planet p, double jdGuess);
// The stationary points (rate = 0) before and after the opposition nearest to jdGuess:
// the retrograde arc lies between them.
std::pair<double, double> retrogradeInterval(Planet p, double jdGuess);

// ---------------------------------------------------------------------------------------
// Jupiter's four Medicean stars

struct GalileanMoon
{
    const char *name;
    double periodDays;          // sidereal
    double radiusJupiters;      // orbit radius in Jupiter radii
    double longitudeDegAtEpoch; // jovicentric mean longitude at JD 2443000.5
};
inline constexpr double kGalileanEpoch = 2443000.5;
std::span<const GalileanMoon> galileanMoons();

struct MoonOffset
{
    double x = 0;        // along the sky, in Jupiter radii; + = east of Jupiter
    double depth = 0;    // + = beyond Jupiter (farther from us), - = in front
    bool hidden = false; // behind Jupiter's disc or in its shadow cone, as seen from Earth
};
// The moons as the Earth sees them around Jupiter at a time, from their true periods and
// the true places of the Earth and Jupiter (circular moon orbits in the ecliptic plane,
// which Jupiter's equator nearly is).
std::array<MoonOffset, 4> galileanOffsets(double jd);

// ---------------------------------------------------------------------------------------
// The Earth-centred models

// A Ptolemaic planet: the epicycle's centre runs on an eccentric deferent, uniformly as
// seen from the equant; the planet runs on the epicycle. For an outer planet the
// epicycle's radius stays parallel to the Earth-Sun line, so the planet comes nearest
// the Earth, and goes backwards, when it is opposite the Sun.
struct PtolemaicModel
{
    double deferentRadius = 60.0; // Ptolemy's units (deferent = 60)
    double eccentricity = 6.0;    // Earth to the deferent's centre (the eccentric)
    double epicycleRadius = 39.5;
    double apogeeLongitude = 115.5 * kDeg;
    double deferentPeriod = 686.98; // days (the planet's own period)
    double sunPeriod = kSiderealYearDays;
    double meanLongitudeAtEpoch = 0; // of the epicycle's centre, seen from the equant
    double sunLongitudeAtEpoch = 0;
    double epoch = kJ2000;

    static PtolemaicModel mars(); // Mars with the Almagest's proportions, phased to J2000

    QPointF earth() const { return {0, 0}; }
    QPointF eccentricCentre() const;      // centre of the deferent
    QPointF equant() const;               // twice as far from the Earth, on the same line
    double meanLongitude(double t) const; // of the epicycle's centre, from the equant
    double meanSunLongitude(double t) const;
    QPointF epicycleCentre(double t) const;
    QPointF planet(double t) const;
    double apparentLongitude(double t) const; // seen from the Earth, [0, 2pi)
    double apparentLongitudeRate(double t) const;
    // Mean opposition (mean Sun opposite the epicycle's centre as seen from the Earth)
    // nearest to t, and the stations either side of it.
    double oppositionNear(double t) const;
    std::pair<double, double> retrogradeInterval(double t) const;
};

// Tycho's world: the Earth fixed; the Moon and the Sun circle it; the other planets
// circle the Sun. Positions are geocentric, in AU, using the true heliocentric orbits
// carried by the Sun (so it shows the same sky as the Sun-centred system).
namespace tycho {
QPointF sun(double jd);
QPointF moon(double jd, double drawnRadiusAU = 0.25); // the Moon's true direction, drawn radius
QPointF planet(Planet p, double jd);
double sunOrbitRadius();      // 1 AU: the Sun's circle about the Earth
double orbitRadius(Planet p); // the planet's circle about the Sun
// Whether the planet's circle about the Sun cuts the Sun's circle about the Earth.
bool orbitCrossesSunOrbit(Planet p);
} // namespace tycho

// ---------------------------------------------------------------------------------------
// Kepler's nested solids

enum class Solid
{
    Cube,
    Tetrahedron,
    Dodecahedron,
    Icosahedron,
    Octahedron
};
struct Polyhedron
{
    Solid solid;
    const char *nameIt;
    std::vector<Vec3> vertices; // on the unit circumscribed sphere
    std::vector<std::pair<int, int>> edges;
    std::vector<std::vector<int>> faces; // vertex loops, counter-clockwise seen from outside
    double inradius; // radius of the inscribed sphere when the circumscribed one is 1
};
Polyhedron polyhedron(Solid s);

// One shell of the Mysterium's nesting, from outside in: the planet's sphere (radius
// relative to Saturn = 1) and the solid inscribed in it (none for Mercury).
struct NestingShell
{
    Planet planet;
    double sphereRadius;
    std::optional<Solid> inscribedSolid;
};
// Saturn, cube, Jupiter, tetrahedron, Mars, dodecahedron, Earth, icosahedron, Venus,
// octahedron, Mercury.
std::vector<NestingShell> keplerNesting();

// A pinhole camera looking at the origin from `distance`, turned by yaw (about the vertical
// axis) and pitch; `focal` scales the image. Returns the image point and depth (larger =
// farther).
struct Camera
{
    double yaw = 0, pitch = 0, distance = 4.0, focal = 1.0;
    QPointF centre{0, 0};
    Vec3 toView(const Vec3 &p) const;
    QPointF project(const Vec3 &p, double *depth = nullptr) const;
};
Vec3 rotate(const Vec3 &p, double yaw, double pitch, double roll = 0);

} // namespace astro
