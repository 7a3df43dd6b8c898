#include "cycle.h"

#include <cmath>

namespace films::cycle {

using namespace astro;

Orbit orbit(Planet p, double span)
{
    Orbit o = orbitOf(p);
    const double turns = std::max(1.0, std::round(span / o.period));
    // Keep the true phase at J2000 while changing the period.
    const double m0 = o.meanAnomaly(kJ2000);
    o.period = span / turns;
    o.timeOfPerihelion = kJ2000 - m0 / kTwoPi * o.period;
    return o;
}

QPointF position(Planet p, double t, double span)
{
    return orbit(p, span).position(t);
}

Vec3 position3D(Planet p, double t, double span)
{
    return tiltedPosition(orbit(p, span), p, t);
}

double marsSynodic(double span)
{
    const double pe = orbit(Planet::Earth, span).period;
    const double pm = orbit(Planet::Mars, span).period;
    return 1.0 / (1.0 / pe - 1.0 / pm);
}

double marsOpposition(double span)
{
    const Orbit e = orbit(Planet::Earth, span);
    const Orbit m = orbit(Planet::Mars, span);
    const double le = e.perihelionAngle + e.meanAnomaly(kJ2000);
    const double lm = m.perihelionAngle + m.meanAnomaly(kJ2000);
    // Mean longitudes equal: the Earth passes between the Sun and Mars.
    const double gap = normalizeAngle(lm - le);
    return kJ2000 + gap / kTwoPi * marsSynodic(span);
}

double timeAt(int frame, int frames, double warp, double span)
{
    const double u = span * frame / frames;
    const double s = marsSynodic(span);
    const double phase = kTwoPi * (u - (marsOpposition(span) - kJ2000)) / s;
    return kJ2000 + u -
           warp * s / kTwoPi *
               (std::sin(phase) - std::sin(-kTwoPi * (marsOpposition(span) - kJ2000) / s));
}

} // namespace films::cycle
