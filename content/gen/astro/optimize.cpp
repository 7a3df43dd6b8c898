// SPDX-License-Identifier: GPL-3.0-or-later
#include "optimize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace astro::fit {

namespace {

// Solves the symmetric positive system a x = b (n x n, row-major) by Cholesky; false when
// it is not positive definite.
bool choleskySolve(std::vector<double> a, std::vector<double> b, int n, std::vector<double> &x)
{
    for (int j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (int k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        if (!(d > 0))
            return false;
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (int i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (int k = 0; k < j; ++k)
                s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / d;
        }
    }
    for (int i = 0; i < n; ++i) {
        double s = b[i];
        for (int k = 0; k < i; ++k)
            s -= a[i * n + k] * b[k];
        b[i] = s / a[i * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int k = i + 1; k < n; ++k)
            s -= a[k * n + i] * b[k];
        b[i] = s / a[i * n + i];
    }
    x = std::move(b);
    return true;
}

std::vector<int> freeIndices(const Problem &pr)
{
    std::vector<int> idx;
    for (size_t i = 0; i < pr.start.size(); ++i)
        if (i >= pr.free.size() || pr.free[i])
            idx.push_back(int(i));
    return idx;
}

bool finiteAll(const std::vector<double> &v)
{
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// Central-difference Jacobian (m x n, row-major) of the residuals in the free parameters.
void jacobian(const Problem &pr, const std::vector<int> &idx, const std::vector<double> &p,
              size_t m, std::vector<double> &jac)
{
    const int n = int(idx.size());
    jac.assign(m * n, 0.0);
    std::vector<double> rp, rm;
    for (int c = 0; c < n; ++c) {
        const int k = idx[c];
        const double h = 1e-6 * (k < int(pr.scale.size()) ? pr.scale[k] : 1.0);
        std::vector<double> q = p;
        q[k] = p[k] + h;
        pr.residuals(q, rp);
        q[k] = p[k] - h;
        pr.residuals(q, rm);
        for (size_t i = 0; i < m && i < rp.size() && i < rm.size(); ++i)
            jac[i * n + c] = (rp[i] - rm[i]) / (2 * h);
    }
}

} // namespace

double sumOfSquares(const Residuals &f, const std::vector<double> &p)
{
    std::vector<double> r;
    f(p, r);
    if (!finiteAll(r))
        return std::numeric_limits<double>::infinity();
    return std::inner_product(r.begin(), r.end(), r.begin(), 0.0);
}

double maxAbs(const Residuals &f, const std::vector<double> &p)
{
    std::vector<double> r;
    f(p, r);
    double m = 0;
    for (double x : r) {
        if (!std::isfinite(x))
            return std::numeric_limits<double>::infinity();
        m = std::max(m, std::abs(x));
    }
    return m;
}

std::vector<double> leastSquares(const Problem &pr, int maxIterations)
{
    const std::vector<int> idx = freeIndices(pr);
    const int n = int(idx.size());
    std::vector<double> p = pr.start;
    std::vector<double> r, rp;
    pr.residuals(p, r);
    double cost = std::inner_product(r.begin(), r.end(), r.begin(), 0.0);
    if (n == 0 || !std::isfinite(cost))
        return p;
    const size_t m = r.size();
    std::vector<double> jac(m * n), a(n * n), g(n), delta;
    double lambda = 1e-3;
    for (int it = 0; it < maxIterations; ++it) {
        jacobian(pr, idx, p, m, jac);
        std::fill(a.begin(), a.end(), 0.0);
        std::fill(g.begin(), g.end(), 0.0);
        for (size_t i = 0; i < m; ++i) {
            const double *row = &jac[i * n];
            for (int u = 0; u < n; ++u) {
                g[u] += row[u] * r[i];
                for (int v = 0; v <= u; ++v)
                    a[u * n + v] += row[u] * row[v];
            }
        }
        for (int u = 0; u < n; ++u)
            for (int v = u + 1; v < n; ++v)
                a[u * n + v] = a[v * n + u];
        bool improved = false;
        double newCost = cost;
        std::vector<double> trial;
        while (lambda < 1e14) {
            std::vector<double> damped = a;
            std::vector<double> rhs(n);
            for (int u = 0; u < n; ++u) {
                damped[u * n + u] += lambda * std::max(a[u * n + u], 1e-30);
                rhs[u] = -g[u];
            }
            if (choleskySolve(damped, rhs, n, delta)) {
                trial = p;
                for (int c = 0; c < n; ++c)
                    trial[idx[c]] += delta[c];
                pr.residuals(trial, rp);
                newCost = finiteAll(rp) ? std::inner_product(rp.begin(), rp.end(), rp.begin(), 0.0)
                                        : std::numeric_limits<double>::infinity();
                if (newCost < cost) {
                    improved = true;
                    break;
                }
            }
            lambda *= 4;
        }
        if (!improved)
            break;
        const double gain = cost - newCost;
        p = std::move(trial);
        r = rp;
        cost = newCost;
        lambda = std::max(lambda / 5, 1e-12);
        if (gain < 1e-13 * cost + 1e-300)
            break;
    }
    return p;
}

std::vector<double> minimax(const Problem &pr)
{
    Problem stage = pr;
    stage.start = leastSquares(pr);
    // From the least squares, the max itself: on the residuals made linear about the current
    // parameters, Lawson's reweighted least squares (each weight multiplied by its residual's size)
    // tends to the smallest worst case; the step it gives is taken, halved until the true
    // worst case drops.
    const std::vector<int> idx = freeIndices(pr);
    const int n = int(idx.size());
    std::vector<double> p = stage.start, r, jac, delta;
    double worst = maxAbs(pr.residuals, p);
    for (int outer = 0; outer < 30 && n > 0; ++outer) {
        pr.residuals(p, r);
        const size_t m = r.size();
        jacobian(pr, idx, p, m, jac);
        std::vector<double> w(m, 1.0 / double(m)), a(n * n), g(n), e(m);
        double lastLinearWorst = 1e300;
        for (int it = 0; it < 1000; ++it) {
            std::fill(a.begin(), a.end(), 0.0);
            std::fill(g.begin(), g.end(), 0.0);
            for (size_t i = 0; i < m; ++i) {
                const double *row = &jac[i * n];
                for (int u = 0; u < n; ++u) {
                    g[u] -= w[i] * row[u] * r[i];
                    for (int v = 0; v <= u; ++v)
                        a[u * n + v] += w[i] * row[u] * row[v];
                }
            }
            double trace = 0;
            for (int u = 0; u < n; ++u) {
                for (int v = u + 1; v < n; ++v)
                    a[u * n + v] = a[v * n + u];
                trace += a[u * n + u];
            }
            for (int u = 0; u < n; ++u)
                a[u * n + u] += 1e-12 * trace / n;
            if (!choleskySolve(a, g, n, delta))
                break;
            double sum = 0, linearWorst = 0;
            for (size_t i = 0; i < m; ++i) {
                double x = r[i];
                for (int c = 0; c < n; ++c)
                    x += jac[i * n + c] * delta[c];
                e[i] = x;
                linearWorst = std::max(linearWorst, std::abs(x));
                w[i] *= std::abs(x);
                sum += w[i];
            }
            if (!(sum > 0) || std::abs(lastLinearWorst - linearWorst) < 1e-10 * linearWorst)
                break;
            lastLinearWorst = linearWorst;
            for (double &x : w)
                x /= sum;
        }
        if (delta.size() != size_t(n))
            break;
        bool improved = false;
        for (double step = 1.0; step > 1e-3; step /= 2) {
            std::vector<double> q = p;
            for (int c = 0; c < n; ++c)
                q[idx[c]] += step * delta[c];
            const double wq = maxAbs(pr.residuals, q);
            if (wq < worst) {
                improved = worst - wq > 1e-9 * worst;
                p = q;
                worst = wq;
                break;
            }
        }
        if (!improved)
            break;
    }
    return p;
}

} // namespace astro::fit
