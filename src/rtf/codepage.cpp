// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <string_view>

namespace rtf {

namespace {

const char *iconvName(int cp)
{
    switch (cp) {
    case 437:
        return "CP437";
    case 850:
        return "CP850";
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1258:
        return "CP1258";
    case 1361:
        return "CP1361";
    case 10000:
        return "MACINTOSH";
    default:
        return "CP1252";
    }
}

// The Symbol font's bytes from 0x20, as Unicode characters; 0 where the font has no
// character. Where a glyph has both a Greek letter and a sign (0x44, 0x57, 0x6D) it is the
// letter, and the pieces of large brackets, braces and integrals are Unicode's own pieces.
// clang-format off
constexpr char16_t kSymbolChars[224] = {
    // 0x20
    u' ',      u'!',      u'\u2200', u'#',      u'\u2203', u'%',      u'&',      u'\u220B',
    u'(',      u')',      u'\u2217', u'+',      u',',      u'\u2212', u'.',      u'/',
    // 0x30
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',
    // 0x40
    u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393',
    u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F',
    // 0x50
    u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9',
    u'\u039E', u'\u03A8', u'\u0396', u'[',      u'\u2234', u']',      u'\u22A5', u'_',
    // 0x60: the radical's extension, drawn as an overline
    u'\u203E', u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3',
    u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF',
    // 0x70
    u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9',
    u'\u03BE', u'\u03C8', u'\u03B6', u'{',      u'|',      u'}',      u'\u223C', 0,
    // 0x80
    0,         0,         0,         0,         0,         0,         0,         0,
    0,         0,         0,         0,         0,         0,         0,         0,
    // 0x90
    0,         0,         0,         0,         0,         0,         0,         0,
    0,         0,         0,         0,         0,         0,         0,         0,
    // 0xA0
    u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663',
    u'\u2666', u'\u2665', u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022',
    u'\u00F7', u'\u2260', u'\u2261', u'\u2248', u'\u2026', u'\u23D0', u'\u23AF', u'\u21B5',
    // 0xC0
    u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229',
    u'\u222A', u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
    // 0xD0
    u'\u2220', u'\u2207', u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5',
    u'\u00AC', u'\u2227', u'\u2228', u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
    // 0xE0
    u'\u25CA', u'\u2329', u'\u00AE', u'\u00A9', u'\u2122', u'\u2211', u'\u239B', u'\u239C',
    u'\u239D', u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA',
    // 0xF0
    0,         u'\u232A', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F',
    u'\u23A0', u'\u23A4', u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD', 0,
};
// clang-format on

bool isDbcs(int cp)
{
    return cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361;
}

// Converts bytes to UTF-16; returns the number of input bytes used, or -1 when the
// input starts with an invalid sequence, -2 when it ends inside a sequence.
qsizetype convert(iconv_t cd, const char *in, size_t len, char16_t *out, size_t outUnits,
                  size_t *written)
{
    char *src = const_cast<char *>(in);
    size_t srcLeft = len;
    char *dst = reinterpret_cast<char *>(out);
    size_t dstLeft = outUnits * sizeof(char16_t);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    *written = (outUnits * sizeof(char16_t) - dstLeft) / sizeof(char16_t);
    if (r == static_cast<size_t>(-1) && src == in)
        return errno == EINVAL ? -2 : -1;
    return src - in;
}

class Iconv
{
public:
    explicit Iconv(const char *from) : m_cd(iconv_open("UTF-16LE", from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

namespace {
bool keepsAsciiIn(const char16_t (&table)[256])
{
    for (int b = 0x20; b < 0x7F; ++b) {
        if (table[b] != b)
            return false;
    }
    return true;
}
} // namespace

Codepage::Codepage(int number) : m_number(number), m_iconvName(iconvName(number))
{
    m_doubleByte = isDbcs(number);
    if (number == kSymbol || number == kOtherSymbol) {
        // A byte the Symbol font has no character for is kept as the other symbol fonts'
        // bytes are: what it stands for is the font's to say.
        for (int b = 0; b < 256; ++b) {
            const char16_t symbol = number == kSymbol && b >= 0x20 ? kSymbolChars[b - 0x20] : 0;
            m_lead[b] = false;
            m_table[b] = b <= 0x20 ? char16_t(b) : symbol ? symbol : char16_t(0xF000 + b);
        }
        m_keepsAscii = keepsAsciiIn(m_table);
        return;
    }
    Iconv cd(m_iconvName);
    for (int b = 0; b < 256; ++b) {
        m_lead[b] = false;
        m_table[b] = b < 0x80 ? char16_t(b) : u'\uFFFD';
        if (!cd.ok() || b < 0x80)
            continue;
        const char in = static_cast<char>(b);
        char16_t out[4];
        size_t written = 0;
        const qsizetype used = convert(cd.get(), &in, 1, out, 4, &written);
        if (used == 1 && written == 1)
            m_table[b] = out[0];
        else if (used == -2 && m_doubleByte)
            m_lead[b] = true;
    }
    m_keepsAscii = keepsAsciiIn(m_table) && !m_doubleByte;
}

const Codepage &Codepage::get(int number)
{
    static QMutex mutex;
    static QHash<int, std::shared_ptr<Codepage>> cache;
    if (number != 10000 && number != kSymbol && number != kOtherSymbol &&
        std::string_view(iconvName(number)) == "CP1252")
        number = 1252;
    QMutexLocker lock(&mutex);
    auto &slot = cache[number];
    if (!slot)
        slot.reset(new Codepage(number));
    return *slot;
}

int Codepage::forCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

int Codepage::forSymbolFont(int charset, QByteArrayView name)
{
    const QByteArray n = name.toByteArray().trimmed().toLower();
    if (n == "symbol" || (charset == 2 && n.startsWith("symbol")))
        return kSymbol;
    return charset == 2 ? kOtherSymbol : 0;
}

void Codepage::appendPair(unsigned char lead, unsigned char trail, QString &out) const
{
    static thread_local QHash<quint32, char16_t> pairs;
    const quint32 key = (quint32(m_number) << 16) | (quint32(lead) << 8) | trail;
    auto it = pairs.constFind(key);
    if (it == pairs.constEnd()) {
        char16_t unit = u'\uFFFD';
        Iconv cd(m_iconvName);
        if (cd.ok()) {
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t buf[4];
            size_t written = 0;
            if (convert(cd.get(), in, 2, buf, 4, &written) == 2 && written == 1)
                unit = buf[0];
        }
        if (pairs.size() > 65536)
            pairs.clear();
        it = pairs.insert(key, unit);
    }
    out.append(QChar(*it));
}

QString Codepage::decode(QByteArrayView bytes) const
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (m_lead[b] && i + 1 < bytes.size()) {
            appendPair(b, static_cast<unsigned char>(bytes[i + 1]), out);
            ++i;
        } else {
            out.append(QChar(m_table[b]));
        }
    }
    return out;
}

} // namespace rtf
