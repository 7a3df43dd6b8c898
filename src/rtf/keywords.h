// The control words the importer understands, in one sorted table.
#pragma once

#include <QByteArrayView>
#include <cstdint>

namespace rtf {

enum class KwKind : std::uint8_t
{
    Flag,        // acts by being there
    Toggle,      // on without parameter or with a non-zero one, off with 0
    Value,       // takes a numeric parameter
    Destination, // starts a destination for the rest of its group
    Symbol,      // stands for one character
};

enum class Kw : std::uint8_t
{
    // destinations
    FontTable,
    ColorTable,
    StyleSheet,
    Picture,
    Footnote,
    NestTableProps,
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
    // breaks and tables
    Par,
    Line,
    Tab,
    Page,
    Sect,
    Cell,
    NestCell,
    Row,
    NestRow,
    Trowd,
    Cellx,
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
    // footnotes
    FootnoteMark,
    CharSymbol,
};

struct Keyword
{
    const char *name;
    KwKind kind;
    Kw id;
    char16_t ch; // the character of a Symbol
};

// The entry for the letters of a control word, or nullptr when it is not one we know.
const Keyword *findKeyword(QByteArrayView name);

} // namespace rtf
