// SPDX-License-Identifier: GPL-3.0-or-later
#include "textrun.h"

#include "ascii.h"

namespace rtf {

void TextRun::appendBytes(QByteArrayView bytes, const Codepage &cp)
{
    if (bytes.isEmpty())
        return;
    if (m_highSurrogate) {
        m_text.append(QChar(u'\uFFFD'));
        m_highSurrogate = 0;
    }
    if (m_leadByte >= 0 || cp.isDoubleByte()) {
        for (const char b : bytes)
            appendByte(static_cast<unsigned char>(b), cp);
        return;
    }
    // The common case: one byte, one character.
    const qsizetype old = m_text.size();
    m_text.resize(old + bytes.size());
    QChar *out = m_text.data() + old;
    const char *in = bytes.data();
    const char *const end = in + bytes.size();
    while (in < end) {
        if (cp.keepsAscii()) {
            const qsizetype n = widenPrintableAscii(in, end - in, out);
            in += n;
            out += n;
            if (in == end)
                break;
        }
        const char16_t u = cp.unit(static_cast<unsigned char>(*in++));
        if (u >= 0x20 || u == u'\t')
            *out++ = QChar(u);
    }
    if (out != m_text.data() + m_text.size())
        m_text.resize(out - m_text.data()); // control characters were dropped
}

void TextRun::appendByte(unsigned char b, const Codepage &cp)
{
    if (m_leadByte >= 0) {
        const int lead = m_leadByte;
        m_leadByte = -1;
        if (m_leadCodepage == cp.number()) {
            cp.appendPair(static_cast<unsigned char>(lead), b, m_text);
            return;
        }
        m_text.append(QChar(u'\uFFFD'));
    }
    if (cp.isDoubleByte() && cp.isLeadByte(b)) {
        m_leadByte = b;
        m_leadCodepage = cp.number();
        return;
    }
    const char16_t u = cp.unit(b);
    if (u >= 0x20 || u == u'\t')
        m_text.append(QChar(u));
}

void TextRun::appendUnit(char16_t u)
{
    if (m_leadByte >= 0) {
        m_leadByte = -1;
        m_text.append(QChar(u'\uFFFD'));
    }
    if (m_highSurrogate) {
        if (QChar::isLowSurrogate(u)) {
            m_text.append(QChar(m_highSurrogate));
            m_text.append(QChar(u));
            m_highSurrogate = 0;
            return;
        }
        m_highSurrogate = 0;
        m_text.append(QChar(u'\uFFFD'));
    }
    if (QChar::isHighSurrogate(u)) {
        m_highSurrogate = u;
    } else if (QChar::isLowSurrogate(u)) {
        m_text.append(QChar(u'\uFFFD'));
    } else if (u >= 0x20 || u == u'\t') {
        m_text.append(QChar(u));
    }
}

void TextRun::endHalves()
{
    if (m_highSurrogate) {
        m_text.append(QChar(u'\uFFFD'));
        m_highSurrogate = 0;
    }
    if (m_leadByte >= 0) {
        m_text.append(QChar(u'\uFFFD'));
        m_leadByte = -1;
    }
}

void TextRun::restart(const CharProps &chr, RunTo to)
{
    m_text.truncate(0);
    m_props = chr;
    m_to = to;
}

} // namespace rtf
