// SPDX-License-Identifier: GPL-3.0-or-later
// The sky as it really was on a date: the apparent geocentric positions of the Sun, the Moon
// and the planets, from the VSOP87 and ELP theories (libnova), for any instant from antiquity
// to today. Build-time only: the generator links this, the program never does.
//
// Longitudes and latitudes are ecliptic, of the true equinox and ecliptic of date (the frame an
// observer of that date measured in); distances in AU. Instants are Julian Days in UT (the
// clock of the observers), turned into dynamical time inside with a published Delta T.
#pragma once

#include "astro/astro.h"

namespace astro {

enum class Body
{
    Sun,
    Moon,
    Mercury,
    Venus,
    Mars,
    Jupiter,
    Saturn
};

struct SkyPosition
{
    double longitudeDeg = 0; // [0, 360)
    double latitudeDeg = 0;
    double distanceAU = 0; // true distance from the Earth's centre at the instant of sight
};

// Apparent geocentric position: the body where it stood when its light left it (light time),
// displaced by the Earth's motion (aberration), on the ecliptic and true equinox of date
// (precession and nutation).
SkyPosition apparentPosition(Body b, double jdUT);
SkyPosition apparentPosition(Planet p, double jdUT); // all zero for the Earth

// Delta T = TT - UT in seconds, from the polynomials of Espenak and Meeus (NASA, "Five
// Millennium Canon of Solar Eclipses", 2006) for the years -500 to 2150, with their long-term
// parabola outside that range.
double deltaTSeconds(double jdUT);
double terrestrialTime(double jdUT); // jdUT + Delta T, as a JD

// UT of a local mean solar time: `hours` from midnight of the date at a place `eastLongitudeDeg`
// east of Greenwich (local time runs ahead of Greenwich by 4 minutes per degree).
double julianDayUTFromLocal(Calendar c, int year, int month, int day, double hours,
                            double eastLongitudeDeg);

inline constexpr double kUraniborgEastDeg = 12.0 + 42.0 / 60.0; // Tycho's observatory on Hven

// Heliocentric geometric position of a planet (or the Earth) in ecliptic rectangular axes of
// the mean equinox and ecliptic of date, AU, at a Julian Day in dynamical time (TT). No light
// time: where the body is at that instant.
Vec3 heliocentricOfDate(Planet p, double jdTT);
// The same in the axes of the ecliptic and equinox of J2000.
Vec3 heliocentricJ2000(Planet p, double jdTT);

// A vector in ecliptic axes of J2000 turned into the mean ecliptic and equinox of jdTT.
Vec3 precessedFromJ2000(const Vec3 &v, double jdTT);

} // namespace astro
