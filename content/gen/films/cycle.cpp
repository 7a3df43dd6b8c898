// SPDX-License-Identifier: GPL-3.0-or-later
#include "cycle.h"

#include <algorithm>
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

Clock::Clock(int frames, double slowing, std::function<double(double)> elongation, double span)
    : m_frames(frames), m_span(span)
{
    if (!elongation) {
        elongation = [span](double t) {
            const QPointF e = position(Planet::Earth, t, span);
            const QPointF m = position(Planet::Mars, t, span);
            return wrapAngle(std::atan2(m.y(), m.x()) - std::atan2(e.y(), e.x()));
        };
    }
    // Film time spent per model day: 1 far from opposition, 1 + slowing at it.
    const int days = int(std::ceil(span));
    m_filmTime.resize(size_t(days) + 1);
    double acc = 0;
    m_filmTime[0] = 0;
    for (int d = 0; d < days; ++d) {
        const double near = 0.5 + 0.5 * std::cos(elongation(kJ2000 + d + 0.5));
        acc += (1.0 + slowing * std::pow(near, 6.0)) * std::min(1.0, span - d);
        m_filmTime[size_t(d) + 1] = acc;
    }
}

double Clock::time(int frame) const
{
    const int turns = int(std::floor(double(frame) / m_frames));
    const int f = frame - turns * m_frames;
    const double target = m_filmTime.back() * f / m_frames;
    const auto it = std::upper_bound(m_filmTime.begin(), m_filmTime.end(), target);
    const size_t i = size_t(std::max<std::ptrdiff_t>(1, it - m_filmTime.begin())) - 1;
    const double a = m_filmTime[i];
    const double b = m_filmTime[std::min(i + 1, m_filmTime.size() - 1)];
    const double day = double(i) + (b > a ? (target - a) / (b - a) : 0.0);
    return kJ2000 + std::min(day, m_span) + turns * m_span;
}

} // namespace films::cycle
