// SPDX-License-Identifier: GPL-3.0-or-later
#include "marswar.h"

#include <algorithm>
#include <cmath>

namespace films::war {

const astro::WarSample &sampleAt(const astro::WarOfMars &war, double jd)
{
    const auto it =
        std::upper_bound(war.samples.begin(), war.samples.end(), jd,
                         [](double t, const astro::WarSample &s) { return t < s.jdUT; });
    return it == war.samples.begin() ? war.samples.front() : *(it - 1);
}

Date calendarDate(double jd)
{
    // Meeus, Astronomical Algorithms, chapter 7: the Gregorian correction from 15 October
    // 1582 (JD 2299161) on.
    const double j = jd + 0.5;
    const double z = std::floor(j);
    const double f = j - z;
    double a = z;
    if (z >= 2299161) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - std::floor(alpha / 4);
    }
    const double b = a + 1524;
    const double c = std::floor((b - 122.1) / 365.25);
    const double d = std::floor(365.25 * c);
    const double e = std::floor((b - d) / 30.6001);
    Date out;
    out.day = b - d - std::floor(30.6001 * e) + f;
    out.month = int(e < 14 ? e - 1 : e - 13);
    out.year = int(out.month > 2 ? c - 4716 : c - 4715);
    return out;
}

QString italianMonth(int month)
{
    static const char *const names[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                        "maggio",    "giugno",   "luglio",   "agosto",
                                        "settembre", "ottobre",  "novembre", "dicembre"};
    return QString::fromLatin1(names[std::clamp(month, 1, 12) - 1]);
}

} // namespace films::war
