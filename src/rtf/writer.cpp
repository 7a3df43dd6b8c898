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

    void writeFrame(const QTextFrame *frame, int level)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *table = qobject_cast<const QTextTable *>(child))
                    writeTable(table, level + 1);
                else
                    writeFrame(child, level);
            } else {
                writeBlock(it.currentBlock(), level);
                word("\\par\n");
            }
        }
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

    void rowDefinition(const QTextTable *table)
    {
        const int cols = table->columns();
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        word("\\trowd\\trgaph60");
        int x = 0;
        for (int c = 0; c < cols; ++c) {
            int w = 9000 / std::max(1, cols);
            if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
                w = std::max(15, pixelsToTwips(widths[c].rawValue()));
            x += w;
            word("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx", x);
        }
        word("\n");
    }

    void writeTable(const QTextTable *table, int level)
    {
        for (int r = 0; r < table->rows(); ++r) {
            if (level == 1)
                rowDefinition(table);
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.row() != r || cell.column() != c)
                    continue; // covered by a spanning cell
                writeCell(cell, level);
            }
            if (level == 1) {
                word("\\row\n");
            } else {
                word("{\\*\\nesttableprops");
                rowDefinition(table);
                word("\\nestrow}{\\nonesttables\\par}\n");
            }
        }
    }

    void writeBlock(const QTextBlock &block, int level)
    {
        const QTextBlockFormat bf = block.blockFormat();
        word("\\pard");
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
        const QByteArray png = pngOf(img);
        if (png.isEmpty())
            return;
        const qreal w = f.width() > 0 ? f.width() : img.width();
        const qreal h = f.height() > 0 ? f.height() : img.height();
        word("{\\pict\\pngblip\\picw", img.width());
        word("\\pich", img.height());
        word("\\picwgoal", pixelsToTwips(w));
        word("\\pichgoal", pixelsToTwips(h));
        word("\n");
        const QByteArray hex = png.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            *m_out += hex.mid(i, 128);
            *m_out += '\n';
        }
        *m_out += '}';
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
    int m_defaultHalfPoints = 24;
};

} // namespace

QByteArray write(const QTextDocument &doc)
{
    return Writer(doc).run();
}

} // namespace rtf
