// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the two Kepler's-law films, shared with their tests so the areas and the
// ratios checked are the ones the films draw and print.
#pragma once

#include "astro/astro.h"

#include <vector>

namespace films::laws {

// The second law: one planet on an ellipse of eccentricity 0.5 (so the law shows), in
// pixels about the Sun at the focus, one turn per unit of time, cut into equal times.
struct SecondLaw
{
    astro::Orbit orbit;
    int sectors = 12;
    double start = 0; // the film's first instant (at aphelion)

    double sectorStart(int k) const { return start + orbit.period * k / sectors; }
    double sectorEnd(int k) const { return sectorStart(k + 1); }
    double sectorArea(int k) const; // swept between the two instants
};
SecondLaw secondLaw();

// The third law: a, T and T^2/a^3 as the table of the film prints them. The four inner
// planets move in the film on periods rounded to a whole fraction of its span (32 years,
// within 0.1% of the true ones); Jupiter and Saturn appear only in the table.
inline constexpr double kThirdLawSpanYears = 32.0;
struct ThirdLawRow
{
    astro::Planet planet;
    double a;           // AU
    double periodYears; // as the film uses it
    bool animated;
    double ratio() const { return periodYears * periodYears / (a * a * a); }
};
std::vector<ThirdLawRow> thirdLaw();

} // namespace films::laws
