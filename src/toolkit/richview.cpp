// SPDX-License-Identifier: GPL-3.0-or-later
#include "richview.h"

#include "contentpath.h"
#include "failure.h"
#include "menu.h"

#include "rtf/html.h"
#include "rtf/rtf.h"
#include "rtf/textdoc.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QUrl>

#include <memory>

namespace toolkit {

namespace {
// Texts are laid out for paper at this resolution, then scaled to the printer's.
constexpr double kLayoutDpi = 96.0;
// The foot of a printed page: its size, and the room between it and the text.
constexpr double kFooterPoints = 9.0;
constexpr double kFooterGapMm = 6.0;

// The foot of a printed page, on `line` of the printer's page: a rule above it, `footer` on the
// left and the page's number on the right.
void drawFooter(QPainter &painter, const QRectF &line, const QFont &font, const QString &footer,
                int page, int pages)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 0));
    const QFontMetricsF metrics(font, painter.device());
    const double ruleAt = line.top() - metrics.height() / 2;
    painter.drawLine(QPointF(line.left(), ruleAt), QPointF(line.right(), ruleAt));
    const QString number = QStringLiteral("pagina %1 di %2").arg(page).arg(pages);
    const double numberWidth = metrics.horizontalAdvance(number);
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
    // A title too long for the line gives way in its middle, never over the number.
    const double room = line.width() - numberWidth - metrics.averageCharWidth() * 4;
    if (room > 0) {
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(footer, Qt::ElideMiddle, room));
    }
    painter.restore();
}
} // namespace

RichView::RichView(QWidget *parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    // Qt's own menus here (edit commands, "Scroll here") would be English and are no part of
    // the program: the view offers the popup it is given, or none.
    setContextMenuPolicy(Qt::NoContextMenu);
    verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
    horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
}

void RichView::loadFromFile(const QString &contentPath)
{
    const QByteArray bytes = readContentFile(contentPath, kMaxTextBytes);
    // A file that is no RTF document (empty, or anything else) is not a text to show, and
    // one cut short would show its first part as if it were all there.
    if (!rtf::isDocument(bytes)) {
        throw cannotOpenFile(contentPath);
    }
    auto doc = std::make_unique<QTextDocument>(this);
    if (rtf::read(bytes, *doc) != rtf::Reading::Whole) {
        throw cannotOpenFile(contentPath);
    }
    replaceDocument(doc.release());
}

void RichView::setCreationText(const QString &text, Qt::Alignment alignment)
{
    auto *doc = new QTextDocument(this);
    QTextCursor cursor(doc);
    QTextBlockFormat block;
    block.setAlignment(alignment);
    cursor.setBlockFormat(block);
    cursor.insertText(text);
    replaceDocument(doc);
}

void RichView::replaceDocument(QTextDocument *doc)
{
    // The view's first document belongs to the view's text control, which deletes it when
    // replaced; the documents loaded since belong to the view.
    QTextDocument *old = document();
    const bool ours = old && old->parent() == this;
    doc->setUndoRedoEnabled(false);
    // A document without a page size is not laid out: it is laid out once, at the view's
    // width, when the view gives it its page, instead of once more before that.
    doc->setPageSize(QSizeF(0, 0));
    setDocument(doc);
    if (ours) {
        delete old;
    }
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

void RichView::resizeEvent(QResizeEvent *e)
{
    // The text is laid out again whenever the width changes, and the first size a view is
    // shown at counts as a change: but a document loaded before the view was first shown has
    // already been laid out at the width it is shown at. Laying it out once more would give
    // the same lines; the scroll bars are still brought up to date.
    if (lineWrapMode() == WidgetWidth && e->oldSize().width() != e->size().width() &&
        document()->pageSize().width() == e->size().width()) {
        QResizeEvent unchanged(e->size(), QSize(e->size().width(), e->oldSize().height()));
        QTextEdit::resizeEvent(&unchanged);
        return;
    }
    QTextEdit::resizeEvent(e);
}

void RichView::setBackground(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

void RichView::setBorder(bool sunken)
{
    setFrameShape(sunken ? QFrame::StyledPanel : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
}

void RichView::setPopupMenu(QMenu *menu)
{
    // The scroll bars are part of the view: they open its popup too.
    attachPopup(this, menu, viewport());
    attachPopup(verticalScrollBar(), menu);
    attachPopup(horizontalScrollBar(), menu);
}

void RichView::selectAllText()
{
    selectAll();
}

void RichView::copySelection()
{
    if (!textCursor().hasSelection()) {
        return;
    }
    QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

QMimeData *RichView::createMimeDataFromSelection() const
{
    const QTextDocumentFragment fragment = textCursor().selection();
    QTextDocument selected;
    selected.setDefaultFont(document()->defaultFont());
    QTextCursor(&selected).insertFragment(fragment);
    // A fragment names its pictures; the view's document holds them.
    for (QTextBlock b = selected.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) {
                continue;
            }
            const QString name = f.toImageFormat().name();
            const QImage image = rtf::heldImage(*document(), name);
            if (!image.isNull()) {
                selected.addResource(QTextDocument::ImageResource, QUrl(name), image);
            }
        }
    }
    auto *mime = new QMimeData;
    mime->setText(fragment.toPlainText());
    mime->setHtml(QString::fromUtf8(rtf::writeHtml(selected)));
    mime->setData(QStringLiteral("text/rtf"), rtf::write(selected));
    return mime;
}

void RichView::printDocument(QPrinter &printer, const QString &title, const QString &footer) const
{
    printer.setDocName(title);
    std::unique_ptr<QTextDocument> doc(document()->clone());

    // Lay the text out for the printable page at a fixed resolution, so that point sizes and
    // picture sizes come out true on paper once scaled to the printer's resolution.
    QImage layoutDevice(1, 1, QImage::Format_RGB32);
    layoutDevice.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
    layoutDevice.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
    doc->documentLayout()->setPaintDevice(&layoutDevice);

    QPainter painter;
    if (!painter.begin(&printer)) {
        throw Failure(QStringLiteral("Printing error"));
    }
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const double sx = printer.logicalDpiX() / kLayoutDpi;
    const double sy = printer.logicalDpiY() / kLayoutDpi;

    // The foot of each page, inside the printable page, in the printer's own units: a rule,
    // then the footer on the left and the page's number on the right. On a page too short for
    // it (margins the user has made very wide) the text has the page to itself.
    QFont footFont = doc->defaultFont();
    footFont.setPointSizeF(kFooterPoints);
    const QFontMetricsF foot(footFont, &printer);
    const double footGap = kFooterGapMm / 25.4 * printer.logicalDpiY();
    const double footBand = footGap + foot.height();
    const bool footed = page.height() >= 3 * footBand;
    const double textHeight = footed ? page.height() - footBand : page.height();
    const QSizeF pageSize(page.width() / sx, textHeight / sy);

    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setMargin(0);
    doc->rootFrame()->setFrameFormat(root);
    doc->setPageSize(pageSize);

    const int pages = doc->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage()) {
            throw Failure(QStringLiteral("Printing error"));
        }
        painter.save();
        painter.scale(sx, sy);
        painter.translate(0, -i * pageSize.height());
        const QRectF area(QPointF(0, i * pageSize.height()), pageSize);
        painter.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = area;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
        if (footed) {
            drawFooter(painter,
                       QRectF(0, page.height() - foot.height(), page.width(), foot.height()),
                       footFont, footer, i + 1, pages);
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        throw Failure(QStringLiteral("Printing error"));
    }
}

} // namespace toolkit
