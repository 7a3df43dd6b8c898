#include "stylesheet.h"

namespace rtf {

void StyleSheet::startEntry(qsizetype depth)
{
    m_number = 0;
    m_namesFont = false;
    m_depth = depth;
    m_done = false;
}

void StyleSheet::finishEntry(const CharProps &chr, const ParaProps &para)
{
    if (m_depth < 0 || m_done)
        return;
    if (m_styles.size() < 4096 || m_styles.contains(m_number))
        m_styles.insert(m_number, Style{chr, para, m_namesFont});
    m_done = true;
}

void StyleSheet::endGroup(qsizetype depth)
{
    if (depth <= m_depth)
        m_depth = -1;
}

const Style *StyleSheet::find(int number) const
{
    const auto it = m_styles.constFind(number);
    return it == m_styles.constEnd() ? nullptr : &*it;
}

} // namespace rtf
