// SPDX-License-Identifier: GPL-3.0-or-later
// What the world systems cost the content generator: each fit of each system on its own
// (median of RUNS fresh fits, after the sky they are fitted to has been computed once), the
// sky itself, the whole cached computation the film and the still read, and one apparent
// position of Mars. Prints medians in milliseconds (wall and this thread's CPU):
//   build/bin/bench_worlds [RUNS]
#include "astro/worlds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace astro;

namespace {

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

struct Median
{
    double wallMs, cpuMs;
};

Median measure(int runs, const std::function<void()> &f)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const auto w0 = std::chrono::steady_clock::now();
        const double c0 = cpuNow();
        f();
        cpu.push_back((cpuNow() - c0) * 1e3);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0)
                .count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

const char *targetName(FitTarget t)
{
    switch (t) {
    case FitTarget::Historical:
        return "historical";
    case FitTarget::LeastSquares:
        return "least squares";
    case FitTarget::Minimax:
        return "minimax";
    case FitTarget::Oppositions:
        return "oppositions";
    }
    return "";
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const Median first = measure(1, [] { warOfMars(); });
    std::printf("the whole computation, first call (sky, oppositions, %zu fits): %.0f ms wall, "
                "%.0f ms CPU\n",
                warOfMars().fits.size(), first.wallMs, first.cpuMs);
    double jd = 2300000.0;
    const Median mars = measure(runs, [&jd] {
        for (int i = 0; i < 1000; ++i)
            apparentPosition(Body::Mars, jd += 1.37);
    });
    std::printf("apparentPosition(Mars): %.1f us\n", mars.cpuMs);
    std::printf("%-16s %-14s %10s %10s\n", "system", "fit", "wall ms", "CPU ms");
    for (const ModelFit &f : warOfMars().fits) {
        const Median m = measure(runs, [&f] { fitSystem(f.system, f.target); });
        std::printf("%-16s %-14s %10.1f %10.1f\n", italianName(f.system), targetName(f.target),
                    m.wallMs, m.cpuMs);
    }
    return 0;
}
