// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the RTF tests.
#pragma once

#include "rtf/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextListFormat>

#include <memory>

inline std::unique_ptr<QTextDocument> readRtf(const QByteArray &bytes)
{
    auto doc = std::make_unique<QTextDocument>();
    rtf::read(bytes, *doc);
    return doc;
}

// A list format of a style and an indent.
inline QTextListFormat listFormat(QTextListFormat::Style style, int indent)
{
    QTextListFormat f;
    f.setStyle(style);
    f.setIndent(indent);
    return f;
}

// A body wrapped in a minimal header with a font table and a colour table.
inline QByteArray rtfDoc(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
           "{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fmodern Courier New;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}"
           "\n" +
           body + "}";
}

// The character format of the first character of `needle` in the document.
inline QTextCharFormat formatOf(const QTextDocument &doc, const QString &needle)
{
    const QTextCursor found = doc.find(needle);
    if (found.isNull())
        return {};
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

inline QTextBlock blockWith(const QTextDocument &doc, const QString &needle)
{
    const QTextCursor found = doc.find(needle);
    return found.isNull() ? QTextBlock() : found.block();
}

// The text of all blocks joined by newlines, without the substitutions of toPlainText()
// (line separators and no-break spaces stay as they are).
inline QString rawText(const QTextDocument &doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks.append(b.text());
    return blocks.join(u'\n');
}
