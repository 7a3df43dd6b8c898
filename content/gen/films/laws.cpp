// SPDX-License-Identifier: GPL-3.0-or-later
#include "laws.h"

#include "cycle.h"

namespace films::laws {

using namespace astro;

double SecondLaw::sectorArea(int k) const
{
    return sweptArea(orbit, sectorStart(k), sectorEnd(k));
}

SecondLaw secondLaw()
{
    SecondLaw s;
    s.orbit.a = 78;
    s.orbit.e = 0.5;
    s.orbit.period = 1.0;
    s.orbit.perihelionAngle = 0;
    s.orbit.timeOfPerihelion = 0;
    s.sectors = 12;
    s.start = -0.5; // half a turn before perihelion
    return s;
}

std::vector<ThirdLawRow> thirdLaw()
{
    std::vector<ThirdLawRow> rows;
    const double span = kThirdLawSpanYears * kSiderealYearDays;
    for (Planet p : kPlanets) {
        const bool animated = p != Planet::Jupiter && p != Planet::Saturn;
        const double days = animated ? cycle::orbit(p, span).period : elements(p).periodDays;
        rows.push_back({p, elements(p).semiMajorAxis, days / kSiderealYearDays, animated});
    }
    return rows;
}

} // namespace films::laws
