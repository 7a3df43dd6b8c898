// SPDX-License-Identifier: GPL-3.0-or-later
// The style sheet of an RTF header: each style is a group of its own, read from defaults,
// and kept as the properties a \s or \cs reference applies.
#pragma once

#include "keywords.h"
#include "props.h"

#include <QHash>

namespace rtf {

struct Style
{
    CharProps chr;
    ParaProps para;
    bool namesFont = false; // the entry has an \f (or a \plain) of its own

    // What a reference to the style does to the character properties in force: they become
    // the entry's, read from the defaults as \plain would, but the font only when the entry
    // names one. The font says which code page the text's bytes are in, and an entry that
    // names none was written for whatever font the text has; taking the text back to the
    // default font would misread every byte above 127 of a font in another code page.
    void applyChar(CharProps &c) const
    {
        const int font = c.font;
        c = chr;
        if (!namesFont)
            c.font = font;
    }
};

class StyleSheet
{
public:
    // A style's group opens.
    void startEntry();
    bool readingEntry() const { return m_reading; }
    void setNumber(int n) { m_number = n; }
    // A control word of the entry being read.
    void onWord(const Keyword &k)
    {
        if (k.id == Kw::Font || k.id == Kw::Plain)
            m_namesFont = true;
    }
    // The entry's properties as they stand at its ';' or at the end of its group.
    void finishEntry(const CharProps &chr, const ParaProps &para);
    // What follows is not the entry's: its group has closed, or its ';' stood in that group.
    void endEntry() { m_reading = false; }

    const Style *find(int number) const;

private:
    QHash<int, Style> m_styles;
    int m_number = 0;
    bool m_namesFont = false;
    bool m_reading = false;
    bool m_done = false;
};

} // namespace rtf
