// SPDX-License-Identifier: GPL-3.0-or-later
#include "keywords.h"

#include <QTextFrameFormat>

#include <cstdint>
#include <iterator>
#include <string_view>

namespace rtf {

namespace {

using K = KwKind;
using Part = KwTarget;
using BS = QTextFrameFormat::BorderStyle;

// Each row names the part of the importer its word is for; destinations and symbols are
// handled by their kind.
constexpr Keyword D(const char *n, Kw id)
{
    return {n, K::Destination, Part::Dest, id};
}
constexpr Keyword F(const char *n, Part part, Kw id)
{
    return {n, K::Flag, part, id};
}
constexpr Keyword T(const char *n, Part part, Kw id)
{
    return {n, K::Toggle, part, id};
}
constexpr Keyword V(const char *n, Part part, Kw id)
{
    return {n, K::Value, part, id};
}
constexpr Keyword S(const char *n, char16_t c)
{
    return {n, K::Symbol, Part::Text, Kw::CharSymbol, c};
}
// A border's style: \brdrs, \brdrdb...
constexpr Keyword B(const char *n, BS style)
{
    return {n, K::Flag, Part::Border, Kw::BorderStyle, 0, std::uint8_t(style)};
}
// A number format of old-style paragraph numbering: \pndec, \pnucrm...
constexpr Keyword N(const char *n, std::uint8_t levelNumberFormat)
{
    return {n, K::Flag, Part::List, Kw::NumberingFormat, 0, 0, levelNumberFormat};
}

// Sorted by name (checked below). The destinations that never show text are the SkipDest
// ones: they are skipped by name, whether or not a \* marks them.
constexpr Keyword kTable[] = {
    D("aftncn", Kw::SkipDest),
    D("aftnsep", Kw::SkipDest),
    D("aftnsepc", Kw::SkipDest),
    D("annotation", Kw::SkipDest),
    F("ansi", Part::Doc, Kw::Ansi),
    V("ansicpg", Part::Doc, Kw::AnsiCpg),
    D("atnauthor", Kw::SkipDest),
    D("atndate", Kw::SkipDest),
    D("atnicn", Kw::SkipDest),
    D("atnid", Kw::SkipDest),
    D("atnparent", Kw::SkipDest),
    D("atnref", Kw::SkipDest),
    D("atntime", Kw::SkipDest),
    D("atrfend", Kw::SkipDest),
    D("atrfstart", Kw::SkipDest),
    D("author", Kw::SkipDest),
    T("b", Part::Char, Kw::Bold),
    D("background", Kw::SkipDest),
    D("bkmkend", Kw::SkipDest),
    D("bkmkstart", Kw::SkipDest),
    D("blipuid", Kw::SkipDest),
    V("blue", Part::Color, Kw::Blue),
    F("box", Part::Para, Kw::ParBox),
    F("brdrb", Part::Para, Kw::ParBorderBottom),
    V("brdrcf", Part::Border, Kw::BorderColor),
    B("brdrdash", BS::BorderStyle_Dashed),
    B("brdrdashd", BS::BorderStyle_DotDash),
    B("brdrdashdd", BS::BorderStyle_DotDotDash),
    B("brdrdashdotstr", BS::BorderStyle_DotDash),
    B("brdrdashsm", BS::BorderStyle_Dashed),
    B("brdrdb", BS::BorderStyle_Double),
    B("brdrdot", BS::BorderStyle_Dotted),
    B("brdremboss", BS::BorderStyle_Ridge),
    B("brdrengrave", BS::BorderStyle_Groove),
    B("brdrframe", BS::BorderStyle_Solid),
    B("brdrhair", BS::BorderStyle_Solid),
    B("brdrinset", BS::BorderStyle_Inset),
    F("brdrl", Part::Para, Kw::ParBorderLeft),
    B("brdrnil", BS::BorderStyle_None),
    B("brdrnone", BS::BorderStyle_None),
    B("brdroutset", BS::BorderStyle_Outset),
    F("brdrr", Part::Para, Kw::ParBorderRight),
    B("brdrs", BS::BorderStyle_Solid),
    B("brdrsh", BS::BorderStyle_Solid),
    F("brdrt", Part::Para, Kw::ParBorderTop),
    F("brdrth", Part::Border, Kw::BorderThick),
    B("brdrthtnlg", BS::BorderStyle_Double),
    B("brdrthtnmg", BS::BorderStyle_Double),
    B("brdrthtnsg", BS::BorderStyle_Double),
    B("brdrtnthlg", BS::BorderStyle_Double),
    B("brdrtnthmg", BS::BorderStyle_Double),
    B("brdrtnthsg", BS::BorderStyle_Double),
    B("brdrtnthtnlg", BS::BorderStyle_Double),
    B("brdrtnthtnmg", BS::BorderStyle_Double),
    B("brdrtnthtnsg", BS::BorderStyle_Double),
    B("brdrtriple", BS::BorderStyle_Double),
    V("brdrw", Part::Border, Kw::BorderWidth),
    B("brdrwavy", BS::BorderStyle_Solid),
    B("brdrwavydb", BS::BorderStyle_Double),
    V("brsp", Part::Border, Kw::BorderSpace),
    S("bullet", u'\u2022'),
    D("buptim", Kw::SkipDest),
    T("caps", Part::Char, Kw::Caps),
    D("category", Kw::SkipDest),
    V("cb", Part::Char, Kw::Bg),
    V("cbpat", Part::Para, Kw::ParPatternBg),
    F("cell", Part::Break, Kw::Cell),
    V("cellx", Part::Row, Kw::Cellx),
    V("cf", Part::Char, Kw::Fg),
    V("cfpat", Part::Para, Kw::ParPatternFg),
    V("chcbpat", Part::Char, Kw::Bg),
    F("chftn", Part::Text, Kw::FootnoteMark),
    F("clbrdrb", Part::Row, Kw::CellBorderBottom),
    F("clbrdrl", Part::Row, Kw::CellBorderLeft),
    F("clbrdrr", Part::Row, Kw::CellBorderRight),
    F("clbrdrt", Part::Row, Kw::CellBorderTop),
    V("clcbpat", Part::Row, Kw::CellPatternBg),
    V("clcfpat", Part::Row, Kw::CellPatternFg),
    F("clmgf", Part::Row, Kw::CellMergeFirst),
    F("clmrg", Part::Row, Kw::CellMerge),
    V("clshdng", Part::Row, Kw::CellShading),
    F("clvmgf", Part::Row, Kw::CellVMergeFirst),
    F("clvmrg", Part::Row, Kw::CellVMerge),
    D("colorschememapping", Kw::SkipDest),
    D("colortbl", Kw::ColorTable),
    D("comment", Kw::SkipDest),
    D("company", Kw::SkipDest),
    V("cpg", Part::Font, Kw::FontCodepage),
    D("creatim", Kw::SkipDest),
    V("cs", Part::Char, Kw::CharStyle),
    D("datafield", Kw::SkipDest),
    D("datastore", Kw::SkipDest),
    D("defchp", Kw::SkipDest),
    V("deff", Part::Doc, Kw::DefFont),
    D("defpap", Kw::SkipDest),
    V("dibitmap", Part::Picture, Kw::DiBitmap),
    D("doccomm", Kw::SkipDest),
    D("docvar", Kw::SkipDest),
    D("ebcend", Kw::SkipDest),
    D("ebcstart", Kw::SkipDest),
    S("emdash", u'\u2014'),
    F("emfblip", Part::Picture, Kw::OtherBlip),
    S("emspace", u'\u2003'),
    S("endash", u'\u2013'),
    S("enspace", u'\u2002'),
    V("f", Part::Char, Kw::Font),
    D("factoidname", Kw::SkipDest),
    D("falt", Kw::SkipDest),
    F("fbidi", Part::Font, Kw::FNil),
    D("fchars", Kw::SkipDest),
    V("fcharset", Part::Font, Kw::FontCharset),
    F("fdecor", Part::Font, Kw::FDecor),
    D("ffdeftext", Kw::SkipDest),
    D("ffentrymcr", Kw::SkipDest),
    D("ffexitmcr", Kw::SkipDest),
    D("ffformat", Kw::SkipDest),
    D("ffhelptext", Kw::SkipDest),
    D("ffl", Kw::SkipDest),
    D("ffname", Kw::SkipDest),
    D("ffstattext", Kw::SkipDest),
    V("fi", Part::Para, Kw::FirstIndent),
    D("field", Kw::Field),
    D("file", Kw::SkipDest),
    D("filetbl", Kw::SkipDest),
    D("fldinst", Kw::FieldInstruction),
    D("fldrslt", Kw::FieldResult),
    D("fldtype", Kw::SkipDest),
    F("fmodern", Part::Font, Kw::FModern),
    D("fname", Kw::SkipDest),
    F("fnil", Part::Font, Kw::FNil),
    D("fontemb", Kw::SkipDest),
    D("fontfile", Kw::SkipDest),
    D("fonttbl", Kw::FontTable),
    D("footer", Kw::SkipDest),
    D("footerf", Kw::SkipDest),
    D("footerl", Kw::SkipDest),
    D("footerr", Kw::SkipDest),
    D("footnote", Kw::Footnote),
    D("formfield", Kw::SkipDest),
    F("froman", Part::Font, Kw::FRoman),
    V("fs", Part::Char, Kw::FontSize),
    F("fscript", Part::Font, Kw::FScript),
    F("fswiss", Part::Font, Kw::FSwiss),
    F("ftech", Part::Font, Kw::FTech),
    D("ftncn", Kw::SkipDest),
    D("ftnsep", Kw::SkipDest),
    D("ftnsepc", Kw::SkipDest),
    D("generator", Kw::SkipDest),
    V("green", Part::Color, Kw::Green),
    D("gridtbl", Kw::SkipDest),
    D("header", Kw::SkipDest),
    D("headerf", Kw::SkipDest),
    D("headerl", Kw::SkipDest),
    D("headerr", Kw::SkipDest),
    V("highlight", Part::Char, Kw::Bg),
    D("hl", Kw::SkipDest),
    D("hlfr", Kw::SkipDest),
    D("hlinkbase", Kw::SkipDest),
    D("hlloc", Kw::SkipDest),
    D("hlsrc", Kw::SkipDest),
    D("hsv", Kw::SkipDest),
    D("htmltag", Kw::SkipDest),
    T("i", Part::Char, Kw::Italic),
    V("ilvl", Part::Para, Kw::ParListLevel),
    D("info", Kw::SkipDest),
    F("intbl", Part::Para, Kw::InTable),
    V("itap", Part::Para, Kw::NestLevel),
    F("jpegblip", Part::Picture, Kw::JpegBlip),
    D("keycode", Kw::SkipDest),
    D("keywords", Kw::SkipDest),
    D("latentstyles", Kw::SkipDest),
    D("lchars", Kw::SkipDest),
    S("ldblquote", u'\u201C'),
    V("levelnfc", Part::List, Kw::LevelNumberFormat),
    V("levelnfcn", Part::List, Kw::LevelNumberFormat),
    D("levelnumbers", Kw::SkipDest),
    D("leveltext", Kw::LevelText),
    D("lfolevel", Kw::SkipDest),
    V("li", Part::Para, Kw::LeftIndent),
    V("lin", Part::Para, Kw::LeftIndent),
    F("line", Part::Break, Kw::Line),
    D("linkval", Kw::SkipDest),
    D("list", Kw::List),
    V("listid", Part::List, Kw::ListId),
    D("listlevel", Kw::ListLevelDef),
    D("listname", Kw::SkipDest),
    D("listoverride", Kw::ListOverride),
    D("listoverridetable", Kw::ListOverrideTable),
    D("listpicture", Kw::SkipDest),
    D("liststylename", Kw::SkipDest),
    D("listtable", Kw::ListTable),
    D("listtext", Kw::ListText),
    S("lquote", u'\u2018'),
    V("ls", Part::Para, Kw::ParList),
    D("lsdlockedexcept", Kw::SkipDest),
    S("ltrmark", u'\u200E'),
    F("ltrpar", Part::Para, Kw::Ltr),
    F("mac", Part::Doc, Kw::Mac),
    F("macpict", Part::Picture, Kw::OtherBlip),
    D("mailmerge", Kw::SkipDest),
    D("manager", Kw::SkipDest),
    D("mhtmltag", Kw::SkipDest),
    D("mmaddfieldname", Kw::SkipDest),
    D("mmathPict", Kw::SkipDest),
    D("mmathPr", Kw::SkipDest),
    D("mmconnectstr", Kw::SkipDest),
    D("mmconnectstrdata", Kw::SkipDest),
    D("mmdatasource", Kw::SkipDest),
    D("mmheadersource", Kw::SkipDest),
    D("mmmailsubject", Kw::SkipDest),
    D("mmodso", Kw::SkipDest),
    D("mmodsofilter", Kw::SkipDest),
    D("mmodsofldmpdata", Kw::SkipDest),
    D("mmodsomappedname", Kw::SkipDest),
    D("mmodsoname", Kw::SkipDest),
    D("mmodsorecipdata", Kw::SkipDest),
    D("mmodsosort", Kw::SkipDest),
    D("mmodsosrc", Kw::SkipDest),
    D("mmodsotable", Kw::SkipDest),
    D("mmodsoudl", Kw::SkipDest),
    D("mmodsoudldata", Kw::SkipDest),
    D("mmodsouniquetag", Kw::SkipDest),
    D("mmquery", Kw::SkipDest),
    F("nestcell", Part::Break, Kw::NestCell),
    F("nestrow", Part::Break, Kw::NestRow),
    D("nesttableprops", Kw::NestTableProps),
    D("nextfile", Kw::SkipDest),
    D("nonesttables", Kw::SkipDest),
    D("nonshppict", Kw::SkipDest),
    F("nosupersub", Part::Char, Kw::NoSuperSub),
    D("objalias", Kw::SkipDest),
    D("objclass", Kw::SkipDest),
    D("objdata", Kw::SkipDest),
    D("object", Kw::TextDest),
    D("objname", Kw::SkipDest),
    D("objsect", Kw::SkipDest),
    D("objtime", Kw::SkipDest),
    D("oldcprops", Kw::SkipDest),
    D("oldpprops", Kw::SkipDest),
    D("oldsprops", Kw::SkipDest),
    D("oldtprops", Kw::SkipDest),
    D("oleclsid", Kw::SkipDest),
    D("operator", Kw::SkipDest),
    F("page", Part::Break, Kw::Page),
    T("pagebb", Part::Para, Kw::PageBreakBefore),
    D("panose", Kw::SkipDest),
    F("par", Part::Break, Kw::Par),
    F("pard", Part::Para, Kw::Pard),
    D("password", Kw::SkipDest),
    D("passwordhash", Kw::SkipDest),
    F("pc", Part::Doc, Kw::Pc),
    F("pca", Part::Doc, Kw::Pca),
    D("pgdsctbl", Kw::SkipDest),
    D("pgp", Kw::SkipDest),
    D("pgptbl", Kw::SkipDest),
    V("pich", Part::Picture, Kw::PicH),
    V("pichgoal", Part::Picture, Kw::PicHGoal),
    D("picprop", Kw::SkipDest),
    V("picscalex", Part::Picture, Kw::PicScaleX),
    V("picscaley", Part::Picture, Kw::PicScaleY),
    D("pict", Kw::Picture),
    V("picw", Part::Picture, Kw::PicW),
    V("picwgoal", Part::Picture, Kw::PicWGoal),
    F("plain", Part::Char, Kw::Plain),
    V("pmmetafile", Part::Picture, Kw::OtherBlip),
    D("pn", Kw::Numbering),
    N("pndec", 0),
    F("pngblip", Part::Picture, Kw::PngBlip),
    N("pnlcltr", 4),
    N("pnlcrm", 2),
    V("pnlvl", Part::List, Kw::NumberingLevel),
    F("pnlvlblt", Part::List, Kw::NumberingBullet),
    F("pnlvlbody", Part::List, Kw::NumberingBody),
    F("pnlvlcont", Part::List, Kw::NumberingCont),
    D("pnseclvl", Kw::SkipDest),
    D("pntext", Kw::ListText),
    D("pntxta", Kw::NumberingAfter),
    D("pntxtb", Kw::NumberingBefore),
    N("pnucltr", 3),
    N("pnucrm", 1),
    D("printim", Kw::SkipDest),
    D("private", Kw::SkipDest),
    D("propname", Kw::SkipDest),
    D("protend", Kw::SkipDest),
    D("protstart", Kw::SkipDest),
    D("protusertbl", Kw::SkipDest),
    D("pxe", Kw::SkipDest),
    F("qc", Part::Para, Kw::AlignCenter),
    F("qd", Part::Para, Kw::AlignJustify),
    F("qj", Part::Para, Kw::AlignJustify),
    F("ql", Part::Para, Kw::AlignLeft),
    F("qr", Part::Para, Kw::AlignRight),
    S("rdblquote", u'\u201D'),
    V("red", Part::Color, Kw::Red),
    D("result", Kw::TextDest),
    D("revtbl", Kw::SkipDest),
    D("revtim", Kw::SkipDest),
    V("ri", Part::Para, Kw::RightIndent),
    V("rin", Part::Para, Kw::RightIndent),
    F("row", Part::Break, Kw::Row),
    S("rquote", u'\u2019'),
    D("rsidtbl", Kw::SkipDest),
    V("rtf", Part::Doc, Kw::Rtf),
    S("rtlmark", u'\u200F'),
    F("rtlpar", Part::Para, Kw::Rtl),
    D("rxe", Kw::SkipDest),
    V("s", Part::Para, Kw::ParStyle),
    V("sa", Part::Para, Kw::SpaceAfter),
    V("sb", Part::Para, Kw::SpaceBefore),
    T("scaps", Part::Char, Kw::SmallCaps),
    F("sect", Part::Break, Kw::Sect),
    V("shading", Part::Para, Kw::ParShading),
    D("shp", Kw::TextDest),
    D("shpinst", Kw::SkipDest),
    D("shppict", Kw::TextDest),
    D("shprslt", Kw::TextDest),
    V("sl", Part::Para, Kw::LineSpacing),
    V("slmult", Part::Para, Kw::LineMultiple),
    D("sn", Kw::SkipDest),
    D("sp", Kw::SkipDest),
    D("staticval", Kw::SkipDest),
    T("strike", Part::Char, Kw::Strike),
    T("striked", Part::Char, Kw::Strike),
    D("stylesheet", Kw::StyleSheet),
    F("sub", Part::Char, Kw::Sub),
    D("subject", Kw::SkipDest),
    F("super", Part::Char, Kw::Super),
    D("sv", Kw::SkipDest),
    D("svb", Kw::SkipDest),
    F("tab", Part::Break, Kw::Tab),
    V("tb", Part::Para, Kw::TabBar),
    D("tc", Kw::SkipDest),
    D("template", Kw::SkipDest),
    D("themedata", Kw::SkipDest),
    D("title", Kw::SkipDest),
    F("tqc", Part::Para, Kw::TabCenter),
    F("tqdec", Part::Para, Kw::TabDecimal),
    F("tqr", Part::Para, Kw::TabRight),
    F("trbrdrb", Part::Row, Kw::RowBorderBottom),
    F("trbrdrh", Part::Row, Kw::RowBorderInnerH),
    F("trbrdrl", Part::Row, Kw::RowBorderLeft),
    F("trbrdrr", Part::Row, Kw::RowBorderRight),
    F("trbrdrt", Part::Row, Kw::RowBorderTop),
    F("trbrdrv", Part::Row, Kw::RowBorderInnerV),
    V("trleft", Part::Row, Kw::RowLeft),
    F("trowd", Part::Row, Kw::Trowd),
    F("trqc", Part::Row, Kw::RowAlignCenter),
    F("trql", Part::Row, Kw::RowAlignLeft),
    F("trqr", Part::Row, Kw::RowAlignRight),
    V("tx", Part::Para, Kw::TabPos),
    D("txe", Kw::SkipDest),
    V("u", Part::Doc, Kw::U),
    V("uc", Part::Doc, Kw::Uc),
    D("ud", Kw::SkipDest),
    T("ul", Part::Char, Kw::Underline),
    T("uld", Part::Char, Kw::UlDotted),
    T("uldash", Part::Char, Kw::UlDash),
    T("uldashd", Part::Char, Kw::UlDashDot),
    T("uldashdd", Part::Char, Kw::UlDashDotDot),
    T("uldb", Part::Char, Kw::Underline),
    T("ulhwave", Part::Char, Kw::UlWave),
    T("ulldash", Part::Char, Kw::UlDash),
    F("ulnone", Part::Char, Kw::UlNone),
    T("ulth", Part::Char, Kw::Underline),
    T("ulthd", Part::Char, Kw::UlDotted),
    T("ulthdash", Part::Char, Kw::UlDash),
    T("ulthdashd", Part::Char, Kw::UlDashDot),
    T("ulthdashdd", Part::Char, Kw::UlDashDotDot),
    T("ulthldash", Part::Char, Kw::UlDash),
    T("ululdbwave", Part::Char, Kw::UlWave),
    T("ulw", Part::Char, Kw::Underline),
    T("ulwave", Part::Char, Kw::UlWave),
    D("upr", Kw::SkipDest),
    D("userprops", Kw::SkipDest),
    T("v", Part::Char, Kw::Hidden),
    V("wbitmap", Part::Picture, Kw::WBitmap),
    V("wbmbitspixel", Part::Picture, Kw::WbmBitsPixel),
    V("wbmwidthbytes", Part::Picture, Kw::WbmWidthBytes),
    D("wgrffmtfilter", Kw::SkipDest),
    D("windowcaption", Kw::SkipDest),
    V("wmetafile", Part::Picture, Kw::OtherBlip),
    D("writereservation", Kw::SkipDest),
    D("writereservhash", Kw::SkipDest),
    D("xe", Kw::SkipDest),
    D("xform", Kw::SkipDest),
    D("xmlattrname", Kw::SkipDest),
    D("xmlattrvalue", Kw::SkipDest),
    D("xmlclose", Kw::SkipDest),
    D("xmlname", Kw::SkipDest),
    D("xmlnstbl", Kw::SkipDest),
    D("xmlopen", Kw::SkipDest),
    S("zwj", u'\u200D'),
    S("zwnj", u'\u200C'),
};

constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < std::size(kTable); ++i)
        if (!(kTable[i - 1].name < kTable[i].name))
            return false;
    return true;
}
static_assert(sortedByName(), "keep the control word table sorted by name");

} // namespace

const Keyword *findKeyword(QByteArrayView name)
{
    if (name.isEmpty())
        return nullptr;
    // Every control word of a file is looked up: an open-addressed hash of the table, a few
    // times larger than it, answers with one hash of the letters and mostly one comparison.
    constexpr std::size_t kSlots = 1024;
    static_assert(std::size(kTable) * 2 < kSlots, "keep the keyword hash sparse");
    const auto hashOf = [](std::string_view letters) {
        std::uint32_t h = 2166136261u; // FNV-1a
        for (const char c : letters)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return std::size_t(h) & (kSlots - 1);
    };
    struct Index
    {
        const Keyword *entries[kSlots] = {};
    };
    static const Index index = [&hashOf] {
        Index x;
        for (const Keyword &k : kTable) {
            std::size_t i = hashOf(k.name);
            while (x.entries[i])
                i = (i + 1) & (kSlots - 1);
            x.entries[i] = &k;
        }
        return x;
    }();
    const std::string_view letters(name.data(), std::size_t(name.size()));
    for (std::size_t i = hashOf(letters);; i = (i + 1) & (kSlots - 1)) {
        const Keyword *k = index.entries[i];
        if (!k || k->name == letters)
            return k;
    }
}

} // namespace rtf
