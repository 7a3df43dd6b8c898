// The shared clock of the system films. Fifteen years hold whole turns of the Earth (15),
// Mars (8), Venus (24) and Mercury (62) to within 1.6%, so each planet's period is set to
// the nearest whole fraction of the span and the film closes on itself; the sky at frame 0
// is the real one of J2000.
#pragma once

#include "astro.h"

namespace films::cycle {

inline constexpr double kSpanDays = 15.0 * astro::kSiderealYearDays;

// The planet's true orbit with its period rounded to a whole fraction of `span`.
astro::Orbit orbit(astro::Planet p, double span = kSpanDays);
// Heliocentric position on the cycle orbit, AU.
QPointF position(astro::Planet p, double t, double span = kSpanDays);
// The same with the planet's inclination (for its latitude as seen from the Earth).
astro::Vec3 position3D(astro::Planet p, double t, double span = kSpanDays);
// Mars' synodic period on the cycle orbits (span / 7).
double marsSynodic(double span = kSpanDays);
// A mean opposition of Mars on the cycle orbits (days from J2000).
double marsOpposition(double span = kSpanDays);
// Model time (JD) shown at frame `frame` of `frames`: the span, run more slowly around
// each opposition of Mars (speed 1 - warp there, 1 + warp at conjunction), periodic.
double timeAt(int frame, int frames, double warp, double span = kSpanDays);

} // namespace films::cycle
