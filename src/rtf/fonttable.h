// SPDX-License-Identifier: GPL-3.0-or-later
// The font and colour tables of an RTF header, as the importer reads them.
#pragma once

#include "keywords.h"
#include "props.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace rtf {

struct Font
{
    QStringList families; // the named family, then a generic one standing in for it
    QFont::StyleHint hint = QFont::AnyStyle;
    int codepage = 0; // 0: the document's
};

class FontTable
{
public:
    void onWord(Kw id, int param);
    void onText(QByteArrayView bytes);
    // Ends the entry being read, if any: at its ';', at the end of its group, where the next
    // entry's group starts. What names neither a font number nor a name is no entry, and adds
    // no font. Returns true when an entry was added.
    bool finishEntry();

    void setDocumentCodepage(int cp) { m_docCodepage = cp; }
    const Font *find(int number) const;
    // The code page of the font of that name (0: the document's), or nothing when the table
    // has no font of that name.
    std::optional<int> codepageNamed(QByteArrayView name) const;

private:
    QHash<int, Font> m_fonts;
    QHash<QByteArray, int> m_codepageByName; // the names as the file has them, in lower case
    int m_docCodepage = 1252;
    int m_number = 0;
    int m_charset = -1;
    Font m_entry;
    QByteArray m_name;
    bool m_open = false;
};

class ColorTable
{
public:
    void clear();
    void onWord(Kw id, int param);
    void onText(QByteArrayView bytes);
    // The colour of an index; invalid for 0 (automatic) and for indexes not in the table.
    QColor at(int index) const;
    // The colour a shading gives: its pattern colour mixed into its background colour;
    // invalid when it gives none.
    QColor shading(const Shading &s) const;

private:
    std::vector<QColor> m_colors;
    int m_rgb[3] = {0, 0, 0};
    bool m_set = false;
};

} // namespace rtf
