// The style sheet of an RTF header: each style is a group of its own, read from defaults,
// and kept as the properties a \s or \cs reference applies.
#pragma once

#include "props.h"

#include <QHash>

namespace rtf {

struct Style
{
    CharProps chr;
    ParaProps para;
};

class StyleSheet
{
public:
    // A style's group opens at `depth` of the group stack.
    void startEntry(qsizetype depth);
    bool readingEntry() const { return m_depth >= 0; }
    qsizetype entryDepth() const { return m_depth; }
    void setNumber(int n) { m_number = n; }
    // The entry's properties as they stand at its ';' or at the end of its group.
    void finishEntry(const CharProps &chr, const ParaProps &para);
    // The group at `depth` closes.
    void endGroup(qsizetype depth);

    const Style *find(int number) const;

private:
    QHash<int, Style> m_styles;
    int m_number = 0;
    qsizetype m_depth = -1;
    bool m_done = false;
};

} // namespace rtf
