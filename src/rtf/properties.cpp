// SPDX-License-Identifier: GPL-3.0-or-later
// What each control word with a value sets: the document's settings, character and paragraph
// properties, borders, breaks and table rows; each word has gone to its part by the target
// its entry in the control-word table names.
#include "importer.h"

namespace rtf {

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
            const QString n = QString::number(m_footnotes.mark(s.dest == Dest::Text));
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
            b->style = k.borderStyle;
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
    // Rows of nested tables are described inside \nesttableprops, after their cells or around
    // them; the rows of the outermost table anywhere else.
    const int level = st().nestedRow ? clampInt(st().para.level(), 2, kMaxTableDepth) : 1;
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

} // namespace rtf
