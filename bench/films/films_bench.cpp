// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing the films costs: a frame of each scene of the Kepler film beside a frame of
// the Copernican one, and a label set afresh against the same label stamped.
//   films_bench [benchmark options]
#include "engraving.h"
#include "films/films.h"
#include "kepler.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const films::Film &film(const char *name)
{
    static const auto all = films::allFilms();
    for (const auto &f : all)
        if (f->fileName() == QLatin1String(name))
            return *f;
    std::abort();
}

// Frames `frame` to `frame` + 19, a second of film, over and over.
void frames(benchmark::State &state, const char *name, int frame)
{
    const films::Film &f = film(name);
    int k = 0;
    for (auto _ : state) {
        const QImage img = films::renderFrame(f, frame + k);
        benchmark::DoNotOptimize(img.constBits());
        k = (k + 1) % 20;
    }
}
BENCHMARK_CAPTURE(frames, copernicus, "siscop.avi", 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frames, kepler_nest, "siskepl.avi", 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frames, kepler_zoom, "siskepl.avi", 500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frames, kepler_fade, "siskepl.avi", films::kepler::kAct1Frames + 10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frames, kepler_war, "siskepl.avi", films::kepler::kAct1Frames + 500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frames, kepler_sun, "siskepl.avi", films::kepler::kFrames - 200)
    ->Unit(benchmark::kMillisecond);

// The lettering of a frame of the Mysterium's table: 25 labels.
std::vector<films::engraving::Caption> table()
{
    std::vector<films::engraving::Caption> out;
    for (int i = 0; i < 25; ++i)
        out.push_back({QStringLiteral("Mercurio %1").arg(i),
                       QPointF(20 + 15 * (i % 5), 20 + 12 * i), films::engraving::serif(16),
                       Qt::AlignLeft, films::engraving::kInk});
    return out;
}

void lettering(benchmark::State &state, bool stamped)
{
    QImage img(430, 352, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const auto labels = table();
    films::engraving::LabelStamps stamps;
    for (auto _ : state)
        for (const auto &c : labels) {
            if (stamped)
                stamps.stamp(p, c);
            else
                films::engraving::label(p, c);
        }
}
BENCHMARK_CAPTURE(lettering, set_afresh, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(lettering, stamped, true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
