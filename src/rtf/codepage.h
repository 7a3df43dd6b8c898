// SPDX-License-Identifier: GPL-3.0-or-later
// Byte to text decoding for the code pages RTF files name, through the C library's iconv.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace rtf {

class Codepage
{
public:
    // The decoder for a Windows code page number (1252, 932, 10000 for Mac Roman...).
    // Unknown numbers give Windows-1252. The objects live for the whole program.
    static const Codepage &get(int number);
    // The code page a font's \fcharset implies, or 0 when it implies none.
    static int forCharset(int charset);

    // The code pages of symbol fonts, whose bytes stand for glyphs rather than letters: the
    // Symbol font's own encoding (42, as Windows numbers it), and that of every other symbol
    // font (Wingdings and the like), whose bytes have no Unicode meaning of their own and are
    // kept as U+F000 + byte, where word processors keep them and symbol fonts put their
    // glyphs. Neither can come from a file's \ansicpg or \cpg but as what they are.
    static constexpr int kSymbol = 42;
    static constexpr int kOtherSymbol = -42;
    // The code page of a font of that \fcharset and name when it is a symbol font, else 0.
    // The Symbol font is named so; a symbol charset (2) also takes the names that begin so.
    static int forSymbolFont(int charset, QByteArrayView name);

    int number() const { return m_number; }
    bool isDoubleByte() const { return m_doubleByte; }
    bool isLeadByte(unsigned char b) const { return m_lead[b]; }
    // The character of a single byte (U+FFFD for a lead byte or an undefined one).
    char16_t unit(unsigned char b) const { return m_table[b]; }
    // Whether every printable ASCII byte (0x20 to 0x7E) stands for itself.
    bool keepsAscii() const { return m_keepsAscii; }
    // Appends the decoding of a lead and trail byte pair.
    void appendPair(unsigned char lead, unsigned char trail, QString &out) const;
    // Decodes a whole byte string (DBCS aware); used for plain files and names.
    QString decode(QByteArrayView bytes) const;
    // A character of U+F020..U+F0FF as this code page has it, any other unchanged: Unicode
    // RTF writes the characters of a symbol font there, one for each byte.
    char16_t fromPrivateUse(char16_t u) const
    {
        return u >= 0xF020 && u <= 0xF0FF && (m_number == kSymbol || m_number == kOtherSymbol)
                   ? m_table[u - 0xF000]
                   : u;
    }

private:
    explicit Codepage(int number);

    int m_number;
    bool m_doubleByte = false;
    bool m_keepsAscii = false;
    char16_t m_table[256];
    bool m_lead[256];
    const char *m_iconvName;
};

} // namespace rtf
