// SPDX-License-Identifier: GPL-3.0-or-later
// The shared clock of the system films. Fifteen years hold whole turns of the Earth (15),
// Mars (8), Venus (24) and Mercury (62) to within 1.6%, so each planet's period is set to
// the nearest whole fraction of the span and the film closes on itself; the sky at frame 0
// is the real one of J2000.
#pragma once

#include "astro/astro.h"

#include <functional>
#include <vector>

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
// The films' clock: model time (JD) for each frame across the span, running more slowly
// near each opposition of Mars so its backward loop can be followed. `elongation(t)` is
// how far (radians) the planet stands from opposition at t; the default is the angle
// between the Earth and Mars seen from the Sun on the cycle orbits. Periodic: frame
// `frames` is J2000 + span again.
class Clock
{
public:
    explicit Clock(int frames, double slowing = 4.0, std::function<double(double)> elongation = {},
                   double span = kSpanDays);
    double time(int frame) const;
    int frames() const { return m_frames; }

private:
    int m_frames;
    double m_span;
    std::vector<double> m_filmTime; // accumulated film time at each whole model day
};

} // namespace films::cycle
