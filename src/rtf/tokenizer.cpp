// SPDX-License-Identifier: GPL-3.0-or-later
#include "tokenizer.h"
#include "ascii.h"

#include <array>
#include <bit>
#include <climits>

namespace rtf {

namespace {

enum : std::uint8_t
{
    Plain = 0,
    Special = 1,
    Letter = 2,
    Digit = 4,
    Hex = 8
};

constexpr std::array<std::uint8_t, 256> makeClasses()
{
    std::array<std::uint8_t, 256> c{};
    c['{'] = c['}'] = c['\\'] = c['\r'] = c['\n'] = Special;
    for (int i = 'a'; i <= 'z'; ++i)
        c[i] = Letter;
    for (int i = 'A'; i <= 'Z'; ++i)
        c[i] = Letter;
    for (int i = '0'; i <= '9'; ++i)
        c[i] = Digit | Hex;
    for (int i = 'a'; i <= 'f'; ++i)
        c[i] |= Hex;
    for (int i = 'A'; i <= 'F'; ++i)
        c[i] |= Hex;
    return c;
}

constexpr auto kClass = makeClasses();

inline std::uint8_t cls(char c)
{
    return kClass[static_cast<unsigned char>(c)];
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

// Where the bytes from p stop being text: the first brace, backslash or line break, or end.
inline const char *plainEnd(const char *p, const char *end)
{
#if defined(QUELVARO_RTF_SSE2)
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const __m128i special =
            _mm_or_si128(_mm_or_si128(is('{'), is('}')),
                         _mm_or_si128(_mm_or_si128(is('\\'), is('\r')), is('\n')));
        if (const int mask = _mm_movemask_epi8(special))
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && cls(*p) != Special)
        ++p;
    return p;
}

} // namespace

Token Tokenizer::next()
{
    Token t;
    while (m_p < m_end) {
        switch (*m_p) {
        case '{':
            ++m_p;
            t.kind = TokenKind::GroupOpen;
            return t;
        case '}':
            ++m_p;
            t.kind = TokenKind::GroupClose;
            return t;
        case '\r':
        case '\n':
            ++m_p;
            continue;
        case '\\':
            return control();
        default: {
            const char *s = m_p;
            m_p = plainEnd(m_p, m_end);
            t.kind = TokenKind::Text;
            t.text = QByteArrayView(s, m_p - s);
            return t;
        }
        }
    }
    return t;
}

Token Tokenizer::control()
{
    Token t;
    ++m_p; // the backslash
    if (m_p == m_end)
        return t;
    const char c = *m_p;
    if (cls(c) & Letter) {
        const char *s = m_p;
        while (m_p < m_end && (cls(*m_p) & Letter))
            ++m_p;
        const qsizetype len = m_p - s;
        t.kind = TokenKind::Word;
        if (len <= MaxWordLength)
            t.text = QByteArrayView(s, len);
        bool negative = false;
        if (m_p + 1 < m_end && *m_p == '-' && (cls(m_p[1]) & Digit)) {
            negative = true;
            ++m_p;
        }
        if (m_p < m_end && (cls(*m_p) & Digit)) {
            // Digits past 32 bits are still consumed but the value stays clamped.
            long long v = 0;
            while (m_p < m_end && (cls(*m_p) & Digit)) {
                if (v <= INT_MAX)
                    v = v * 10 + (*m_p - '0');
                ++m_p;
            }
            if (v > INT_MAX)
                v = INT_MAX;
            t.hasParam = true;
            t.param = negative ? -static_cast<int>(v) : static_cast<int>(v);
        }
        if (m_p < m_end && *m_p == ' ')
            ++m_p;
        if (t.text == QByteArrayView("bin")) {
            qsizetype n = t.hasParam && t.param > 0 ? t.param : 0;
            if (n > m_end - m_p)
                n = m_end - m_p;
            t.kind = TokenKind::Binary;
            t.text = QByteArrayView(m_p, n);
            m_p += n;
        }
        return t;
    }
    ++m_p;
    if (c == '\'') {
        t.kind = TokenKind::HexByte;
        t.param = -1;
        if (m_p < m_end && (cls(*m_p) & Hex)) {
            int v = hexValue(*m_p++);
            if (m_p < m_end && (cls(*m_p) & Hex))
                v = v * 16 + hexValue(*m_p++);
            t.param = v;
        }
        return t;
    }
    if (c == '\r' || c == '\n') {
        // A backslash before a line break is an old way of writing \par.
        t.kind = TokenKind::Word;
        t.text = QByteArrayView("par");
        return t;
    }
    t.kind = TokenKind::Symbol;
    t.param = static_cast<unsigned char>(c);
    return t;
}

bool Tokenizer::skipGroup()
{
    int depth = 1;
    for (;;) {
        const Token t = next();
        switch (t.kind) {
        case TokenKind::End:
            return false;
        case TokenKind::GroupOpen:
            ++depth;
            break;
        case TokenKind::GroupClose:
            if (--depth == 0)
                return true;
            break;
        default:
            break;
        }
    }
}

} // namespace rtf
