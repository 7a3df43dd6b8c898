// SPDX-License-Identifier: GPL-3.0-or-later
// Lists: what the header's \listtable and \listoverridetable define, what a paragraph's
// old-style \pn group asks for, and the QTextLists the paragraphs join, in the order of the
// document.
#pragma once

#include "keywords.h"
#include "props.h"

#include <QString>
#include <QTextFormat>
#include <QTextListFormat>

#include <unordered_map>
#include <vector>

class QTextCursor;

namespace rtf {

// Names, in a paragraph's block format, the document list it joins (ListBuilder::listOf),
// until ListBuilder::apply writes the format to the document.
constexpr int kListItemProperty = QTextFormat::UserProperty + 0x5251;

class ListBuilder
{
public:
    // ---- the list table: \list groups of \listlevel groups, each level with its \leveltext
    void startList();
    void startLevel();
    void onListWord(Kw id, int param);
    // A unit of the level's \leveltext as it stands: codes below 32 are the length and the
    // places of the level numbers.
    void levelTextUnit(char16_t u);
    void finishLevelText();

    // ---- the override table: \listoverride groups, each giving an \ls its \listid
    void startOverride();
    void onOverrideWord(Kw id, int param);

    // ---- old-style numbering: a \pn group, with its \pntxtb and \pntxta text
    void startNumbering();
    void onNumberingWord(const Keyword &k, int param);
    void numberingText(bool before, char16_t u);
    // The value of ParaProps::numbering for the group just read.
    int finishNumbering();

    // Whether the paragraph shows a list's marker, so that its \listtext is not shown too.
    bool isItem(const ParaProps &p) const;
    // The document list the paragraph joins (from 1), or 0 for none. Called for each paragraph
    // whose properties differ from the one before, in the order of the document: an item
    // ends the lists of the levels below its own, which start again after it.
    int listOf(const ParaProps &p);
    // The indent a list gives its items at the paragraph's level, in pixels.
    qreal listIndent(const ParaProps &p, qreal indentWidth) const
    {
        return (p.listLevel + 1) * indentWidth;
    }

    // Gives the cursor's block the format, and makes it an item of the list the format names
    // or of none.
    void apply(QTextCursor &cur, const QTextBlockFormat &format);

private:
    struct Level
    {
        int nfc = 0; // \levelnfc: 0 decimal, 1 I II, 2 i ii, 3 A B, 4 a b, 23 bullet, 255 none
        QString prefix, suffix;
        char16_t bullet = 0;
    };
    struct List
    {
        Level levels[9];
    };
    struct Numbering
    {
        enum Kind : std::uint8_t
        {
            None,
            Bullet,
            Body,
            Continued,
            Outline
        } kind = None;
        int nfc = 0;
        QString before, after;
        bool operator==(const Numbering &) const = default;
    };
    struct DocList
    {
        QTextListFormat format;
        int objectIndex = -1; // of its QTextList, once a paragraph joined it
    };

    const Level *levelOf(const ParaProps &p) const;
    int newList(const QTextListFormat &format);
    static QTextListFormat::Style styleOf(int nfc, char16_t bullet);

    std::vector<List> m_lists;
    std::unordered_map<int, int> m_listIds; // \listid to the index in m_lists
    bool m_listKept = false;                // the list being read is kept
    int m_level = -1;                       // its level being read; 9 past the ninth
    QString m_levelText;

    std::unordered_map<int, int> m_overrides; // \ls to \listid
    int m_overrideList = 0, m_overrideNumber = 0;
    bool m_overrideHasList = false;

    std::vector<Numbering> m_numberings;
    Numbering m_numbering;

    std::vector<DocList> m_docLists;
    std::unordered_map<qint64, int> m_open; // (\ls, \ilvl) to the document list it continues
    int m_openNumbering = 0;                // the old-style numbering being continued
    int m_numberingList = 0;
};

} // namespace rtf
