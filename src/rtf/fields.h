// SPDX-License-Identifier: GPL-3.0-or-later
// Fields: what the importer keeps of each open \field, and the SYMBOL field, whose character
// a word processor may keep in the instruction alone, with an empty result.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace rtf {

class Codepage;

// SYMBOL n [\f "font"] [\a | \j | \u] [\s points] [\h]
struct SymbolField
{
    enum Set : std::uint8_t
    {
        FontCodepage, // the byte in the font's code page (\a says so too)
        ShiftJis,     // \j
        Unicode,      // \u
    };
    quint32 code = 0; // past 0x10FFFF it names no character
    QByteArray font;  // as the instruction names it; empty when it names none
    Set set = FontCodepage;
    int points = 0; // \s; 0 when it gives none
};

// The SYMBOL field of an instruction, or nothing when the instruction is another field's.
std::optional<SymbolField> symbolField(QByteArrayView instruction);

// The character of a SYMBOL field whose byte (or byte pair) is in `cp`; empty when the
// number names none.
QString symbolText(const SymbolField &f, const Codepage &cp);

// The fields open around the token being read, innermost last; the importer's stack of open
// destinations says where each one's group is.
class FieldStack
{
public:
    struct Field
    {
        QByteArray instruction;
        bool shown = false; // its result showed something
        // The importer's paragraph state as the result began, given back if it shows
        // nothing.
        bool blockHadContent = false;
        bool trailingPar = false;
    };

    // A \field group opens; false when too many are open already, and it is not kept.
    bool open();
    Field &innermost() { return m_open.back(); }
    void appendInstruction(QByteArrayView bytes);
    // Removes the innermost field.
    Field close();

private:
    std::vector<Field> m_open;
};

} // namespace rtf
