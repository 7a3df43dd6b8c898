// SPDX-License-Identifier: GPL-3.0-or-later
#include "astro/ephemeris.h"

#include <libnova/earth.h>
#include <libnova/jupiter.h>
#include <libnova/lunar.h>
#include <libnova/mars.h>
#include <libnova/mercury.h>
#include <libnova/nutation.h>
#include <libnova/saturn.h>
#include <libnova/venus.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace astro {

namespace {

constexpr double kLightDaysPerAU = 0.0057755183; // 1 AU / c, in days

double normalizeDeg(double d)
{
    double r = std::fmod(d, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// The library's series are referred to the ecliptic and equinox of J2000; this turns a
// direction into the mean ecliptic and equinox of the date jdTT, with the rigorous
// ecliptic precession of Lieske et al. (IAU 1976; the angles eta, Pi and p as in Meeus,
// "Astronomical Algorithms", 2nd ed., eq. 21.5 and 21.7, from the epoch J2000).
ln_lnlat_posn precessedLngLat(double lngDeg, double latDeg, double jdTT)
{
    const double t = (jdTT - kJ2000) / 36525.0;
    const double arcsec = kDeg / 3600.0;
    const double eta = t * (47.0029 + t * (-0.03302 + t * 0.000060)) * arcsec;
    const double bigPi = 174.876384 * kDeg + t * (-869.8089 + t * 0.03536) * arcsec;
    const double p = t * (5029.0966 + t * (1.11113 - t * 0.000006)) * arcsec;
    const double l0 = lngDeg * kDeg, b0 = latDeg * kDeg;
    const double a =
        std::cos(eta) * std::cos(b0) * std::sin(bigPi - l0) - std::sin(eta) * std::sin(b0);
    const double bb = std::cos(b0) * std::cos(bigPi - l0);
    const double c =
        std::cos(eta) * std::sin(b0) + std::sin(eta) * std::cos(b0) * std::sin(bigPi - l0);
    return {normalizeDeg((p + bigPi - std::atan2(a, bb)) / kDeg),
            std::asin(std::clamp(c, -1.0, 1.0)) / kDeg};
}

Vec3 toRect(double lngDeg, double latDeg, double r)
{
    const double l = lngDeg * kDeg, b = latDeg * kDeg;
    return {r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
}

// Where a body stands seen from the Earth when its light left it, in the mean ecliptic and
// equinox of date: the body at t - tau against the Earth at t - tau. Taking the Earth at
// the same retarded instant puts in the aberration of the Earth's motion too (to the change
// of its velocity during tau, far below a second of arc). One estimate of tau from the
// distance at t is enough: the distance changes by less than 1e-6 AU in the light time.
Vec3 retardedGeocentric(Planet p, double jdTT, double *trueDistance)
{
    const Vec3 d = heliocentricOfDate(p, jdTT) - heliocentricOfDate(Planet::Earth, jdTT);
    *trueDistance = d.length();
    const double tau = kLightDaysPerAU * *trueDistance;
    return heliocentricOfDate(p, jdTT - tau) - heliocentricOfDate(Planet::Earth, jdTT - tau);
}

constexpr std::pair<Planet, Body> kPlanetBodies[] = {{Planet::Mercury, Body::Mercury},
                                                     {Planet::Venus, Body::Venus},
                                                     {Planet::Mars, Body::Mars},
                                                     {Planet::Jupiter, Body::Jupiter},
                                                     {Planet::Saturn, Body::Saturn}};

Body bodyOf(Planet p)
{
    for (const auto &[planet, body] : kPlanetBodies)
        if (planet == p)
            return body;
    return Body::Sun; // the Earth: the caller sees it as the Sun's opposite
}

Planet planetOf(Body b)
{
    for (const auto &[planet, body] : kPlanetBodies)
        if (body == b)
            return planet;
    return Planet::Earth;
}

} // namespace

double deltaTSeconds(double jdUT)
{
    // Espenak & Meeus, "Five Millennium Canon of Solar Eclipses: -1999 to +3000" (NASA
    // TP-2006-214141), section "Polynomial expressions for Delta T"; y is the decimal year.
    const double y = 2000.0 + (jdUT - kJ2000) / 365.25;
    auto longTerm = [](double yr) {
        const double u = (yr - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u;
    };
    if (y < -500.0 || y >= 2150.0)
        return longTerm(y);
    if (y < 500.0) {
        const double u = y / 100.0;
        return 10583.6 +
               u * (-1014.41 +
                    u * (33.78311 + u * (-5.952053 +
                                         u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
    }
    if (y < 1600.0) {
        const double u = (y - 1000.0) / 100.0;
        return 1574.2 +
               u * (-556.01 +
                    u * (71.23472 + u * (0.319781 + u * (-0.8503463 +
                                                         u * (-0.005050998 + u * 0.0083572073)))));
    }
    if (y < 1700.0) {
        const double t = y - 1600.0;
        return 120.0 + t * (-0.9808 + t * (-0.01532 + t / 7129.0));
    }
    if (y < 1800.0) {
        const double t = y - 1700.0;
        return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000.0)));
    }
    if (y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72 +
               t * (-0.332447 +
                    t * (0.0068612 +
                         t * (0.0041116 +
                              t * (-0.00037436 + t * (0.0000121272 +
                                                      t * (-0.0000001699 + t * 0.000000000875))))));
    }
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 +
                           t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + t * (0.3345 + t * (-0.060374 +
                                          t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    return longTerm(y) - 0.5628 * (2150.0 - y);
}

double terrestrialTime(double jdUT)
{
    return jdUT + deltaTSeconds(jdUT) / 86400.0;
}

double julianDayUTFromLocal(Calendar c, int year, int month, int day, double hours,
                            double eastLongitudeDeg)
{
    return julianDayIn(c, year, month, day + hours / 24.0) - eastLongitudeDeg / 360.0;
}

Vec3 precessedFromJ2000(const Vec3 &v, double jdTT)
{
    const double r = v.length();
    if (r == 0)
        return v;
    const ln_lnlat_posn d =
        precessedLngLat(std::atan2(v.y, v.x) / kDeg, std::asin(v.z / r) / kDeg, jdTT);
    return toRect(d.lng, d.lat, r);
}

Vec3 heliocentricJ2000(Planet p, double jdTT)
{
    // A drawing asks for the Earth at the same instant once for every planet it shows: the
    // last answer for each body is kept, per thread.
    struct Memo
    {
        double jd = std::nan("");
        Vec3 v;
    };
    thread_local std::array<Memo, 6> memo;
    Memo &m = memo[size_t(p)];
    if (m.jd == jdTT)
        return m.v;
    ln_helio_posn h{};
    switch (p) {
    case Planet::Mercury:
        ln_get_mercury_helio_coords(jdTT, &h);
        break;
    case Planet::Venus:
        ln_get_venus_helio_coords(jdTT, &h);
        break;
    case Planet::Earth:
        ln_get_earth_helio_coords(jdTT, &h);
        break;
    case Planet::Mars:
        ln_get_mars_helio_coords(jdTT, &h);
        break;
    case Planet::Jupiter:
        ln_get_jupiter_helio_coords(jdTT, &h);
        break;
    case Planet::Saturn:
        ln_get_saturn_helio_coords(jdTT, &h);
        break;
    }
    m.jd = jdTT;
    m.v = toRect(h.L, h.B, h.R);
    return m.v;
}

Vec3 heliocentricOfDate(Planet p, double jdTT)
{
    const Vec3 v = heliocentricJ2000(p, jdTT);
    return precessedFromJ2000(v, jdTT);
}

SkyPosition apparentPosition(Planet p, double jdUT)
{
    if (p == Planet::Earth)
        return {};
    return apparentPosition(bodyOf(p), jdUT);
}

SkyPosition apparentPosition(Body b, double jdUT)
{
    const double jdTT = terrestrialTime(jdUT);
    ln_nutation nut{};
    ln_get_nutation(jdTT, &nut);
    SkyPosition out;
    if (b == Body::Moon) {
        // The lunar series cut at terms of 1e-6 radian: ten times faster than the whole
        // series, and still within a minute of arc. The light time of 1.3 s moves the Moon
        // by under a second of arc.
        ln_lnlat_posn m{};
        ln_get_lunar_ecl_coords(jdTT, &m, 1e-6);
        m = precessedLngLat(m.lng, m.lat, jdTT);
        out.longitudeDeg = normalizeDeg(m.lng + nut.longitude);
        out.latitudeDeg = m.lat;
        out.distanceAU = ln_get_lunar_earth_dist(jdTT) / 149597870.7;
        return out;
    }
    Vec3 d;
    if (b == Body::Sun) {
        const Vec3 earth = heliocentricOfDate(Planet::Earth, jdTT);
        out.distanceAU = earth.length();
        d = heliocentricOfDate(Planet::Earth, jdTT - kLightDaysPerAU * out.distanceAU) * -1.0;
    } else {
        d = retardedGeocentric(planetOf(b), jdTT, &out.distanceAU);
    }
    const double lon = std::atan2(d.y, d.x) / kDeg;
    const double lat = std::atan2(d.z, std::hypot(d.x, d.y)) / kDeg;
    out.longitudeDeg = normalizeDeg(lon + nut.longitude);
    out.latitudeDeg = lat;
    return out;
}

} // namespace astro
