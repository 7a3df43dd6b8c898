// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a score as a Standard MIDI File (format 1, one track per part), with General
// MIDI programs for the period's instruments.
#pragma once

#include "score.h"

#include <QByteArray>

namespace music {

// General MIDI program (0-based) for an instrument name; -1 if unknown.
int generalMidiProgram(const QString &instrument);

// `tailSeconds` of silence after the last bar, so the synthesiser renders the notes'
// release and the room's echo before the file ends.
QByteArray standardMidiFile(const Score &score, double tailSeconds);

} // namespace music
