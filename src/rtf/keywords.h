// SPDX-License-Identifier: GPL-3.0-or-later
// The control words the importer understands, in one sorted table.
#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <string_view>

namespace rtf {

enum class KwKind : std::uint8_t
{
    Flag,        // acts by being there
    Toggle,      // on without parameter or with a non-zero one, off with 0
    Value,       // takes a numeric parameter
    Destination, // starts a destination for the rest of its group
    Symbol,      // stands for one character
};

// Which part of the importer a word is for: each row of the table names it, the importer
// dispatches on it, and each part handles only its own words.
enum class KwTarget : std::uint8_t
{
    Dest,    // destinations
    Doc,     // document and encoding
    Font,    // font table entries
    Color,   // colour table entries
    Char,    // character formatting
    Para,    // paragraph formatting
    Border,  // the border being described (of a paragraph, a cell or a row)
    Break,   // paragraph, line, cell and row ends
    Row,     // table row and cell definitions
    Picture, // picture properties
    List,    // list definitions and old-style paragraph numbering
    Text,    // a character or a number shown where it stands
};

// What a word does, within its part. Grouped by part for the reader only; a few runs of ids
// are counted from their first (the alignments, the sides of a border, in the order top,
// left, bottom, right) and keep their order for it.
enum class Kw : std::uint8_t
{
    // destinations
    FontTable,
    ColorTable,
    StyleSheet,
    Picture,
    Footnote,
    NestTableProps,
    Field,
    FieldInstruction,
    FieldResult,
    ListTable,
    ListOverrideTable,
    List,            // a list of the list table
    ListLevelDef,    // one level of it
    LevelText,       // the text of a level's marker
    ListOverride,    // an entry of the override table
    ListText,        // a paragraph's marker as text, for readers without lists
    Numbering,       // \pn: old-style paragraph numbering
    NumberingBefore, // \pntxtb, \pntxta: the text around its number
    NumberingAfter,
    // a destination whose content is never shown
    SkipDest,
    // a destination whose content is shown as text where it stands
    TextDest,
    // document and encoding
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    DefFont,
    Uc,
    U,
    // font table
    FontCharset,
    FontCodepage,
    FRoman,
    FSwiss,
    FModern,
    FScript,
    FDecor,
    FTech,
    FNil,
    // colour table
    Red,
    Green,
    Blue,
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UlNone,
    UlDotted,
    UlDash,
    UlDashDot,
    UlDashDotDot,
    UlWave,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    Caps,
    SmallCaps,
    Hidden,
    Font,
    FontSize,
    Fg,
    Bg,
    CharStyle,
    // paragraph formatting
    Pard,
    AlignLeft,
    AlignRight,
    AlignCenter,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabPos,
    TabBar,
    TabRight,
    TabCenter,
    TabDecimal,
    InTable,
    NestLevel,
    ParStyle,
    Rtl,
    Ltr,
    ParBorderTop,
    ParBorderLeft,
    ParBorderBottom,
    ParBorderRight,
    ParBox,
    ParPatternBg,
    ParPatternFg,
    ParShading,
    ParList,         // \ls: the paragraph is an item of this list override
    ParListLevel,    // \ilvl
    PageBreakBefore, // \pagebb
                     // the border being described
    BorderStyle,     // the keyword's value is a QTextFrameFormat::BorderStyle
    BorderThick,
    BorderWidth,
    BorderColor,
    BorderSpace,
    // breaks
    Par,
    Line,
    Tab,
    Page,
    Sect,
    Cell,
    NestCell,
    Row,
    NestRow,
    // table rows and cells
    Trowd,
    Cellx,
    RowLeft,
    RowAlignLeft,
    RowAlignCenter,
    RowAlignRight,
    RowBorderTop,
    RowBorderLeft,
    RowBorderBottom,
    RowBorderRight,
    RowBorderInnerH,
    RowBorderInnerV,
    CellMergeFirst,
    CellMerge,
    CellVMergeFirst,
    CellVMerge,
    CellBorderTop,
    CellBorderLeft,
    CellBorderBottom,
    CellBorderRight,
    CellPatternBg,
    CellPatternFg,
    CellShading,
    // pictures
    PngBlip,
    JpegBlip,
    DiBitmap,
    WBitmap,
    OtherBlip,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    WbmBitsPixel,
    WbmWidthBytes,
    // list definitions and old-style numbering
    ListId,
    LevelNumberFormat,
    NumberingBullet, // \pnlvlblt
    NumberingBody,   // \pnlvlbody
    NumberingCont,   // \pnlvlcont: a paragraph of the list without a number
    NumberingLevel,  // \pnlvlN: outline numbering
    NumberingFormat, // \pndec, \pnucrm...: the keyword's value is a \levelnfc number
                     // shown where they stand
    FootnoteMark,
    CharSymbol,
};

struct Keyword
{
    std::string_view name;
    KwKind kind;
    KwTarget target; // the part a Flag, Toggle or Value word is for
    Kw id;
    char16_t symbol = 0;                // the character a Symbol stands for
    std::uint8_t borderStyle = 0;       // of Kw::BorderStyle: a QTextFrameFormat::BorderStyle
    std::uint8_t levelNumberFormat = 0; // of Kw::NumberingFormat: its \levelnfc number
};

// The entry for the letters of a control word, or nullptr when it is not one we know.
const Keyword *findKeyword(QByteArrayView name);

} // namespace rtf
