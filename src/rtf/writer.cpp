// SPDX-License-Identifier: GPL-3.0-or-later
// The exporter: a QTextDocument as RTF that word processors read with its formatting.
#include "codepage.h"
#include "rtf.h"
#include "textdoc.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>
#include <vector>

namespace rtf {

namespace {

int pixelsToTwips(qreal px)
{
    return int(std::lround(std::clamp(px, -1e6, 1e6) * 15.0));
}

class Writer
{
public:
    explicit Writer(const QTextDocument &doc) : m_doc(doc)
    {
        const Codepage &cp = Codepage::get(1252);
        for (int b = 0x80; b < 256; ++b)
            if (cp.unit(static_cast<unsigned char>(b)) != u'\uFFFD')
                m_ansi.insert(cp.unit(static_cast<unsigned char>(b)), static_cast<char>(b));
        const QFont def = doc.defaultFont();
        fontIndex(def.families().isEmpty() ? def.family() : def.families().first(),
                  def.styleHint());
        m_defaultHalfPoints = def.pointSizeF() > 0 ? int(std::lround(def.pointSizeF() * 2)) : 24;
    }

    QByteArray run()
    {
        writeFrame(m_doc.rootFrame(), 0);
        QByteArray out;
        out.reserve(m_body.size() + 1024);
        out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + familyWord(m_fontHints[i]) + "\\fcharset0 ";
            m_out = &out;
            text(m_fonts[i]);
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (const QColor &c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" +
                   QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) + ';';
        out += "}\n";
        listTables(out);
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    static QByteArray familyWord(QFont::StyleHint hint)
    {
        switch (hint) {
        case QFont::Serif:
            return "\\froman";
        case QFont::SansSerif:
            return "\\fswiss";
        case QFont::TypeWriter:
        case QFont::Monospace:
            return "\\fmodern";
        case QFont::Cursive:
            return "\\fscript";
        case QFont::Decorative:
            return "\\fdecor";
        default:
            return "\\fnil";
        }
    }

    int fontIndex(const QString &family, QFont::StyleHint hint)
    {
        const auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return *it;
        const int i = int(m_fonts.size());
        m_fonts.append(family);
        m_fontHints.append(hint);
        m_fontIndex.insert(family, i);
        return i;
    }

    int colourIndex(const QColor &c)
    {
        const QRgb key = c.rgb();
        const auto it = m_colourIndex.constFind(key);
        if (it != m_colourIndex.constEnd())
            return *it;
        m_colors.append(c);
        const int i = int(m_colors.size()); // entry 0 is the automatic colour
        m_colourIndex.insert(key, i);
        return i;
    }

    void word(const char *w) { *m_out += w; }
    void word(const char *w, int n)
    {
        *m_out += w;
        *m_out += QByteArray::number(n);
    }

    void text(QStringView s)
    {
        QByteArray &o = *m_out;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t u = s[i].unicode();
            switch (u) {
            case u'\\':
                o += "\\\\";
                continue;
            case u'{':
                o += "\\{";
                continue;
            case u'}':
                o += "\\}";
                continue;
            case u'\t':
                o += "\\tab ";
                continue;
            case u'\u2028':
            case u'\n':
                o += "\\line ";
                continue;
            case u'\u00A0':
                o += "\\~";
                continue;
            case u'\u00AD':
                o += "\\-";
                continue;
            case u'\u2011':
                o += "\\_";
                continue;
            default:
                break;
            }
            if (u < 0x20)
                continue;
            if (u < 0x80) {
                o += char(u);
                continue;
            }
            static const char hex[] = "0123456789abcdef";
            if (const auto it = m_ansi.constFind(u); it != m_ansi.constEnd()) {
                const auto b = static_cast<unsigned char>(*it);
                o += "\\'";
                o += hex[b >> 4];
                o += hex[b & 15];
                continue;
            }
            // Anything else as Unicode (a signed 16-bit number) with '?' for old readers.
            o += "\\u";
            o += QByteArray::number(int(static_cast<std::int16_t>(u)));
            o += '?';
        }
    }

    static bool breaksBefore(const QTextBlock &b)
    {
        return b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    }

    static bool breaksAfter(const QTextBlock &b)
    {
        return b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
    }

    void writeFrame(const QTextFrame *frame, int level)
    {
        std::vector<std::pair<const QTextFrame *, QTextBlock>> parts;
        for (auto it = frame->begin(); !it.atEnd(); ++it)
            parts.emplace_back(it.currentFrame(), it.currentBlock());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (const QTextFrame *child = parts[i].first) {
                if (const auto *table = qobject_cast<const QTextTable *>(child))
                    writeTable(table, level + 1);
                else
                    writeFrame(child, level);
                continue;
            }
            const QTextBlock &block = parts[i].second;
            // A page break between two paragraphs is \page in place of the \par that ends the
            // first; where no paragraph comes before, the paragraph asks for one itself.
            const bool afterParagraph = i > 0 && !parts[i - 1].first;
            const bool atStart = i == 0 && frame == m_doc.rootFrame();
            const bool ownBreak = level == 0 && !afterParagraph && !atStart && breaksBefore(block);
            writeBlock(block, level, ownBreak);
            const bool nextBreaks = i + 1 < parts.size() && !parts[i + 1].first &&
                                    (breaksAfter(block) || breaksBefore(parts[i + 1].second));
            word(level == 0 && nextBreaks ? "\\page\n" : "\\par\n");
        }
    }

    // ------------------------------------------------------------ lists

    struct ListEntry
    {
        const QTextList *list;
        int items = 0;
    };

    // The list's number in \ls (from 1), registered on its first paragraph.
    ListEntry &listEntry(const QTextList *list)
    {
        const auto it = m_listIndex.constFind(list);
        if (it != m_listIndex.constEnd())
            return m_lists[*it];
        m_lists.push_back({list});
        m_listIndex.insert(list, int(m_lists.size()) - 1);
        return m_lists.back();
    }

    static int levelNumberFormat(QTextListFormat::Style style)
    {
        switch (style) {
        case QTextListFormat::ListDecimal:
            return 0;
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            return 23; // a bullet
        }
    }

    static char16_t bullet(QTextListFormat::Style style)
    {
        switch (style) {
        case QTextListFormat::ListCircle:
            return u'\u25E6';
        case QTextListFormat::ListSquare:
            return u'\u25AA';
        default:
            return u'\u2022';
        }
    }

    // The item's number as the list shows it, for readers that know no lists.
    static QString marker(const QTextListFormat &f, int n)
    {
        const QTextListFormat::Style style = f.style();
        if (levelNumberFormat(style) == 23)
            return QString(QChar(bullet(style)));
        QString number;
        switch (style) {
        case QTextListFormat::ListLowerAlpha:
        case QTextListFormat::ListUpperAlpha:
            for (int c = n; c > 0; c = (c - 1) / 26)
                number.prepend(QChar(char16_t(
                    (style == QTextListFormat::ListLowerAlpha ? u'a' : u'A') + (c - 1) % 26)));
            break;
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman: {
            static const std::pair<int, const char *> numerals[] = {
                {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                {5, "v"},    {4, "iv"},   {1, "i"}};
            int rest = n;
            if (rest >= 4000) {
                number = QString::number(n);
                break;
            }
            for (const auto &[value, digits] : numerals)
                for (; rest >= value; rest -= value)
                    number += QLatin1String(digits);
            if (style == QTextListFormat::ListUpperRoman)
                number = number.toUpper();
            break;
        }
        default:
            number = QString::number(n);
            break;
        }
        return f.numberPrefix() + number + suffix(f);
    }

    // Qt shows "1." where a list has no suffix of its own.
    static QString suffix(const QTextListFormat &f)
    {
        return f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix()
                                                            : QStringLiteral(".");
    }

    // One list for each of the document's lists, its items at the level of the list's indent;
    // every level is defined, as word processors expect, each in the list's own style.
    void listTables(QByteArray &out)
    {
        if (m_lists.empty())
            return;
        m_out = &out;
        out += "{\\*\\listtable\n";
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat f = m_lists[i].list->format();
            const int nfc = levelNumberFormat(f.style());
            out += "{\\list\\listtemplateid" + QByteArray::number(int(i) + 1);
            for (int level = 0; level < 9; ++level) {
                word("{\\listlevel\\levelnfc", nfc);
                word("\\levelnfcn", nfc);
                word("\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext");
                if (nfc == 23) {
                    word("\\'01");
                    text(QString(QChar(bullet(f.style()))));
                    word(";}{\\levelnumbers;}");
                } else {
                    // The length of the text, then the text with the level's number as a code.
                    const QString prefix = f.numberPrefix(), after = suffix(f);
                    const int length = std::min(255, int(prefix.size() + 1 + after.size()));
                    static const char hex[] = "0123456789abcdef";
                    out += "\\'";
                    out += hex[length >> 4];
                    out += hex[length & 15];
                    text(prefix);
                    out += "\\'0";
                    out += char('0' + level);
                    text(after);
                    out += ";}{\\levelnumbers\\'";
                    out += hex[(prefix.size() + 1) >> 4 & 15];
                    out += hex[(prefix.size() + 1) & 15];
                    out += ";}";
                }
                const int li = pixelsToTwips((level + 1) * m_doc.indentWidth());
                word("\\fi-360\\li", li);
                word("\\lin", li);
                word("}\n");
            }
            word("\\listid", int(i) + 1);
            word("}\n");
        }
        out += "}\n{\\*\\listoverridetable";
        for (std::size_t i = 0; i < m_lists.size(); ++i) {
            word("{\\listoverride\\listid", int(i) + 1);
            word("\\listoverridecount0\\ls", int(i) + 1);
            word("}");
        }
        out += "}\n";
    }

    void writeCell(const QTextTableCell &cell, int level)
    {
        // The last paragraph of a cell ends with the cell mark instead of \par.
        std::vector<std::pair<const QTextFrame *, QTextBlock>> parts;
        for (auto it = cell.begin(); !it.atEnd(); ++it)
            parts.emplace_back(it.currentFrame(), it.currentBlock());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            if (const QTextFrame *child = parts[i].first) {
                if (const auto *table = qobject_cast<const QTextTable *>(child))
                    writeTable(table, level + 1);
                if (last) {
                    word("\\pard\\intbl");
                    if (level > 1)
                        word("\\itap", level);
                    word(level > 1 ? "\\nestcell " : "\\cell ");
                }
                continue;
            }
            writeBlock(parts[i].second, level);
            if (!last)
                word("\\par\n");
            else
                word(level > 1 ? "\\nestcell " : "\\cell ");
        }
        if (parts.empty()) {
            word("\\pard\\intbl");
            if (level > 1)
                word("\\itap", level);
            word(level > 1 ? "\\nestcell " : "\\cell ");
        }
    }

    // One cell of a row as RTF describes it: a cell of the table, or a place a spanning cell
    // covers, which RTF marks as merged into the cell before it (left or above).
    struct RowCell
    {
        QTextTableCell cell;
        int lastColumn;
        const char *merge; // the \clmgf... word, or empty
        bool own;          // the cell starts here: its content is written here
    };

    static std::vector<RowCell> rowCells(const QTextTable *table, int r)
    {
        // A cell spanning rows is one RTF cell as wide as its columns in each of its rows, so
        // that the rows below line up with it by their edges; a cell spanning columns only is
        // its first column's cell and one merged cell for each other column.
        std::vector<RowCell> out;
        for (int c = 0; c < table->columns();) {
            const QTextTableCell cell = table->cellAt(r, c);
            const bool own = cell.row() == r && cell.column() == c;
            int last = c;
            const char *merge = "";
            if (cell.rowSpan() > 1) {
                last = cell.column() + cell.columnSpan() - 1;
                merge = cell.row() == r ? "\\clvmgf" : "\\clvmrg";
            } else if (cell.columnSpan() > 1) {
                merge = own ? "\\clmgf" : "\\clmrg";
            }
            out.push_back({cell, std::max(last, c), merge, own});
            c = std::max(last, c) + 1;
        }
        return out;
    }

    void rowDefinition(const QTextTable *table, const std::vector<RowCell> &cells)
    {
        const int cols = table->columns();
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        std::vector<int> edges;
        int x = 0;
        for (int c = 0; c < cols; ++c) {
            int w = 9000 / std::max(1, cols);
            if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
                w = std::max(15, pixelsToTwips(widths[c].rawValue()));
            x += w;
            edges.push_back(x);
        }
        word("\\trowd\\trgaph60");
        for (const RowCell &cell : cells) {
            word(cell.merge);
            word("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx",
                 edges[std::size_t(cell.lastColumn)]);
        }
        word("\n");
    }

    void writeTable(const QTextTable *table, int level)
    {
        for (int r = 0; r < table->rows(); ++r) {
            const std::vector<RowCell> cells = rowCells(table, r);
            if (level == 1)
                rowDefinition(table, cells);
            for (const RowCell &cell : cells) {
                if (cell.own) {
                    writeCell(cell.cell, level);
                    continue;
                }
                // A merged cell holds nothing of its own.
                word("\\pard\\intbl");
                if (level > 1)
                    word("\\itap", level);
                word(level > 1 ? "\\nestcell " : "\\cell ");
            }
            if (level == 1) {
                word("\\row\n");
            } else {
                word("{\\*\\nesttableprops");
                rowDefinition(table, cells);
                word("\\nestrow}{\\nonesttables\\par}\n");
            }
        }
    }

    void writeBlock(const QTextBlock &block, int level, bool pageBreakBefore = false)
    {
        const QTextBlockFormat bf = block.blockFormat();
        word("\\pard");
        if (pageBreakBefore)
            word("\\pagebb");
        ListEntry *list = nullptr;
        if (const QTextList *l = block.textList()) {
            list = &listEntry(l);
            word("\\ls", m_listIndex.value(l) + 1);
            word("\\ilvl", std::clamp(l->format().indent() - 1, 0, 8));
        }
        if (level > 0) {
            word("\\intbl");
            if (level > 1)
                word("\\itap", level);
        }
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignRight)
            word("\\qr");
        else if (a & Qt::AlignHCenter)
            word("\\qc");
        else if (a & Qt::AlignJustify)
            word("\\qj");
        else
            word("\\ql");
        if (const int v = pixelsToTwips(bf.leftMargin() + bf.indent() * 40.0))
            word("\\li", v);
        if (const int v = pixelsToTwips(bf.rightMargin()))
            word("\\ri", v);
        if (const int v = pixelsToTwips(bf.textIndent()))
            word("\\fi", v);
        if (const int v = pixelsToTwips(bf.topMargin()))
            word("\\sb", v);
        if (const int v = pixelsToTwips(bf.bottomMargin()))
            word("\\sa", v);
        switch (bf.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            word("\\sl", int(std::lround(bf.lineHeight() * 240.0 / 100.0)));
            word("\\slmult1");
            break;
        case QTextBlockFormat::FixedHeight:
            word("\\sl", -pixelsToTwips(bf.lineHeight()));
            word("\\slmult0");
            break;
        case QTextBlockFormat::MinimumHeight:
            word("\\sl", pixelsToTwips(bf.lineHeight()));
            word("\\slmult0");
            break;
        default:
            break;
        }
        if (bf.layoutDirection() == Qt::RightToLeft)
            word("\\rtlpar");
        for (const QTextOption::Tab &tab : bf.tabPositions()) {
            if (tab.type == QTextOption::RightTab)
                word("\\tqr");
            else if (tab.type == QTextOption::CenterTab)
                word("\\tqc");
            else if (tab.type == QTextOption::DelimiterTab)
                word("\\tqdec");
            word("\\tx", pixelsToTwips(tab.position));
        }
        word(" ");
        if (list) {
            word("{\\pntext ");
            text(marker(list->list->format(), ++list->items));
            word("\\tab}");
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat()) {
                const QString t = frag.text();
                for (qsizetype i = 0; i < t.size(); ++i)
                    picture(cf.toImageFormat());
                continue;
            }
            *m_out += '{';
            charProps(cf);
            text(frag.text());
            *m_out += '}';
        }
    }

    void charProps(const QTextCharFormat &cf)
    {
        const QString family = familyOf(cf);
        if (!family.isEmpty())
            word("\\f",
                 fontIndex(family, cf.hasProperty(QTextFormat::FontStyleHint) ? cf.fontStyleHint()
                                                                              : QFont::AnyStyle));
        const qreal pt = cf.fontPointSize();
        word("\\fs", pt > 0 ? std::clamp(int(std::lround(pt * 2)), 2, 3276) : m_defaultHalfPoints);
        if (cf.fontWeight() >= QFont::DemiBold)
            word("\\b");
        if (cf.fontItalic())
            word("\\i");
        switch (cf.underlineStyle()) {
        case QTextCharFormat::SingleUnderline:
            word("\\ul");
            break;
        case QTextCharFormat::DashUnderline:
            word("\\uldash");
            break;
        case QTextCharFormat::DotLine:
            word("\\uld");
            break;
        case QTextCharFormat::DashDotLine:
            word("\\uldashd");
            break;
        case QTextCharFormat::DashDotDotLine:
            word("\\uldashdd");
            break;
        case QTextCharFormat::WaveUnderline:
            word("\\ulwave");
            break;
        default:
            if (cf.fontUnderline())
                word("\\ul");
            break;
        }
        if (cf.fontStrikeOut())
            word("\\strike");
        if (cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            word("\\super");
        else if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
            word("\\sub");
        if (cf.hasProperty(QTextFormat::FontCapitalization)) {
            if (cf.fontCapitalization() == QFont::AllUppercase)
                word("\\caps");
            else if (cf.fontCapitalization() == QFont::SmallCaps)
                word("\\scaps");
        }
        if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
            word("\\cf", colourIndex(cf.foreground().color()));
        if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
            word("\\highlight", colourIndex(cf.background().color()));
        word(" ");
    }

    void picture(const QTextImageFormat &f)
    {
        const QImage img = heldImage(m_doc, f.name());
        if (img.isNull())
            return;
        *m_out += pictureGroup(img, QSizeF(f.width() > 0 ? f.width() : img.width(),
                                           f.height() > 0 ? f.height() : img.height()));
    }

    const QTextDocument &m_doc;
    QByteArray m_body;
    QByteArray *m_out = &m_body;
    QHash<char16_t, char> m_ansi;
    QStringList m_fonts;
    QList<QFont::StyleHint> m_fontHints;
    QHash<QString, int> m_fontIndex;
    QList<QColor> m_colors;
    QHash<QRgb, int> m_colourIndex;
    std::vector<ListEntry> m_lists; // in the order of their first paragraphs
    QHash<const QTextList *, int> m_listIndex;
    int m_defaultHalfPoints = 24;
};

} // namespace

QByteArray pictureGroup(const QImage &image, QSizeF shown)
{
    const QByteArray png = pngOf(image);
    if (png.isEmpty())
        return {};
    QByteArray out = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                     QByteArray::number(image.height()) + "\\picwgoal" +
                     QByteArray::number(pixelsToTwips(shown.width())) + "\\pichgoal" +
                     QByteArray::number(pixelsToTwips(shown.height())) + '\n';
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out += hex.mid(i, 128);
        out += '\n';
    }
    out += '}';
    return out;
}

QByteArray write(const QTextDocument &doc)
{
    return Writer(doc).run();
}

} // namespace rtf
