// SPDX-License-Identifier: GPL-3.0-or-later
// The run of text being read: its characters as they are decoded, what a double-byte
// character or a surrogate pair left half-read, and the properties and the destination the
// run is for. The importer ends a run where either changes and hands its text on.
#pragma once

#include "codepage.h"
#include "props.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace rtf {

// Where the text of a run goes.
enum class RunTo : std::uint8_t
{
    Document,
    Footnote,
    Marker,
};

class TextRun
{
public:
    // Whether text of `chr` for `to` goes on in this run.
    bool takes(const CharProps &chr, RunTo to) const { return m_props == chr && m_to == to; }

    // Bytes of text in code page `cp`; control characters are dropped.
    void appendBytes(QByteArrayView bytes, const Codepage &cp);
    // One UTF-16 unit, of a \u word or a symbol; a lone surrogate becomes U+FFFD.
    void appendUnit(char16_t u);

    // What was left half-read becomes U+FFFD: the run ends here.
    void endHalves();
    bool isEmpty() const { return m_text.isEmpty(); }
    const QString &text() const { return m_text; }
    // The text as a string of its own size, to keep beyond the run: the run's buffer is kept
    // from run to run, never shared and never given up.
    QString copy() const { return QString(m_text.constData(), m_text.size()); }
    const CharProps &props() const { return m_props; }
    RunTo to() const { return m_to; }
    // Empties the run and starts the next with `chr`, for `to`.
    void restart(const CharProps &chr, RunTo to);

private:
    void appendByte(unsigned char b, const Codepage &cp);

    QString m_text;
    CharProps m_props;
    RunTo m_to = RunTo::Document;
    int m_leadByte = -1; // of a double-byte character, waiting for its second byte
    int m_leadCodepage = 0;
    char16_t m_highSurrogate = 0; // waiting for its low half
};

} // namespace rtf
