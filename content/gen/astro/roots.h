// SPDX-License-Identifier: GPL-3.0-or-later
// Root finding shared by the searches for oppositions and stations. Internal to
// quelvaro_astro.
#pragma once

namespace astro {

// Finds t in [lo, hi] with f(t) = 0 by bisection, given a sign change, to 1e-7 (days).
template <typename F> double bisect(F f, double lo, double hi)
{
    double flo = f(lo);
    for (int i = 0; i < 80 && hi - lo > 1e-7; ++i) {
        const double mid = 0.5 * (lo + hi);
        const double fm = f(mid);
        if ((fm < 0) == (flo < 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return 0.5 * (lo + hi);
}

} // namespace astro
