// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Ptolemaic film draws its world, shared with the films' tests: the Earth at the
// centre, the band of the fixed stars, Mars' sphere, and the key that names the Sun's mark.
#pragma once

#include "astro/astro.h"

#include <QPointF>

namespace films::ptolemy {

inline constexpr QPointF kEarth{176, 176};
inline constexpr double kScale = 1.16; // pixels per Ptolemaic unit
inline constexpr double kBandIn = 149, kBandOut = 164;

// Mars with the Almagest's proportions, its periods those of the films' cycle.
astro::PtolemaicModel model();
// Mars' sphere, from the nearest to the farthest the planet comes from the Earth, in pixels.
double marsSphereInner();
double marsSphereOuter();

// The key in the lower left: the Sun's sign, and the words beside it in two lines.
inline constexpr QPointF kSunKey{20, 326};
inline constexpr const char *kSunKeyLines[] = {"direzione", "del Sole"};

} // namespace films::ptolemy
