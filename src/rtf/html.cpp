// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML writer: one pass over the document's frames, blocks and fragments, straight into
// UTF-8. What a character format asks for is worked out once for each format the document
// holds, not once for each fragment.
#include "html.h"

#include "ascii.h"
#include "textdoc.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace rtf {

namespace {

// A length or size for CSS: whole numbers without decimals, others with at most two.
QByteArray cssNumber(qreal v)
{
    const qreal r = std::round(std::clamp(v, -1e6, 1e6) * 100) / 100;
    if (r == std::trunc(r))
        return QByteArray::number(qint64(r));
    QByteArray s = QByteArray::number(r, 'f', 2);
    while (s.endsWith('0'))
        s.chop(1);
    return s;
}

QByteArray cssColour(const QColor &c)
{
    return c.name(QColor::HexRgb).toLatin1();
}

// A font family as CSS: quoted unless it is a plain identifier, with the generic family the
// style hint asks for after it.
QByteArray cssFamily(const QString &family, QFont::StyleHint hint)
{
    bool plain = !family.isEmpty() && !family.front().isDigit();
    for (QChar c : family)
        plain = plain && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' ||
                          (c >= u'0' && c <= u'9'));
    QString out;
    if (plain) {
        out = family;
    } else {
        out = QLatin1Char('\'');
        for (QChar c : family) {
            if (c == u'\'' || c == u'\\')
                out += u'\\';
            out += c;
        }
        out += u'\'';
    }
    switch (hint) {
    case QFont::Serif:
        out += QLatin1String(",serif");
        break;
    case QFont::SansSerif:
        out += QLatin1String(",sans-serif");
        break;
    case QFont::TypeWriter:
    case QFont::Monospace:
        out += QLatin1String(",monospace");
        break;
    case QFont::Cursive:
        out += QLatin1String(",cursive");
        break;
    case QFont::Fantasy:
    case QFont::Decorative:
        out += QLatin1String(",fantasy");
        break;
    default:
        break;
    }
    return out.toUtf8();
}

// Printable ASCII that goes out as it is: not a space, not & < > ", not a control.
constexpr std::array<bool, 128> kPlain = [] {
    std::array<bool, 128> t{};
    for (int c = 0x21; c < 0x7F; ++c)
        t[c] = c != '&' && c != '<' && c != '>' && c != '"';
    return t;
}();

// Characters that HTML does not allow in a document, not even as character references.
inline bool forbidden(char32_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

inline char *putUtf8(char *p, char32_t c)
{
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

inline char *putAscii(char *p, const char *s)
{
    while (*s)
        *p++ = *s++;
    return p;
}

// The code point at s[i], a surrogate pair taken whole; a lone surrogate is U+FFFD.
inline char32_t codePoint(QStringView s, qsizetype &i)
{
    const char16_t u = s[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()))
        return QChar::surrogateToUcs4(u, s[++i].unicode());
    if (QChar::isSurrogate(u))
        return 0xFFFD;
    return u;
}

// The entity that stands for a character HTML gives a meaning of its own, or null.
inline const char *entity(char32_t c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '"':
        return "&quot;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    default:
        return nullptr;
    }
}

// An attribute value, escaped for double quotes.
QByteArray attribute(QStringView s)
{
    QByteArray out(s.size() * 6, Qt::Uninitialized);
    char *const start = out.data();
    char *p = start;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char32_t c = codePoint(s, i);
        if (const char *e = entity(c)) {
            p = putAscii(p, e);
        } else {
            p = putUtf8(p, forbidden(c) || c == '\t' || c == '\n' ? char32_t(0xFFFD) : c);
        }
    }
    out.truncate(p - start);
    return out;
}

// The inline markup, outermost first: a change at one level closes the levels inside it.
enum Level
{
    Link,
    Span,
    Bold,
    Italic,
    Underline,
    Strike,
    Script,
    Levels
};
using Keys = std::array<int, Levels>; // 0: not there; otherwise which (a string id + 1, ...)

// The growing output: appends copy into room kept ahead, with no checks beyond one for room.
class Output
{
public:
    void reserve(qsizetype n) { grow(n); }
    // Room for n more bytes at the end; commit() says how far it was filled.
    char *room(qsizetype n)
    {
        if (m_size + n > m_data.size())
            grow(n);
        return m_base + m_size;
    }
    void commit(const char *end) { m_size = end - m_base; }
    void append(const char *s, qsizetype n)
    {
        if (n == 0)
            return; // an empty piece may have no data at all, which memcpy must not be given
        std::memcpy(room(n), s, std::size_t(n));
        m_size += n;
    }
    QByteArray take()
    {
        m_data.truncate(m_size);
        return std::move(m_data);
    }

private:
    void grow(qsizetype n)
    {
        m_data.resize(std::max(m_data.size() * 2, m_size + n + 4096));
        m_base = m_data.data();
    }

    QByteArray m_data;
    char *m_base = nullptr;
    qsizetype m_size = 0;
};

struct Inline
{
    Keys keys{};
    bool image = false;
};

struct OpenList
{
    const QTextList *list;
    int indent;
};

class HtmlWriter
{
public:
    explicit HtmlWriter(const QTextDocument &doc) : m_doc(doc), m_raw(doc.toRawText())
    {
        const QFont def = doc.defaultFont();
        const auto mask = def.resolveMask();
        if (mask & (QFont::FamiliesResolved | QFont::FamilyResolved))
            m_bodyFamily = def.families().value(0, def.family());
        if (mask & QFont::StyleHintResolved)
            m_bodyHint = def.styleHint();
        if ((mask & QFont::SizeResolved) && def.pointSizeF() > 0)
            m_bodySize = def.pointSizeF();
        m_out.reserve(m_raw.size() + m_raw.size() / 4 + 4096);
    }

    QByteArray run()
    {
        put("<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n");
        const QString title = titleText();
        if (!title.isEmpty()) {
            put("<title>");
            text(title);
            put("</title>\n");
        }
        put("</head>\n<body");
        QByteArray body;
        if (!m_bodyFamily.isEmpty())
            body += "font-family:" + cssFamily(m_bodyFamily, m_bodyHint) + ';';
        if (m_bodySize > 0)
            body += "font-size:" + cssNumber(m_bodySize) + "pt;";
        styleAttribute(body);
        put(">\n");
        if (!m_doc.isEmpty())
            flow(m_doc.rootFrame()->begin());
        put("</body>\n</html>\n");
        return m_out.take();
    }

private:
    void put(QByteArrayView s) { m_out.append(s.data(), s.size()); }

    void styleAttribute(const QByteArray &css) { put(styleAttributeText(css)); }

    // ` style="..."` for CSS ending with ';' or not, or nothing when the CSS is empty.
    static QByteArray styleAttributeText(QByteArray css)
    {
        if (css.endsWith(';'))
            css.chop(1);
        if (css.isEmpty())
            return {};
        return " style=\"" + attribute(QString::fromUtf8(css)) + '"';
    }

    // The style attribute of a block: its format's, and the inline style hoisted onto it. Worked
    // out once for each format and hoisted style: a document has few block formats, which its
    // paragraphs share.
    const QByteArray &blockAttribute(const QTextBlock &block, bool indents, int hoisted)
    {
        const quint64 key = quint64(quint32(block.blockFormatIndex())) << 32 |
                            quint64(quint32(hoisted)) << 1 | quint64(indents);
        auto it = m_blockAttributes.constFind(key);
        if (it == m_blockAttributes.constEnd()) {
            QByteArray css = blockStyle(block.blockFormat(), indents);
            if (hoisted > 0)
                css += m_spans[hoisted - 1];
            it = m_blockAttributes.insert(key, styleAttributeText(css));
        }
        return *it;
    }

    // The title: the document's own, or its first line of text.
    QString titleText() const
    {
        QString t = m_doc.metaInformation(QTextDocument::DocumentTitle);
        for (QTextBlock b = m_doc.begin(); t.trimmed().isEmpty() && b.isValid(); b = b.next())
            t = b.text();
        t = t.simplified();
        t.remove(QChar::ObjectReplacementCharacter);
        if (t.size() > 80) {
            t.truncate(QChar::isHighSurrogate(t[79].unicode()) ? 79 : 80);
            t += u'\u2026';
        }
        return t.trimmed();
    }

    // Text in element content. Spaces that HTML would fold (leading, repeated) become
    // no-break spaces, tabs keep their width, line separators become <br>.
    void text(QStringView s)
    {
        qsizetype i = 0;
        while (i < s.size()) {
            i = textUpToTab(s, i);
            if (i < s.size()) {
                put("<span style=\"white-space:pre\">\t</span>");
                m_lastSpace = false;
                ++i;
            }
        }
    }

    // Writes s from `from` up to its next tab, and returns where that tab is (or the end).
    qsizetype textUpToTab(QStringView s, qsizetype from)
    {
        // The longest a character gets is "&quot;".
        char *p = m_out.room((s.size() - from) * 6);
        bool lastSpace = m_lastSpace; // a local, which the writes through p cannot alias
        const char16_t *const units = reinterpret_cast<const char16_t *>(s.data());
        qsizetype i = from;
        for (; i < s.size(); ++i) {
            if (const qsizetype n = narrowPlainHtml(units + i, s.size() - i, lastSpace, p)) {
                p += n;
                i += n;
                lastSpace = units[i - 1] == u' ';
                if (i == s.size())
                    break;
            }
            const char16_t u = units[i];
            if (u < 0x80 && kPlain[u]) {
                // The common case: printable ASCII with nothing to escape.
                *p++ = char(u);
                lastSpace = false;
                continue;
            }
            if (u == u' ') {
                if (lastSpace)
                    p = putAscii(p, "&nbsp;");
                else
                    *p++ = ' ';
                lastSpace = true;
                continue;
            }
            if (u == u'\t')
                break;
            lastSpace = false;
            const char32_t c = codePoint(s, i);
            if (const char *e = entity(c)) {
                p = putAscii(p, e);
                continue;
            }
            switch (c) {
            case '\n':
            case 0x2028:
                p = putAscii(p, "<br>");
                lastSpace = true; // a space after a break would be folded too
                break;
            default:
                p = putUtf8(p, forbidden(c) ? char32_t(0xFFFD) : c);
            }
        }
        m_lastSpace = lastSpace;
        m_out.commit(p);
        return i;
    }

    // ------------------------------------------------------------ flow of blocks and frames

    void flow(QTextFrame::iterator it)
    {
        bool afterTable = false;
        while (!it.atEnd()) {
            const QTextFrame *frame = it.currentFrame();
            const QTextBlock block = it.currentBlock();
            ++it;
            if (frame) {
                closeLists();
                if (const auto *table = qobject_cast<const QTextTable *>(frame))
                    writeTable(table);
                else
                    flow(frame->begin());
                afterTable = true;
                continue;
            }
            // The empty paragraph a frame must end with, after a table, is no line of text.
            if (afterTable && it.atEnd() && block.length() == 1 && !block.textList())
                break;
            afterTable = false;
            writeBlock(block);
        }
        closeLists();
    }

    void writeBlock(const QTextBlock &block)
    {
        QTextList *list = block.textList();
        if (list) {
            listItem(block, list);
            return;
        }
        closeLists();
        const QTextBlockFormat bf = block.blockFormat();
        const int level = bf.headingLevel();
        const char *tag = level >= 1 && level <= 6 ? kHeadings[level - 1] : "p";
        put("<");
        put(tag);
        const int hoisted = commonSpan(block);
        put(blockAttribute(block, true, hoisted));
        put(">");
        if (block.length() == 1)
            put("<br>");
        else
            inlines(block, hoisted);
        put("</");
        put(tag);
        put(">\n");
    }

    QByteArray blockStyle(const QTextBlockFormat &bf, bool indents) const
    {
        QByteArray css;
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight)
            css += "text-align:right;";
        else if (a & Qt::AlignHCenter)
            css += "text-align:center;";
        else if (a & Qt::AlignJustify)
            css += "text-align:justify;";
        if (indents) {
            const qreal left = bf.leftMargin() + bf.indent() * m_doc.indentWidth();
            if (std::abs(left) >= 0.005)
                css += "margin-left:" + cssNumber(left) + "px;";
        }
        if (std::abs(bf.rightMargin()) >= 0.005)
            css += "margin-right:" + cssNumber(bf.rightMargin()) + "px;";
        if (std::abs(bf.textIndent()) >= 0.005)
            css += "text-indent:" + cssNumber(bf.textIndent()) + "px;";
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            css += "page-break-before:always;";
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
            css += "page-break-after:always;";
        if (bf.layoutDirection() == Qt::RightToLeft)
            css += "direction:rtl;";
        return css;
    }

    // ------------------------------------------------------------ lists

    void listItem(const QTextBlock &block, QTextList *list)
    {
        const QTextListFormat lf = list->format();
        const int indent = lf.indent();
        while (!m_lists.empty() &&
               (m_lists.back().indent > indent ||
                (m_lists.back().indent == indent && m_lists.back().list != list)))
            closeList();
        int &number = m_itemNumbers[list];
        ++number;
        if (!m_lists.empty() && m_lists.back().list == list) {
            put("</li>\n");
        } else {
            openList(lf, number);
            m_lists.push_back({list, indent});
        }
        put("<li");
        const int hoisted = commonSpan(block);
        put(blockAttribute(block, false, hoisted));
        put(">");
        inlines(block, hoisted);
    }

    static bool ordered(QTextListFormat::Style style)
    {
        switch (style) {
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman:
            return true;
        default:
            return false;
        }
    }

    void openList(const QTextListFormat &lf, int number)
    {
        const char *type = nullptr;
        switch (lf.style()) {
        case QTextListFormat::ListDecimal:
            break;
        case QTextListFormat::ListLowerAlpha:
            type = "a";
            break;
        case QTextListFormat::ListUpperAlpha:
            type = "A";
            break;
        case QTextListFormat::ListLowerRoman:
            type = "i";
            break;
        case QTextListFormat::ListUpperRoman:
            type = "I";
            break;
        case QTextListFormat::ListCircle:
            type = "circle";
            break;
        case QTextListFormat::ListSquare:
            type = "square";
            break;
        default:
            break;
        }
        if (!ordered(lf.style())) {
            put("<ul");
            if (type) {
                put(" style=\"list-style-type:");
                put(type);
                put("\"");
            }
            put(">\n");
            return;
        }
        put("<ol");
        if (type) {
            put(" type=\"");
            put(type);
            put("\"");
        }
        // A list taken up again after other paragraphs goes on counting.
        if (number > 1)
            put(" start=\"" + QByteArray::number(number) + "\"");
        put(">\n");
    }

    void closeList()
    {
        put(ordered(m_lists.back().list->format().style()) ? "</li>\n</ol>\n" : "</li>\n</ul>\n");
        m_lists.pop_back();
    }

    void closeLists()
    {
        while (!m_lists.empty())
            closeList();
    }

    // ------------------------------------------------------------ tables

    void writeTable(const QTextTable *table)
    {
        const QTextTableFormat tf = table->format();
        put("<table");
        if (tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None)
            put(" border=\"1\"");
        QByteArray css;
        if (tf.hasProperty(QTextFormat::BackgroundBrush) && tf.background().style() != Qt::NoBrush)
            css += "background-color:" + cssColour(tf.background().color()) + ';';
        styleAttribute(css);
        put(">\n");
        const int headerRows = std::max(0, tf.headerRowCount());
        for (int r = 0; r < table->rows(); ++r) {
            put("<tr>");
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.row() != r || cell.column() != c)
                    continue; // covered by a spanning cell
                const char *tag = r < headerRows ? "th" : "td";
                put("<");
                put(tag);
                if (cell.columnSpan() > 1)
                    put(" colspan=\"" + QByteArray::number(cell.columnSpan()) + "\"");
                if (cell.rowSpan() > 1)
                    put(" rowspan=\"" + QByteArray::number(cell.rowSpan()) + "\"");
                const QTextCharFormat cf = cell.format();
                QByteArray cellCss;
                if (cf.hasProperty(QTextFormat::BackgroundBrush) &&
                    cf.background().style() != Qt::NoBrush)
                    cellCss += "background-color:" + cssColour(cf.background().color()) + ';';
                styleAttribute(cellCss);
                put(">");
                writeCell(cell);
                put("</");
                put(tag);
                put(">");
            }
            put("</tr>\n");
        }
        put("</table>\n");
    }

    void writeCell(const QTextTableCell &cell)
    {
        // A cell of one plain paragraph holds its text directly.
        const QTextFrame::iterator first = cell.begin();
        QTextFrame::iterator second = first;
        ++second;
        if (!first.atEnd() && second.atEnd() && !first.currentFrame()) {
            const QTextBlock block = first.currentBlock();
            const QTextBlockFormat bf = block.blockFormat();
            if (!block.textList() && bf.headingLevel() == 0 && blockStyle(bf, true).isEmpty()) {
                inlines(block, 0);
                return;
            }
        }
        std::vector<OpenList> outer;
        outer.swap(m_lists);
        put("\n");
        flow(cell.begin());
        m_lists.swap(outer);
    }

    // ------------------------------------------------------------ runs of text

    const Inline &inlineOf(const QTextFragment &frag)
    {
        const int index = frag.charFormatIndex();
        if (index >= 0 && std::size_t(index) < m_inlineOf.size() && m_inlineOf[index] >= 0)
            return m_inlines[m_inlineOf[index]];
        const Inline made = makeInline(frag.charFormat());
        m_inlines.push_back(made);
        if (index >= 0) {
            if (std::size_t(index) >= m_inlineOf.size())
                m_inlineOf.resize(std::size_t(index) + 1, -1);
            m_inlineOf[index] = int(m_inlines.size() - 1);
        }
        return m_inlines.back();
    }

    static int intern(QHash<QByteArray, int> &ids, std::vector<QByteArray> &strings,
                      const QByteArray &s)
    {
        const auto it = ids.constFind(s);
        if (it != ids.constEnd())
            return *it;
        strings.push_back(s);
        const int id = int(strings.size());
        ids.insert(s, id);
        return id;
    }

    Inline makeInline(const QTextCharFormat &cf)
    {
        Inline p;
        p.image = cf.isImageFormat();
        Keys &k = p.keys;
        if (cf.isAnchor() && !cf.anchorHref().isEmpty())
            k[Link] = intern(m_hrefIds, m_hrefs, attribute(cf.anchorHref()));
        k[Bold] = cf.fontWeight() >= QFont::DemiBold;
        k[Italic] = cf.fontItalic();
        if (cf.hasProperty(QTextFormat::TextUnderlineStyle)) {
            const auto ul = cf.underlineStyle();
            k[Underline] =
                ul != QTextCharFormat::NoUnderline && ul != QTextCharFormat::SpellCheckUnderline;
        } else {
            k[Underline] = cf.boolProperty(QTextFormat::FontUnderline);
        }
        k[Strike] = cf.fontStrikeOut();
        if (cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            k[Script] = 1;
        else if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
            k[Script] = 2;

        QByteArray css;
        const QString family = familyOf(cf);
        if (!family.isEmpty() && family != m_bodyFamily)
            css += "font-family:" +
                   cssFamily(family, cf.hasProperty(QTextFormat::FontStyleHint) ? cf.fontStyleHint()
                                                                                : QFont::AnyStyle) +
                   ';';
        if (cf.hasProperty(QTextFormat::FontPointSize) && cf.fontPointSize() > 0) {
            if (cf.fontPointSize() != m_bodySize)
                css += "font-size:" + cssNumber(cf.fontPointSize()) + "pt;";
        } else if (cf.hasProperty(QTextFormat::FontPixelSize) &&
                   cf.intProperty(QTextFormat::FontPixelSize) > 0) {
            css += "font-size:" + QByteArray::number(cf.intProperty(QTextFormat::FontPixelSize)) +
                   "px;";
        }
        if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
            css += "color:" + cssColour(cf.foreground().color()) + ';';
        if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
            css += "background-color:" + cssColour(cf.background().color()) + ';';
        if (cf.hasProperty(QTextFormat::FontCapitalization)) {
            switch (cf.fontCapitalization()) {
            case QFont::SmallCaps:
                css += "font-variant:small-caps;";
                break;
            case QFont::AllUppercase:
                css += "text-transform:uppercase;";
                break;
            case QFont::AllLowercase:
                css += "text-transform:lowercase;";
                break;
            case QFont::Capitalize:
                css += "text-transform:capitalize;";
                break;
            default:
                break;
            }
        }
        if (cf.fontOverline())
            css += "text-decoration:overline;";
        if (!css.isEmpty()) {
            k[Span] = intern(m_spanIds, m_spans, css);
            if (std::size_t(k[Span]) > m_spanAttributes.size())
                m_spanAttributes.push_back(attribute(QString::fromUtf8(css.chopped(1))));
        }
        return p;
    }

    // The inline style every text fragment of the block shares, to go on the block instead.
    int commonSpan(const QTextBlock &block)
    {
        int common = -1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const Inline &p = inlineOf(frag);
            if (p.image)
                continue;
            if (common < 0)
                common = p.keys[Span];
            else if (common != p.keys[Span])
                return 0;
        }
        return std::max(common, 0);
    }

    void inlines(const QTextBlock &block, int hoistedSpan)
    {
        m_lastSpace = true;
        // Fragments follow each other from the block's start; counting their lengths is
        // cheaper than asking each for its position.
        qsizetype pos = block.position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const qsizetype length = frag.length();
            const qsizetype at = std::exchange(pos, pos + length);
            const Inline &p = inlineOf(frag);
            Keys keys = p.keys;
            if (keys[Span] == hoistedSpan)
                keys[Span] = 0;
            markupTo(keys);
            if (p.image) {
                const QTextImageFormat f = frag.charFormat().toImageFormat();
                for (qsizetype i = 0; i < length; ++i)
                    image(f);
                continue;
            }
            text(QStringView(m_raw).sliced(at, length));
        }
        markupTo(Keys{});
    }

    void markupTo(const Keys &next)
    {
        int first = 0;
        while (first < Levels && m_open[first] == next[first])
            ++first;
        if (first == Levels)
            return;
        for (int l = Levels - 1; l >= first; --l)
            if (m_open[l])
                put(closing(Level(l), m_open[l]));
        for (int l = first; l < Levels; ++l)
            if (next[l])
                opening(Level(l), next[l]);
        m_open = next;
    }

    static const char *closing(Level l, int key)
    {
        static const char *const tags[] = {"</a>", "</span>", "</b>", "</i>", "</u>", "</s>"};
        if (l == Script)
            return key == 1 ? "</sup>" : "</sub>";
        return tags[l];
    }

    void opening(Level l, int key)
    {
        switch (l) {
        case Link:
            put("<a href=\"");
            put(m_hrefs[key - 1]);
            put("\">");
            break;
        case Span:
            put("<span style=\"");
            put(m_spanAttributes[key - 1]);
            put("\">");
            break;
        case Bold:
            put("<b>");
            break;
        case Italic:
            put("<i>");
            break;
        case Underline:
            put("<u>");
            break;
        case Strike:
            put("<s>");
            break;
        case Script:
            put(key == 1 ? "<sup>" : "<sub>");
            break;
        case Levels:
            break;
        }
    }

    // ------------------------------------------------------------ pictures

    void image(const QTextImageFormat &f)
    {
        const QString name = f.name();
        auto it = m_images.constFind(name);
        if (it == m_images.constEnd()) {
            Picture pic;
            const QImage img = heldImage(m_doc, name);
            if (const QByteArray png = img.isNull() ? QByteArray() : pngOf(img); !png.isEmpty()) {
                pic.src = "data:image/png;base64," + png.toBase64();
                pic.size = img.size();
            }
            it = m_images.insert(name, pic);
        }
        if (it->src.isEmpty())
            return; // nothing the document holds: no reference to follow either
        const int w = int(std::lround(f.width() > 0 ? std::min(f.width(), 1e6) : it->size.width()));
        const int h =
            int(std::lround(f.height() > 0 ? std::min(f.height(), 1e6) : it->size.height()));
        put("<img src=\"");
        put(it->src);
        put("\" alt=\"\" width=\"" + QByteArray::number(std::max(w, 1)) + "\" height=\"" +
            QByteArray::number(std::max(h, 1)) + "\">");
        m_lastSpace = false;
    }

    struct Picture
    {
        QByteArray src;
        QSize size;
    };

    static constexpr const char *kHeadings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};

    const QTextDocument &m_doc;
    const QString m_raw; // the document's characters, at their positions
    Output m_out;
    QString m_bodyFamily;
    QFont::StyleHint m_bodyHint = QFont::AnyStyle;
    qreal m_bodySize = 0;
    bool m_lastSpace = true;
    Keys m_open{};
    std::vector<OpenList> m_lists;
    QHash<const QTextList *, int> m_itemNumbers;
    std::vector<int> m_inlineOf; // format index -> m_inlines, -1 not yet seen
    std::vector<Inline> m_inlines;
    QHash<QByteArray, int> m_spanIds, m_hrefIds;
    std::vector<QByteArray> m_spans, m_hrefs; // CSS ending with ';'; escaped attributes
    std::vector<QByteArray> m_spanAttributes; // m_spans escaped, for the span tags
    QHash<QString, Picture> m_images;
    QHash<quint64, QByteArray> m_blockAttributes; // see blockAttribute()
};

} // namespace

QByteArray writeHtml(const QTextDocument &doc)
{
    return HtmlWriter(doc).run();
}

} // namespace rtf
