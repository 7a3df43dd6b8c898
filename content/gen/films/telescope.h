// SPDX-License-Identifier: GPL-3.0-or-later
// The nights of the telescope film: those of January 1610 on which Galileo observed
// Jupiter, each with the hour of his first observation and his own count of the moons on
// either side, beside the count computed for that hour. Shared with the films' tests.
#pragma once

#include "astro/astro.h"

#include <span>

namespace films::telescope {

struct Night
{
    int day;        // of January 1610
    double hour;    // of the observation compared, in hours after sunset at Padua
    int east = -1;  // his count of the moons east of Jupiter; -1 where not taken from him
    int west = -1;  // and west of it
    bool hourGiven; // false where he gives none: the film says so, and takes the first hour
    bool recorded() const { return east >= 0 && west >= 0; }
};
std::span<const Night> nights();

// Sunset at Padua on a day of January 1610, in hours of Universal Time.
double sunsetUT(int day);
// The Julian Day of a night's observation.
double observationJD(const Night &night);

struct Count
{
    int east = 0, west = 0;
    bool operator==(const Count &) const = default;
};
// Whether a moon stands clear of Jupiter: not behind it, not in its shadow, and not in
// front of its disc, where it cannot be told from the planet.
bool seen(const astro::MoonOffset &m);
// Jupiter's radius as seen from the Earth at `jd`, in seconds of arc.
double jupiterRadiusArcsec(double jd);
// The smallest gap between two moons that he gives on these nights (the 20th, at the
// seventh hour): moons closer than that are taken for one.
inline constexpr double kSmallestGapArcsec = 10.0;
// The moons seen on either side of Jupiter at `jd`, two closer than that gap as one.
Count computedCount(double jd);

// The film's frames: a title card, then each night in turn.
inline constexpr int kTitleFrames = 60;
inline constexpr int kFramesPerNight = 48;
// The night shown at `frame`, as an index into nights(), or -1 on the title card.
int nightAt(int frame);

// Where the film draws Jupiter, and how large.
inline constexpr double kJupiterX = 120, kJupiterY = 60, kJupiterRadius = 4.1;

} // namespace films::telescope
