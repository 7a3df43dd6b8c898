// The importer: gives meaning to the tokens of an RTF file and builds a QTextDocument.
// The header's tables, pictures and tables of the text have units of their own; this one
// keeps the group state, dispatches each control word to the part it is for, and writes
// runs of text and paragraphs.
#include "ascii.h"
#include "codepage.h"
#include "fields.h"
#include "fonttable.h"
#include "keywords.h"
#include "lists.h"
#include "pictures.h"
#include "props.h"
#include "rtf.h"
#include "stylesheet.h"
#include "tables.h"
#include "tokenizer.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

// Groups deeper than this share the formatting state of the deepest kept one, so
// memory stays bounded whatever the nesting.
constexpr qsizetype kMaxStates = 4096;
constexpr qsizetype kMaxFootnoteTextUnits = 64 * 1024 * 1024;

enum class Dest : std::uint8_t
{
    Text,     // shown where it stands
    Footnote, // shown at the end of the document
    Skip,     // never shown
    NoText,   // control words act (table rows of nested tables) but text is dropped
    FieldInstruction,
    FontTable,
    ColorTable,
    StyleSheet,
    Picture,
    ListTable,
    ListOverrideTable,
    LevelText,
    Marker,        // \listtext, \pntext: shown only where the paragraph is in no list
    Numbering,     // \pn
    NumberingText, // \pntxtb, \pntxta
};

// Where the text of a run goes.
enum class RunTo : std::uint8_t
{
    Document,
    Footnote,
    Marker,
};

RunTo runTo(Dest d)
{
    return d == Dest::Footnote ? RunTo::Footnote
           : d == Dest::Marker ? RunTo::Marker
                               : RunTo::Document;
}

struct MarkerPiece
{
    QString text;
    CharProps chr;
};

// A \listtext longer than this is no marker: it is shown as the text it is.
constexpr qsizetype kMaxMarkerUnits = 256;

struct State
{
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    int uc = 1;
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

// Which border the \brdr words describe: the last \brdrt, \box, \clbrdrb, \trbrdrl... seen.
struct BorderTarget
{
    enum Owner : std::uint8_t
    {
        None,
        Paragraph,
        Box, // all four sides of the paragraph
        Cell,
        Row
    } owner = None;
    int side = 0;
};

class Importer
{
public:
    Importer(QByteArrayView bytes, QTextDocument &doc)
        : m_tok(bytes), m_doc(doc), m_cur(&doc), m_tables(m_cur, m_colors, m_lists)
    {
        m_states.reserve(64);
        m_states.push_back(State{});
    }

    void run();

private:
    State &st() { return m_states.back(); }

    void pushState();
    void popState();
    void onText(QByteArrayView text);
    void onWord(const Token &t);
    void onSymbol(int c);
    void onBytes(QByteArrayView bytes);
    void onDestination(Kw id);
    void onProperty(const Keyword &k, bool hasParam, int param);
    void onDocument(Kw id, int param);
    void onChar(CharProps &c, Kw id, bool hasParam, int param);
    void onParagraph(ParaProps &p, Kw id, int param);
    void onBorder(const Keyword &k, int param);
    void onBreak(Kw id);
    void onRow(Kw id, int param);
    void skipGroup();
    void showSymbolField(const QByteArray &instruction);

    // text output
    void appendByte(unsigned char b);
    void appendUnit(char16_t u);
    void appendUnicode(int n);
    void flushRun();
    void settleMarker(bool asText = false);
    void insertRun(const QString &text, const CharProps &chr);
    bool textDest() const
    {
        const Dest d = m_states.back().dest;
        return d == Dest::Text || d == Dest::Footnote || d == Dest::Marker;
    }
    const Codepage &codepageFor(int font);
    const QTextCharFormat &charFormat(const CharProps &p);
    QTextBlockFormat blockFormat(const ParaProps &p) const;
    const QTextBlockFormat &currentBlockFormat();

    // structure
    void paragraphEnd();
    void applyBlockFormat();
    void pageBreak();
    void enterContent(int level, bool boxed = true);
    void afterTable();
    void endCell(int level);
    void endRow(int level);
    RowDef &rowDef();
    void insertImage(const QTextImageFormat &f, bool footnote);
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
    bool m_groupStart = false; // nothing yet since the last {
    int m_skipChars = 0;
    bool m_done = false;
    bool m_ended = false;

    // document-wide settings
    int m_docCodepage = 1252;
    int m_defaultFont = 0;
    FontTable m_fonts;
    ColorTable m_colors;
    StyleSheet m_styles;
    qsizetype m_fontTableDepth = -1;

    // text run waiting to be inserted
    QString m_run;
    CharProps m_runProps;
    RunTo m_runTo = RunTo::Document;
    std::vector<MarkerPiece> m_marker; // the paragraph's \listtext, until it is known whether
    qsizetype m_markerUnits = 0;       // the paragraph is in a list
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
    std::optional<ParaProps> m_formatProps; // what m_format was built from
    QTextBlockFormat m_format;

    ListBuilder m_lists;
    qsizetype m_levelTextDepth = -1;
    qsizetype m_numberingDepth = -1;
    bool m_numberingBefore = false;

    TableBuilder m_tables;
    RowDef m_rowDefs[kMaxTableDepth + 1];
    BorderTarget m_border;

    PictureReader m_pictures;
    qsizetype m_pictDepth = -1;

    FieldStack m_fields;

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
        m_fonts.startEntry();
    } else if (s.dest == Dest::StyleSheet && !m_styles.readingEntry()) {
        // Each style is a group of its own inside the style sheet, read from defaults.
        s.chr = CharProps{};
        s.chr.font = m_defaultFont;
        s.para = ParaProps{};
        m_styles.startEntry(depth);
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
    if (depth == m_styles.entryDepth())
        finishStyleEntry();
    if (FieldStack::Field *field = m_fields.childAt(depth); field && depth == field->resultDepth) {
        // Whether the result showed anything is told by the paragraph state it leaves.
        field->shown = m_blockHasContent || m_trailingPar;
        if (!field->shown) {
            m_blockHasContent = field->blockHadContent;
            m_trailingPar = field->trailingPar;
        }
        field->resultDepth = -1;
    } else if (m_fields.at(depth)) {
        const FieldStack::Field field = m_fields.close();
        if (!field.shown && textDest())
            showSymbolField(field.instruction);
    }
    if (depth == m_levelTextDepth) {
        m_lists.finishLevelText();
        m_levelTextDepth = -1;
    }
    if (depth == m_numberingDepth) {
        // The \pn group numbers the paragraph it stands in.
        m_states[std::size_t(depth - 2)].para.numbering = m_lists.finishNumbering();
        m_numberingDepth = -1;
    }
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
    if (textDest()) {
        flushRun();
        if (m_states.back().dest != Dest::Footnote)
            settleMarker();
        if (m_blockHasContent && m_states.back().dest == Dest::Text) {
            enterContent(st().para.level());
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

// A SYMBOL field with an empty result shows its character where the field stands, in the
// size it gives; other fields show their results alone.
void Importer::showSymbolField(const QByteArray &instruction)
{
    const std::optional<SymbolField> f = symbolField(instruction);
    if (!f)
        return;
    int cp = m_docCodepage;
    if (f->set == SymbolField::ShiftJis) {
        cp = 932;
    } else if (!f->font.isEmpty()) {
        if (const std::optional<int> named = m_fonts.codepageNamed(f->font))
            cp = *named ? *named : m_docCodepage;
        else if (const int symbol = Codepage::forSymbolFont(-1, f->font))
            cp = symbol;
    }
    const QString text = symbolText(*f, Codepage::get(cp));
    CharProps &c = st().chr;
    const int size = c.size;
    if (f->points > 0)
        c.size = clampInt(f->points * 2, 2, 2000);
    for (const QChar ch : text)
        appendUnit(ch.unicode());
    c.size = size;
}

// ---------------------------------------------------------------- dispatch

void Importer::run()
{
    while (!m_done) {
        const Token t = m_tok.next();
        const bool groupStart = std::exchange(m_groupStart, false);
        switch (t.kind) {
        case TokenKind::End:
            m_done = true;
            break;
        case TokenKind::GroupOpen:
            m_ignorableNext = false;
            m_groupStart = true;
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
            if (groupStart && t.text == QByteArrayView("*")) {
                // A file whose \* marks lost their backslash: a group opening with a plain
                // star and a destination we know is that destination, marked.
                Tokenizer ahead = m_tok;
                const Token n = ahead.next();
                const Keyword *k = n.kind == TokenKind::Word ? findKeyword(n.text) : nullptr;
                if (k && k->kind == KwKind::Destination) {
                    m_ignorableNext = true;
                    break;
                }
            }
            onBytes(t.text);
            break;
        case TokenKind::Binary:
            m_ignorableNext = false;
            if (m_skipChars > 0) {
                --m_skipChars;
            } else if (st().dest == Dest::Picture) {
                m_pictures.onBinary(t.text);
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
        onProperty(*k, true, t.hasParam ? t.param : 1);
        break;
    default:
        onProperty(*k, t.hasParam, t.param);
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
        if (id != Kw::TextDest && id != Kw::Field && id != Kw::FieldResult && id != Kw::ListText)
            skipGroup();
        return;
    }
    State &s = st();
    if (s.dest == Dest::FieldInstruction) {
        skipGroup();
        return;
    }
    switch (id) {
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        m_fontTableDepth = m_states.size();
        break;
    case Kw::ColorTable:
        s.dest = Dest::ColorTable;
        m_colors.clear();
        m_formatCache.clear();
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
        m_pictures.start();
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
    case Kw::Field:
        if (textDest())
            m_fields.open(m_states.size());
        break;
    case Kw::FieldInstruction:
        if (!textDest() || !m_fields.childAt(m_states.size())) {
            s.dest = Dest::Skip;
            skipGroup();
            return;
        }
        s.dest = Dest::FieldInstruction;
        break;
    case Kw::FieldResult:
        if (FieldStack::Field *field = m_fields.childAt(m_states.size()); field && textDest()) {
            field->resultDepth = m_states.size();
            field->blockHadContent = std::exchange(m_blockHasContent, false);
            field->trailingPar = std::exchange(m_trailingPar, false);
        }
        break;
    case Kw::ListTable:
    case Kw::ListOverrideTable:
        s.dest = id == Kw::ListTable ? Dest::ListTable : Dest::ListOverrideTable;
        break;
    case Kw::List:
    case Kw::ListLevelDef:
    case Kw::LevelText:
        if (s.dest != Dest::ListTable) {
            skipGroup();
            return;
        }
        if (id == Kw::List) {
            m_lists.startList();
        } else if (id == Kw::ListLevelDef) {
            m_lists.startLevel();
        } else {
            s.dest = Dest::LevelText;
            m_levelTextDepth = m_states.size();
        }
        break;
    case Kw::ListOverride:
        if (s.dest != Dest::ListOverrideTable) {
            skipGroup();
            return;
        }
        m_lists.startOverride();
        break;
    case Kw::ListText:
        // A paragraph's marker for readers without lists; in a footnote it stays text.
        if (s.dest == Dest::Text) {
            flushRun();
            s.dest = Dest::Marker;
        }
        break;
    case Kw::Numbering:
        if (s.dest != Dest::Text && s.dest != Dest::Footnote) {
            skipGroup();
            return;
        }
        flushRun();
        s.dest = Dest::Numbering;
        m_lists.startNumbering();
        m_numberingDepth = m_states.size();
        break;
    case Kw::NumberingBefore:
    case Kw::NumberingAfter:
        if (s.dest != Dest::Numbering) {
            skipGroup();
            return;
        }
        s.dest = Dest::NumberingText;
        m_numberingBefore = id == Kw::NumberingBefore;
        break;
    default:
        s.dest = Dest::Skip;
        skipGroup();
        break;
    }
}

// ---------------------------------------------------------------- properties

void Importer::onProperty(const Keyword &k, bool hasParam, int param)
{
    State &s = st();
    // Inside the header's tables and pictures only their own words mean something.
    switch (s.dest) {
    case Dest::FontTable:
        m_fonts.onWord(k.id, param);
        return;
    case Dest::ColorTable:
        m_colors.onWord(k.id, param);
        return;
    case Dest::Picture:
        m_pictures.onWord(k.id, param);
        return;
    case Dest::FieldInstruction:
        return;
    case Dest::ListTable:
    case Dest::LevelText:
        m_lists.onListWord(k.id, param);
        return;
    case Dest::ListOverrideTable:
        m_lists.onOverrideWord(k.id, param);
        return;
    case Dest::Numbering:
    case Dest::NumberingText:
        m_lists.onNumberingWord(k, param);
        return;
    case Dest::StyleSheet:
        if (m_styles.readingEntry() && (k.id == Kw::ParStyle || k.id == Kw::CharStyle)) {
            m_styles.setNumber(param);
            return;
        }
        if (m_styles.readingEntry())
            m_styles.onWord(k);
        break;
    default:
        break;
    }

    switch (k.target) {
    case KwTarget::Doc:
        onDocument(k.id, param);
        break;
    case KwTarget::Char:
        onChar(s.chr, k.id, hasParam, param);
        break;
    case KwTarget::Para:
        onParagraph(s.para, k.id, param);
        break;
    case KwTarget::Border:
        onBorder(k, param);
        break;
    case KwTarget::Break:
        onBreak(k.id);
        break;
    case KwTarget::Row:
        onRow(k.id, param);
        break;
    case KwTarget::Text:
        if (k.id == Kw::FootnoteMark && textDest()) {
            if (s.dest == Dest::Text)
                ++m_footnoteCount;
            const QString n = QString::number(std::max(1, m_footnoteCount));
            for (QChar ch : n)
                appendUnit(ch.unicode());
        }
        break;
    default: // font, colour and picture words outside their destinations
        break;
    }
}

void Importer::onDocument(Kw id, int param)
{
    switch (id) {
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
        break;
    case Kw::DefFont:
        for (State &each : m_states)
            if (each.chr.font == m_defaultFont)
                each.chr.font = param;
        m_defaultFont = param;
        return;
    case Kw::Uc:
        st().uc = clampInt(param, 0, 16);
        return;
    case Kw::U:
        appendUnicode(param);
        m_skipChars = st().uc;
        return;
    default:
        return;
    }
    m_fonts.setDocumentCodepage(m_docCodepage);
    m_codepageFont = -2;
}

void Importer::onChar(CharProps &c, Kw id, bool hasParam, int param)
{
    const bool on = param != 0;
    const auto underline = [&](QTextCharFormat::UnderlineStyle style) {
        c.underline = on ? style : QTextCharFormat::NoUnderline;
    };
    switch (id) {
    case Kw::Plain:
        c = CharProps{};
        c.font = m_defaultFont;
        break;
    case Kw::Bold:
        c.bold = on;
        break;
    case Kw::Italic:
        c.italic = on;
        break;
    case Kw::Underline:
        underline(QTextCharFormat::SingleUnderline);
        break;
    case Kw::UlDotted:
        underline(QTextCharFormat::DotLine);
        break;
    case Kw::UlDash:
        underline(QTextCharFormat::DashUnderline);
        break;
    case Kw::UlDashDot:
        underline(QTextCharFormat::DashDotLine);
        break;
    case Kw::UlDashDotDot:
        underline(QTextCharFormat::DashDotDotLine);
        break;
    case Kw::UlWave:
        underline(QTextCharFormat::WaveUnderline);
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
        if (const Style *style = m_styles.find(param))
            style->applyChar(c);
        break;
    default:
        break;
    }
}

void Importer::onParagraph(ParaProps &p, Kw id, int param)
{
    const auto border = [&](BorderTarget::Owner owner, int side) {
        m_border = {owner, side};
        for (int s = 0; s < 4; ++s)
            if (owner == BorderTarget::Box || s == side)
                p.border[s] = Border{};
    };
    switch (id) {
    case Kw::Pard:
        if (p.level() != 0)
            flushRun();
        p = ParaProps{};
        m_border = {};
        break;
    case Kw::AlignLeft:
    case Kw::AlignRight:
    case Kw::AlignCenter:
    case Kw::AlignJustify:
        p.align = int(id) - int(Kw::AlignLeft);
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
        p.lineMultiple = param != 0;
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
        if (const Style *style = m_styles.find(param)) {
            const bool inTable = p.inTable;
            const int nest = p.nest;
            p = style->para;
            p.inTable = inTable;
            p.nest = nest;
            style->applyChar(st().chr);
        }
        break;
    case Kw::Rtl:
        p.rtl = true;
        break;
    case Kw::Ltr:
        p.rtl = false;
        break;
    case Kw::ParBorderTop:
    case Kw::ParBorderLeft:
    case Kw::ParBorderBottom:
    case Kw::ParBorderRight:
        border(BorderTarget::Paragraph, int(id) - int(Kw::ParBorderTop));
        break;
    case Kw::ParBox:
        border(BorderTarget::Box, 0);
        break;
    case Kw::ParPatternBg:
        p.shading.bg = param;
        break;
    case Kw::ParPatternFg:
        p.shading.fg = param;
        break;
    case Kw::ParShading:
        p.shading.percent = clampInt(param, 0, 10000);
        break;
    case Kw::ParList:
        p.list = param;
        break;
    case Kw::ParListLevel:
        p.listLevel = clampInt(param, 0, 8);
        break;
    case Kw::PageBreakBefore:
        p.pageBefore = param != 0;
        break;
    default:
        break;
    }
}

void Importer::onBorder(const Keyword &k, int param)
{
    Border *sides[4] = {};
    switch (m_border.owner) {
    case BorderTarget::None:
        return;
    case BorderTarget::Paragraph:
        sides[0] = &st().para.border[m_border.side];
        break;
    case BorderTarget::Box:
        for (int s = 0; s < 4; ++s)
            sides[s] = &st().para.border[s];
        break;
    case BorderTarget::Cell:
        sides[0] = &rowDef().next.border[m_border.side];
        break;
    case BorderTarget::Row:
        sides[0] = &rowDef().border[m_border.side];
        break;
    }
    if (k.id == Kw::BorderSpace) {
        if (m_border.owner == BorderTarget::Paragraph || m_border.owner == BorderTarget::Box)
            st().para.borderSpace = clampInt(param, 0, 1440);
        return;
    }
    for (Border *b : sides) {
        if (!b)
            continue;
        switch (k.id) {
        case Kw::BorderStyle:
            b->style = std::uint8_t(k.ch);
            break;
        case Kw::BorderThick:
            b->style = QTextFrameFormat::BorderStyle_Solid;
            b->thick = true;
            break;
        case Kw::BorderWidth:
            b->width = clampInt(param, 0, 1440);
            break;
        case Kw::BorderColor:
            b->color = param;
            break;
        default:
            break;
        }
    }
}

void Importer::onBreak(Kw id)
{
    const ParaProps &p = st().para;
    switch (id) {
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
    default:
        break;
    }
}

RowDef &Importer::rowDef()
{
    // Rows of nested tables are described inside \nesttableprops, after their cells; the
    // rows of the outermost table anywhere else.
    const int level =
        st().dest == Dest::NoText ? clampInt(st().para.level(), 2, kMaxTableDepth) : 1;
    return m_rowDefs[level];
}

void Importer::onRow(Kw id, int param)
{
    RowDef &def = rowDef();
    switch (id) {
    case Kw::Trowd:
        def = RowDef{};
        m_border = {};
        break;
    case Kw::Cellx:
        def.next.right = clampInt(param, 0, kMaxTwips * 2);
        if (def.cells.size() < std::size_t(kMaxColumns))
            def.cells.push_back(def.next);
        def.next = CellDef{};
        m_border = {};
        break;
    case Kw::RowAlignLeft:
    case Kw::RowAlignCenter:
    case Kw::RowAlignRight:
        def.align = int(id) - int(Kw::RowAlignLeft);
        break;
    case Kw::RowBorderTop:
    case Kw::RowBorderLeft:
    case Kw::RowBorderBottom:
    case Kw::RowBorderRight:
    case Kw::RowBorderInnerH:
    case Kw::RowBorderInnerV: {
        const int side = int(id) - int(Kw::RowBorderTop);
        def.border[side] = Border{};
        m_border = {BorderTarget::Row, side};
        break;
    }
    case Kw::CellMergeFirst:
        def.next.hmerge = Merge::First;
        break;
    case Kw::CellMerge:
        def.next.hmerge = Merge::Previous;
        break;
    case Kw::CellVMergeFirst:
        def.next.vmerge = Merge::First;
        break;
    case Kw::CellVMerge:
        def.next.vmerge = Merge::Previous;
        break;
    case Kw::CellBorderTop:
    case Kw::CellBorderLeft:
    case Kw::CellBorderBottom:
    case Kw::CellBorderRight: {
        const int side = int(id) - int(Kw::CellBorderTop);
        def.next.border[side] = Border{};
        m_border = {BorderTarget::Cell, side};
        break;
    }
    case Kw::CellPatternBg:
        def.next.shading.bg = param;
        break;
    case Kw::CellPatternFg:
        def.next.shading.fg = param;
        break;
    case Kw::CellShading:
        def.next.shading.percent = clampInt(param, 0, 10000);
        break;
    default: // \trleft: rows are placed by their cells' edges
        break;
    }
}

// ---------------------------------------------------------------- text

void Importer::onBytes(QByteArrayView bytes)
{
    State &s = st();
    if (m_skipChars > 0) {
        const qsizetype n = std::min<qsizetype>(m_skipChars, bytes.size());
        m_skipChars -= int(n);
        bytes = bytes.sliced(n);
    }
    switch (s.dest) {
    case Dest::Text:
    case Dest::Footnote:
    case Dest::Marker: {
        if (s.chr.hidden)
            return;
        const Codepage &cp = codepageFor(s.chr.font);
        if (!(m_runProps == s.chr) || m_runTo != runTo(s.dest))
            flushRun();
        if (bytes.isEmpty())
            return;
        if (m_highSurrogate) {
            m_run.append(QChar(u'\uFFFD'));
            m_highSurrogate = 0;
        }
        if (m_leadByte < 0 && !cp.isDoubleByte()) {
            // The common case: one byte, one character.
            const qsizetype old = m_run.size();
            m_run.resize(old + bytes.size());
            QChar *out = m_run.data() + old;
            const char *in = bytes.data();
            const char *const end = in + bytes.size();
            while (in < end) {
                if (cp.keepsAscii()) {
                    const qsizetype n = widenPrintableAscii(in, end - in, out);
                    in += n;
                    out += n;
                    if (in == end)
                        break;
                }
                const char16_t u = cp.unit(static_cast<unsigned char>(*in++));
                if (u >= 0x20 || u == u'\t')
                    *out++ = QChar(u);
            }
            if (out != m_run.data() + m_run.size())
                m_run.resize(out - m_run.data()); // control characters were dropped
            m_blockHasContent = true;
            m_trailingPar = false;
            return;
        }
        for (const char b : bytes)
            appendByte(static_cast<unsigned char>(b));
        return;
    }
    case Dest::FontTable:
        m_fonts.onText(bytes);
        if (bytes.contains(';')) {
            m_codepageFont = -2;
            m_formatCache.clear();
        }
        return;
    case Dest::ColorTable:
        m_colors.onText(bytes);
        return;
    case Dest::StyleSheet:
        if (m_styles.readingEntry() && bytes.contains(';'))
            finishStyleEntry();
        return;
    case Dest::Picture:
        if (!m_pictures.onText(bytes))
            skipGroup();
        return;
    case Dest::FieldInstruction:
        m_fields.appendInstruction(bytes);
        return;
    case Dest::LevelText: {
        // Bytes below 32 are the codes of the level text, the rest its characters.
        const Codepage &cp = codepageFor(s.chr.font);
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            m_lists.levelTextUnit(u < 0x20 ? char16_t(u) : cp.unit(u));
        }
        return;
    }
    case Dest::NumberingText: {
        const Codepage &cp = codepageFor(s.chr.font);
        for (const char b : bytes)
            m_lists.numberingText(m_numberingBefore, cp.unit(static_cast<unsigned char>(b)));
        return;
    }
    case Dest::Skip:
    case Dest::NoText:
    case Dest::ListTable:
    case Dest::ListOverrideTable:
    case Dest::Numbering:
        return;
    }
}

const Codepage &Importer::codepageFor(int font)
{
    if (font != m_codepageFont || !m_codepage) {
        int cp = m_docCodepage;
        if (const Font *f = m_fonts.find(font); f && f->codepage)
            cp = f->codepage;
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
    if (!(m_runProps == s.chr) || m_runTo != runTo(s.dest))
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
    if (n < 0)
        n += 65536;
    if (n < 0 || n > 0xFFFF)
        n = 0xFFFD;
    if (textDest())
        appendUnit(codepageFor(st().chr.font).fromPrivateUse(static_cast<char16_t>(n)));
    else if (st().dest == Dest::LevelText)
        m_lists.levelTextUnit(static_cast<char16_t>(std::max(n, 0x20)));
    else if (st().dest == Dest::NumberingText)
        m_lists.numberingText(m_numberingBefore, static_cast<char16_t>(n));
}

const QTextCharFormat &Importer::charFormat(const CharProps &p)
{
    // Built once per distinct set of properties: documents use few of them, many times.
    if (const auto it = m_formatCache.find(p); it != m_formatCache.end())
        return it->second;
    if (m_formatCache.size() >= 4096)
        m_formatCache.clear();
    QTextCharFormat f;
    if (const Font *font = m_fonts.find(p.font)) {
        if (!font->families.isEmpty())
            f.setFontFamilies(font->families);
        if (font->hint != QFont::AnyStyle)
            f.setFontStyleHint(font->hint);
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
    if (const QColor fg = m_colors.at(p.fg); fg.isValid())
        f.setForeground(fg);
    if (const QColor bg = m_colors.at(p.bg); bg.isValid())
        f.setBackground(bg);
    return m_formatCache.emplace(p, f).first->second;
}

QTextBlockFormat Importer::blockFormat(const ParaProps &p) const
{
    QTextBlockFormat f;
    // Left is what a block without alignment shows.
    static constexpr Qt::Alignment kAlign[] = {Qt::Alignment(), Qt::AlignRight, Qt::AlignHCenter,
                                               Qt::AlignJustify};
    if (p.align)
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
    if (const QColor bg = m_colors.shading(p.shading); bg.isValid())
        f.setBackground(bg);
    if (p.pageBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

const QTextBlockFormat &Importer::currentBlockFormat()
{
    const ParaProps &p = st().para;
    if (!m_formatProps || !m_formatProps->sameLayout(p)) {
        m_format = blockFormat(p);
        m_formatProps = p;
        if (const int list = m_lists.listOf(p)) {
            // The list indents its items and puts their markers before them: the paragraph
            // keeps what it is indented beyond that, and no hanging indent for the marker.
            m_format.setProperty(kListItemProperty, list);
            const qreal left = twipsToPixels(p.left) - m_lists.listIndent(p, m_doc.indentWidth());
            if (left > 0)
                m_format.setLeftMargin(left);
            else
                m_format.clearProperty(QTextFormat::BlockLeftMargin);
            if (p.first < 0)
                m_format.clearProperty(QTextFormat::TextIndent);
        }
    }
    return m_format;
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
        // The run's buffer is kept from run to run: what is kept beyond the run is a copy of
        // its own size, so the buffer is never shared and never given up.
        const auto copy = [this] { return QString(m_run.constData(), m_run.size()); };
        switch (m_runTo) {
        case RunTo::Footnote:
            if (m_footUnits < kMaxFootnoteTextUnits) {
                m_footUnits += m_run.size();
                m_foot.push_back({FootPiece::Text, copy(), m_runProps, {}, {}});
            }
            break;
        case RunTo::Marker:
            m_markerUnits += m_run.size();
            m_marker.push_back({copy(), m_runProps});
            if (m_markerUnits > kMaxMarkerUnits)
                settleMarker(true);
            break;
        case RunTo::Document:
            settleMarker();
            insertRun(m_run, m_runProps);
            break;
        }
        m_run.truncate(0);
    }
    m_runProps = st().chr;
    m_runTo = runTo(st().dest);
}

void Importer::insertRun(const QString &text, const CharProps &chr)
{
    enterContent(st().para.level());
    if (m_tables.depth() > 0)
        m_tables.text(QString(text.constData(), text.size()), charFormat(chr));
    else
        m_cur.insertText(text, charFormat(chr));
}

void Importer::settleMarker(bool asText)
{
    // The marker comes before the paragraph's first text, and what makes the paragraph an
    // item (\ls, or the \pn group that old files write after it) comes before that text.
    if (m_marker.empty())
        return;
    const std::vector<MarkerPiece> pieces = std::exchange(m_marker, {});
    m_markerUnits = 0;
    if (!asText && m_lists.isItem(st().para))
        return; // the list shows the marker itself
    for (const MarkerPiece &piece : pieces)
        insertRun(piece.text, piece.chr);
}

// ---------------------------------------------------------------- paragraphs

void Importer::applyBlockFormat()
{
    if (m_tables.depth() > 0) {
        m_tables.paragraphFormat(currentBlockFormat());
        return;
    }
    const ParaProps &p = st().para;
    if (!m_blockProps || !m_blockProps->sameLayout(p) || m_blockPageBreak) {
        QTextBlockFormat f = currentBlockFormat();
        if (m_blockPageBreak)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_lists.apply(m_cur, f);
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
    settleMarker();
    enterContent(st().para.level());
    if (m_tables.depth() > 0) {
        m_tables.paragraphEnd(currentBlockFormat());
        m_blockPageBreak = false;
        m_trailingPar = true;
        m_blockHasContent = false;
        return;
    }
    applyBlockFormat();
    const bool pageBreak = m_blockPageBreak;
    m_cur.insertBlock();
    m_blockPageBreak = false;
    if (pageBreak && !st().para.pageBefore) {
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
    // The break goes before the next paragraph of the document's own text: a paragraph with
    // text ends here, and one just begun is that next paragraph. A second break in a row
    // keeps the empty page between them. In footnotes and tables it ends the paragraph.
    flushRun();
    if (st().dest != Dest::Text || st().para.level() > 0) {
        paragraphEnd();
        return;
    }
    if (m_blockHasContent || m_blockPageBreak || !m_marker.empty())
        paragraphEnd();
    m_blockPageBreak = true;
}

// ---------------------------------------------------------------- tables

void Importer::enterContent(int level, bool boxed)
{
    const ParaProps &p = st().para;
    if (level == 0 && m_tables.depth() == 0 && !(boxed && p.bordered()))
        return; // the text of the document itself, as almost every run is
    if (boxed && p.bordered()) {
        BoxDef box;
        std::copy(std::begin(p.border), std::end(p.border), std::begin(box.border));
        box.space = p.borderSpace;
        if (m_tables.enter(level, &box))
            afterTable();
    } else if (m_tables.enter(level, nullptr)) {
        afterTable();
    }
}

void Importer::afterTable()
{
    // The cursor is just after a table written to the document.
    m_blockProps.reset();
    m_trailingPar = false;
    m_blockHasContent = !m_cur.block().text().isEmpty();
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
    settleMarker();
    enterContent(level, false);
    m_tables.cellEnd(currentBlockFormat());
    m_blockHasContent = false;
    m_trailingPar = false;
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
    m_tables.rowEnd(m_rowDefs[std::min(level, kMaxTableDepth)]);
}

// ---------------------------------------------------------------- pictures and the header

void Importer::finishPicture()
{
    m_pictDepth = -1;
    // The picture goes where its group stands: in the text or in a footnote.
    const bool footnote =
        m_states.size() >= 2 && m_states[m_states.size() - 2].dest == Dest::Footnote;
    if (const std::optional<QTextImageFormat> f = m_pictures.finish(m_doc))
        insertImage(*f, footnote);
}

void Importer::insertImage(const QTextImageFormat &f, bool footnote)
{
    flushRun();
    if (footnote) {
        m_foot.push_back({FootPiece::Image, {}, {}, {}, f});
        return;
    }
    settleMarker();
    enterContent(st().para.level());
    if (m_tables.depth() > 0)
        m_tables.image(f);
    else
        m_cur.insertImage(f);
    m_blockHasContent = true;
    m_trailingPar = false;
}

void Importer::finishFontEntry()
{
    if (m_fonts.finishEntry()) {
        m_codepageFont = -2;
        m_formatCache.clear();
    }
}

void Importer::finishStyleEntry()
{
    const qsizetype depth = m_styles.entryDepth();
    if (depth < 0)
        return;
    if (qsizetype(m_states.size()) >= depth) {
        const State &s = m_states[std::size_t(depth - 1)];
        m_styles.finishEntry(s.chr, s.para);
    }
    m_styles.endGroup(m_states.size());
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
    m_states.resize(1);
    flushRun();
    settleMarker();
    if (m_tables.closeAll())
        afterTable();
    if (m_trailingPar && !m_blockHasContent && m_cur.block().length() == 1 &&
        m_cur.block().previous().isValid()) {
        // The last \par ends the last paragraph rather than starting an empty one.
        const QTextBlockFormat f = m_cur.block().previous().blockFormat();
        m_cur.deletePreviousChar();
        m_cur.setBlockFormat(f);
    }
    emitFootnotes();

    // The document's own font is the default font of the file at 12 points, so what has
    // no explicit format (empty lines, the end of the text) matches the rest.
    QFont font = m_doc.defaultFont();
    if (const Font *f = m_fonts.find(m_defaultFont)) {
        if (!f->families.isEmpty())
            font.setFamilies(f->families);
        if (f->hint != QFont::AnyStyle)
            font.setStyleHint(f->hint);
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
