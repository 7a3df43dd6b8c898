#include "keywords.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace rtf {

namespace {

using K = KwKind;

constexpr Keyword D(const char *n, Kw id)
{
    return {n, K::Destination, id, 0};
}
constexpr Keyword F(const char *n, Kw id)
{
    return {n, K::Flag, id, 0};
}
constexpr Keyword T(const char *n, Kw id)
{
    return {n, K::Toggle, id, 0};
}
constexpr Keyword V(const char *n, Kw id)
{
    return {n, K::Value, id, 0};
}
constexpr Keyword S(const char *n, char16_t c)
{
    return {n, K::Symbol, Kw::CharSymbol, c};
}

// Sorted by name (checked below); the destinations that never show text are the SkipDest ones.
constexpr Keyword kTable[] = {
    D("annotation", Kw::SkipDest),
    F("ansi", Kw::Ansi),
    V("ansicpg", Kw::AnsiCpg),
    D("atnauthor", Kw::SkipDest),
    D("atndate", Kw::SkipDest),
    D("atnid", Kw::SkipDest),
    D("author", Kw::SkipDest),
    T("b", Kw::Bold),
    D("bkmkend", Kw::SkipDest),
    D("bkmkstart", Kw::SkipDest),
    V("blue", Kw::Blue),
    S("bullet", u'\u2022'),
    T("caps", Kw::Caps),
    V("cb", Kw::Bg),
    F("cell", Kw::Cell),
    V("cellx", Kw::Cellx),
    V("cf", Kw::Fg),
    V("chcbpat", Kw::Bg),
    F("chftn", Kw::FootnoteMark),
    D("colortbl", Kw::ColorTable),
    D("comment", Kw::SkipDest),
    D("company", Kw::SkipDest),
    V("cpg", Kw::FontCodepage),
    V("cs", Kw::CharStyle),
    V("deff", Kw::DefFont),
    V("dibitmap", Kw::DiBitmap),
    D("doccomm", Kw::SkipDest),
    S("emdash", u'\u2014'),
    F("emfblip", Kw::OtherBlip),
    S("emspace", u'\u2003'),
    S("endash", u'\u2013'),
    S("enspace", u'\u2002'),
    V("f", Kw::Font),
    F("fbidi", Kw::FNil),
    V("fcharset", Kw::FontCharset),
    F("fdecor", Kw::FDecor),
    V("fi", Kw::FirstIndent),
    D("field", Kw::TextDest),
    D("fldinst", Kw::SkipDest),
    D("fldrslt", Kw::TextDest),
    F("fmodern", Kw::FModern),
    F("fnil", Kw::FNil),
    D("fonttbl", Kw::FontTable),
    D("footer", Kw::SkipDest),
    D("footerf", Kw::SkipDest),
    D("footerl", Kw::SkipDest),
    D("footerr", Kw::SkipDest),
    D("footnote", Kw::Footnote),
    F("froman", Kw::FRoman),
    V("fs", Kw::FontSize),
    F("fscript", Kw::FScript),
    F("fswiss", Kw::FSwiss),
    F("ftech", Kw::FTech),
    D("ftncn", Kw::SkipDest),
    D("ftnsep", Kw::SkipDest),
    D("ftnsepc", Kw::SkipDest),
    V("green", Kw::Green),
    D("header", Kw::SkipDest),
    D("headerf", Kw::SkipDest),
    D("headerl", Kw::SkipDest),
    D("headerr", Kw::SkipDest),
    V("highlight", Kw::Bg),
    T("i", Kw::Italic),
    D("info", Kw::SkipDest),
    F("intbl", Kw::InTable),
    V("itap", Kw::NestLevel),
    F("jpegblip", Kw::JpegBlip),
    D("keywords", Kw::SkipDest),
    S("ldblquote", u'\u201C'),
    V("li", Kw::LeftIndent),
    V("lin", Kw::LeftIndent),
    F("line", Kw::Line),
    D("listoverridetable", Kw::SkipDest),
    D("listtable", Kw::SkipDest),
    D("listtext", Kw::TextDest),
    S("lquote", u'\u2018'),
    S("ltrmark", u'\u200E'),
    F("ltrpar", Kw::Ltr),
    F("mac", Kw::Mac),
    F("macpict", Kw::OtherBlip),
    F("nestcell", Kw::NestCell),
    F("nestrow", Kw::NestRow),
    D("nesttableprops", Kw::NestTableProps),
    D("nonesttables", Kw::SkipDest),
    D("nonshppict", Kw::SkipDest),
    F("nosupersub", Kw::NoSuperSub),
    D("objclass", Kw::SkipDest),
    D("objdata", Kw::SkipDest),
    D("object", Kw::TextDest),
    D("objname", Kw::SkipDest),
    D("operator", Kw::SkipDest),
    F("page", Kw::Page),
    F("par", Kw::Par),
    F("pard", Kw::Pard),
    F("pc", Kw::Pc),
    F("pca", Kw::Pca),
    V("pich", Kw::PicH),
    V("pichgoal", Kw::PicHGoal),
    V("picscalex", Kw::PicScaleX),
    V("picscaley", Kw::PicScaleY),
    D("pict", Kw::Picture),
    V("picw", Kw::PicW),
    V("picwgoal", Kw::PicWGoal),
    F("plain", Kw::Plain),
    V("pmmetafile", Kw::OtherBlip),
    D("pn", Kw::SkipDest),
    F("pngblip", Kw::PngBlip),
    D("pntext", Kw::TextDest),
    D("pntxta", Kw::SkipDest),
    D("pntxtb", Kw::SkipDest),
    F("qc", Kw::AlignCenter),
    F("qd", Kw::AlignJustify),
    F("qj", Kw::AlignJustify),
    F("ql", Kw::AlignLeft),
    F("qr", Kw::AlignRight),
    S("rdblquote", u'\u201D'),
    V("red", Kw::Red),
    D("result", Kw::TextDest),
    V("ri", Kw::RightIndent),
    V("rin", Kw::RightIndent),
    F("row", Kw::Row),
    S("rquote", u'\u2019'),
    V("rtf", Kw::Rtf),
    S("rtlmark", u'\u200F'),
    F("rtlpar", Kw::Rtl),
    V("s", Kw::ParStyle),
    V("sa", Kw::SpaceAfter),
    V("sb", Kw::SpaceBefore),
    T("scaps", Kw::SmallCaps),
    F("sect", Kw::Sect),
    D("shp", Kw::TextDest),
    D("shpinst", Kw::SkipDest),
    D("shppict", Kw::TextDest),
    D("shprslt", Kw::TextDest),
    V("sl", Kw::LineSpacing),
    V("slmult", Kw::LineMultiple),
    T("strike", Kw::Strike),
    T("striked", Kw::Strike),
    D("stylesheet", Kw::StyleSheet),
    F("sub", Kw::Sub),
    D("subject", Kw::SkipDest),
    F("super", Kw::Super),
    F("tab", Kw::Tab),
    V("tb", Kw::TabBar),
    D("tc", Kw::SkipDest),
    D("template", Kw::SkipDest),
    D("title", Kw::SkipDest),
    F("tqc", Kw::TabCenter),
    F("tqdec", Kw::TabDecimal),
    F("tqr", Kw::TabRight),
    F("trowd", Kw::Trowd),
    V("tx", Kw::TabPos),
    V("u", Kw::U),
    V("uc", Kw::Uc),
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
    V("wmetafile", Kw::OtherBlip),
    D("xe", Kw::SkipDest),
    S("zwj", u'\u200D'),
    S("zwnj", u'\u200C'),
};

constexpr bool sortedByName()
{
    for (std::size_t i = 1; i < std::size(kTable); ++i)
        if (!(std::string_view(kTable[i - 1].name) < std::string_view(kTable[i].name)))
            return false;
    return true;
}
static_assert(sortedByName(), "keep the control word table sorted by name");

} // namespace

const Keyword *findKeyword(QByteArrayView name)
{
    if (name.isEmpty())
        return nullptr;
    const std::string_view key(name.data(), static_cast<std::size_t>(name.size()));
    const auto *it = std::lower_bound(
        std::begin(kTable), std::end(kTable), key,
        [](const Keyword &k, std::string_view n) { return std::string_view(k.name) < n; });
    if (it == std::end(kTable) || std::string_view(it->name) != key)
        return nullptr;
    return it;
}

} // namespace rtf
