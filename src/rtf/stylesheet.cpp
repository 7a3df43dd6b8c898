// SPDX-License-Identifier: GPL-3.0-or-later
#include "stylesheet.h"

namespace rtf {

void StyleSheet::startEntry()
{
    m_number = 0;
    m_namesFont = false;
    m_reading = true;
    m_done = false;
}

void StyleSheet::finishEntry(const CharProps &chr, const ParaProps &para)
{
    if (!m_reading || m_done)
        return;
    if (m_styles.size() < 4096 || m_styles.contains(m_number))
        m_styles.insert(m_number, Style{chr, para, m_namesFont});
    m_done = true;
}

const Style *StyleSheet::find(int number) const
{
    const auto it = m_styles.constFind(number);
    return it == m_styles.constEnd() ? nullptr : &*it;
}

} // namespace rtf
