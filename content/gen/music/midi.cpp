// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

void putVarLen(QByteArray &b, quint32 v)
{
    quint8 bytes[5];
    int n = 0;
    bytes[n++] = quint8(v & 0x7f);
    while (v >>= 7)
        bytes[n++] = quint8(0x80 | (v & 0x7f));
    while (n--)
        b.append(char(bytes[n]));
}

void putBE(QByteArray &b, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xff));
}

struct Event
{
    int tick;
    int order; // at the same tick: tempo and controls first, note-offs before note-ons
    QByteArray bytes;
};

QByteArray track(std::vector<Event> events, int endTick)
{
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    QByteArray body;
    int last = 0;
    for (const Event &e : events) {
        putVarLen(body, quint32(e.tick - last));
        body.append(e.bytes);
        last = e.tick;
    }
    putVarLen(body, quint32(std::max(0, endTick - last)));
    body.append("\xff\x2f\x00", 3); // end of track
    QByteArray out("MTrk");
    putBE(out, quint32(body.size()), 4);
    out.append(body);
    return out;
}

QByteArray tempoEvent(double quartersPerMinute)
{
    const quint32 us = quint32(std::lround(60e6 / quartersPerMinute));
    QByteArray b("\xff\x51\x03", 3);
    putBE(b, us, 3);
    return b;
}

QByteArray bytes3(int a, int b, int c)
{
    QByteArray out;
    out.append(char(a));
    out.append(char(b));
    out.append(char(c));
    return out;
}

} // namespace

int generalMidiProgram(const QString &instrument)
{
    static const std::pair<const char *, int> programs[] = {
        {"harpsichord", 6}, {"lute", 24},  {"viola", 41},    {"cello", 42},
        {"contrabass", 43}, {"flute", 73}, {"recorder", 74},
    };
    for (const auto &[name, program] : programs)
        if (instrument == QLatin1String(name))
            return program;
    return -1;
}

QByteArray standardMidiFile(const Score &score, double tailSeconds)
{
    const double endTempo = score.tempo * (score.ritardandoBar > 0 ? score.ritardandoFactor : 1.0);
    const int end = score.lengthTicks() + int(tailSeconds * endTempo / 60.0 * kTicksPerQuarter);

    std::vector<QByteArray> tracks;
    {
        std::vector<Event> ev;
        ev.push_back({0, 0, tempoEvent(score.tempo)});
        QByteArray ts("\xff\x58\x04", 3);
        ts.append(char(score.beatsPerBar));
        ts.append(char(int(std::log2(score.beatUnit))));
        ts.append(char(24));
        ts.append(char(8));
        ev.push_back({0, 0, ts});
        if (score.ritardandoBar > 0)
            ev.push_back(
                {(score.ritardandoBar - 1) * score.ticksPerBar(), 0, tempoEvent(endTempo)});
        tracks.push_back(track(ev, end));
    }
    int channel = 0;
    for (const Part &part : score.parts) {
        if (channel == 9) // the percussion channel
            ++channel;
        const int ch = channel++;
        std::vector<Event> ev;
        ev.push_back(
            {0, 0, QByteArray(1, char(0xc0 | ch)) + char(generalMidiProgram(part.instrument))});
        ev.push_back({0, 0, bytes3(0xb0 | ch, 7, 100)});       // volume
        ev.push_back({0, 0, bytes3(0xb0 | ch, 10, part.pan)}); // pan
        ev.push_back({0, 0, bytes3(0xb0 | ch, 91, 72)});       // reverb: a stone hall
        ev.push_back({0, 0, bytes3(0xb0 | ch, 93, 0)});        // no chorus
        for (const Note &n : realise(score, part)) {
            ev.push_back({n.start, 2, bytes3(0x90 | ch, n.pitch, std::clamp(n.velocity, 1, 127))});
            ev.push_back({n.start + std::max(1, n.length), 1, bytes3(0x80 | ch, n.pitch, 0)});
        }
        tracks.push_back(track(ev, end));
    }
    QByteArray out("MThd");
    putBE(out, 6, 4);
    putBE(out, 1, 2);
    putBE(out, quint32(tracks.size()), 2);
    putBE(out, kTicksPerQuarter, 2);
    for (const QByteArray &t : tracks)
        out.append(t);
    return out;
}

} // namespace music
