// SPDX-License-Identifier: GPL-3.0-or-later
// The motifs' note data and the code that turns it into MIDI and finished sound.
#include "music/midi.h"
#include "music/score.h"
#include "music/wav.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>

using namespace music;

namespace {

QString scoreText(const QString &name)
{
    QFile f(QDir(QStringLiteral(QUELVARO_SCORES)).filePath(name + QStringLiteral(".txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The sounding pitch of a part at tick t, or -1 in a rest.
int pitchAt(const std::vector<Note> &notes, int t)
{
    for (const Note &n : notes)
        if (n.start <= t && t < n.start + n.length)
            return n.pitch;
    return -1;
}

const Part *partByStyle(const Score &s, Style style, const QString &instrument = {})
{
    for (const Part &p : s.parts)
        if (p.style == style && (instrument.isEmpty() || p.instrument == instrument))
            return &p;
    return nullptr;
}

const char kMinimal[] = "key c major\nmeter 4/4\npart a recorder\n";

} // namespace

class TestMusic : public QObject
{
    Q_OBJECT

private slots:
    void motif_data();
    void motif();
    void badScores_data();
    void badScores();
    void ties();
    void midiFile();
    void finishing();
};

void TestMusic::motif_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("minSeconds");
    QTest::newRow("valfior") << "valfior" << 40.0;
    QTest::newRow("a026") << "a026" << 40.0;
    QTest::newRow("a038") << "a038" << 40.0;
}

void TestMusic::motif()
{
    QFETCH(QString, name);
    QFETCH(double, minSeconds);
    QString error;
    const auto score = parseScore(scoreText(name), &error);
    QVERIFY2(score, qPrintable(error));
    const double seconds = score->seconds(score->lengthTicks());
    QVERIFY(seconds > minSeconds && seconds < 88);

    // The tune keeps to its mode, with the few inflections the score declares.
    const std::vector<int> modeTones = scale(score->tonic, score->mode);
    QVERIFY(!modeTones.empty());
    std::vector<int> allowed = modeTones;
    for (const QString &f : score->ficta)
        allowed.push_back(pitchClass(f));
    const Part *tune = partByStyle(*score, Style::Melody);
    QVERIFY(tune);
    int outside = 0;
    for (const Note &n : tune->notes)
        outside += std::count(allowed.begin(), allowed.end(), n.pitch % 12) ? 0 : 1;
    QCOMPARE(outside, 0);

    // Tune, bass and every chord part end on the tonic.
    const Part *bass = nullptr;
    for (const Part &p : score->parts)
        if (p.style == Style::Melody && &p != tune)
            bass = &p;
    QVERIFY(bass);
    QCOMPARE(tune->notes.back().pitch % 12, score->tonic);
    QCOMPARE(bass->notes.back().pitch % 12, score->tonic);
    QCOMPARE(tune->notes.back().start + tune->notes.back().length, score->lengthTicks());
    for (const Part &p : score->parts)
        if (p.style != Style::Melody)
            QCOMPARE(p.chords.back().root, score->tonic);

    // Instruments within their compass (General MIDI note numbers).
    struct Range
    {
        const char *instrument;
        int low, high;
    };
    const Range ranges[] = {{"recorder", 65, 91}, {"viola", 48, 88}, {"cello", 36, 76}};
    for (const Part &p : score->parts)
        for (const Range &r : ranges)
            if (p.instrument == QLatin1String(r.instrument))
                for (const Note &n : p.notes)
                    QVERIFY2(n.pitch >= r.low && n.pitch <= r.high,
                             qPrintable(QString("%1 note %2").arg(p.name).arg(n.pitch)));

    // The tune above the bass, and no consecutive fifths or octaves between them from
    // beat to beat where both move.
    const int beat = kTicksPerQuarter * 4 / score->beatUnit;
    const auto tuneNotes = realise(*score, *tune);
    const auto bassNotes = realise(*score, *bass);
    int prevT = -1, prevB = -1;
    QStringList parallels;
    for (int t = 0; t < score->lengthTicks(); t += beat) {
        const int pt = pitchAt(tune->notes, t), pb = pitchAt(bass->notes, t);
        if (pt < 0 || pb < 0) {
            prevT = prevB = -1;
            continue;
        }
        QVERIFY(pt > pb);
        if (prevT >= 0 && pt != prevT && pb != prevB) {
            const int before = (prevT - prevB) % 12, now = (pt - pb) % 12;
            const bool perfect = now == 0 || now == 7;
            const bool parallel = perfect && before == now && (pt - prevT) * (pb - prevB) > 0;
            if (parallel)
                parallels << QString("%1 at bar %2 beat %3")
                                 .arg(now == 0 ? "octaves" : "fifths")
                                 .arg(t / score->ticksPerBar() + 1)
                                 .arg(t % score->ticksPerBar() / beat + 1);
        }
        prevT = pt;
        prevB = pb;
    }
    QVERIFY2(parallels.isEmpty(), qPrintable(parallels.join(", ")));
    QVERIFY(!tuneNotes.empty() && !bassNotes.empty());

    // The accompaniment sounds the chords it names.
    for (const Part &p : score->parts) {
        if (p.style == Style::Melody)
            continue;
        const auto played = realise(*score, p);
        QVERIFY(!played.empty());
        for (const Note &n : played) {
            const Chord *c = nullptr;
            for (const Chord &ch : p.chords)
                if (ch.start <= n.start && n.start < ch.start + ch.length)
                    c = &ch;
            QVERIFY(c);
            const auto tones = chordTones(*c);
            QVERIFY(std::count(tones.begin(), tones.end(), n.pitch % 12) == 1);
        }
    }
}

void TestMusic::badScores_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("bar too long") << "c5w d5q |"
                                  << "bar 1";
    QTest::newRow("bar too short") << "c5h d5q |"
                                   << "bar 1";
    QTest::newRow("bar left open") << "c5w | d5w"
                                   << "not closed";
    QTest::newRow("not a note") << "c5w | x5w |"
                                << "not a note";
    QTest::newRow("tie to another note") << "c5h~ d5h |"
                                         << "tie";
    QTest::newRow("tie into a rest") << "c5h~ rh |"
                                     << "tie";
    QTest::newRow("unequal parts") << "c5w | c5w |\npart b cello\nc3w |"
                                   << "bars";
    QTest::newRow("unknown option") << "c5w |\npart b lute loud\nC:w |"
                                    << "unknown option";
}

void TestMusic::badScores()
{
    QFETCH(QString, body);
    QFETCH(QString, complaint);
    QString error;
    QVERIFY(!parseScore(QString::fromLatin1(kMinimal) + body, &error));
    QVERIFY2(error.contains(complaint), qPrintable(error));
}

void TestMusic::ties()
{
    QString error;
    const auto s = parseScore(QString::fromLatin1(kMinimal) + "c5h. d5q~ | d5q e5h. |", &error);
    QVERIFY2(s, qPrintable(error));
    const auto &n = s->parts[0].notes;
    QCOMPARE(n.size(), size_t(3));
    QCOMPARE(n[1].pitch, 74); // d5
    QCOMPARE(n[1].start, 3 * kTicksPerQuarter);
    QCOMPARE(n[1].length, 2 * kTicksPerQuarter);
    QCOMPARE(n[2].start, 5 * kTicksPerQuarter);
}

void TestMusic::midiFile()
{
    QString error;
    const auto score = parseScore(scoreText(QStringLiteral("a038")), &error);
    QVERIFY2(score, qPrintable(error));
    const QByteArray smf = standardMidiFile(*score, 1.0);
    QCOMPARE(smf.left(4), QByteArray("MThd"));
    auto be = [&](qsizetype at, int n) {
        quint32 v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | quint8(smf[at + i]);
        return v;
    };
    QCOMPARE(be(8, 2), 1u);
    QCOMPARE(be(10, 2), quint32(score->parts.size() + 1));
    QCOMPARE(be(12, 2), quint32(kTicksPerQuarter));
    // Walk the tracks; in each part's track count the notes switched on and off.
    qsizetype at = 14;
    for (size_t track = 0; track <= score->parts.size(); ++track) {
        QCOMPARE(smf.mid(at, 4), QByteArray("MTrk"));
        const qsizetype len = be(at + 4, 4);
        const qsizetype end = at + 8 + len;
        QCOMPARE(smf.mid(end - 3, 3), QByteArray("\xff\x2f\x00", 3));
        qsizetype p = at + 8;
        int ons = 0, offs = 0, program = -1;
        while (p < end) {
            while (quint8(smf[p]) & 0x80) // delta time
                ++p;
            ++p;
            const quint8 status = quint8(smf[p]);
            if (status == 0xff) {
                p += 3 + quint8(smf[p + 2]);
            } else if ((status & 0xf0) == 0xc0) {
                program = quint8(smf[p + 1]);
                p += 2;
            } else {
                ons += (status & 0xf0) == 0x90 ? 1 : 0;
                offs += (status & 0xf0) == 0x80 ? 1 : 0;
                p += 3;
            }
        }
        QCOMPARE(p, end);
        if (track > 0) {
            const Part &part = score->parts[track - 1];
            QCOMPARE(program, generalMidiProgram(part.instrument));
            QVERIFY(program >= 0);
            QCOMPARE(ons, int(realise(*score, part).size()));
            QCOMPARE(offs, ons);
        }
        at = end;
    }
    QCOMPARE(at, smf.size());
}

void TestMusic::finishing()
{
    // A steady tone, finished: levelled to the peak asked for, starting and ending silent.
    Pcm pcm;
    pcm.channels = 2;
    const int rate = 44100;
    for (int i = 0; i < rate * 3; ++i) {
        const auto s = qint16(std::lround(9000 * std::sin(2 * M_PI * 440 * i / rate)));
        pcm.samples.push_back(s);
        pcm.samples.push_back(s);
    }
    finish(pcm, 2.5, 0.85, 0.004, 1.0);
    QCOMPARE(pcm.samples.size(), size_t(rate * 2.5) * 2);
    int peak = 0;
    for (qint16 s : pcm.samples)
        peak = std::max(peak, std::abs(int(s)));
    QVERIFY(std::abs(peak - 0.85 * 32767) < 0.01 * 32767);
    QCOMPARE(pcm.samples.front(), qint16(0));
    QCOMPARE(pcm.samples.back(), qint16(0));
    // Half way into the fade the level is half.
    const size_t mid = size_t(rate * 2.0);
    int around = 0;
    for (size_t i = mid * 2 - 400; i < mid * 2 + 400; ++i)
        around = std::max(around, std::abs(int(pcm.samples[i])));
    QVERIFY(std::abs(around - 0.5 * peak) < 0.05 * peak);
    // And the file written is the WAV read back.
    QString error;
    const auto back = readWav(wavBytes(pcm), &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->samples, pcm.samples);
    QCOMPARE(back->sampleRate, rate);
}

QTEST_GUILESS_MAIN(TestMusic)
#include "tst_music.moc"
