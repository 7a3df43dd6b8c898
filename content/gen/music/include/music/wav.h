// SPDX-License-Identifier: GPL-3.0-or-later
// 16-bit PCM WAV files, and the finishing of the synthesiser's output: level, fades.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace music {

struct Pcm
{
    int sampleRate = 44100;
    int channels = 2;
    std::vector<qint16> samples; // interleaved
    double seconds() const { return double(samples.size()) / channels / sampleRate; }
};

std::optional<Pcm> readWav(const QByteArray &bytes, QString *error);
QByteArray wavBytes(const Pcm &pcm);

// Cuts the sound at `seconds`, brings its peak to `peak` of full scale, and shapes its
// ends: a short rise at the start and a fade of `fadeSeconds` to silence at the end.
void finish(Pcm &pcm, double seconds, double peak, double fadeInSeconds, double fadeSeconds);

} // namespace music
