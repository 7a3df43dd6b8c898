// SPDX-License-Identifier: GPL-3.0-or-later
// What the Kepler film and the deep dive's still need around the computed war with Mars:
// the sample for a date, and dates written as the film writes them.
#pragma once

#include "astro/worlds.h"

#include <QString>

namespace films::war {

// The sample at or just before `jd`, clamped to the span.
const astro::WarSample &sampleAt(const astro::WarOfMars &war, double jd);

// A Julian Day's calendar date as its writers dated it: Julian before 15 October 1582.
struct Date
{
    int year, month;
    double day;
};
Date calendarDate(double jd);
QString italianMonth(int month); // 1 = "gennaio"

} // namespace films::war
