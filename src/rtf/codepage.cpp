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

Codepage::Codepage(int number) : m_number(number), m_iconvName(iconvName(number))
{
    m_doubleByte = isDbcs(number);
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
}

const Codepage &Codepage::get(int number)
{
    static QMutex mutex;
    static QHash<int, std::shared_ptr<Codepage>> cache;
    if (number != 10000 && std::string_view(iconvName(number)) == "CP1252")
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
