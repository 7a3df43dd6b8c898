// SPDX-License-Identifier: GPL-3.0-or-later
#include "pendingruns.h"

#include <QTextCursor>

namespace rtf {

void PendingRuns::add(QStringView text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    m_text.append(text);
    if (!m_runs.empty() && m_runs.back().format == format)
        m_runs.back().end = m_text.size();
    else
        m_runs.push_back({m_text.size(), format});
}

void PendingRuns::put()
{
    qsizetype from = 0;
    for (const Run &run : m_runs) {
        // Each run as a view of the gathered text: the document copies it in.
        m_cur.insertText(QString::fromRawData(m_text.constData() + from, run.end - from),
                         run.format);
        from = run.end;
    }
    m_text.truncate(0);
    m_runs.clear();
}

} // namespace rtf
