// SPDX-License-Identifier: GPL-3.0-or-later
#include "wav.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

quint32 u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

void put32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

} // namespace

std::optional<Pcm> readWav(const QByteArray &b, QString *error)
{
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE") {
        *error = QStringLiteral("not a RIFF WAVE file");
        return std::nullopt;
    }
    Pcm pcm;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = u32(b, at + 4);
        const qsizetype data = at + 8;
        if (id == "fmt ") {
            if (u16(b, data) != 1 || u16(b, data + 14) != 16) {
                *error = QStringLiteral("not 16-bit PCM");
                return std::nullopt;
            }
            pcm.channels = u16(b, data + 2);
            pcm.sampleRate = int(u32(b, data + 4));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            const qsizetype n = std::min<qsizetype>(size, b.size() - data) / 2;
            pcm.samples.resize(size_t(n));
            memcpy(pcm.samples.data(), b.constData() + data, size_t(n) * 2);
            return pcm;
        }
        at = data + size + (size & 1);
    }
    *error = QStringLiteral("no sound data");
    return std::nullopt;
}

QByteArray wavBytes(const Pcm &pcm)
{
    const quint32 dataBytes = quint32(pcm.samples.size() * 2);
    QByteArray b("RIFF");
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, quint16(pcm.channels));
    put32(b, quint32(pcm.sampleRate));
    put32(b, quint32(pcm.sampleRate * pcm.channels * 2));
    put16(b, quint16(pcm.channels * 2));
    put16(b, 16);
    b.append("data");
    put32(b, dataBytes);
    b.append(reinterpret_cast<const char *>(pcm.samples.data()), qsizetype(dataBytes));
    return b;
}

void finish(Pcm &pcm, double seconds, double peak, double fadeInSeconds, double fadeSeconds)
{
    const size_t frames =
        std::min(pcm.samples.size() / size_t(pcm.channels), size_t(seconds * pcm.sampleRate));
    pcm.samples.resize(frames * size_t(pcm.channels));
    int top = 1;
    for (qint16 s : pcm.samples)
        top = std::max(top, std::abs(int(s)));
    const double gain = peak * 32767.0 / top;
    const size_t fadeIn = size_t(fadeInSeconds * pcm.sampleRate);
    const size_t fadeOut = std::min(frames, size_t(fadeSeconds * pcm.sampleRate));
    for (size_t f = 0; f < frames; ++f) {
        double g = gain;
        if (f < fadeIn)
            g *= double(f) / fadeIn;
        if (f + fadeOut >= frames) {
            // A raised-cosine fade: gentle at first, reaching silence at the last sample.
            const double x = double(frames - 1 - f) / std::max<size_t>(1, fadeOut - 1);
            g *= 0.5 - 0.5 * std::cos(M_PI * std::clamp(x, 0.0, 1.0));
        }
        for (int c = 0; c < pcm.channels; ++c) {
            qint16 &s = pcm.samples[f * size_t(pcm.channels) + size_t(c)];
            s = qint16(std::clamp(std::lround(s * g), -32767L, 32767L));
        }
    }
}

} // namespace music
