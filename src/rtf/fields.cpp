// SPDX-License-Identifier: GPL-3.0-or-later
#include "fields.h"

#include "codepage.h"

#include <algorithm>

namespace rtf {

namespace {

// A field's instruction is short; what a file puts past this is not one we read.
constexpr qsizetype kMaxInstruction = 512;
// Fields nest a few deep (a page number in a link); deeper ones are shown as their results.
constexpr std::size_t kMaxOpenFields = 32;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The instruction's words: runs between spaces, or quoted.
class Words
{
public:
    explicit Words(QByteArrayView text) : m_text(text) {}
    std::optional<QByteArrayView> next()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size())
            return std::nullopt;
        const qsizetype start = m_pos;
        if (m_text[m_pos] == '"') {
            const qsizetype end = m_text.indexOf('"', start + 1);
            m_pos = end < 0 ? m_text.size() : end + 1;
            return m_text.sliced(start + 1, (end < 0 ? m_text.size() : end) - start - 1);
        }
        while (m_pos < m_text.size() && !isSpace(m_text[m_pos]))
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
};

// A decimal or 0x hexadecimal number; values past 0x10FFFF are held at 0x110000.
std::optional<quint32> number(QByteArrayView w)
{
    int base = 10;
    if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
        base = 16;
        w = w.sliced(2);
    }
    if (w.isEmpty())
        return std::nullopt;
    quint32 n = 0;
    for (const char c : w) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        n = std::min<quint32>(n * base + d, 0x110000);
    }
    return n;
}

} // namespace

std::optional<SymbolField> symbolField(QByteArrayView instruction)
{
    Words words(instruction);
    const auto name = words.next();
    if (!name || name->compare(QByteArrayView("SYMBOL"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const auto code = words.next();
    const auto n = code ? number(*code) : std::nullopt;
    if (!n)
        return std::nullopt;
    SymbolField f;
    f.code = *n;
    while (const auto w = words.next()) {
        if (w->size() != 2 || (*w)[0] != '\\')
            continue;
        switch ((*w)[1] | 0x20) {
        case 'f':
            if (const auto font = words.next())
                f.font = font->trimmed()
                             .first(std::min<qsizetype>(font->trimmed().size(), 256))
                             .toByteArray();
            break;
        case 's':
            if (const auto size = words.next())
                if (const auto pt = number(*size))
                    f.points = int(std::min<quint32>(*pt, 1000));
            break;
        case 'a':
            f.set = SymbolField::FontCodepage;
            break;
        case 'j':
            f.set = SymbolField::ShiftJis;
            break;
        case 'u':
            f.set = SymbolField::Unicode;
            break;
        default: // \h: how the line is spaced
            break;
        }
    }
    return f;
}

QString symbolText(const SymbolField &f, const Codepage &cp)
{
    QString text;
    if (f.set == SymbolField::Unicode) {
        const char32_t c = f.code;
        if (c <= 0x10FFFF && !QChar::isSurrogate(c))
            text = QString::fromUcs4(&c, 1);
    } else if (f.code <= 0xFF) {
        if (!(cp.isDoubleByte() && cp.isLeadByte(uchar(f.code))))
            text = QChar(cp.unit(uchar(f.code)));
    } else if (f.code <= 0xFFFF && cp.isDoubleByte()) {
        cp.appendPair(uchar(f.code >> 8), uchar(f.code), text);
    }
    if (text.size() == 1 && (text[0].unicode() < 0x20 || text[0] == QChar(u'\uFFFD')))
        text.clear();
    return text;
}

bool FieldStack::open()
{
    if (m_open.size() >= kMaxOpenFields)
        return false;
    m_open.push_back(Field{});
    return true;
}

void FieldStack::appendInstruction(QByteArrayView bytes)
{
    if (m_open.empty())
        return;
    QByteArray &text = m_open.back().instruction;
    text.append(bytes.first(std::min(bytes.size(), kMaxInstruction - text.size())));
}

FieldStack::Field FieldStack::close()
{
    Field f = std::move(m_open.back());
    m_open.pop_back();
    return f;
}

} // namespace rtf
