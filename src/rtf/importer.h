// SPDX-License-Identifier: GPL-3.0-or-later
// What the importer keeps while it reads: the state of each group, and the importer itself,
// whose parts are defined in reader.cpp (groups, dispatch, text, paragraphs, tables, pictures)
// and properties.cpp (what each control word with a value sets).
#pragma once

#include "codepage.h"
#include "fields.h"
#include "fonttable.h"
#include "footnotes.h"
#include "keywords.h"
#include "lists.h"
#include "pendingruns.h"
#include "pictures.h"
#include "props.h"
#include "stylesheet.h"
#include "tables.h"
#include "textrun.h"
#include "tokenizer.h"

#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <unordered_map>
#include <vector>

namespace rtf {

// Groups deeper than this share the formatting state of the deepest kept one, so
// memory stays bounded whatever the nesting.
constexpr qsizetype kMaxStates = 4096;

enum class Dest : std::uint8_t
{
    Text,     // shown where it stands
    Footnote, // shown at the end of the document
    Skip,     // never shown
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

inline RunTo runTo(Dest d)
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
    bool nestedRow = false; // in \nesttableprops: the row words describe a nested table's row
    int uc = 1;
};

// A destination whose group's end does something, and the depth of that group in the group
// stack. Pushed where the destination opens; closing its group, or the end of the file, pops
// it and does what its kind says.
struct OpenDestination
{
    enum Kind : std::uint8_t
    {
        FontTable,   // ends the entry being read
        FontEntry,   // one font of the table, in a group of its own
        StyleEntry,  // one style of the style sheet: kept as its properties stand
        Picture,     // placed where its group stands
        Field,       // a SYMBOL field with an empty result shows its character
        FieldResult, // tells its field whether it showed anything
        LevelText,   // a list level's marker
        Numbering,   // \pn: numbers the paragraph it stands in
        Footnote,    // ends its last paragraph
    } kind;
    qsizetype depth;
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
        : m_tok(bytes), m_doc(doc), m_cur(&doc), m_runs(m_cur), m_tables(m_cur, m_colors, m_lists)
    {
        m_states.reserve(64);
        m_open.reserve(16);
        m_states.push_back(State{});
    }

    void run();
    // Whether the file ended inside a group nested in the document's own (after `run`).
    bool cut() const { return m_cut; }

private:
    State &st() { return m_states.back(); }

    void pushState();
    void popState();
    qsizetype depth() const { return qsizetype(m_states.size()); }
    // A second word of the same destination in one group opens nothing more.
    void openDestination(OpenDestination::Kind kind)
    {
        if (m_open.empty() || m_open.back().kind != kind || m_open.back().depth != depth())
            m_open.push_back({kind, depth()});
    }
    void closeDestination(const OpenDestination &d);
    // The innermost open destination of a kind, or nullptr.
    const OpenDestination *innermost(OpenDestination::Kind kind) const;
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
    void skipDestination();
    void showSymbolField(const QByteArray &instruction);

    // text output
    void appendUnit(char16_t u);
    void appendUnicode(int n);
    void flushRun();
    void nextRun();
    void takeRun(bool put);
    bool runAtCursor() const;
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
    void finishStyleEntry(qsizetype depth);
    void endOfDocument();
    void finish();

    Tokenizer m_tok;
    QTextDocument &m_doc;
    QTextCursor m_cur;
    PendingRuns m_runs; // the paragraph's text, until something else goes in

    std::vector<State> m_states;
    std::vector<OpenDestination> m_open;
    qsizetype m_overflow = 0;
    bool m_ignorableNext = false;
    bool m_groupStart = false; // nothing yet since the last {
    int m_skipChars = 0;
    bool m_done = false;
    bool m_ended = false;
    bool m_cut = false;

    // document-wide settings
    int m_docCodepage = 1252;
    int m_defaultFont = 0;
    FontTable m_fonts;
    ColorTable m_colors;
    StyleSheet m_styles;

    TextRun m_run;                     // the text waiting to be inserted
    std::vector<MarkerPiece> m_marker; // the paragraph's \listtext, until it is known whether
    qsizetype m_markerUnits = 0;       // the paragraph is in a list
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
    bool m_numberingBefore = false;

    TableBuilder m_tables;
    RowDef m_rowDefs[kMaxTableDepth + 1];
    BorderTarget m_border;

    PictureReader m_pictures;

    FieldStack m_fields;

    Footnotes m_footnotes;
};

} // namespace rtf
