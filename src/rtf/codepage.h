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

    int number() const { return m_number; }
    bool isDoubleByte() const { return m_doubleByte; }
    bool isLeadByte(unsigned char b) const { return m_lead[b]; }
    // The character of a single byte (U+FFFD for a lead byte or an undefined one).
    char16_t unit(unsigned char b) const { return m_table[b]; }
    // Appends the decoding of a lead and trail byte pair.
    void appendPair(unsigned char lead, unsigned char trail, QString &out) const;
    // Decodes a whole byte string (DBCS aware); used for plain files and names.
    QString decode(QByteArrayView bytes) const;

private:
    explicit Codepage(int number);

    int m_number;
    bool m_doubleByte = false;
    char16_t m_table[256];
    bool m_lead[256];
    const char *m_iconvName;
};

} // namespace rtf
