// SPDX-License-Identifier: GPL-3.0-or-later
// What the media keep of each opening: a film opened, played and closed again and again, and
// the Kepler window opened (both its films) and closed again and again, with the resident
// memory read before and after. Prints the growth per opening. Run from the content folder:
//   cd build/bin && QT_QPA_PLATFORM=offscreen ./bench_media_memory [FILM-RUNS [KEPLER-RUNS]]
// The allocator is asked to give back what it holds free before each reading (malloc_trim),
// so that the figure is what the program still uses, not what the allocator keeps at hand.
#include "app/Keplero.h"

#include "toolkit/failure.h"
#include "toolkit/mediaplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWarmUp = 10;
constexpr int kPlayMs = 300;

qint64 residentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

void runEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Runs `once` kWarmUp times, then `runs` times with the resident memory read after each;
// prints the growth per opening over all the runs and over their second half, which a
// one-off growth early on (a cache filled, an arena made) does not reach.
void measure(const char *what, int runs, const std::function<void()> &once)
{
    for (int i = 0; i < kWarmUp; ++i) {
        once();
    }
    std::vector<qint64> resident{residentBytes()};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i) {
        once();
        resident.push_back(residentBytes());
    }
    const auto perOpening = [&](int from) {
        return double(resident.back() - resident[from]) / (runs - from) / 1000.0;
    };
    std::printf("%-40s %4d openings in %5.1f s: resident %6.1f MB -> %6.1f MB; growth per "
                "opening %7.1f kB, over the second half %7.1f kB (target < 20 kB)\n",
                what, runs, clock.elapsed() / 1000.0, resident.front() / 1e6, resident.back() / 1e6,
                perOpening(0), perOpening(runs / 2));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int filmRuns = argc > 1 ? std::atoi(argv[1]) : 100;
    const int keplerRuns = argc > 2 ? std::atoi(argv[2]) : 50;
    int failures = 0;
    const auto guarded = [&failures](const std::function<void()> &f) {
        try {
            f();
        } catch (const toolkit::Failure &failure) {
            ++failures;
            std::fprintf(stderr, "media_memory: %s\n", qPrintable(failure.text()));
        }
    };

    QWidget panel;
    panel.resize(431, 353);
    panel.show();
    measure("a film opened, played, closed", filmRuns, [&] {
        toolkit::MediaPlayer player(nullptr, toolkit::MediaPlayer::Device::AviVideo);
        player.setDisplay(&panel);
        player.setFileName(QStringLiteral("moovie\\siscop.avi"));
        guarded([&] {
            player.open();
            player.play();
        });
        runEvents(kPlayMs);
        player.close();
    });

    TKepleroForm kepler;
    measure("the Kepler window opened, played, closed", keplerRuns, [&] {
        guarded([&] {
            kepler.OpenKepler();
            kepler.Timer1Timer();
        });
        runEvents(kPlayMs);
        kepler.close();
    });
    return failures == 0 ? 0 : 1;
}
