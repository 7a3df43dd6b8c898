// SPDX-License-Identifier: GPL-3.0-or-later
// Mars as the Earth sees it around an opposition: the sight lines and the looping path on the
// sky that the retrograde-motion picture draws.
#pragma once

#include "astro/astro.h"

#include <vector>

namespace quelvaro::pictures {

struct SightLine
{
    double jd;
    astro::Vec3 earth; // heliocentric, AU
    astro::Vec3 mars;  // heliocentric, AU
    double longitude;  // geocentric ecliptic longitude of Mars, radians, unwrapped
    double latitude;   // geocentric ecliptic latitude, radians
};

// `count` evenly spaced sight lines from `halfSpanDays` before to after the opposition
// nearest to `jdGuess`. Longitudes are unwrapped so the path is continuous.
std::vector<SightLine> marsAroundOpposition(double jdGuess, double halfSpanDays, int count);

} // namespace quelvaro::pictures
