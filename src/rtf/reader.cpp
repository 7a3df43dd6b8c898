// The importer: gives meaning to the tokens of an RTF file and builds a QTextDocument.
#include "codepage.h"
#include "keywords.h"
#include "rtf.h"
#include "tokenizer.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

// Groups deeper than this share the formatting state of the deepest kept one, so
// memory stays bounded whatever the nesting.
constexpr qsizetype kMaxStates = 4096;
constexpr int kMaxTableDepth = 8;
constexpr int kMaxColumns = 64;
constexpr int kMaxRowsPerTable = 1000;
constexpr int kMaxTwips = 31680;      // 22 inches: the largest indent or spacing kept
constexpr int kMaxImagePixels = 4000; // the largest shown side of a picture
constexpr qsizetype kMaxFootnoteTextUnits = 64 * 1024 * 1024;

int clampInt(int v, int lo, int hi)
{
    return std::max(lo, std::min(v, hi));
}

// RTF lengths are twips; the document works in pixels at 96 per inch.
qreal twipsToPixels(int twips)
{
    return twips / 15.0;
}

enum class Dest : std::uint8_t
{
    Text,     // shown where it stands
    Footnote, // shown at the end of the document
    Skip,     // never shown
    NoText,   // control words act (table rows of nested tables) but text is dropped
    FontTable,
    ColorTable,
    StyleSheet,
    Picture,
};

struct CharProps
{
    int font = 0;  // font number; files without \\deff use font 0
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
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    QList<QTextOption::Tab> tabs;
    int level() const { return std::max(nest, inTable ? 1 : 0); }
    bool sameLayout(const ParaProps &o) const
    {
        return align == o.align && left == o.left && right == o.right && first == o.first &&
               before == o.before && after == o.after && lineSpacing == o.lineSpacing &&
               lineMultiple == o.lineMultiple && rtl == o.rtl && tabs == o.tabs;
    }
};

struct State
{
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Font
{
    QStringList families;
    QFont::StyleHint hint = QFont::AnyStyle;
    int codepage = 0; // 0: the document's
};

struct Style
{
    CharProps chr;
    ParaProps para;
};

struct Picture
{
    enum Kind
    {
        None,
        Png,
        Jpeg,
        Dib,
        Ddb,
        Unsupported
    } kind = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int bitsPixel = 1, widthBytes = 0;
    int nibble = -1;
    QByteArray data;
};

struct FootPiece
{
    enum Kind
    {
        Text,
        Par,
        Image
    } kind;
    QString text;
    CharProps chr;
    ParaProps para;
    QTextImageFormat image;
};

struct TableCtx
{
    QTextTable *table;
    int row = 0;
    int col = 0;
    bool cellPending = false; // a \cell ended the cell; the next content goes to the next
    bool rowPending = false;  // a \row ended the row
};

class Importer
{
public:
    Importer(QByteArrayView bytes, QTextDocument &doc) : m_tok(bytes), m_doc(doc), m_cur(&doc)
    {
        m_states.reserve(64);
        m_states.push_back(State{});
    }

    void run();

private:
    State &st() { return m_states.back(); }

    void pushState();
    void popState();
    void onWord(const Token &t);
    void onSymbol(int c);
    void onBytes(QByteArrayView bytes);
    void onProperty(Kw id, bool hasParam, int param);
    void onDestination(Kw id);
    void skipGroup();

    // text output
    void appendByte(unsigned char b);
    void appendUnit(char16_t u);
    void appendUnicode(int n);
    void flushRun();
    bool textDest() const
    {
        const Dest d = m_states.back().dest;
        return d == Dest::Text || d == Dest::Footnote;
    }
    const Codepage &codepageFor(int font);
    const QTextCharFormat &charFormat(const CharProps &p);
    QTextBlockFormat blockFormat(const ParaProps &p) const;

    // structure
    void paragraphEnd();
    void applyBlockFormat();
    void pageBreak();
    void enterContent(int level, bool resolveInnermost = true);
    void openTable();
    void closeTable();
    void resolvePending(TableCtx &t);
    void moveToCell(const TableCtx &t);
    void endCell(int level);
    void endRow(int level);
    void insertImage(const QTextImageFormat &f);
    void finishPicture();
    void finishFontEntry();
    void finishStyleEntry();
    void endOfDocument();
    void finish();
    void emitFootnotes();

    Tokenizer m_tok;
    QTextDocument &m_doc;
    QTextCursor m_cur;

    std::vector<State> m_states;
    qsizetype m_overflow = 0;
    bool m_ignorableNext = false;
    int m_skipChars = 0;
    bool m_done = false;
    bool m_ended = false;

    // document-wide settings
    int m_docCodepage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    std::vector<QColor> m_colors;
    QHash<int, Style> m_styles;

    // font table entry being read
    qsizetype m_fontTableDepth = -1;
    int m_fontNumber = 0;
    Font m_fontEntry;
    QByteArray m_fontName;
    bool m_fontOpen = false;
    // colour table entry being read
    int m_rgb[3] = {0, 0, 0};
    bool m_rgbSet = false;
    // style being read
    int m_styleNumber = 0;
    bool m_styleIsChar = false;
    qsizetype m_styleDepth = -1;
    bool m_styleDone = false;

    // text run waiting to be inserted
    QString m_run;
    CharProps m_runProps;
    bool m_runFootnote = false;
    int m_leadByte = -1;
    int m_leadCodepage = 0;
    char16_t m_highSurrogate = 0;
    int m_codepageFont = -2;
    const Codepage *m_codepage = nullptr;
    std::unordered_map<CharProps, QTextCharFormat, CharPropsHash> m_formatCache;

    // paragraph state of the block the cursor is in
    std::optional<ParaProps> m_blockProps;
    bool m_blockPageBreak = false;
    bool m_trailingPar = false;
    bool m_blockHasContent = false;

    std::vector<TableCtx> m_tables;
    std::vector<int> m_cellx;

    Picture m_pict;
    qsizetype m_pictDepth = -1;
    int m_imageCount = 0;

    std::vector<FootPiece> m_foot;
    qsizetype m_footUnits = 0;
    int m_footnoteCount = 0;
    qsizetype m_footnoteDepth = -1;
};

// ---------------------------------------------------------------- groups

void Importer::pushState()
{
    m_skipChars = 0;
    if (qsizetype(m_states.size()) >= kMaxStates) {
        ++m_overflow;
        return;
    }
    m_states.push_back(m_states.back());
    State &s = m_states.back();
    const qsizetype depth = m_states.size();
    if (s.dest == Dest::FontTable && depth == m_fontTableDepth + 1) {
        finishFontEntry();
        m_fontOpen = true;
    } else if (s.dest == Dest::StyleSheet && m_styleDepth < 0) {
        // Each style is a group of its own inside the style sheet, read from defaults.
        s.chr = CharProps{};
        s.chr.font = m_defaultFont;
        s.para = ParaProps{};
        m_styleNumber = 0;
        m_styleIsChar = false;
        m_styleDepth = depth;
        m_styleDone = false;
    }
}

void Importer::popState()
{
    m_skipChars = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    const qsizetype depth = m_states.size();
    if (depth <= 1) {
        return;
    }
    const State &s = m_states.back();
    if (s.dest == Dest::Picture && depth == m_pictDepth)
        finishPicture();
    if (s.dest == Dest::FontTable && depth <= m_fontTableDepth + 1)
        finishFontEntry();
    if (depth == m_styleDepth)
        finishStyleEntry();
    if (depth == m_footnoteDepth) {
        // A footnote ends its last paragraph with its group.
        flushRun();
        if (!m_foot.empty() && m_foot.back().kind != FootPiece::Par)
            m_foot.push_back({FootPiece::Par, {}, {}, s.para, {}});
        m_footnoteDepth = -1;
    }
    if (depth == 2) {
        // The document's group ends; what follows it is not part of the document.
        endOfDocument();
        return;
    }
    m_states.pop_back();
}

void Importer::endOfDocument()
{
    m_done = true;
    m_ended = true;
    if (m_states.back().dest == Dest::Text || m_states.back().dest == Dest::Footnote) {
        flushRun();
        if (m_blockHasContent && m_states.back().dest == Dest::Text) {
            enterContent(st().para.level(), false);
            applyBlockFormat();
        }
    }
}

void Importer::skipGroup()
{
    // The content of an unshown destination is passed over without being looked at.
    if (m_tok.skipGroup())
        popState();
    else
        m_done = true;
}

// ---------------------------------------------------------------- dispatch

void Importer::run()
{
    while (!m_done) {
        const Token t = m_tok.next();
        switch (t.kind) {
        case TokenKind::End:
            m_done = true;
            break;
        case TokenKind::GroupOpen:
            m_ignorableNext = false;
            pushState();
            break;
        case TokenKind::GroupClose:
            m_ignorableNext = false;
            popState();
            break;
        case TokenKind::Word:
            onWord(t);
            break;
        case TokenKind::Symbol:
            onSymbol(t.param);
            break;
        case TokenKind::HexByte:
            m_ignorableNext = false;
            if (t.param >= 0) {
                const char c = static_cast<char>(t.param);
                onBytes(QByteArrayView(&c, 1));
            }
            break;
        case TokenKind::Text:
            m_ignorableNext = false;
            onBytes(t.text);
            break;
        case TokenKind::Binary:
            m_ignorableNext = false;
            if (m_skipChars > 0) {
                --m_skipChars;
            } else if (st().dest == Dest::Picture) {
                m_pict.data.append(t.text.data(), t.text.size());
            }
            break;
        }
    }
    finish();
}

void Importer::onWord(const Token &t)
{
    const Keyword *k = findKeyword(t.text);
    if (m_ignorableNext) {
        m_ignorableNext = false;
        if (!k || k->kind != KwKind::Destination) {
            skipGroup();
            return;
        }
    }
    if (!k)
        return;
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    switch (k->kind) {
    case KwKind::Symbol:
        if (textDest())
            appendUnit(k->ch);
        break;
    case KwKind::Destination:
        onDestination(k->id);
        break;
    case KwKind::Toggle:
        onProperty(k->id, true, t.hasParam ? t.param : 1);
        break;
    default:
        onProperty(k->id, t.hasParam, t.param);
        break;
    }
}

void Importer::onSymbol(int c)
{
    if (c == '*') {
        m_ignorableNext = true;
        return;
    }
    m_ignorableNext = false;
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}': {
        const char b = static_cast<char>(c);
        onBytes(QByteArrayView(&b, 1));
        break;
    }
    case '~':
        if (textDest())
            appendUnit(u'\u00A0');
        break;
    case '-':
        if (textDest())
            appendUnit(u'\u00AD');
        break;
    case '_':
        if (textDest())
            appendUnit(u'\u2011');
        break;
    case '\t':
        if (textDest())
            appendUnit(u'\t');
        break;
    default:
        break;
    }
}

void Importer::onDestination(Kw id)
{
    if (m_overflow > 0 || m_states.size() <= 1) {
        // Past the kept depth a group has no state of its own to change: its content is
        // shown as it stands or, for every other destination, dropped.
        if (id != Kw::TextDest)
            skipGroup();
        return;
    }
    State &s = st();
    switch (id) {
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        m_fontTableDepth = m_states.size();
        break;
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_formatCache.clear();
        m_rgbSet = false;
        break;
    case Kw::StyleSheet:
        s.dest = Dest::StyleSheet;
        break;
    case Kw::Picture:
        if (!textDest()) {
            skipGroup();
            return;
        }
        flushRun();
        m_pict = Picture{};
        m_pictDepth = m_states.size();
        s.dest = Dest::Picture;
        break;
    case Kw::Footnote:
        if (s.dest != Dest::Text) {
            skipGroup();
            return;
        }
        flushRun();
        s.dest = Dest::Footnote;
        s.para = ParaProps{};
        m_footnoteDepth = m_states.size();
        break;
    case Kw::NestTableProps:
        s.dest = Dest::NoText;
        break;
    case Kw::TextDest:
        break;
    default:
        s.dest = Dest::Skip;
        skipGroup();
        break;
    }
}

// ---------------------------------------------------------------- properties

void Importer::onProperty(Kw id, bool hasParam, int param)
{
    State &s = st();
    CharProps &c = s.chr;
    ParaProps &p = s.para;
    const bool on = param != 0;

    if (s.dest == Dest::FontTable) {
        switch (id) {
        case Kw::Font:
            m_fontNumber = param;
            m_fontOpen = true;
            return;
        case Kw::FontCharset:
            if (const int cp = Codepage::forCharset(param))
                m_fontEntry.codepage = cp;
            return;
        case Kw::FontCodepage:
            if (param > 0)
                m_fontEntry.codepage = param;
            return;
        case Kw::FRoman:
            m_fontEntry.hint = QFont::Serif;
            return;
        case Kw::FSwiss:
            m_fontEntry.hint = QFont::SansSerif;
            return;
        case Kw::FModern:
            m_fontEntry.hint = QFont::TypeWriter;
            return;
        case Kw::FScript:
            m_fontEntry.hint = QFont::Cursive;
            return;
        case Kw::FDecor:
            m_fontEntry.hint = QFont::Decorative;
            return;
        default:
            return;
        }
    }
    if (s.dest == Dest::ColorTable) {
        const int v = clampInt(param, 0, 255);
        if (id == Kw::Red)
            m_rgb[0] = v;
        else if (id == Kw::Green)
            m_rgb[1] = v;
        else if (id == Kw::Blue)
            m_rgb[2] = v;
        else
            return;
        m_rgbSet = true;
        return;
    }
    if (s.dest == Dest::Picture) {
        switch (id) {
        case Kw::PngBlip:
            m_pict.kind = Picture::Png;
            return;
        case Kw::JpegBlip:
            m_pict.kind = Picture::Jpeg;
            return;
        case Kw::DiBitmap:
            m_pict.kind = Picture::Dib;
            return;
        case Kw::WBitmap:
            m_pict.kind = Picture::Ddb;
            return;
        case Kw::OtherBlip:
            m_pict.kind = Picture::Unsupported;
            return;
        case Kw::PicW:
            m_pict.picw = clampInt(param, 0, 1 << 20);
            return;
        case Kw::PicH:
            m_pict.pich = clampInt(param, 0, 1 << 20);
            return;
        case Kw::PicWGoal:
            m_pict.goalw = clampInt(param, 0, 1 << 24);
            return;
        case Kw::PicHGoal:
            m_pict.goalh = clampInt(param, 0, 1 << 24);
            return;
        case Kw::PicScaleX:
            m_pict.scalex = clampInt(param, 1, 1000);
            return;
        case Kw::PicScaleY:
            m_pict.scaley = clampInt(param, 1, 1000);
            return;
        case Kw::WbmBitsPixel:
            m_pict.bitsPixel = param;
            return;
        case Kw::WbmWidthBytes:
            m_pict.widthBytes = clampInt(param, 0, 1 << 20);
            return;
        default:
            return;
        }
    }
    if (s.dest == Dest::StyleSheet && m_styleDepth >= 0) {
        if (id == Kw::ParStyle) {
            m_styleNumber = param;
            m_styleIsChar = false;
            return;
        }
        if (id == Kw::CharStyle) {
            m_styleNumber = param;
            m_styleIsChar = true;
            return;
        }
    }

    switch (id) {
    // document
    case Kw::Ansi:
        m_docCodepage = 1252;
        break;
    case Kw::Mac:
        m_docCodepage = 10000;
        break;
    case Kw::Pc:
        m_docCodepage = 437;
        break;
    case Kw::Pca:
        m_docCodepage = 850;
        break;
    case Kw::AnsiCpg:
        if (param > 0)
            m_docCodepage = param;
        m_codepageFont = -2;
        break;
    case Kw::DefFont:
        for (State &each : m_states)
            if (each.chr.font == m_defaultFont)
                each.chr.font = param;
        m_defaultFont = param;
        break;
    case Kw::Uc:
        s.uc = clampInt(param, 0, 16);
        break;
    case Kw::U:
        appendUnicode(param);
        m_skipChars = s.uc;
        break;

    // character formatting
    case Kw::Plain: {
        c = CharProps{};
        c.font = m_defaultFont;
        break;
    }
    case Kw::Bold:
        c.bold = on;
        break;
    case Kw::Italic:
        c.italic = on;
        break;
    case Kw::Underline:
        c.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        break;
    case Kw::UlDotted:
        c.underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline;
        break;
    case Kw::UlDash:
        c.underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline;
        break;
    case Kw::UlDashDot:
        c.underline = on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline;
        break;
    case Kw::UlDashDotDot:
        c.underline = on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline;
        break;
    case Kw::UlWave:
        c.underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline;
        break;
    case Kw::UlNone:
        c.underline = QTextCharFormat::NoUnderline;
        break;
    case Kw::Strike:
        c.strike = on;
        break;
    case Kw::Super:
        c.vpos = 1;
        break;
    case Kw::Sub:
        c.vpos = -1;
        break;
    case Kw::NoSuperSub:
        c.vpos = 0;
        break;
    case Kw::Caps:
        c.caps = on;
        break;
    case Kw::SmallCaps:
        c.smallCaps = on;
        break;
    case Kw::Hidden:
        c.hidden = on;
        break;
    case Kw::Font:
        c.font = param;
        break;
    case Kw::FontSize:
        c.size = hasParam ? clampInt(param, 2, 2000) : 24;
        break;
    case Kw::Fg:
        c.fg = param;
        break;
    case Kw::Bg:
        c.bg = param;
        break;
    case Kw::CharStyle:
        if (auto it = m_styles.constFind(param); it != m_styles.constEnd())
            c = it->chr;
        break;

    // paragraph formatting
    case Kw::Pard: {
        if (p.level() != 0)
            flushRun();
        p = ParaProps{};
        break;
    }
    case Kw::AlignLeft:
        p.align = 0;
        break;
    case Kw::AlignRight:
        p.align = 1;
        break;
    case Kw::AlignCenter:
        p.align = 2;
        break;
    case Kw::AlignJustify:
        p.align = 3;
        break;
    case Kw::LeftIndent:
        p.left = clampInt(param, -kMaxTwips, kMaxTwips);
        break;
    case Kw::RightIndent:
        p.right = clampInt(param, -kMaxTwips, kMaxTwips);
        break;
    case Kw::FirstIndent:
        p.first = clampInt(param, -kMaxTwips, kMaxTwips);
        break;
    case Kw::SpaceBefore:
        p.before = clampInt(param, 0, kMaxTwips);
        break;
    case Kw::SpaceAfter:
        p.after = clampInt(param, 0, kMaxTwips);
        break;
    case Kw::LineSpacing:
        p.lineSpacing = clampInt(param, -kMaxTwips, kMaxTwips);
        break;
    case Kw::LineMultiple:
        p.lineMultiple = on;
        break;
    case Kw::TabRight:
        p.nextTabType = QTextOption::RightTab;
        break;
    case Kw::TabCenter:
        p.nextTabType = QTextOption::CenterTab;
        break;
    case Kw::TabDecimal:
        p.nextTabType = QTextOption::DelimiterTab;
        break;
    case Kw::TabPos:
    case Kw::TabBar:
        if (p.tabs.size() < 64) {
            QTextOption::Tab tab(twipsToPixels(clampInt(param, 0, kMaxTwips)), p.nextTabType,
                                 p.nextTabType == QTextOption::DelimiterTab ? QChar('.') : QChar());
            p.tabs.append(tab);
        }
        p.nextTabType = QTextOption::LeftTab;
        break;
    case Kw::InTable:
        if (!p.inTable)
            flushRun();
        p.inTable = true;
        break;
    case Kw::NestLevel:
        if (p.nest != param)
            flushRun();
        p.nest = clampInt(param, 0, kMaxTableDepth);
        break;
    case Kw::ParStyle:
        if (auto it = m_styles.constFind(param); it != m_styles.constEnd()) {
            const bool inTable = p.inTable;
            const int nest = p.nest;
            p = it->para;
            p.inTable = inTable;
            p.nest = nest;
            c = it->chr;
        }
        break;
    case Kw::Rtl:
        p.rtl = true;
        break;
    case Kw::Ltr:
        p.rtl = false;
        break;

    // breaks and tables
    case Kw::Par:
    case Kw::Sect:
        if (textDest())
            paragraphEnd();
        break;
    case Kw::Line:
        if (textDest())
            appendUnit(u'\u2028');
        break;
    case Kw::Tab:
        if (textDest())
            appendUnit(u'\t');
        break;
    case Kw::Page:
        if (textDest())
            pageBreak();
        break;
    case Kw::Cell:
        endCell(1);
        break;
    case Kw::NestCell:
        endCell(std::max(2, p.level()));
        break;
    case Kw::Row:
        endRow(1);
        break;
    case Kw::NestRow:
        endRow(std::max(2, p.level()));
        break;
    case Kw::Trowd:
        m_cellx.clear();
        break;
    case Kw::Cellx:
        if (m_cellx.size() < std::size_t(kMaxColumns))
            m_cellx.push_back(clampInt(param, 0, kMaxTwips * 2));
        break;

    case Kw::FootnoteMark:
        if (textDest()) {
            if (st().dest == Dest::Text)
                ++m_footnoteCount;
            const QString n = QString::number(std::max(1, m_footnoteCount));
            for (QChar ch : n)
                appendUnit(ch.unicode());
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- text

void Importer::onBytes(QByteArrayView bytes)
{
    State &s = st();
    qsizetype i = 0;
    if (m_skipChars > 0) {
        const qsizetype n = std::min<qsizetype>(m_skipChars, bytes.size());
        m_skipChars -= int(n);
        i = n;
    }
    switch (s.dest) {
    case Dest::Text:
    case Dest::Footnote: {
        if (s.chr.hidden)
            return;
        const Codepage &cp = codepageFor(s.chr.font);
        if (!(m_runProps == s.chr) || m_runFootnote != (s.dest == Dest::Footnote))
            flushRun();
        if (i >= bytes.size())
            return;
        if (m_highSurrogate) {
            m_run.append(QChar(u'\uFFFD'));
            m_highSurrogate = 0;
        }
        if (m_leadByte < 0 && !cp.isDoubleByte()) {
            // The common case: one byte, one character.
            const qsizetype old = m_run.size();
            m_run.resize(old + (bytes.size() - i));
            QChar *out = m_run.data() + old;
            for (; i < bytes.size(); ++i) {
                const char16_t u = cp.unit(static_cast<unsigned char>(bytes[i]));
                if (u >= 0x20 || u == u'\t')
                    *out++ = QChar(u);
            }
            m_run.resize(out - m_run.data());
            m_blockHasContent = true;
            m_trailingPar = false;
            return;
        }
        for (; i < bytes.size(); ++i)
            appendByte(static_cast<unsigned char>(bytes[i]));
        return;
    }
    case Dest::FontTable:
        for (; i < bytes.size(); ++i) {
            if (bytes[i] == ';') {
                finishFontEntry();
                m_fontOpen = false;
            } else {
                m_fontOpen = true;
                if (m_fontName.size() < 256)
                    m_fontName.append(bytes[i]);
            }
        }
        return;
    case Dest::ColorTable:
        for (; i < bytes.size(); ++i) {
            if (bytes[i] != ';')
                continue;
            m_colors.push_back(m_rgbSet ? QColor(m_rgb[0], m_rgb[1], m_rgb[2]) : QColor());
            m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
            m_rgbSet = false;
        }
        return;
    case Dest::StyleSheet:
        if (m_styleDepth >= 0 && bytes.sliced(i).contains(';'))
            finishStyleEntry();
        return;
    case Dest::Picture: {
        if (m_pict.kind == Picture::None || m_pict.kind == Picture::Unsupported) {
            // The data of a picture kind we cannot show is not kept.
            bool hasData = false;
            for (qsizetype j = i; j < bytes.size() && !hasData; ++j)
                hasData = bytes[j] != ' ' && bytes[j] != '\t';
            if (hasData) {
                skipGroup();
            }
            return;
        }
        QByteArray &data = m_pict.data;
        for (; i < bytes.size(); ++i) {
            const char ch = bytes[i];
            int v;
            if (ch >= '0' && ch <= '9')
                v = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                v = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                v = ch - 'A' + 10;
            else
                continue;
            if (m_pict.nibble < 0) {
                m_pict.nibble = v;
            } else {
                data.append(static_cast<char>(m_pict.nibble * 16 + v));
                m_pict.nibble = -1;
            }
        }
        return;
    }
    case Dest::Skip:
    case Dest::NoText:
        return;
    }
}

const Codepage &Importer::codepageFor(int font)
{
    if (font != m_codepageFont || !m_codepage) {
        int cp = m_docCodepage;
        if (auto it = m_fonts.constFind(font); it != m_fonts.constEnd() && it->codepage)
            cp = it->codepage;
        m_codepage = &Codepage::get(cp);
        m_codepageFont = font;
    }
    return *m_codepage;
}

void Importer::appendByte(unsigned char b)
{
    const State &s = st();
    const Codepage &cp = codepageFor(s.chr.font);
    m_blockHasContent = true;
    m_trailingPar = false;
    if (m_leadByte >= 0) {
        const int lead = m_leadByte;
        m_leadByte = -1;
        if (m_leadCodepage == cp.number()) {
            cp.appendPair(static_cast<unsigned char>(lead), b, m_run);
            return;
        }
        m_run.append(QChar(u'\uFFFD'));
    }
    if (cp.isDoubleByte() && cp.isLeadByte(b)) {
        m_leadByte = b;
        m_leadCodepage = cp.number();
        return;
    }
    const char16_t u = cp.unit(b);
    if (u >= 0x20 || u == u'\t')
        m_run.append(QChar(u));
}

void Importer::appendUnit(char16_t u)
{
    State &s = st();
    if (s.chr.hidden)
        return;
    if (!(m_runProps == s.chr) || m_runFootnote != (s.dest == Dest::Footnote))
        flushRun();
    if (m_leadByte >= 0) {
        m_leadByte = -1;
        m_run.append(QChar(u'\uFFFD'));
    }
    if (m_highSurrogate) {
        if (QChar::isLowSurrogate(u)) {
            m_run.append(QChar(m_highSurrogate));
            m_run.append(QChar(u));
            m_highSurrogate = 0;
            return;
        }
        m_highSurrogate = 0;
        m_run.append(QChar(u'\uFFFD'));
    }
    if (QChar::isHighSurrogate(u)) {
        m_highSurrogate = u;
    } else if (QChar::isLowSurrogate(u)) {
        m_run.append(QChar(u'\uFFFD'));
    } else if (u >= 0x20 || u == u'\t') {
        m_run.append(QChar(u));
    }
    m_blockHasContent = true;
    m_trailingPar = false;
}

void Importer::appendUnicode(int n)
{
    if (!textDest())
        return;
    if (n < 0)
        n += 65536;
    if (n < 0 || n > 0xFFFF)
        n = 0xFFFD;
    appendUnit(static_cast<char16_t>(n));
}

const QTextCharFormat &Importer::charFormat(const CharProps &p)
{
    // Built once per distinct set of properties: documents use few of them, many times.
    if (const auto it = m_formatCache.find(p); it != m_formatCache.end())
        return it->second;
    if (m_formatCache.size() >= 4096)
        m_formatCache.clear();
    QTextCharFormat f;
    if (auto it = m_fonts.constFind(p.font); it != m_fonts.constEnd()) {
        if (!it->families.isEmpty())
            f.setFontFamilies(it->families);
        if (it->hint != QFont::AnyStyle)
            f.setFontStyleHint(it->hint);
    }
    f.setFontPointSize(p.size / 2.0);
    if (p.bold)
        f.setFontWeight(QFont::Bold);
    if (p.italic)
        f.setFontItalic(true);
    if (p.underline != QTextCharFormat::NoUnderline)
        f.setUnderlineStyle(QTextCharFormat::UnderlineStyle(p.underline));
    if (p.strike)
        f.setFontStrikeOut(true);
    if (p.vpos)
        f.setVerticalAlignment(p.vpos > 0 ? QTextCharFormat::AlignSuperScript
                                          : QTextCharFormat::AlignSubScript);
    if (p.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (p.smallCaps)
        f.setFontCapitalization(QFont::SmallCaps);
    const auto colour = [this](int index) -> QColor {
        if (index <= 0 || std::size_t(index) >= m_colors.size())
            return QColor();
        return m_colors[std::size_t(index)];
    };
    if (const QColor fg = colour(p.fg); fg.isValid())
        f.setForeground(fg);
    if (const QColor bg = colour(p.bg); bg.isValid())
        f.setBackground(bg);
    return m_formatCache.emplace(p, f).first->second;
}

QTextBlockFormat Importer::blockFormat(const ParaProps &p) const
{
    QTextBlockFormat f;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
    f.setAlignment(kAlign[p.align]);
    if (p.left)
        f.setLeftMargin(twipsToPixels(p.left));
    if (p.right)
        f.setRightMargin(twipsToPixels(p.right));
    if (p.first)
        f.setTextIndent(twipsToPixels(p.first));
    if (p.before)
        f.setTopMargin(twipsToPixels(p.before));
    if (p.after)
        f.setBottomMargin(twipsToPixels(p.after));
    if (p.lineSpacing && p.lineMultiple) {
        f.setLineHeight(std::abs(p.lineSpacing) * 100.0 / 240.0,
                        QTextBlockFormat::ProportionalHeight);
    } else if (p.lineSpacing < 0) {
        f.setLineHeight(twipsToPixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
    } else if (p.lineSpacing > 0) {
        f.setLineHeight(twipsToPixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
    }
    if (p.rtl)
        f.setLayoutDirection(Qt::RightToLeft);
    if (!p.tabs.isEmpty())
        f.setTabPositions(p.tabs);
    return f;
}

void Importer::flushRun()
{
    if (m_highSurrogate) {
        m_run.append(QChar(u'\uFFFD'));
        m_highSurrogate = 0;
    }
    if (m_leadByte >= 0) {
        m_run.append(QChar(u'\uFFFD'));
        m_leadByte = -1;
    }
    if (!m_run.isEmpty()) {
        if (m_runFootnote) {
            if (m_footUnits < kMaxFootnoteTextUnits) {
                m_footUnits += m_run.size();
                m_foot.push_back({FootPiece::Text, m_run, m_runProps, {}, {}});
            }
        } else {
            enterContent(st().para.level());
            m_cur.insertText(m_run, charFormat(m_runProps));
        }
        m_run.clear();
    }
    m_runProps = st().chr;
    m_runFootnote = st().dest == Dest::Footnote;
}

// ---------------------------------------------------------------- paragraphs

void Importer::applyBlockFormat()
{
    const ParaProps &p = st().para;
    if (!m_blockProps || !m_blockProps->sameLayout(p) || m_blockPageBreak) {
        QTextBlockFormat f = blockFormat(p);
        if (m_blockPageBreak)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cur.setBlockFormat(f);
        m_blockProps = p;
    }
}

void Importer::paragraphEnd()
{
    flushRun();
    if (st().dest == Dest::Footnote) {
        m_foot.push_back({FootPiece::Par, {}, {}, st().para, {}});
        return;
    }
    enterContent(st().para.level());
    applyBlockFormat();
    const bool pageBreak = m_blockPageBreak;
    m_cur.insertBlock();
    m_blockPageBreak = false;
    if (pageBreak) {
        // The new block inherits the break; only the one after \page has it.
        QTextBlockFormat plain = m_cur.blockFormat();
        plain.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
        m_cur.setBlockFormat(plain);
        m_blockProps = st().para;
    }
    m_trailingPar = true;
    m_blockHasContent = false;
}

void Importer::pageBreak()
{
    paragraphEnd();
    if (st().dest == Dest::Text)
        m_blockPageBreak = true;
}

// ---------------------------------------------------------------- tables

void Importer::enterContent(int level, bool resolveInnermost)
{
    level = std::min(level, kMaxTableDepth);
    while (int(m_tables.size()) > level)
        closeTable();
    if (!m_tables.empty() && (resolveInnermost || int(m_tables.size()) < level))
        resolvePending(m_tables.back());
    while (int(m_tables.size()) < level)
        openTable();
}

void Importer::openTable()
{
    // An empty paragraph just before a table would show as a blank line: drop it.
    const QTextBlock block = m_cur.block();
    const QTextBlock prev = block.previous();
    if (block.length() == 1 && prev.isValid()) {
        bool sameCell = false;
        if (QTextTable *t = m_cur.currentTable()) {
            sameCell = t->cellAt(m_cur.position()).firstPosition() < m_cur.position();
        } else {
            QTextCursor pc(prev);
            sameCell = !pc.currentTable() && pc.currentFrame() == m_cur.currentFrame();
        }
        if (sameCell) {
            const QTextBlockFormat f = prev.blockFormat();
            m_cur.deletePreviousChar();
            m_cur.setBlockFormat(f);
        }
    }
    const int level = int(m_tables.size()) + 1;
    int cols = 1;
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setCellSpacing(0);
    tf.setCellPadding(3);
    tf.setBorderCollapse(true);
    if (level == 1 && !m_cellx.empty()) {
        cols = int(m_cellx.size());
        QList<QTextLength> widths;
        int prevX = 0;
        for (int x : m_cellx) {
            widths.append(QTextLength(QTextLength::FixedLength,
                                      twipsToPixels(clampInt(x - prevX, 15, kMaxTwips))));
            prevX = x;
        }
        tf.setColumnWidthConstraints(widths);
    }
    QTextTable *t = m_cur.insertTable(1, cols, tf);
    m_tables.push_back(TableCtx{t});
    m_cur = t->cellAt(0, 0).firstCursorPosition();
    m_blockProps.reset();
    m_trailingPar = false;
    m_blockHasContent = false;
}

void Importer::closeTable()
{
    QTextTable *t = m_tables.back().table;
    const int used = m_tables.back().row + 1;
    if (t->rows() > used)
        t->removeRows(used, t->rows() - used);
    m_tables.pop_back();
    m_cur.setPosition(t->lastPosition() + 1);
    m_blockProps.reset();
    m_trailingPar = false;
    m_blockHasContent = !m_cur.block().text().isEmpty();
}

void Importer::moveToCell(const TableCtx &t)
{
    // Cells are written in order, so every cell from this one to the end of the table is
    // still empty: one position each, counted back from the table's last position.
    const int cols = t.table->columns();
    const int cellsFromHere = (cols - t.col) + (t.table->rows() - t.row - 1) * cols;
    m_cur.setPosition(t.table->lastPosition() - (cellsFromHere - 1));
}

void Importer::resolvePending(TableCtx &t)
{
    if (t.rowPending) {
        t.rowPending = false;
        t.cellPending = false;
        if (t.table->rows() >= kMaxRowsPerTable) {
            // Very long tables go on as new tables, so each stays cheap to grow.
            const bool innermost = &t == &m_tables.back();
            if (innermost) {
                closeTable();
                openTable();
            }
            return;
        }
        // Rows are added a batch at a time and cells found by walking blocks: every change
        // makes the table rebuild its grid, so growing it cell by cell would be quadratic.
        if (t.row + 1 >= t.table->rows())
            t.table->appendRows(std::clamp(t.row + 1, 1, 64));
        ++t.row;
        t.col = 0;
        moveToCell(t);
    } else if (t.cellPending) {
        t.cellPending = false;
        if (t.col + 1 >= t.table->columns()) {
            if (t.table->columns() >= kMaxColumns) {
                // Cells past the last kept column join the last one.
                m_cur.insertText(QStringLiteral(" "));
                return;
            }
            t.table->appendColumns(1);
        }
        ++t.col;
        moveToCell(t);
    } else {
        return;
    }
    m_blockProps.reset();
    m_blockHasContent = false;
    m_trailingPar = false;
}

void Importer::endCell(int level)
{
    if (!textDest())
        return;
    flushRun();
    if (st().dest == Dest::Footnote) {
        m_foot.push_back({FootPiece::Text, QStringLiteral("\t"), st().chr, {}, {}});
        return;
    }
    enterContent(level);
    applyBlockFormat();
    m_tables.back().cellPending = true;
}

void Importer::endRow(int level)
{
    const Dest d = st().dest;
    if (d != Dest::Text && d != Dest::NoText && d != Dest::Footnote)
        return;
    flushRun();
    if (d == Dest::Footnote) {
        m_foot.push_back({FootPiece::Par, {}, {}, st().para, {}});
        return;
    }
    enterContent(level, false);
    TableCtx &t = m_tables.back();
    t.cellPending = false;
    t.rowPending = true;
}

// ---------------------------------------------------------------- pictures

// Decodes an embedded picture unless its header promises far more pixels than its bytes
// could reasonably hold, so a few bytes cannot make the reader allocate hundreds of MB.
QImage decodeBounded(const QByteArray &data, const char *format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > std::max<qint64>(qint64(4) << 20, qint64(64) * data.size()))
        return {};
    return reader.read();
}

QImage decodeDib(const QByteArray &dib)
{
    // A device-independent bitmap is a BMP file without its 14-byte file header.
    if (dib.size() < 16)
        return {};
    const auto u32 = [&](int at) {
        quint32 v;
        std::memcpy(&v, dib.constData() + at, 4);
        return qFromLittleEndian(v);
    };
    const auto u16 = [&](int at) {
        quint16 v;
        std::memcpy(&v, dib.constData() + at, 2);
        return qFromLittleEndian(v);
    };
    const quint32 headerSize = u32(0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 paletteEntries = 0;
    quint32 extra = 0;
    if (headerSize == 12) {
        const int bits = u16(10);
        paletteEntries = bits <= 8 ? (1u << bits) : 0;
        paletteEntries *= 3;
    } else if (headerSize >= 40) {
        const int bits = u16(14);
        const quint32 compression = u32(16);
        const quint32 used = u32(32);
        paletteEntries = used ? std::min<quint32>(used, 256) : (bits <= 8 ? (1u << bits) : 0);
        paletteEntries *= 4;
        if (headerSize == 40 && (compression == 3 || compression == 6))
            extra = compression == 3 ? 12 : 16;
    }
    const quint32 offset = 14 + headerSize + paletteEntries + extra;
    QByteArray file;
    file.reserve(dib.size() + 14);
    file.append("BM", 2);
    const auto put32 = [&](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        file.append(reinterpret_cast<const char *>(&le), 4);
    };
    put32(quint32(dib.size() + 14));
    put32(0);
    put32(offset);
    file.append(dib);
    return decodeBounded(file, "BMP");
}

QImage decodeDdb(const Picture &p)
{
    // An old device-dependent bitmap: rows of raw bits, no palette.
    const int w = p.picw, h = p.pich;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return {};
    const qsizetype stride = p.widthBytes;
    if (stride <= 0 || stride * h > p.data.size())
        return {};
    QImage img;
    if (p.bitsPixel == 1) {
        if (stride * 8 < w)
            return {};
        img = QImage(w, h, QImage::Format_Mono);
        img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else if (p.bitsPixel == 8) {
        if (stride < w)
            return {};
        img = QImage(w, h, QImage::Format_Grayscale8);
    } else if (p.bitsPixel == 24) {
        if (stride < qsizetype(w) * 3)
            return {};
        img = QImage(w, h, QImage::Format_BGR888);
    } else if (p.bitsPixel == 32) {
        if (stride < qsizetype(w) * 4)
            return {};
        img = QImage(w, h, QImage::Format_RGB32);
    } else {
        return {};
    }
    if (img.isNull())
        return {};
    const qsizetype rowBytes = std::min<qsizetype>(stride, img.bytesPerLine());
    for (int y = 0; y < h; ++y)
        std::memcpy(img.scanLine(y), p.data.constData() + y * stride, size_t(rowBytes));
    return img;
}

void Importer::finishPicture()
{
    m_pictDepth = -1;
    Picture p = std::move(m_pict);
    m_pict = Picture{};
    QImage img;
    switch (p.kind) {
    case Picture::Png:
        // A cut PNG (no end chunk) is not worth decoding; the decoder only complains.
        if (p.data.startsWith("\x89PNG") && p.data.right(12).contains("IEND"))
            img = decodeBounded(p.data, "PNG");
        break;
    case Picture::Jpeg:
        if (p.data.startsWith("\xff\xd8"))
            img = decodeBounded(p.data, "JPEG");
        break;
    case Picture::Dib:
        img = decodeDib(p.data);
        break;
    case Picture::Ddb:
        img = decodeDdb(p);
        break;
    default:
        return;
    }
    if (img.isNull())
        return;
    qreal w = p.goalw > 0 ? twipsToPixels(std::min(p.goalw, 1 << 22)) : qreal(img.width());
    qreal h = p.goalh > 0 ? twipsToPixels(std::min(p.goalh, 1 << 22)) : qreal(img.height());
    w = std::clamp(w * p.scalex / 100.0, 1.0, qreal(kMaxImagePixels));
    h = std::clamp(h * p.scaley / 100.0, 1.0, qreal(kMaxImagePixels));
    const QString name = QStringLiteral("rtf-image:%1").arg(++m_imageCount);
    m_doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(w);
    f.setHeight(h);
    insertImage(f);
}

void Importer::insertImage(const QTextImageFormat &f)
{
    flushRun();
    if (st().dest == Dest::Footnote) {
        m_foot.push_back({FootPiece::Image, {}, {}, {}, f});
        return;
    }
    enterContent(st().para.level());
    m_cur.insertImage(f);
    m_blockHasContent = true;
    m_trailingPar = false;
}

// ---------------------------------------------------------------- tables of the header

void Importer::finishFontEntry()
{
    if (!m_fontOpen && m_fontName.isEmpty())
        return;
    QByteArray name = m_fontName.trimmed();
    const int cp = m_fontEntry.codepage ? m_fontEntry.codepage : m_docCodepage;
    Font f = m_fontEntry;
    if (!name.isEmpty())
        f.families.append(Codepage::get(cp).decode(name));
    // A generic family stands in when the named font is missing here.
    switch (f.hint) {
    case QFont::Serif:
        f.families.append(QStringLiteral("serif"));
        break;
    case QFont::SansSerif:
        f.families.append(QStringLiteral("sans-serif"));
        break;
    case QFont::TypeWriter:
        f.families.append(QStringLiteral("monospace"));
        break;
    case QFont::Cursive:
        f.families.append(QStringLiteral("cursive"));
        break;
    case QFont::Decorative:
        f.families.append(QStringLiteral("fantasy"));
        break;
    default:
        break;
    }
    if (m_fonts.size() < 4096 || m_fonts.contains(m_fontNumber))
        m_fonts.insert(m_fontNumber, f);
    m_fontEntry = Font{};
    m_fontName.clear();
    m_fontOpen = false;
    m_codepageFont = -2;
    m_formatCache.clear();
}

void Importer::finishStyleEntry()
{
    if (m_styleDepth < 0)
        return;
    if (!m_styleDone && qsizetype(m_states.size()) >= m_styleDepth) {
        const State &s = m_states[std::size_t(m_styleDepth - 1)];
        if (m_styles.size() < 4096 || m_styles.contains(m_styleNumber))
            m_styles.insert(m_styleNumber, Style{s.chr, s.para});
        m_styleDone = true;
    }
    if (qsizetype(m_states.size()) <= m_styleDepth)
        m_styleDepth = -1;
}

// ---------------------------------------------------------------- end of input

void Importer::finish()
{
    // Whatever is still open at the end is closed as if the braces were there.
    m_overflow = 0;
    while (!m_ended && m_states.size() > 2) {
        const State &s = m_states.back();
        if (s.dest == Dest::Picture && qsizetype(m_states.size()) == m_pictDepth)
            finishPicture();
        if (qsizetype(m_states.size()) == m_footnoteDepth)
            popState();
        else if (s.dest == Dest::Text)
            break; // the text state of the deepest open group ends the document
        else
            m_states.pop_back();
    }
    if (!m_ended)
        endOfDocument();
    // Tables still open keep only the rows that were used.
    for (const TableCtx &t : m_tables)
        if (t.table->rows() > t.row + 1)
            t.table->removeRows(t.row + 1, t.table->rows() - t.row - 1);
    m_states.resize(1);
    flushRun();
    if (m_trailingPar && !m_blockHasContent && m_cur.block().length() == 1 &&
        m_cur.block().previous().isValid() && m_tables.empty()) {
        // The last \par ends the last paragraph rather than starting an empty one.
        const QTextBlockFormat f = m_cur.block().previous().blockFormat();
        m_cur.deletePreviousChar();
        m_cur.setBlockFormat(f);
    }
    emitFootnotes();

    // The document's own font is the default font of the file at 12 points, so what has
    // no explicit format (empty lines, the end of the text) matches the rest.
    QFont font = m_doc.defaultFont();
    if (auto it = m_fonts.constFind(m_defaultFont); it != m_fonts.constEnd()) {
        if (!it->families.isEmpty())
            font.setFamilies(it->families);
        if (it->hint != QFont::AnyStyle)
            font.setStyleHint(it->hint);
    }
    font.setPointSizeF(12);
    m_doc.setDefaultFont(font);
}

void Importer::emitFootnotes()
{
    if (m_foot.empty())
        return;
    m_cur.movePosition(QTextCursor::End);
    if (!m_cur.block().text().isEmpty())
        m_cur.insertBlock(QTextBlockFormat());
    bool blockUsed = false;
    for (const FootPiece &piece : m_foot) {
        switch (piece.kind) {
        case FootPiece::Text:
            m_cur.insertText(piece.text, charFormat(piece.chr));
            blockUsed = true;
            break;
        case FootPiece::Image:
            m_cur.insertImage(piece.image);
            blockUsed = true;
            break;
        case FootPiece::Par:
            m_cur.setBlockFormat(blockFormat(piece.para));
            m_cur.insertBlock(QTextBlockFormat());
            blockUsed = false;
            break;
        }
    }
    if (!blockUsed && m_cur.block().previous().isValid()) {
        const QTextBlockFormat f = m_cur.block().previous().blockFormat();
        m_cur.deletePreviousChar();
        m_cur.setBlockFormat(f);
    }
}

// The bytes from the opening brace of an RTF file, or nothing when they are not RTF.
QByteArrayView rtfStart(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    const QByteArrayView rest = bytes.sliced(i);
    return rest.startsWith("{\\rtf") ? rest : QByteArrayView();
}

} // namespace

void read(QByteArrayView bytes, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    if (!bytes.isEmpty()) {
        const QByteArrayView rtfBytes = rtfStart(bytes);
        if (rtfBytes.isEmpty()) {
            // Not RTF at all: the bytes as plain Windows-1252 text, as a rich-text control
            // shows them.
            QString text = Codepage::get(1252).decode(bytes);
            text.remove(QChar(u'\0'));
            doc.setPlainText(text);
        } else {
            QTextCursor(&doc).beginEditBlock();
            Importer importer(rtfBytes, doc);
            importer.run();
            QTextCursor(&doc).endEditBlock();
        }
    }
    doc.setUndoRedoEnabled(undo);
}

} // namespace rtf
