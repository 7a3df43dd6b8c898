// SPDX-License-Identifier: GPL-3.0-or-later
// How long the user-interface thread waits in the media player's Open and Close: the
// program's own films and motifs, the Kepler window's reopening (both films, already open),
// and every damaged film and motif of the fault walk (missing, empty, cut to half, random)
// with the hostile ones beside them (a named pipe, a link to a device, 1 GB of nothing, frames
// claiming 8000 x 8000, 2 million empty chunks). Prints medians, and the longest wait over the
// damaged files beside the bound. Run from the content folder:
//   cd build/bin && ./bench_media_open [RUNS]
#include "mediapipeline.h"

#include "toolkit/failure.h"
#include "toolkit/mediaplayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using toolkit::MediaPlayer;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msOf(const std::function<void()> &f)
{
    QElapsedTimer clock;
    clock.start();
    try {
        f();
    } catch (const toolkit::Failure &) {
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QWidget window;
    window.resize(497, 297);
    window.show();

    std::printf("%-44s %10s %10s\n", "Open, then Close (median of runs)", "open ms", "close ms");
    const char *own[] = {"moovie\\2Legge.avi", "moovie\\3Legge.avi", "moovie\\siscop.avi",
                         "moovie\\tele.avi",   "Audio\\a038.wav",    "Audio\\a026.wav"};
    for (const char *file : own) {
        std::vector<double> opens;
        std::vector<double> closes;
        for (int i = 0; i < runs; ++i) {
            MediaPlayer player(nullptr);
            player.setDisplay(&window);
            player.setFileName(QString::fromLatin1(file));
            opens.push_back(msOf([&] { player.open(); }));
            player.play();
            app.processEvents();
            closes.push_back(msOf([&] { player.close(); }));
        }
        std::printf("%-44s %10.1f %10.1f\n", file, median(opens), median(closes));
    }

    // The Kepler window opened again: each Open closes its player's film first.
    {
        MediaPlayer first(nullptr, MediaPlayer::Device::AviVideo);
        MediaPlayer second(nullptr, MediaPlayer::Device::AviVideo);
        first.setDisplay(&window);
        second.setDisplay(&window);
        first.setFileName(QStringLiteral("moovie\\2Legge.avi"));
        second.setFileName(QStringLiteral("moovie\\3Legge.avi"));
        second.open();
        first.open();
        std::vector<double> reopen;
        for (int i = 0; i < runs; ++i) {
            first.play();
            second.play();
            for (int j = 0; j < 20; ++j) {
                app.processEvents();
            }
            reopen.push_back(msOf([&] {
                second.open();
                first.open();
            }));
        }
        std::printf("%-44s %10.1f\n", "the Kepler window's two films, reopened", median(reopen));
    }

    // The damaged and hostile files, each opened once in a scratch folder.
    QTemporaryDir dir;
    const QString here = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkpath(QStringLiteral("moovie"));
    QDir().mkpath(QStringLiteral("Audio"));
    std::vector<std::pair<QString, QString>> cases; // content path, what it is
    for (const char *name : {"moovie/2Legge.avi", "moovie/tele.avi", "Audio/a038.wav"}) {
        QFile real(here + QLatin1Char('/') + QLatin1String(name));
        real.open(QIODevice::ReadOnly);
        const QByteArray bytes = real.readAll();
        const QString base = QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0);
        const QString ext = QString::fromLatin1(name).section(QLatin1Char('.'), 1);
        QByteArray noise(bytes.size(), Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char &c : noise) {
            c = char(generator.bounded(256));
        }
        const std::pair<const char *, QByteArray> variants[] = {
            {"empty", QByteArray()}, {"half", bytes.left(bytes.size() / 2)}, {"random", noise}};
        cases.emplace_back(base + QStringLiteral("-missing.") + ext, QStringLiteral("missing"));
        for (const auto &[what, content] : variants) {
            const QString path =
                base + QLatin1Char('-') + QLatin1String(what) + QLatin1Char('.') + ext;
            write(path, content);
            cases.emplace_back(path, QLatin1String(what));
        }
        if (ext == QLatin1String("avi")) {
            QByteArray huge = bytes;
            for (qsizetype at = huge.indexOf("\xff\xc0"); at >= 0 && at + 9 <= huge.size();
                 at = huge.indexOf("\xff\xc0", at + 2)) {
                qToBigEndian<quint16>(8000, huge.data() + at + 5);
                qToBigEndian<quint16>(8000, huge.data() + at + 7);
            }
            write(base + QStringLiteral("-8000.avi"), huge);
            cases.emplace_back(base + QStringLiteral("-8000.avi"), QStringLiteral("8000 x 8000"));
        }
    }
    ::mkfifo("moovie/pipe.avi", 0600);
    cases.emplace_back(QStringLiteral("moovie/pipe.avi"), QStringLiteral("named pipe"));
    QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("Audio/zero.wav"));
    cases.emplace_back(QStringLiteral("Audio/zero.wav"), QStringLiteral("link to /dev/zero"));
    {
        QFile vast(QStringLiteral("Audio/vast.wav"));
        vast.open(QIODevice::WriteOnly);
        QByteArray riff("RIFF\0\0\0\0WAVE", 12);
        qToLittleEndian<quint32>((1u << 30) - 8, riff.data() + 4);
        vast.write(riff);
        vast.resize(qint64(1) << 30);
        cases.emplace_back(QStringLiteral("Audio/vast.wav"), QStringLiteral("1 GB of nothing"));
    }
    {
        // A film's header, then two million empty chunks in its frame list.
        QFile real(here + QStringLiteral("/moovie/tele.avi"));
        real.open(QIODevice::ReadOnly);
        const QByteArray bytes = real.readAll();
        const qsizetype movi = bytes.indexOf("movi");
        QByteArray chunks = bytes.left(movi + 4);
        chunks.append(QByteArray("JUNK\0\0\0\0", 8).repeated(2'000'000));
        qToLittleEndian<quint32>(quint32(chunks.size() - 8), chunks.data() + 4);
        qToLittleEndian<quint32>(quint32(chunks.size() - (movi - 8) - 8), chunks.data() + movi - 4);
        write(QStringLiteral("moovie/chunks.avi"), chunks);
        cases.emplace_back(QStringLiteral("moovie/chunks.avi"),
                           QStringLiteral("2 million empty chunks"));
    }

    std::printf("\n%-44s %10s  %s\n", "damaged or hostile file", "open ms", "answer");
    double longest = 0;
    for (const auto &[path, what] : cases) {
        MediaPlayer player(nullptr);
        player.setDisplay(&window);
        player.setFileName(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
        QString answer = QStringLiteral("opened");
        const double ms = msOf([&] {
            try {
                player.open();
            } catch (const toolkit::Failure &f) {
                answer = f.text();
                throw;
            }
        });
        player.close();
        longest = std::max(longest, ms);
        std::printf("%-44s %10.1f  %s\n",
                    qPrintable(path + QStringLiteral(" (") + what + QLatin1Char(')')), ms,
                    qPrintable(answer.left(60)));
    }
    std::printf("\nlongest wait over the damaged files: %.0f ms (bound %lld ms)\n", longest,
                static_cast<long long>(toolkit::MediaPipeline::kOpenBound.count()));
    QDir::setCurrent(here);
    return 0;
}
