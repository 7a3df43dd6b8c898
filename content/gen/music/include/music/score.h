// SPDX-License-Identifier: GPL-3.0-or-later
// The motifs' note data: a small text notation read from the score files, and the
// events it turns into. Pitches are MIDI note numbers; times are in ticks.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace music {

inline constexpr int kTicksPerQuarter = 480;

struct Note
{
    int start = 0;    // ticks from the beginning
    int length = 0;   // ticks
    int pitch = 0;    // MIDI note number
    int velocity = 0; // 1..127
};

// A chord symbol such as "G", "Dm" or "F#m", with its place in time.
struct Chord
{
    int start = 0;
    int length = 0;
    int root = -1; // pitch class 0..11, -1 = rest
    bool minor = false;
};

enum class Style
{
    Melody,   // the notes as written
    Arpeggio, // broken chords in eighths, as a lute plays them
    Strum,    // bass on the first beat, chord on the others (dances in three)
    Blocks,   // chords struck on every half bar (a harpsichord's continuo)
};

struct Part
{
    QString name;
    QString instrument; // recorder, flute, lute, harpsichord, viola, cello, contrabass
    Style style = Style::Melody;
    int velocity = 80;
    int pan = 64;
    int firstBar = 1;          // bars before it are silent (for accompaniment styles)
    std::vector<Note> notes;   // melody parts, as written
    std::vector<Chord> chords; // accompaniment parts, as written
};

struct Score
{
    QString title;
    int tonic = 0;     // pitch class
    QString mode;      // major, minor, dorian, aeolian, ...
    QStringList ficta; // pitch names allowed outside the mode (leading tones, b-flats)
    int tempo = 80;    // quarters per minute
    int beatsPerBar = 4;
    int beatUnit = 4;
    int ritardandoBar = 0; // from this bar the tempo slows by ritardandoFactor
    double ritardandoFactor = 1.0;
    std::vector<Part> parts;
    int bars = 0;

    int ticksPerBar() const { return kTicksPerQuarter * 4 * beatsPerBar / beatUnit; }
    int lengthTicks() const { return bars * ticksPerBar(); }
    // Seconds from the start to tick t, with the ritardando.
    double seconds(int tick) const;
};

// Reads a score; on error returns nothing and says where in `error`. Every bar of every
// part must be exactly full.
std::optional<Score> parseScore(const QString &text, QString *error);

// Pitch class of a note name such as "c#", "bb", "f"; -1 if not a name.
int pitchClass(const QString &name);
// The pitch classes of the mode on the tonic.
std::vector<int> scale(int tonic, const QString &mode);
// The pitch classes of a chord (root, third, fifth).
std::vector<int> chordTones(const Chord &c);

// All notes to play for a part: melody parts as written; accompaniment parts realised
// from their chords in the part's style.
std::vector<Note> realise(const Score &score, const Part &part);

} // namespace music
