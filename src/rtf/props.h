// SPDX-License-Identifier: GPL-3.0-or-later
// The formatting state the importer keeps for each group, and the limits that keep what it
// builds bounded whatever the file asks for.
#pragma once

#include <QList>
#include <QTextCharFormat>
#include <QTextFrameFormat>
#include <QTextOption>

#include <algorithm>
#include <cstdint>

namespace rtf {

constexpr int kMaxTableDepth = 8;
constexpr int kMaxColumns = 64;
constexpr int kMaxTwips = 31680; // 22 inches: the largest indent, spacing or width kept

inline int clampInt(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

// RTF lengths are twips; the document works in pixels at 96 per inch.
inline qreal twipsToPixels(int twips)
{
    return twips / 15.0;
}

struct CharProps
{
    int font = 0;  // font number; files without \deff use font 0
    int size = 24; // half-points
    int fg = 0;    // colour table index; 0 is automatic
    int bg = 0;
    std::uint8_t underline = QTextCharFormat::NoUnderline;
    std::int8_t vpos = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool caps = false;
    bool smallCaps = false;
    bool hidden = false;
    bool operator==(const CharProps &) const = default;
};

struct CharPropsHash
{
    std::size_t operator()(const CharProps &p) const noexcept
    {
        const quint64 a = (quint64(quint32(p.font)) << 32) | quint32(p.size);
        const quint64 b = (quint64(quint32(p.fg)) << 32) | quint32(p.bg);
        const quint64 c = quint64(p.underline) | quint64(p.vpos + 1) << 8 | quint64(p.bold) << 10 |
                          quint64(p.italic) << 11 | quint64(p.strike) << 12 |
                          quint64(p.caps) << 13 | quint64(p.smallCaps) << 14 |
                          quint64(p.hidden) << 15;
        return std::size_t((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ c);
    }
};

// One side of a paragraph's or a cell's box, as \brdr words describe it.
struct Border
{
    std::uint8_t style = QTextFrameFormat::BorderStyle_None;
    bool thick = false;
    int width = 0; // twips; 0 is the thinnest line
    int color = 0; // colour table index; 0 is automatic (black)
    bool operator==(const Border &) const = default;
    bool visible() const { return style != QTextFrameFormat::BorderStyle_None; }
    qreal pixels() const { return std::max(1.0, twipsToPixels(width) * (thick ? 2 : 1)); }
};

enum Side : std::uint8_t
{
    Top,
    Left,
    Bottom,
    Right
};

// A background as \cbpat, \cfpat and \shading (or their cell forms) describe it: the
// pattern colour mixed into the background colour by the shading, in hundredths of a percent.
struct Shading
{
    int bg = 0; // colour table indexes; 0 is automatic
    int fg = 0;
    int percent = 0; // 0 to 10000
    bool operator==(const Shading &) const = default;
    bool any() const { return bg > 0 || percent > 0; }
};

struct ParaProps
{
    int align = 0; // 0 left, 1 right, 2 centre, 3 justified
    int left = 0;  // twips
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool inTable = false;
    int nest = 0;
    bool rtl = false;
    bool pageBefore = false; // \pagebb
    int list = 0;            // \ls: the list override the paragraph is an item of; 0 for none
    int listLevel = 0;       // \ilvl, 0 to 8
    int numbering = 0;       // old-style numbering: ListBuilder's number for its \pn; 0 for none
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    QList<QTextOption::Tab> tabs;
    Shading shading;
    Border border[4]; // drawn as a box around the paragraphs that share them
    int borderSpace = 0;
    bool bordered() const
    {
        return border[0].visible() || border[1].visible() || border[2].visible() ||
               border[3].visible();
    }
    int level() const { return std::max(nest, inTable ? 1 : 0); }
    bool sameLayout(const ParaProps &o) const
    {
        return align == o.align && left == o.left && right == o.right && first == o.first &&
               before == o.before && after == o.after && lineSpacing == o.lineSpacing &&
               lineMultiple == o.lineMultiple && rtl == o.rtl && tabs == o.tabs &&
               shading == o.shading && pageBefore == o.pageBefore && list == o.list &&
               listLevel == o.listLevel && numbering == o.numbering;
    }
};

} // namespace rtf
