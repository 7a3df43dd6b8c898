// SPDX-License-Identifier: GPL-3.0-or-later
// The nest of the Mysterium cosmographicum as Kepler built it: each planet's sphere is a
// shell as thick as its eccentric orbit, each solid is inscribed in the inner surface of one
// shell and circumscribes the outer surface of the next, and Mercury's shell sits in the
// circle of the octahedron's middle square. Shared with the tests, so the table checked is
// the one the film prints.
#pragma once

#include "astro/astro.h"

#include <optional>
#include <vector>

namespace films::mysterium {

struct Shell
{
    astro::Planet planet;
    double inner = 0;                        // a(1 - e), with Saturn's mean distance as 1
    double outer = 0;                        // a(1 + e)
    double trueDistance = 0;                 // the planet's own a / Saturn's a
    std::optional<astro::Solid> solidInside; // inscribed in this shell's inner surface
    // The construction's mean distance, the shell's middle: what the table sets beside the
    // true one.
    double distance() const { return (inner + outer) / 2; }
};

// The radius of the sphere (or, for Mercury, the circle) that fits inside a solid whose
// circumscribed sphere has radius 1: the in-sphere, or for the octahedron holding Mercury the
// circle inscribed in its middle square.
double fitInside(astro::Solid s, bool forMercury);

// Saturn, Jupiter, Mars, Earth, Venus, Mercury, from outside in.
std::vector<Shell> nest();

} // namespace films::mysterium
