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

// The fields open around the token being read, innermost last. Each is known by the depth
// of its group in the importer's group stack.
class FieldStack
{
public:
    struct Field
    {
        qsizetype depth = 0;
        qsizetype resultDepth = -1; // of its \fldrslt, while open
        QByteArray instruction;
        bool shown = false; // its result showed something
        // The importer's paragraph state as the result began, given back if it shows
        // nothing.
        bool blockHadContent = false;
        bool trailingPar = false;
    };

    // A \field group opens at `depth`.
    void open(qsizetype depth);
    // The innermost field, when its group is at `depth`.
    Field *at(qsizetype depth);
    // The innermost field, when it is open and `depth` is that of a group right inside it.
    Field *childAt(qsizetype depth) { return at(depth - 1); }
    void appendInstruction(QByteArrayView bytes);
    // Removes the innermost field; call when at() gave it for a closing group.
    Field close();

private:
    std::vector<Field> m_open;
};

} // namespace rtf
