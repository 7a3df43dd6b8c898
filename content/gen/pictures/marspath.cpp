// SPDX-License-Identifier: GPL-3.0-or-later
#include "marspath.h"

#include <cmath>

namespace quelvaro::pictures {

std::vector<SightLine> marsAroundOpposition(double jdGuess, double halfSpanDays, int count)
{
    const double opp = astro::oppositionNear(astro::Planet::Mars, jdGuess);
    std::vector<SightLine> out;
    double previous = 0;
    for (int i = 0; i < count; ++i) {
        const double jd = opp - halfSpanDays + 2 * halfSpanDays * i / std::max(1, count - 1);
        SightLine s{jd, astro::heliocentricPosition3D(astro::Planet::Earth, jd),
                    astro::heliocentricPosition3D(astro::Planet::Mars, jd),
                    astro::geocentricLongitude(astro::Planet::Mars, jd),
                    astro::geocentricLatitude(astro::Planet::Mars, jd)};
        if (i > 0) // keep the longitude continuous across 0 / 2 pi
            s.longitude = previous + astro::wrapAngle(s.longitude - previous);
        previous = s.longitude;
        out.push_back(s);
    }
    return out;
}

} // namespace quelvaro::pictures
