#include "keywords.h"

#include <QTextFrameFormat>

#include <cstdint>
#include <iterator>
#include <string_view>

namespace rtf {

namespace {

using K = KwKind;
using BS = QTextFrameFormat::BorderStyle;

// The part of the importer a word belongs to follows from where its id lies in Kw.
constexpr KwTarget targetOf(Kw id)
{
    if (id <= Kw::TextDest)
        return KwTarget::Dest;
    if (id <= Kw::U)
        return KwTarget::Doc;
    if (id <= Kw::FNil)
        return KwTarget::Font;
    if (id <= Kw::Blue)
        return KwTarget::Color;
    if (id <= Kw::CharStyle)
        return KwTarget::Char;
    if (id <= Kw::PageBreakBefore)
        return KwTarget::Para;
    if (id <= Kw::BorderSpace)
        return KwTarget::Border;
    if (id <= Kw::NestRow)
        return KwTarget::Break;
    if (id <= Kw::CellShading)
        return KwTarget::Row;
    if (id <= Kw::WbmWidthBytes)
        return KwTarget::Picture;
    if (id <= Kw::NumberingFormat)
        return KwTarget::List;
    return KwTarget::Text;
}

constexpr Keyword D(const char *n, Kw id)
{
    return {n, K::Destination, id, targetOf(id), 0};
}
constexpr Keyword F(const char *n, Kw id)
{
    return {n, K::Flag, id, targetOf(id), 0};
}
constexpr Keyword T(const char *n, Kw id)
{
    return {n, K::Toggle, id, targetOf(id), 0};
}
constexpr Keyword V(const char *n, Kw id)
{
    return {n, K::Value, id, targetOf(id), 0};
}
constexpr Keyword S(const char *n, char16_t c)
{
    return {n, K::Symbol, Kw::CharSymbol, KwTarget::Text, c};
}
constexpr Keyword B(const char *n, BS style)
{
    return {n, K::Flag, Kw::BorderStyle, KwTarget::Border, char16_t(style)};
}
constexpr Keyword N(const char *n, char16_t levelNumberFormat)
{
    return {n, K::Flag, Kw::NumberingFormat, KwTarget::List, levelNumberFormat};
}

// Sorted by name (checked below). The destinations that never show text are the SkipDest
// ones: they are skipped by name, whether or not a \* marks them.
constexpr Keyword kTable[] = {
    D("aftncn", Kw::SkipDest),
    D("aftnsep", Kw::SkipDest),
    D("aftnsepc", Kw::SkipDest),
    D("annotation", Kw::SkipDest),
    F("ansi", Kw::Ansi),
    V("ansicpg", Kw::AnsiCpg),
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
    T("b", Kw::Bold),
    D("background", Kw::SkipDest),
    D("bkmkend", Kw::SkipDest),
    D("bkmkstart", Kw::SkipDest),
    D("blipuid", Kw::SkipDest),
    V("blue", Kw::Blue),
    F("box", Kw::ParBox),
    F("brdrb", Kw::ParBorderBottom),
    V("brdrcf", Kw::BorderColor),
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
    F("brdrl", Kw::ParBorderLeft),
    B("brdrnil", BS::BorderStyle_None),
    B("brdrnone", BS::BorderStyle_None),
    B("brdroutset", BS::BorderStyle_Outset),
    F("brdrr", Kw::ParBorderRight),
    B("brdrs", BS::BorderStyle_Solid),
    B("brdrsh", BS::BorderStyle_Solid),
    F("brdrt", Kw::ParBorderTop),
    F("brdrth", Kw::BorderThick),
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
    V("brdrw", Kw::BorderWidth),
    B("brdrwavy", BS::BorderStyle_Solid),
    B("brdrwavydb", BS::BorderStyle_Double),
    V("brsp", Kw::BorderSpace),
    S("bullet", u'\u2022'),
    D("buptim", Kw::SkipDest),
    T("caps", Kw::Caps),
    D("category", Kw::SkipDest),
    V("cb", Kw::Bg),
    V("cbpat", Kw::ParPatternBg),
    F("cell", Kw::Cell),
    V("cellx", Kw::Cellx),
    V("cf", Kw::Fg),
    V("cfpat", Kw::ParPatternFg),
    V("chcbpat", Kw::Bg),
    F("chftn", Kw::FootnoteMark),
    F("clbrdrb", Kw::CellBorderBottom),
    F("clbrdrl", Kw::CellBorderLeft),
    F("clbrdrr", Kw::CellBorderRight),
    F("clbrdrt", Kw::CellBorderTop),
    V("clcbpat", Kw::CellPatternBg),
    V("clcfpat", Kw::CellPatternFg),
    F("clmgf", Kw::CellMergeFirst),
    F("clmrg", Kw::CellMerge),
    V("clshdng", Kw::CellShading),
    F("clvmgf", Kw::CellVMergeFirst),
    F("clvmrg", Kw::CellVMerge),
    D("colorschememapping", Kw::SkipDest),
    D("colortbl", Kw::ColorTable),
    D("comment", Kw::SkipDest),
    D("company", Kw::SkipDest),
    V("cpg", Kw::FontCodepage),
    D("creatim", Kw::SkipDest),
    V("cs", Kw::CharStyle),
    D("datafield", Kw::SkipDest),
    D("datastore", Kw::SkipDest),
    D("defchp", Kw::SkipDest),
    V("deff", Kw::DefFont),
    D("defpap", Kw::SkipDest),
    V("dibitmap", Kw::DiBitmap),
    D("doccomm", Kw::SkipDest),
    D("docvar", Kw::SkipDest),
    D("ebcend", Kw::SkipDest),
    D("ebcstart", Kw::SkipDest),
    S("emdash", u'\u2014'),
    F("emfblip", Kw::OtherBlip),
    S("emspace", u'\u2003'),
    S("endash", u'\u2013'),
    S("enspace", u'\u2002'),
    V("f", Kw::Font),
    D("factoidname", Kw::SkipDest),
    D("falt", Kw::SkipDest),
    F("fbidi", Kw::FNil),
    D("fchars", Kw::SkipDest),
    V("fcharset", Kw::FontCharset),
    F("fdecor", Kw::FDecor),
    D("ffdeftext", Kw::SkipDest),
    D("ffentrymcr", Kw::SkipDest),
    D("ffexitmcr", Kw::SkipDest),
    D("ffformat", Kw::SkipDest),
    D("ffhelptext", Kw::SkipDest),
    D("ffl", Kw::SkipDest),
    D("ffname", Kw::SkipDest),
    D("ffstattext", Kw::SkipDest),
    V("fi", Kw::FirstIndent),
    D("field", Kw::Field),
    D("file", Kw::SkipDest),
    D("filetbl", Kw::SkipDest),
    D("fldinst", Kw::FieldInstruction),
    D("fldrslt", Kw::FieldResult),
    D("fldtype", Kw::SkipDest),
    F("fmodern", Kw::FModern),
    D("fname", Kw::SkipDest),
    F("fnil", Kw::FNil),
    D("fontemb", Kw::SkipDest),
    D("fontfile", Kw::SkipDest),
    D("fonttbl", Kw::FontTable),
    D("footer", Kw::SkipDest),
    D("footerf", Kw::SkipDest),
    D("footerl", Kw::SkipDest),
    D("footerr", Kw::SkipDest),
    D("footnote", Kw::Footnote),
    D("formfield", Kw::SkipDest),
    F("froman", Kw::FRoman),
    V("fs", Kw::FontSize),
    F("fscript", Kw::FScript),
    F("fswiss", Kw::FSwiss),
    F("ftech", Kw::FTech),
    D("ftncn", Kw::SkipDest),
    D("ftnsep", Kw::SkipDest),
    D("ftnsepc", Kw::SkipDest),
    D("generator", Kw::SkipDest),
    V("green", Kw::Green),
    D("gridtbl", Kw::SkipDest),
    D("header", Kw::SkipDest),
    D("headerf", Kw::SkipDest),
    D("headerl", Kw::SkipDest),
    D("headerr", Kw::SkipDest),
    V("highlight", Kw::Bg),
    D("hl", Kw::SkipDest),
    D("hlfr", Kw::SkipDest),
    D("hlinkbase", Kw::SkipDest),
    D("hlloc", Kw::SkipDest),
    D("hlsrc", Kw::SkipDest),
    D("hsv", Kw::SkipDest),
    D("htmltag", Kw::SkipDest),
    T("i", Kw::Italic),
    V("ilvl", Kw::ParListLevel),
    D("info", Kw::SkipDest),
    F("intbl", Kw::InTable),
    V("itap", Kw::NestLevel),
    F("jpegblip", Kw::JpegBlip),
    D("keycode", Kw::SkipDest),
    D("keywords", Kw::SkipDest),
    D("latentstyles", Kw::SkipDest),
    D("lchars", Kw::SkipDest),
    S("ldblquote", u'\u201C'),
    V("levelnfc", Kw::LevelNumberFormat),
    V("levelnfcn", Kw::LevelNumberFormat),
    D("levelnumbers", Kw::SkipDest),
    D("leveltext", Kw::LevelText),
    D("lfolevel", Kw::SkipDest),
    V("li", Kw::LeftIndent),
    V("lin", Kw::LeftIndent),
    F("line", Kw::Line),
    D("linkval", Kw::SkipDest),
    D("list", Kw::List),
    V("listid", Kw::ListId),
    D("listlevel", Kw::ListLevelDef),
    D("listname", Kw::SkipDest),
    D("listoverride", Kw::ListOverride),
    D("listoverridetable", Kw::ListOverrideTable),
    D("listpicture", Kw::SkipDest),
    D("liststylename", Kw::SkipDest),
    D("listtable", Kw::ListTable),
    D("listtext", Kw::ListText),
    S("lquote", u'\u2018'),
    V("ls", Kw::ParList),
    D("lsdlockedexcept", Kw::SkipDest),
    S("ltrmark", u'\u200E'),
    F("ltrpar", Kw::Ltr),
    F("mac", Kw::Mac),
    F("macpict", Kw::OtherBlip),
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
    F("nestcell", Kw::NestCell),
    F("nestrow", Kw::NestRow),
    D("nesttableprops", Kw::NestTableProps),
    D("nextfile", Kw::SkipDest),
    D("nonesttables", Kw::SkipDest),
    D("nonshppict", Kw::SkipDest),
    F("nosupersub", Kw::NoSuperSub),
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
    F("page", Kw::Page),
    T("pagebb", Kw::PageBreakBefore),
    D("panose", Kw::SkipDest),
    F("par", Kw::Par),
    F("pard", Kw::Pard),
    D("password", Kw::SkipDest),
    D("passwordhash", Kw::SkipDest),
    F("pc", Kw::Pc),
    F("pca", Kw::Pca),
    D("pgdsctbl", Kw::SkipDest),
    D("pgp", Kw::SkipDest),
    D("pgptbl", Kw::SkipDest),
    V("pich", Kw::PicH),
    V("pichgoal", Kw::PicHGoal),
    D("picprop", Kw::SkipDest),
    V("picscalex", Kw::PicScaleX),
    V("picscaley", Kw::PicScaleY),
    D("pict", Kw::Picture),
    V("picw", Kw::PicW),
    V("picwgoal", Kw::PicWGoal),
    F("plain", Kw::Plain),
    V("pmmetafile", Kw::OtherBlip),
    D("pn", Kw::Numbering),
    N("pndec", 0),
    F("pngblip", Kw::PngBlip),
    N("pnlcltr", 4),
    N("pnlcrm", 2),
    V("pnlvl", Kw::NumberingLevel),
    F("pnlvlblt", Kw::NumberingBullet),
    F("pnlvlbody", Kw::NumberingBody),
    F("pnlvlcont", Kw::NumberingCont),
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
    F("qc", Kw::AlignCenter),
    F("qd", Kw::AlignJustify),
    F("qj", Kw::AlignJustify),
    F("ql", Kw::AlignLeft),
    F("qr", Kw::AlignRight),
    S("rdblquote", u'\u201D'),
    V("red", Kw::Red),
    D("result", Kw::TextDest),
    D("revtbl", Kw::SkipDest),
    D("revtim", Kw::SkipDest),
    V("ri", Kw::RightIndent),
    V("rin", Kw::RightIndent),
    F("row", Kw::Row),
    S("rquote", u'\u2019'),
    D("rsidtbl", Kw::SkipDest),
    V("rtf", Kw::Rtf),
    S("rtlmark", u'\u200F'),
    F("rtlpar", Kw::Rtl),
    D("rxe", Kw::SkipDest),
    V("s", Kw::ParStyle),
    V("sa", Kw::SpaceAfter),
    V("sb", Kw::SpaceBefore),
    T("scaps", Kw::SmallCaps),
    F("sect", Kw::Sect),
    V("shading", Kw::ParShading),
    D("shp", Kw::TextDest),
    D("shpinst", Kw::SkipDest),
    D("shppict", Kw::TextDest),
    D("shprslt", Kw::TextDest),
    V("sl", Kw::LineSpacing),
    V("slmult", Kw::LineMultiple),
    D("sn", Kw::SkipDest),
    D("sp", Kw::SkipDest),
    D("staticval", Kw::SkipDest),
    T("strike", Kw::Strike),
    T("striked", Kw::Strike),
    D("stylesheet", Kw::StyleSheet),
    F("sub", Kw::Sub),
    D("subject", Kw::SkipDest),
    F("super", Kw::Super),
    D("sv", Kw::SkipDest),
    D("svb", Kw::SkipDest),
    F("tab", Kw::Tab),
    V("tb", Kw::TabBar),
    D("tc", Kw::SkipDest),
    D("template", Kw::SkipDest),
    D("themedata", Kw::SkipDest),
    D("title", Kw::SkipDest),
    F("tqc", Kw::TabCenter),
    F("tqdec", Kw::TabDecimal),
    F("tqr", Kw::TabRight),
    F("trbrdrb", Kw::RowBorderBottom),
    F("trbrdrh", Kw::RowBorderInnerH),
    F("trbrdrl", Kw::RowBorderLeft),
    F("trbrdrr", Kw::RowBorderRight),
    F("trbrdrt", Kw::RowBorderTop),
    F("trbrdrv", Kw::RowBorderInnerV),
    V("trleft", Kw::RowLeft),
    F("trowd", Kw::Trowd),
    F("trqc", Kw::RowAlignCenter),
    F("trql", Kw::RowAlignLeft),
    F("trqr", Kw::RowAlignRight),
    V("tx", Kw::TabPos),
    D("txe", Kw::SkipDest),
    V("u", Kw::U),
    V("uc", Kw::Uc),
    D("ud", Kw::SkipDest),
    T("ul", Kw::Underline),
    T("uld", Kw::UlDotted),
    T("uldash", Kw::UlDash),
    T("uldashd", Kw::UlDashDot),
    T("uldashdd", Kw::UlDashDotDot),
    T("uldb", Kw::Underline),
    T("ulhwave", Kw::UlWave),
    T("ulldash", Kw::UlDash),
    F("ulnone", Kw::UlNone),
    T("ulth", Kw::Underline),
    T("ulthd", Kw::UlDotted),
    T("ulthdash", Kw::UlDash),
    T("ulthdashd", Kw::UlDashDot),
    T("ulthdashdd", Kw::UlDashDotDot),
    T("ulthldash", Kw::UlDash),
    T("ululdbwave", Kw::UlWave),
    T("ulw", Kw::Underline),
    T("ulwave", Kw::UlWave),
    D("upr", Kw::SkipDest),
    D("userprops", Kw::SkipDest),
    T("v", Kw::Hidden),
    V("wbitmap", Kw::WBitmap),
    V("wbmbitspixel", Kw::WbmBitsPixel),
    V("wbmwidthbytes", Kw::WbmWidthBytes),
    D("wgrffmtfilter", Kw::SkipDest),
    D("windowcaption", Kw::SkipDest),
    V("wmetafile", Kw::OtherBlip),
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
