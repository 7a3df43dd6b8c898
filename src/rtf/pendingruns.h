// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of text of the paragraph being read, put into the document together.
#pragma once

#include <QString>
#include <QTextCharFormat>

#include <vector>

class QTextCursor;

namespace rtf {

// Gathers the runs of text of the document's own flow, each in its character format, until
// something else is to go into the document, and puts them in at a cursor as one
// QTextCursor::insertText(text, format) for each would: every insert costs the same whatever
// its length, and a document of ours is hundreds of thousands of runs, so runs of one format
// (which the reader ends where their properties change, even when the format stays the same)
// are joined and go in as one. (A paragraph put in whole, its other formats given afterwards
// with QTextCursor::setCharFormat over their runs, takes a tenth fewer instructions on a
// large file but more time: each of those walks the document's trees at more places than an
// insert at the end does, and misses the cache there.)
class PendingRuns
{
public:
    explicit PendingRuns(QTextCursor &cursor) : m_cur(cursor) {}

    // Adds a run after the ones gathered.
    void add(QStringView text, const QTextCharFormat &format);

    // Puts the runs gathered in at the cursor, which ends after them and selects nothing.
    void put();

private:
    struct Run
    {
        qsizetype end; // in m_text
        QTextCharFormat format;
    };
    QTextCursor &m_cur;
    QString m_text;
    std::vector<Run> m_runs;
};

} // namespace rtf
