// SPDX-License-Identifier: GPL-3.0-or-later
// ShowPage for each page with warm files, alone and with the window's repaint that follows.
#include "app/Main.h"
#include "app/shared.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

TForm1 *form()
{
    return Form1;
}

void showPage(benchmark::State &state)
{
    const int page = int(state.range(0));
    TForm1 *f = form();
    for (auto _ : state) {
        f->PageNumber = page;
        f->ShowPage();
    }
}

void showAndPaint(benchmark::State &state)
{
    const int page = int(state.range(0));
    TForm1 *f = form();
    for (auto _ : state) {
        f->PageNumber = page;
        f->ShowPage();
        f->repaint();
    }
}

BENCHMARK(showPage)
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(showAndPaint)
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    toolkit::installFonts();
    auto main = std::make_unique<TForm1>();
    Form1 = main.get();
    main->show();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
