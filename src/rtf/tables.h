// SPDX-License-Identifier: GPL-3.0-or-later
// Tables: the rows the importer reads are kept as a model while their table is open, and the
// whole table is written to the document when it ends, with its final size, spans and
// cell formats. Growing a QTextTable row by row would have it rebuild its grid at each
// change, and removing rows is dearer still; written once, a cell costs what its blocks do.
#pragma once

#include "props.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <memory>
#include <vector>

class QTextTable;

namespace rtf {

class ColorTable;
class ListBuilder;

enum class Merge : std::uint8_t
{
    None,
    First,    // \clmgf, \clvmgf: the first cell of a merged range
    Previous, // \clmrg, \clvmrg: merged into the cell before it (left or above)
};

struct CellDef
{
    int right = 0; // \cellx: the cell's right edge, in twips from the row's left
    Merge hmerge = Merge::None;
    Merge vmerge = Merge::None;
    Border border[4];
    Shading shading;
};

// What \trowd ... \cellx describe: one row's cells and borders.
struct RowDef
{
    std::vector<CellDef> cells;
    CellDef next;     // the cell being described, until its \cellx
    int align = 0;    // 0 left, 1 centre, 2 right
    Border border[6]; // top, left, bottom, right, inside horizontal, inside vertical
    enum : std::uint8_t
    {
        InnerH = 4,
        InnerV = 5
    };
};

// How bordered paragraphs are boxed: consecutive paragraphs with the same borders share one
// box, shown as a table of one cell, whose borders a cell format can draw side by side.
struct BoxDef
{
    Border border[4];
    int space = 0; // twips between the text and the borders
    bool operator==(const BoxDef &) const = default;
};

class TableBuilder
{
public:
    // Tables are written at `cursor`, which the importer owns; their paragraphs join the
    // lists `lists` has for them.
    TableBuilder(QTextCursor &cursor, const ColorTable &colors, ListBuilder &lists);
    ~TableBuilder();

    int depth() const { return int(m_open.size()); }

    // Makes the open tables those of a paragraph at `level` (a box inside the innermost
    // when `box` is given). Returns true when this closed a table that is now written to the
    // document, the cursor just after it.
    bool enter(int level, const BoxDef *box);

    // Content of the current cell of the innermost table.
    void text(const QString &text, const QTextCharFormat &format);
    void image(const QTextImageFormat &format);
    void paragraphEnd(const QTextBlockFormat &format);
    // The format of the paragraph being written, for the cell's last one.
    void paragraphFormat(const QTextBlockFormat &format);
    void cellEnd(const QTextBlockFormat &format);
    void rowEnd(const RowDef &def);

    // Closes every open table; returns true when one was written.
    bool closeAll();

    // Cells a document's tables may have as cells. A page of our texts shows a few hundred at
    // most, and laying out costs some 50 microseconds a cell, so 16384 cells (dozens of
    // screens of a dense table) lay out in under a second. Rows past it are written as
    // paragraphs, their cells separated by tabs: every word stays, only the grid goes.
    static constexpr int kCellBudget = 16384;

private:
    struct Table;
    struct Cell;
    struct Layout;

    Cell &cell();
    void open(const BoxDef *box);
    bool close();
    bool writeRoot();
    void spill();
    const Layout &layout(Table &t) const;
    int rowsAsTable(const Layout &l) const;
    void write(QTextCursor &cur, Table &t);
    void writeTable(QTextCursor &cur, Table &t, int rows);
    void writeCell(QTextCursor &cur, const std::vector<const Cell *> &parts);
    void writeFlat(QTextCursor &cur, const Table &t, int fromRow, bool inline_);
    QTextTableFormat tableFormat(const Table &t, const Layout &l) const;

    QTextCursor &m_cur;
    const ColorTable &m_colors;
    ListBuilder &m_lists;
    std::unique_ptr<Table> m_root;
    std::vector<Table *> m_open;
    int m_cellsLeft = kCellBudget;
    qint64 m_mergeWork = 0;
};

} // namespace rtf
