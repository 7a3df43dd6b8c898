// What the importer keeps while it reads: the state of each group, and the importer itself,
// whose parts are defined in reader.cpp (groups, dispatch, text, paragraphs, tables, pictures)
// and properties.cpp (what each control word with a value sets).
#pragma once

#include "codepage.h"
#include "fields.h"
#include "fonttable.h"
#include "keywords.h"
#include "lists.h"
#include "pendingruns.h"
#include "pictures.h"
#include "props.h"
#include "stylesheet.h"
#include "tables.h"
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
        : m_tok(bytes), m_doc(doc), m_cur(&doc), m_runs(m_cur), m_tables(m_cur, m_colors, m_lists)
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
    void finishStyleEntry();
    void endOfDocument();
    void finish();
    void emitFootnotes();

    Tokenizer m_tok;
    QTextDocument &m_doc;
    QTextCursor m_cur;
    PendingRuns m_runs; // the paragraph's text, until something else goes in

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

} // namespace rtf
