// SPDX-License-Identifier: GPL-3.0-or-later
// quelvaro-gen-films OUTDIR [FILE...]
//   draws and encodes the films (all of them, or the named ones) into OUTDIR.
// quelvaro-gen-films --still FILE FRAME OUT.png
//   writes one frame of a film as a picture, to look at it.
// quelvaro-gen-films --text IN.rtf OUT.rtf
//   completes an authored text with the pieces the generator computes for it.
#include "films/films.h"
#include "textfill.h"

#include <QFile>
#include <QSaveFile>

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    auto films = films::allFilms();

    if (args.size() == 4 && args[0] == QLatin1String("--still")) {
        for (const auto &f : films)
            if (f->fileName() == args[1])
                return films::renderFrame(*f, args[2].toInt()).save(args[3]) ? 0 : 1;
        std::fprintf(stderr, "no film named %s\n", qPrintable(args[1]));
        return 2;
    }
    if (args.size() == 3 && args[0] == QLatin1String("--text")) {
        QFile in(args[1]);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(in.errorString()));
            return 1;
        }
        QString error;
        const auto filled = films::texts::fill(in.readAll(), films::texts::keplerPieces(), &error);
        if (!filled) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(error));
            return 1;
        }
        QSaveFile out(args[2]);
        if (!out.open(QIODevice::WriteOnly) || out.write(*filled) != filled->size() ||
            !out.commit()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(out.errorString()));
            return 1;
        }
        return 0;
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: quelvaro-gen-films OUTDIR [FILE...]\n");
        return 2;
    }
    const QString out = args[0];
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
        return 1;
    }
    std::vector<const films::Film *> todo;
    for (const auto &f : films)
        if (args.size() == 1 || args.mid(1).contains(f->fileName()))
            todo.push_back(f.get());

    // Two encoders at a time: the machine that builds the program has two cores.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex printLock;
    auto worker = [&] {
        for (size_t i = next++; i < todo.size(); i = next++) {
            QString error;
            const bool ok = films::renderFilm(*todo[i], out, &error);
            std::lock_guard lock(printLock);
            if (!ok) {
                failed = true;
                std::fprintf(stderr, "%s: %s\n", qPrintable(todo[i]->fileName()),
                             qPrintable(error));
            }
        }
    };
    const unsigned n = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < n; ++i)
        threads.emplace_back(worker);
    for (auto &t : threads)
        t.join();
    return failed ? 1 : 0;
}
