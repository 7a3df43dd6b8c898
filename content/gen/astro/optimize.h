// SPDX-License-Identifier: GPL-3.0-or-later
// Small nonlinear fitting tools for the models of the sky: Levenberg-Marquardt least squares
// and the smallest worst case. Internal to quelvaro_astro.
#pragma once

#include <functional>
#include <vector>

namespace astro::fit {

// Fills r with the residuals of the parameters p (r is resized by the callee as it needs).
using Residuals = std::function<void(const std::vector<double> &p, std::vector<double> &r)>;

struct Problem
{
    Residuals residuals;
    std::vector<double> start;
    std::vector<bool> free;    // parameters not free keep their start value
    std::vector<double> scale; // a typical size of each parameter, for derivative steps
};

// Least sum of squares of the residuals, from the start.
std::vector<double> leastSquares(const Problem &problem, int maxIterations = 200);

// The smallest max |r_i|: least squares of higher powers of the scaled residuals (the p-norm
// tends to the max-norm) to come near, then Lawson's reweighting on the linearised
// residuals, step by step.
std::vector<double> minimax(const Problem &problem);

double sumOfSquares(const Residuals &f, const std::vector<double> &p);
double maxAbs(const Residuals &f, const std::vector<double> &p);

} // namespace astro::fit
