// SPDX-License-Identifier: GPL-3.0-or-later
// The importer: gives meaning to the tokens of an RTF file and builds a QTextDocument.
// The header's tables, pictures, tables of the text and what each control word with a value
// sets (properties.cpp) have units of their own; this one keeps the group state, dispatches
// each control word to the part it is for, and writes runs of text and paragraphs.
#include "importer.h"
#include "rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <unordered_map>
#include <vector>

namespace rtf {

// ---------------------------------------------------------------- groups

void Importer::pushState()
{
    m_skipChars = 0;
    if (depth() >= kMaxStates) {
        ++m_overflow;
        return;
    }
    m_states.push_back(m_states.back());
    State &s = m_states.back();
    const OpenDestination *table = m_open.empty() ? nullptr : &m_open.back();
    if (s.dest == Dest::FontTable && table && table->kind == OpenDestination::FontTable &&
        table->depth == depth() - 1) {
        finishFontEntry();
        openDestination(OpenDestination::FontEntry);
    } else if (s.dest == Dest::StyleSheet && !m_styles.readingEntry()) {
        // Each style is a group of its own inside the style sheet, read from defaults.
        s.chr = CharProps{};
        s.chr.font = m_defaultFont;
        s.para = ParaProps{};
        m_styles.startEntry();
        openDestination(OpenDestination::StyleEntry);
    }
}

void Importer::popState()
{
    m_skipChars = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (depth() <= 1)
        return;
    while (!m_open.empty() && m_open.back().depth == depth()) {
        const OpenDestination d = m_open.back();
        m_open.pop_back();
        closeDestination(d);
    }
    if (depth() == 2) {
        // The document's group ends; what follows it is not part of the document.
        endOfDocument();
        return;
    }
    m_states.pop_back();
}

void Importer::closeDestination(const OpenDestination &d)
{
    switch (d.kind) {
    case OpenDestination::FontTable:
    case OpenDestination::FontEntry:
        finishFontEntry();
        break;
    case OpenDestination::StyleEntry:
        finishStyleEntry(d.depth);
        m_styles.endEntry();
        break;
    case OpenDestination::Picture:
        finishPicture();
        break;
    case OpenDestination::Field: {
        const FieldStack::Field field = m_fields.close();
        if (!field.shown && textDest())
            showSymbolField(field.instruction);
        break;
    }
    case OpenDestination::FieldResult: {
        // Whether the result showed anything is told by the paragraph state it leaves.
        FieldStack::Field &field = m_fields.innermost();
        field.shown = m_blockHasContent || m_trailingPar;
        if (!field.shown) {
            m_blockHasContent = field.blockHadContent;
            m_trailingPar = field.trailingPar;
        }
        break;
    }
    case OpenDestination::LevelText:
        m_lists.finishLevelText();
        break;
    case OpenDestination::Numbering:
        // The \pn group numbers the paragraph it stands in.
        m_states[std::size_t(d.depth - 2)].para.numbering = m_lists.finishNumbering();
        break;
    case OpenDestination::Footnote:
        // A footnote ends its last paragraph with its group.
        flushRun();
        m_footnotes.footnoteEnd(st().para);
        break;
    }
}

const OpenDestination *Importer::innermost(OpenDestination::Kind kind) const
{
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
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

void Importer::skipDestination()
{
    st().dest = Dest::Skip;
    skipGroup();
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
            appendUnit(k->symbol);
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

namespace {

// Whether a destination stands where it may: a picture in text, a footnote in the document's
// own text, a list's parts in the list tables, the text around a \pn number in the \pn group.
// One that does not is skipped, and so is every destination inside a field's instruction.
bool standsIn(Kw id, Dest d)
{
    const bool text = d == Dest::Text || d == Dest::Footnote || d == Dest::Marker;
    switch (id) {
    case Kw::Picture:
        return text;
    case Kw::Footnote:
        return d == Dest::Text;
    case Kw::List:
    case Kw::ListLevelDef:
    case Kw::LevelText:
        return d == Dest::ListTable;
    case Kw::ListOverride:
        return d == Dest::ListOverrideTable;
    case Kw::Numbering:
        return d == Dest::Text || d == Dest::Footnote;
    case Kw::NumberingBefore:
    case Kw::NumberingAfter:
        return d == Dest::Numbering;
    case Kw::SkipDest:
        return false;
    default:
        return d != Dest::FieldInstruction;
    }
}

} // namespace

void Importer::onDestination(Kw id)
{
    if (m_overflow > 0 || depth() <= 1) {
        // Past the kept depth a group has no state of its own to change: its content is
        // shown as it stands or, for every other destination, dropped.
        if (id != Kw::TextDest && id != Kw::Field && id != Kw::FieldResult && id != Kw::ListText)
            skipGroup();
        return;
    }
    State &s = st();
    // Whether the innermost field's group is at `groupDepth`: a field's instruction and result are
    // groups right inside its own. Fields are open in text only.
    const auto fieldAt = [this](qsizetype groupDepth) {
        const OpenDestination *field = textDest() ? innermost(OpenDestination::Field) : nullptr;
        return field && field->depth == groupDepth;
    };
    if (!standsIn(id, s.dest) || (id == Kw::FieldInstruction && !fieldAt(depth() - 1))) {
        skipDestination();
        return;
    }
    switch (id) {
    case Kw::FontTable:
        s.dest = Dest::FontTable;
        openDestination(OpenDestination::FontTable);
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
        flushRun();
        m_pictures.start();
        s.dest = Dest::Picture;
        openDestination(OpenDestination::Picture);
        break;
    case Kw::Footnote:
        flushRun();
        s.dest = Dest::Footnote;
        s.para = ParaProps{};
        openDestination(OpenDestination::Footnote);
        break;
    case Kw::NestTableProps:
        s.nestedRow = true;
        break;
    case Kw::Field:
        if (textDest() && !fieldAt(depth()) && m_fields.open())
            openDestination(OpenDestination::Field);
        break;
    case Kw::FieldInstruction:
        s.dest = Dest::FieldInstruction;
        break;
    case Kw::FieldResult:
        if (fieldAt(depth() - 1)) {
            FieldStack::Field &f = m_fields.innermost();
            f.blockHadContent = std::exchange(m_blockHasContent, false);
            f.trailingPar = std::exchange(m_trailingPar, false);
            openDestination(OpenDestination::FieldResult);
        }
        break;
    case Kw::ListTable:
        s.dest = Dest::ListTable;
        break;
    case Kw::ListOverrideTable:
        s.dest = Dest::ListOverrideTable;
        break;
    case Kw::List:
        m_lists.startList();
        break;
    case Kw::ListLevelDef:
        m_lists.startLevel();
        break;
    case Kw::LevelText:
        s.dest = Dest::LevelText;
        openDestination(OpenDestination::LevelText);
        break;
    case Kw::ListOverride:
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
        flushRun();
        s.dest = Dest::Numbering;
        m_lists.startNumbering();
        openDestination(OpenDestination::Numbering);
        break;
    case Kw::NumberingBefore:
    case Kw::NumberingAfter:
        s.dest = Dest::NumberingText;
        m_numberingBefore = id == Kw::NumberingBefore;
        break;
    default: // \object, \shppict and the like: their content is shown where it stands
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
        if (!m_run.takes(s.chr, runTo(s.dest)))
            nextRun();
        if (bytes.isEmpty())
            return;
        m_run.appendBytes(bytes, cp);
        m_blockHasContent = true;
        m_trailingPar = false;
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
        if (m_styles.readingEntry() && bytes.contains(';')) {
            // The entry ends at its ';'; what follows in its own group is not part of it.
            const qsizetype entry = innermost(OpenDestination::StyleEntry)->depth;
            finishStyleEntry(entry);
            if (entry == depth())
                m_styles.endEntry();
        }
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

void Importer::appendUnit(char16_t u)
{
    State &s = st();
    if (s.chr.hidden)
        return;
    if (!m_run.takes(s.chr, runTo(s.dest)))
        nextRun();
    m_run.appendUnit(u);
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

// The run of text read so far ends where its format or destination changes (nextRun) and
// before anything else goes into the document or changes what the text goes into
// (flushRun). A run of the document's own flow waits with the other runs of its paragraph
// until then, to go in with them.
void Importer::flushRun()
{
    takeRun(true);
}

void Importer::nextRun()
{
    takeRun(false);
}

// Whether the run goes in at the document's cursor as it is: no marker waits before it and no
// table or box takes it.
bool Importer::runAtCursor() const
{
    const ParaProps &p = m_states.back().para;
    return m_marker.empty() && m_tables.depth() == 0 && p.level() == 0 && !p.bordered();
}

void Importer::takeRun(bool put)
{
    m_run.endHalves();
    if (!m_run.isEmpty()) {
        switch (m_run.to()) {
        case RunTo::Footnote:
            m_footnotes.text(m_run.copy(), m_run.props());
            break;
        case RunTo::Marker:
            m_markerUnits += m_run.text().size();
            m_marker.push_back({m_run.copy(), m_run.props()});
            if (m_markerUnits > kMaxMarkerUnits)
                settleMarker(true);
            break;
        case RunTo::Document:
            if (runAtCursor()) {
                m_runs.add(m_run.text(), charFormat(m_run.props()));
            } else {
                settleMarker();
                insertRun(m_run.text(), m_run.props());
            }
            break;
        }
    }
    if (put)
        m_runs.put();
    m_run.restart(st().chr, runTo(st().dest));
}

void Importer::insertRun(const QString &text, const CharProps &chr)
{
    // What waits goes in first: the table or box the run enters may be written at the cursor.
    m_runs.put();
    enterContent(st().para.level());
    if (m_tables.depth() > 0) {
        m_tables.text(QString(text.constData(), text.size()), charFormat(chr));
    } else {
        m_runs.add(text, charFormat(chr));
        m_runs.put();
    }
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
        m_footnotes.paragraphEnd(st().para);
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
        m_footnotes.text(QStringLiteral("\t"), st().chr);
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
    if (!textDest() || st().dest == Dest::Marker)
        return;
    flushRun();
    if (st().dest == Dest::Footnote) {
        m_footnotes.paragraphEnd(st().para);
        return;
    }
    enterContent(level, false);
    m_tables.rowEnd(m_rowDefs[std::min(level, kMaxTableDepth)]);
}

// ---------------------------------------------------------------- pictures and the header

void Importer::finishPicture()
{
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
        m_footnotes.image(f);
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

void Importer::finishStyleEntry(qsizetype depth)
{
    const State &s = m_states[std::size_t(depth - 1)];
    m_styles.finishEntry(s.chr, s.para);
}

// ---------------------------------------------------------------- end of input

void Importer::finish()
{
    // Whatever is still open at the end is closed as if the braces were there: every group,
    // with what its destination does at its end, and then the document's own.
    m_cut = !m_ended && depth() + m_overflow > 2;
    m_overflow = 0;
    while (!m_ended && depth() > 2)
        popState();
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
    m_footnotes.write(
        m_cur, [this](const CharProps &p) -> const QTextCharFormat & { return charFormat(p); },
        [this](const ParaProps &p) { return blockFormat(p); });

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

namespace {

// Where an RTF document begins: at "{\\rtf", past the whitespace before it; -1 when the
// bytes are no RTF document.
qsizetype documentStart(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes[i]))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf") ? i : -1;
}

} // namespace

bool isDocument(QByteArrayView bytes)
{
    return documentStart(bytes) >= 0;
}

Reading read(QByteArrayView bytes, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    Reading reading = Reading::NotRtf;
    if (!bytes.isEmpty()) {
        const qsizetype start = documentStart(bytes);
        if (start < 0) {
            // Not RTF at all: the bytes as plain Windows-1252 text, as a rich-text control
            // shows them.
            QString text = Codepage::get(1252).decode(bytes);
            text.remove(QChar(u'\0'));
            doc.setPlainText(text);
        } else {
            QTextCursor edit(&doc);
            edit.beginEditBlock();
            Importer importer(bytes.sliced(start), doc);
            importer.run();
            edit.endEditBlock();
            reading = importer.cut() ? Reading::Cut : Reading::Whole;
        }
    }
    doc.setUndoRedoEnabled(undo);
    return reading;
}

} // namespace rtf
