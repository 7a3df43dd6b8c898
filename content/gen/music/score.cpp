// SPDX-License-Identifier: GPL-3.0-or-later
#include "score.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace music {

namespace {

int durationTicks(QChar code, bool dotted)
{
    int t = 0;
    switch (code.toLatin1()) {
    case 'w':
        t = 4 * kTicksPerQuarter;
        break;
    case 'h':
        t = 2 * kTicksPerQuarter;
        break;
    case 'q':
        t = kTicksPerQuarter;
        break;
    case 'e':
        t = kTicksPerQuarter / 2;
        break;
    case 's':
        t = kTicksPerQuarter / 4;
        break;
    default:
        return 0;
    }
    return dotted ? t * 3 / 2 : t;
}

} // namespace

int pitchClass(const QString &name)
{
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (name.isEmpty())
        return -1;
    const QChar l = name[0].toLower();
    if (l < QLatin1Char('a') || l > QLatin1Char('g'))
        return -1;
    int pc = base[l.toLatin1() - 'a'];
    for (int i = 1; i < name.size(); ++i) {
        if (name[i] == QLatin1Char('#'))
            ++pc;
        else if (name[i] == QLatin1Char('b'))
            --pc;
        else
            return -1;
    }
    return (pc % 12 + 12) % 12;
}

std::vector<int> scale(int tonic, const QString &mode)
{
    static const std::vector<std::pair<QString, std::vector<int>>> modes = {
        {QStringLiteral("major"), {0, 2, 4, 5, 7, 9, 11}},
        {QStringLiteral("ionian"), {0, 2, 4, 5, 7, 9, 11}},
        {QStringLiteral("dorian"), {0, 2, 3, 5, 7, 9, 10}},
        {QStringLiteral("phrygian"), {0, 1, 3, 5, 7, 8, 10}},
        {QStringLiteral("lydian"), {0, 2, 4, 6, 7, 9, 11}},
        {QStringLiteral("mixolydian"), {0, 2, 4, 5, 7, 9, 10}},
        {QStringLiteral("aeolian"), {0, 2, 3, 5, 7, 8, 10}},
        {QStringLiteral("minor"), {0, 2, 3, 5, 7, 8, 10}},
    };
    for (const auto &[name, steps] : modes)
        if (name == mode) {
            std::vector<int> out;
            for (int s : steps)
                out.push_back((tonic + s) % 12);
            return out;
        }
    return {};
}

std::vector<int> chordTones(const Chord &c)
{
    if (c.root < 0)
        return {};
    return {c.root, (c.root + (c.minor ? 3 : 4)) % 12, (c.root + 7) % 12};
}

double Score::seconds(int tick) const
{
    const double q = 60.0 / tempo;
    if (ritardandoBar <= 0 || tick <= (ritardandoBar - 1) * ticksPerBar())
        return q * tick / kTicksPerQuarter;
    const int ritStart = (ritardandoBar - 1) * ticksPerBar();
    return q * ritStart / kTicksPerQuarter +
           q / ritardandoFactor * (tick - ritStart) / kTicksPerQuarter;
}

std::optional<Score> parseScore(const QString &text, QString *error)
{
    Score score;
    Part *part = nullptr;
    int lineNo = 0;
    auto fail = [&](const QString &msg) {
        *error = QStringLiteral("line %1: %2").arg(lineNo).arg(msg);
        return std::nullopt;
    };
    // Per part: the tick where the next token starts, and where the current bar began.
    int at = 0, barStart = 0, barNo = 1;
    bool tiePending = false;
    static const QRegularExpression noteRe(
        QStringLiteral("^([a-g][#b]?)(\\d)([whqes])(\\.?)(~?)$"));
    static const QRegularExpression restRe(QStringLiteral("^r([whqes])(\\.?)$"));
    static const QRegularExpression chordRe(
        QStringLiteral("^([A-G][#b]?)(m?):([whqes])(\\.?)$|^r:([whqes])(\\.?)$"));

    auto closePart = [&]() -> bool {
        if (!part)
            return true;
        if (at != barStart) {
            *error = QStringLiteral("part %1: the last bar is not closed with |").arg(part->name);
            return false;
        }
        if (score.bars == 0)
            score.bars = barNo - 1;
        else if (score.bars != barNo - 1) {
            *error = QStringLiteral("part %1 has %2 bars, the first part %3")
                         .arg(part->name)
                         .arg(barNo - 1)
                         .arg(score.bars);
            return false;
        }
        return true;
    };

    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        // A comment is a whole line starting with '#'; elsewhere '#' is a sharp.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString &w0 = words[0];
        if (w0 == QLatin1String("title")) {
            score.title = line.mid(6).trimmed();
        } else if (w0 == QLatin1String("key") && words.size() == 3) {
            score.tonic = pitchClass(words[1]);
            score.mode = words[2];
            if (score.tonic < 0 || scale(score.tonic, score.mode).empty())
                return fail(QStringLiteral("unknown key"));
        } else if (w0 == QLatin1String("ficta")) {
            score.ficta = words.mid(1);
        } else if (w0 == QLatin1String("tempo") && words.size() == 2) {
            score.tempo = words[1].toInt();
        } else if (w0 == QLatin1String("meter") && words.size() == 2) {
            const QStringList m = words[1].split(QLatin1Char('/'));
            if (m.size() != 2)
                return fail(QStringLiteral("meter is N/M"));
            score.beatsPerBar = m[0].toInt();
            score.beatUnit = m[1].toInt();
        } else if (w0 == QLatin1String("ritardando") && words.size() == 3) {
            score.ritardandoBar = words[1].toInt();
            score.ritardandoFactor = words[2].toDouble();
        } else if (w0 == QLatin1String("part")) {
            if (!closePart())
                return std::nullopt;
            if (words.size() < 3)
                return fail(QStringLiteral("part NAME INSTRUMENT [options]"));
            score.parts.push_back({});
            part = &score.parts.back();
            part->name = words[1];
            part->instrument = words[2];
            for (const QString &opt : words.mid(3)) {
                if (opt == QLatin1String("arpeggio"))
                    part->style = Style::Arpeggio;
                else if (opt == QLatin1String("strum"))
                    part->style = Style::Strum;
                else if (opt == QLatin1String("blocks"))
                    part->style = Style::Blocks;
                else if (opt.startsWith(QLatin1String("vel=")))
                    part->velocity = opt.mid(4).toInt();
                else if (opt.startsWith(QLatin1String("pan=")))
                    part->pan = opt.mid(4).toInt();
                else if (opt.startsWith(QLatin1String("from=")))
                    part->firstBar = opt.mid(5).toInt();
                else
                    return fail(QStringLiteral("unknown option %1").arg(opt));
            }
            at = barStart = 0;
            barNo = 1;
            tiePending = false;
        } else {
            if (!part)
                return fail(QStringLiteral("notes before any part"));
            for (const QString &tok : words) {
                if (tok == QLatin1String("|")) {
                    if (at - barStart != score.ticksPerBar())
                        return fail(QStringLiteral("part %1, bar %2 lasts %3 ticks, not %4")
                                        .arg(part->name)
                                        .arg(barNo)
                                        .arg(at - barStart)
                                        .arg(score.ticksPerBar()));
                    barStart = at;
                    ++barNo;
                    continue;
                }
                if (part->style == Style::Melody) {
                    if (const auto m = restRe.match(tok); m.hasMatch()) {
                        if (tiePending)
                            return fail(QStringLiteral("a tie into a rest"));
                        at += durationTicks(m.captured(1)[0], !m.captured(2).isEmpty());
                        continue;
                    }
                    const auto m = noteRe.match(tok);
                    if (!m.hasMatch())
                        return fail(QStringLiteral("not a note: %1").arg(tok));
                    const int pitch = 12 * (m.captured(2).toInt() + 1) + pitchClass(m.captured(1)) +
                                      // b# and cb cross the octave by name, not by number
                                      (m.captured(1) == QLatin1String("b#")   ? 12
                                       : m.captured(1) == QLatin1String("cb") ? -12
                                                                              : 0);
                    const int len = durationTicks(m.captured(3)[0], !m.captured(4).isEmpty());
                    if (tiePending) {
                        if (part->notes.empty() || part->notes.back().pitch != pitch)
                            return fail(QStringLiteral("a tie between different notes"));
                        part->notes.back().length += len;
                    } else {
                        part->notes.push_back({at, len, pitch, part->velocity});
                    }
                    tiePending = !m.captured(5).isEmpty();
                    at += len;
                } else {
                    const auto m = chordRe.match(tok);
                    if (!m.hasMatch())
                        return fail(QStringLiteral("not a chord: %1").arg(tok));
                    Chord c;
                    c.start = at;
                    if (!m.captured(1).isEmpty()) {
                        c.root = pitchClass(m.captured(1));
                        c.minor = !m.captured(2).isEmpty();
                        c.length = durationTicks(m.captured(3)[0], !m.captured(4).isEmpty());
                    } else {
                        c.length = durationTicks(m.captured(5)[0], !m.captured(6).isEmpty());
                    }
                    part->chords.push_back(c);
                    at += c.length;
                }
            }
        }
    }
    if (!closePart())
        return std::nullopt;
    if (score.parts.empty()) {
        *error = QStringLiteral("no parts");
        return std::nullopt;
    }
    return score;
}

namespace {

// The lowest pitch of class pc at or above `low`.
int atOrAbove(int pc, int low)
{
    int p = low + ((pc - low) % 12 + 12) % 12;
    return p;
}

// A close voicing of the chord's three tones above `low`, root position or not.
std::vector<int> upperVoices(const Chord &c, int low)
{
    std::vector<int> v;
    for (int pc : chordTones(c))
        v.push_back(atOrAbove(pc, low));
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

std::vector<Note> realise(const Score &score, const Part &part)
{
    std::vector<Note> out;
    if (part.style == Style::Melody) {
        // Articulated as a player breathes or bows: each note a little shorter than
        // written, the first of each bar a little louder.
        for (Note n : part.notes) {
            n.length -= std::min(40, n.length / 8);
            const int inBar = n.start % score.ticksPerBar();
            n.velocity = std::clamp(
                n.velocity + (inBar == 0 ? 8 : (inBar * 2 == score.ticksPerBar() ? 3 : 0)), 1, 127);
            out.push_back(n);
        }
        return out;
    }
    const int firstTick = (part.firstBar - 1) * score.ticksPerBar();
    const int beat = kTicksPerQuarter * 4 / score.beatUnit;
    const int vel = part.velocity;
    for (const Chord &c : part.chords) {
        if (c.root < 0 || c.start < firstTick)
            continue;
        const int bass = atOrAbove(c.root, 43);         // G2 .. F#3
        const std::vector<int> up = upperVoices(c, 55); // from G3
        const bool last = c.start + c.length >= score.lengthTicks();
        // The strong beats a little louder, as a player would.
        auto accent = [&](int t) {
            const int inBar = t % score.ticksPerBar();
            return inBar == 0 ? 10 : (inBar % (2 * beat) == 0 ? 4 : 0);
        };
        if (last) {
            // The final chord rolled from the bass up and held to the end.
            int t = c.start;
            out.push_back({t, c.length, bass, std::min(127, vel + 8)});
            for (int p : up) {
                t += kTicksPerQuarter / 8;
                out.push_back({t, c.start + c.length - t, p, vel});
            }
            out.push_back({t + kTicksPerQuarter / 8, c.start + c.length - t - kTicksPerQuarter / 8,
                           up[0] + 12, vel - 6});
            continue;
        }
        switch (part.style) {
        case Style::Arpeggio: {
            // Bass, then the upper notes up and down, in eighths; each note rings on.
            const int step = kTicksPerQuarter / 2;
            const int order[] = {-1, 0, 1, 2, 1, 0, 1, 2};
            int i = 0;
            for (int t = c.start; t < c.start + c.length; t += step, ++i) {
                const int which = order[i % 8];
                const int pitch = which < 0 ? bass : up[size_t(which)];
                const int ring = std::min(c.start + c.length - t, which < 0 ? c.length : 3 * step);
                out.push_back(
                    {t, ring, pitch, std::clamp(vel + accent(t) - (which < 0 ? 0 : 6), 1, 127)});
            }
            break;
        }
        case Style::Strum: {
            for (int t = c.start; t < c.start + c.length; t += beat) {
                if ((t - c.start) % score.ticksPerBar() == 0 || t == c.start) {
                    out.push_back({t, beat * 2, bass, std::clamp(vel + accent(t), 1, 127)});
                } else {
                    int d = 0;
                    for (int p : up) {
                        out.push_back({t + d, beat - d - 10, p, std::clamp(vel - 8, 1, 127)});
                        d += 12; // a quick strum, low to high
                    }
                }
            }
            break;
        }
        case Style::Blocks: {
            const int step = score.ticksPerBar() / 2;
            for (int t = c.start; t < c.start + c.length; t += step) {
                const int len = std::min(step, c.start + c.length - t) - 20;
                out.push_back({t, len, bass - 12 >= 36 ? bass - 12 : bass,
                               std::clamp(vel + accent(t), 1, 127)});
                for (int p : upperVoices(c, 60))
                    out.push_back({t, len, p, std::clamp(vel - 4 + accent(t), 1, 127)});
            }
            break;
        }
        case Style::Melody:
            break;
        }
    }
    return out;
}

} // namespace music
