// SPDX-License-Identifier: GPL-3.0-or-later
// quelvaro-gen-music OUTDIR SCOREDIR SOUNDFONT FLUIDSYNTH WORKDIR
// Reads each score (NAME.txt) in SCOREDIR, writes it as a MIDI file in WORKDIR, has
// FluidSynth play it with the General MIDI sound font, and finishes the sound into
// OUTDIR/NAME.wav: trimmed, levelled, faded in and out.
#include "music/midi.h"
#include "music/score.h"
#include "music/wav.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <memory>

namespace {

constexpr double kTailSeconds = 1.2; // the room's echo after the last bar
constexpr double kFadeSeconds = 2.6;
constexpr double kPeak = 0.85; // of full scale: about -1.4 dB

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: quelvaro-gen-music OUTDIR SCOREDIR SOUNDFONT FLUIDSYNTH WORKDIR\n");
        return 2;
    }
    const QDir out(args[0]), scores(args[1]), work(args[4]);
    const QString soundFont = args[2], fluidsynth = args[3];
    if (!QDir().mkpath(out.path()) || !QDir().mkpath(work.path())) {
        std::fprintf(stderr, "cannot create the output folders\n");
        return 1;
    }

    struct Job
    {
        QString name;
        music::Score score;
        std::unique_ptr<QProcess> synth;
    };
    std::vector<Job> jobs;
    for (const QString &file :
         scores.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QString error;
        auto score = music::parseScore(QString::fromUtf8(readAll(scores.filePath(file))), &error);
        if (!score) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(error));
            return 1;
        }
        const QString name = file.chopped(4);
        const QString mid = work.filePath(name + QStringLiteral(".mid"));
        if (!writeAll(mid, music::standardMidiFile(*score, kTailSeconds))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(mid));
            return 1;
        }
        // The three motifs are played at once, one synthesiser each.
        auto synth = std::make_unique<QProcess>();
        synth->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        synth->setStandardOutputFile(QProcess::nullDevice());
        synth->start(fluidsynth,
                     {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-q"),
                      QStringLiteral("-g"), QStringLiteral("0.8"), QStringLiteral("-R"),
                      QStringLiteral("1"), QStringLiteral("-C"), QStringLiteral("0"),
                      QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-T"),
                      QStringLiteral("wav"), QStringLiteral("-O"), QStringLiteral("s16"),
                      QStringLiteral("-F"), work.filePath(name + QStringLiteral(".raw.wav")),
                      soundFont, mid});
        jobs.push_back({name, *score, std::move(synth)});
    }
    if (jobs.empty()) {
        std::fprintf(stderr, "no scores in %s\n", qPrintable(scores.path()));
        return 1;
    }

    int failures = 0;
    for (Job &job : jobs) {
        if (!job.synth->waitForFinished(120000) ||
            job.synth->exitStatus() != QProcess::NormalExit || job.synth->exitCode() != 0) {
            std::fprintf(stderr, "%s: fluidsynth failed\n", qPrintable(job.name));
            ++failures;
            continue;
        }
        QString error;
        auto pcm =
            music::readWav(readAll(work.filePath(job.name + QStringLiteral(".raw.wav"))), &error);
        if (!pcm) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(job.name), qPrintable(error));
            ++failures;
            continue;
        }
        // Full-scale samples mean the synthesiser clipped: the gain above is too high.
        qsizetype clipped = 0;
        for (qint16 s : pcm->samples)
            clipped += (s == 32767 || s == -32768) ? 1 : 0;
        if (clipped > 0) {
            std::fprintf(stderr, "%s: the synthesiser clipped %lld samples\n", qPrintable(job.name),
                         static_cast<long long>(clipped));
            ++failures;
            continue;
        }
        const double seconds = job.score.seconds(job.score.lengthTicks()) + kTailSeconds;
        music::finish(*pcm, seconds, kPeak, 0.004, kFadeSeconds);
        const QString path = out.filePath(job.name + QStringLiteral(".wav"));
        if (!writeAll(path, music::wavBytes(*pcm))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s: %.1f s\n", qPrintable(job.name), pcm->seconds());
    }
    return failures ? 1 : 0;
}
