// SPDX-License-Identifier: GPL-3.0-or-later
#include "tables.h"

#include "fonttable.h"
#include "lists.h"

#include <QTextBlock>
#include <QTextTable>

#include <optional>

namespace rtf {

namespace {

// Merging cells makes Qt rebuild the table's grid each time: past this much work (cells
// rebuilt, summed over merges) the remaining cells of a document keep their own borders.
constexpr qint64 kMaxMergeWork = qint64(1) << 24;

} // namespace

struct TableBuilder::Cell
{
    struct Item
    {
        enum Kind : std::uint8_t
        {
            Text,
            Image,
            ParEnd,
            Table
        } kind;
        QString text;
        QTextCharFormat charFormat;   // of Text and Image
        QTextBlockFormat blockFormat; // of ParEnd: the paragraph it ends
        std::unique_ptr<TableBuilder::Table> table;
    };
    std::vector<Item> items;
    QTextBlockFormat last; // the format of the cell's last paragraph
    bool ended = false;

    Cell() = default;
    Cell(const Cell &) = delete;
    Cell(Cell &&) noexcept = default;
};

struct TableBuilder::Layout
{
    struct Placed
    {
        int row = 0, col = 0, rowSpan = 1, colSpan = 1;
        std::vector<const Cell *> parts; // the cell, then those merged into it
        const CellDef *def = nullptr;
        const RowDef *rowDef = nullptr;
    };
    int rows = 0;
    int cols = 0;
    std::vector<Placed> cells;
    std::vector<int> cover; // for each grid position, the placed cell covering it, or -1
    QList<QTextLength> widths;
    const Placed *anchorAt(int r, int c) const
    {
        const int i = cover[std::size_t(r) * std::size_t(cols) + std::size_t(c)];
        if (i < 0)
            return nullptr;
        const Placed &p = cells[std::size_t(i)];
        return p.row == r && p.col == c ? &p : nullptr;
    }
};

struct TableBuilder::Table
{
    struct Row
    {
        std::vector<Cell> cells;
        RowDef def;
        bool ended = false;

        Row() = default;
        Row(const Row &) = delete;
        Row(Row &&) noexcept = default;
    };
    std::vector<Row> rows;
    std::optional<BoxDef> box;
    CellDef boxCell;   // the borders of a box's one cell
    bool flat = false; // rows past the cell budget, written as paragraphs as they end
    std::optional<Layout> layout;
};

TableBuilder::TableBuilder(QTextCursor &cursor, const ColorTable &colors, ListBuilder &lists)
    : m_cur(cursor), m_colors(colors), m_lists(lists)
{
}

TableBuilder::~TableBuilder() = default;

// ---------------------------------------------------------------- reading

TableBuilder::Cell &TableBuilder::cell()
{
    Table &t = *m_open.back();
    if (t.rows.empty() || t.rows.back().ended)
        t.rows.emplace_back();
    auto &cells = t.rows.back().cells;
    if (cells.empty() || cells.back().ended) {
        if (cells.size() >= std::size_t(kMaxColumns)) {
            // Cells past the last kept column join the last one.
            cells.back().ended = false;
            cells.back().items.push_back({Cell::Item::Text, QStringLiteral(" "), {}, {}, {}});
        } else {
            cells.emplace_back();
        }
    }
    return cells.back();
}

bool TableBuilder::enter(int level, const BoxDef *box)
{
    level = std::min(level, kMaxTableDepth);
    const std::size_t want = std::size_t(level) + (box ? 1 : 0);
    std::size_t keep = 0;
    while (keep < m_open.size() && keep < want) {
        const Table &t = *m_open[keep];
        const bool match = keep < std::size_t(level) ? !t.box : (t.box && *t.box == *box);
        if (!match)
            break;
        ++keep;
    }
    bool written = false;
    while (m_open.size() > keep)
        written = close() || written;
    while (m_open.size() < want)
        open(m_open.size() < std::size_t(level) ? nullptr : box);
    return written;
}

void TableBuilder::open(const BoxDef *box)
{
    auto t = std::make_unique<Table>();
    if (box) {
        t->box = *box;
        std::copy(std::begin(box->border), std::end(box->border), std::begin(t->boxCell.border));
    }
    Table *raw = t.get();
    if (m_open.empty()) {
        m_root = std::move(t);
    } else {
        cell().items.push_back({Cell::Item::Table, {}, {}, {}, std::move(t)});
    }
    m_open.push_back(raw);
}

bool TableBuilder::close()
{
    Table *t = m_open.back();
    m_open.pop_back();
    if (t->box && !t->rows.empty() && !t->rows.back().cells.empty()) {
        // The last bordered paragraph's end closes the box, not an empty paragraph in it.
        Cell &c = t->rows.back().cells.back();
        if (!c.items.empty() && c.items.back().kind == Cell::Item::ParEnd) {
            c.last = c.items.back().blockFormat;
            c.items.pop_back();
        }
    }
    if (!m_open.empty())
        return false;
    return writeRoot();
}

bool TableBuilder::writeRoot()
{
    std::unique_ptr<Table> root = std::move(m_root);
    if (root->flat) {
        writeFlat(m_cur, *root, 0, false);
        return true;
    }
    const Layout &l = layout(*root);
    if (l.rows == 0)
        return false;
    if (rowsAsTable(l) > 0) {
        // An empty paragraph just before a table would show as a blank line: drop it.
        const QTextBlock block = m_cur.block();
        const QTextBlock prev = block.previous();
        if (block.length() == 1 && prev.isValid()) {
            QTextCursor pc(prev);
            if (!pc.currentTable() && pc.currentFrame() == m_cur.currentFrame()) {
                const QTextBlockFormat f = prev.blockFormat();
                m_cur.deletePreviousChar();
                m_cur.setBlockFormat(f);
            }
        }
    }
    write(m_cur, *root);
    return true;
}

bool TableBuilder::closeAll()
{
    bool written = false;
    while (!m_open.empty())
        written = close() || written;
    return written;
}

void TableBuilder::text(const QString &text, const QTextCharFormat &format)
{
    cell().items.push_back({Cell::Item::Text, text, format, {}, {}});
}

void TableBuilder::image(const QTextImageFormat &format)
{
    cell().items.push_back({Cell::Item::Image, {}, format, {}, {}});
}

void TableBuilder::paragraphEnd(const QTextBlockFormat &format)
{
    cell().items.push_back({Cell::Item::ParEnd, {}, {}, format, {}});
}

void TableBuilder::paragraphFormat(const QTextBlockFormat &format)
{
    cell().last = format;
}

void TableBuilder::cellEnd(const QTextBlockFormat &format)
{
    Cell &c = cell();
    c.last = format;
    c.ended = true;
}

void TableBuilder::rowEnd(const RowDef &def)
{
    Table &t = *m_open.back();
    if (t.rows.empty() || t.rows.back().ended)
        return;
    t.rows.back().def = def;
    t.rows.back().ended = true;
    if (m_open.size() == 1)
        spill();
}

void TableBuilder::spill()
{
    Table &t = *m_root;
    if (t.flat) {
        writeFlat(m_cur, t, 0, false);
        t.rows.clear();
        return;
    }
    qint64 rows = 0, cols = 0;
    for (const Table::Row &r : t.rows) {
        rows += r.cells.empty() ? 0 : 1;
        cols = std::max<qint64>(cols, qint64(r.cells.size()));
    }
    if (t.box || rows * cols <= m_cellsLeft)
        return;
    // Past the budget: what fits is written as the table now, and the rows from here on as
    // paragraphs as they end, so they are not kept meanwhile.
    m_open.clear();
    writeRoot();
    m_root = std::make_unique<Table>();
    m_root->flat = true;
    m_open.push_back(m_root.get());
}

// ---------------------------------------------------------------- the grid

const TableBuilder::Layout &TableBuilder::layout(Table &t) const
{
    if (t.layout)
        return *t.layout;
    Layout &l = t.layout.emplace();
    std::vector<const Table::Row *> rows;
    for (const Table::Row &r : t.rows)
        if (!r.cells.empty())
            rows.push_back(&r);
    l.rows = int(rows.size());
    if (l.rows == 0)
        return l;

    // Cells line up by their right edges when every row describes its cells: the columns
    // are all the edges the rows have, and a cell spans the columns between its edges.
    // Otherwise cells go one to a column, in order.
    std::vector<int> edges;
    bool byEdges = !t.box;
    for (const Table::Row *r : rows) {
        if (r->def.cells.size() < r->cells.size()) {
            byEdges = false;
            break;
        }
        for (std::size_t j = 0; j < r->cells.size() && byEdges; ++j) {
            const int x = r->def.cells[j].right;
            if (j > 0 && x <= r->def.cells[j - 1].right) {
                byEdges = false;
                break;
            }
            // Rows mostly repeat the same edges: the sorted set stays small.
            const auto at = std::lower_bound(edges.begin(), edges.end(), x);
            if (at == edges.end() || *at != x) {
                edges.insert(at, x);
                byEdges = edges.size() <= std::size_t(kMaxColumns);
            }
        }
        if (!byEdges)
            break;
    }
    if (byEdges) {
        l.cols = int(edges.size());
        int prev = 0;
        for (const int x : edges) {
            l.widths.append(QTextLength(QTextLength::FixedLength,
                                        twipsToPixels(clampInt(x - prev, 15, kMaxTwips))));
            prev = x;
        }
    } else {
        for (const Table::Row *r : rows)
            l.cols = std::max(l.cols, int(r->cells.size()));
        // Widths from the first row that describes its cells, the last repeated.
        for (const Table::Row *r : rows) {
            if (r->def.cells.empty() || t.box)
                continue;
            int prev = 0;
            qreal w = 0;
            for (int c = 0; c < l.cols; ++c) {
                if (std::size_t(c) < r->def.cells.size()) {
                    const int x = r->def.cells[std::size_t(c)].right;
                    w = twipsToPixels(clampInt(x - prev, 15, kMaxTwips));
                    prev = x;
                }
                l.widths.append(QTextLength(QTextLength::FixedLength, w));
            }
            break;
        }
    }

    l.cover.assign(std::size_t(l.rows) * std::size_t(l.cols), -1);
    const auto coverArea = [&l](int index) {
        const Layout::Placed &p = l.cells[std::size_t(index)];
        for (int r = p.row; r < p.row + p.rowSpan; ++r)
            for (int c = p.col; c < p.col + p.colSpan; ++c)
                l.cover[std::size_t(r) * std::size_t(l.cols) + std::size_t(c)] = index;
    };
    for (int ri = 0; ri < l.rows; ++ri) {
        const Table::Row &row = *rows[std::size_t(ri)];
        int start = 0;
        int previous = -1; // the cell placed before, in this row
        for (std::size_t j = 0; j < row.cells.size(); ++j) {
            const CellDef *def = t.box                      ? &t.boxCell
                                 : j < row.def.cells.size() ? &row.def.cells[j]
                                                            : nullptr;
            int col = int(j), span = 1;
            if (byEdges) {
                const int end =
                    int(std::lower_bound(edges.begin(), edges.end(), def->right) - edges.begin());
                col = start;
                span = end - start + 1;
                start = end + 1;
            }
            const Cell *cell = &row.cells[j];
            if (def && def->hmerge == Merge::Previous && previous >= 0 &&
                l.cells[std::size_t(previous)].row == ri &&
                l.cells[std::size_t(previous)].rowSpan == 1) {
                Layout::Placed &p = l.cells[std::size_t(previous)];
                p.colSpan = col + span - p.col;
                p.parts.push_back(cell);
                coverArea(previous);
                continue;
            }
            if (def && def->vmerge == Merge::Previous && ri > 0) {
                const int above =
                    l.cover[std::size_t(ri - 1) * std::size_t(l.cols) + std::size_t(col)];
                if (above >= 0) {
                    Layout::Placed &p = l.cells[std::size_t(above)];
                    if (p.col == col && p.colSpan == span && p.row + p.rowSpan == ri) {
                        ++p.rowSpan;
                        p.parts.push_back(cell);
                        coverArea(above);
                        previous = above;
                        continue;
                    }
                }
            }
            l.cells.push_back({ri, col, 1, span, {cell}, def, &row.def});
            previous = int(l.cells.size()) - 1;
            coverArea(previous);
        }
    }
    return l;
}

int TableBuilder::rowsAsTable(const Layout &l) const
{
    if (l.cols == 0)
        return 0;
    return std::min(l.rows, std::max(0, m_cellsLeft) / l.cols);
}

QTextTableFormat TableBuilder::tableFormat(const Table &t, const Layout &l) const
{
    QTextTableFormat tf;
    tf.setCellSpacing(0);
    tf.setBorderCollapse(true);
    if (t.box) {
        // A box spans the width it stands in, with its space around the text.
        tf.setBorder(0);
        tf.setMargin(0);
        tf.setCellPadding(std::max(2.0, twipsToPixels(t.box->space)));
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        return tf;
    }
    tf.setCellPadding(3);
    // A table describing no border at all keeps a thin grid, so its cells can be told
    // apart; one describing any draws exactly what it describes.
    bool bordered = false;
    for (const Layout::Placed &p : l.cells) {
        for (const Border &b : p.rowDef->border)
            bordered = bordered || b.visible();
        if (p.def)
            for (const Border &b : p.def->border)
                bordered = bordered || b.visible();
        if (bordered)
            break;
    }
    if (bordered) {
        tf.setBorder(0);
    } else {
        tf.setBorder(1);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    }
    if (!l.widths.isEmpty())
        tf.setColumnWidthConstraints(l.widths);
    if (!l.cells.empty()) {
        const int align = l.cells.front().rowDef->align;
        if (align == 1)
            tf.setAlignment(Qt::AlignHCenter);
        else if (align == 2)
            tf.setAlignment(Qt::AlignRight);
    }
    return tf;
}

// ---------------------------------------------------------------- writing

void TableBuilder::write(QTextCursor &cur, Table &t)
{
    const Layout &l = layout(t);
    if (l.rows == 0)
        return;
    const int rows = rowsAsTable(l);
    if (rows > 0)
        writeTable(cur, t, rows);
    if (rows < l.rows)
        writeFlat(cur, t, rows, false);
}

void TableBuilder::writeTable(QTextCursor &cur, Table &t, int rows)
{
    const Layout &l = layout(t);
    QTextTable *table = cur.insertTable(rows, l.cols, tableFormat(t, l));
    m_cellsLeft -= rows * l.cols;

    for (const Layout::Placed &p : l.cells) {
        if (p.row >= rows || (p.rowSpan == 1 && p.colSpan == 1))
            continue;
        const qint64 work = qint64(rows) * l.cols;
        if (m_mergeWork + work > kMaxMergeWork)
            break;
        m_mergeWork += work;
        table->mergeCells(p.row, p.col, std::min(p.rowSpan, rows - p.row), p.colSpan);
    }

    // The cells in the order of the document, each with the format its definition gives.
    std::vector<const Layout::Placed *> order;
    order.reserve(std::size_t(rows) * std::size_t(l.cols));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < l.cols; ++c) {
            QTextTableCell qc = table->cellAt(r, c);
            if (qc.row() != r || qc.column() != c)
                continue;
            const Layout::Placed *p = l.anchorAt(r, c);
            order.push_back(p);
            if (!p || !p->def)
                continue;
            const CellDef &d = *p->def;
            const RowDef &rd = *p->rowDef;
            const bool top = r == 0, bottom = r + p->rowSpan >= rows;
            const bool left = c == 0, right = c + p->colSpan >= l.cols;
            const Border *sides[4] = {&d.border[Top], &d.border[Left], &d.border[Bottom],
                                      &d.border[Right]};
            const int innerH = RowDef::InnerH, innerV = RowDef::InnerV;
            const Border *rowSides[4] = {
                &rd.border[top ? int(Top) : innerH], &rd.border[left ? int(Left) : innerV],
                &rd.border[bottom ? int(Bottom) : innerH], &rd.border[right ? int(Right) : innerV]};
            QTextTableCellFormat f;
            bool any = false;
            for (int s = 0; s < 4; ++s) {
                const Border &b = sides[s]->visible() ? *sides[s] : *rowSides[s];
                if (!b.visible())
                    continue;
                QColor colour = m_colors.at(b.color);
                if (!colour.isValid())
                    colour = Qt::black;
                const auto style = QTextFrameFormat::BorderStyle(b.style);
                switch (s) {
                case Top:
                    f.setTopBorder(b.pixels());
                    f.setTopBorderStyle(style);
                    f.setTopBorderBrush(colour);
                    break;
                case Left:
                    f.setLeftBorder(b.pixels());
                    f.setLeftBorderStyle(style);
                    f.setLeftBorderBrush(colour);
                    break;
                case Bottom:
                    f.setBottomBorder(b.pixels());
                    f.setBottomBorderStyle(style);
                    f.setBottomBorderBrush(colour);
                    break;
                default:
                    f.setRightBorder(b.pixels());
                    f.setRightBorderStyle(style);
                    f.setRightBorderBrush(colour);
                    break;
                }
                any = true;
            }
            if (const QColor bg = m_colors.shading(d.shading); bg.isValid()) {
                f.setBackground(bg);
                any = true;
            }
            if (any)
                qc.setFormat(f);
        }
    }

    // Every cell after the one being written is still empty, one position each: the next
    // cell starts just after the end of this one.
    int pos = table->firstPosition();
    for (const Layout::Placed *p : order) {
        cur.setPosition(pos);
        if (p)
            writeCell(cur, p->parts);
        pos = cur.position() + 1;
    }
    cur.setPosition(table->lastPosition() + 1);
}

void TableBuilder::writeCell(QTextCursor &cur, const std::vector<const Cell *> &parts)
{
    QTextBlockFormat current = cur.blockFormat();
    const auto setFormat = [&](const QTextBlockFormat &f) {
        if (!(f == current)) {
            m_lists.apply(cur, f);
            current = f;
        }
    };
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Cell &c = *parts[k];
        if (k > 0) {
            // The text of merged cells follows that of the first, a paragraph each.
            if (c.items.empty())
                continue;
            setFormat(parts[k - 1]->last);
            cur.insertBlock();
        }
        const auto &items = c.items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Cell::Item &item = items[i];
            switch (item.kind) {
            case Cell::Item::Text:
                cur.insertText(item.text, item.charFormat);
                break;
            case Cell::Item::Image:
                cur.insertImage(item.charFormat.toImageFormat());
                break;
            case Cell::Item::ParEnd: {
                setFormat(item.blockFormat);
                // A table ends the block before it itself; a paragraph end there would
                // leave a blank line.
                const bool tableNext = i + 1 < items.size() &&
                                       items[i + 1].kind == Cell::Item::Table &&
                                       rowsAsTable(layout(*items[i + 1].table)) > 0;
                if (!tableNext)
                    cur.insertBlock();
                break;
            }
            case Cell::Item::Table:
                write(cur, *item.table);
                current = cur.blockFormat();
                break;
            }
        }
        setFormat(c.last);
    }
}

void TableBuilder::writeFlat(QTextCursor &cur, const Table &t, int fromRow, bool inline_)
{
    // Rows as paragraphs (lines when inside another flat row), cells separated by tabs.
    // Text is gathered while its format stays the same, so a row of plain cells is written
    // in one piece.
    QString pending;
    QTextCharFormat format;
    const auto flush = [&] {
        if (!pending.isEmpty())
            cur.insertText(pending, format);
        pending.clear();
    };
    const auto put = [&](const QString &text, const QTextCharFormat &f) {
        if (!(f == format)) {
            flush();
            format = f;
        }
        pending += text;
    };
    int row = 0;
    for (const Table::Row &r : t.rows) {
        if (r.cells.empty() || row++ < fromRow)
            continue;
        for (std::size_t j = 0; j < r.cells.size(); ++j) {
            if (j > 0)
                pending += u'\t';
            for (const Cell::Item &item : r.cells[j].items) {
                switch (item.kind) {
                case Cell::Item::Text:
                    put(item.text, item.charFormat);
                    break;
                case Cell::Item::Image:
                    flush();
                    cur.insertImage(item.charFormat.toImageFormat());
                    break;
                case Cell::Item::ParEnd:
                    pending += QChar::LineSeparator;
                    break;
                case Cell::Item::Table:
                    flush();
                    writeFlat(cur, *item.table, 0, true);
                    break;
                }
            }
        }
        if (inline_) {
            pending += QChar::LineSeparator;
        } else {
            flush();
            cur.insertBlock();
        }
    }
    flush();
}

} // namespace rtf
