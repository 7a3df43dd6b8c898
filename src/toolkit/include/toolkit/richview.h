// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-text view: shows an RTF file wrapped at the view's width, with a vertical
// scroll bar; selects, copies with formatting and prints the whole text.
#pragma once

#include <QTextEdit>

class QMenu;
class QPrinter;

namespace toolkit {

class RichView : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichView(QWidget *parent);

    // The largest text the view loads, in bytes. Our texts are under 8 KB; one of this size,
    // however its paragraphs run (one long paragraph, a word or a letter a paragraph), is read
    // and laid out in a few tenths of a second; 1 MB freezes the window for up to a second, and
    // 50 MB for 9 s, with more than 20 s of layout after. (Tables have a budget of their own, in
    // the reader.)
    static constexpr qint64 kMaxTextBytes = 256 * 1024;

    // Replaces the whole content with the RTF file at a content path and shows it from its
    // beginning; throws the "Cannot open file" failure and keeps the old content when the
    // file cannot be read or is larger than kMaxTextBytes.
    void loadFromFile(const QString &contentPath);
    // The creation text, in the given alignment.
    void setCreationText(const QString &text, Qt::Alignment alignment = Qt::AlignLeft);
    void setBackground(const QColor &color);
    void setBorder(bool sunken);
    void setPopupMenu(QMenu *menu);

    void selectAllText();
    // Puts the selection on the clipboard as plain text, HTML and RTF.
    void copySelection();
    // Prints the whole content as one job named `title`, laid out on the printer's
    // printable page, each page with `footer` at its foot on the left and "pagina N di M" on
    // the right; throws a failure when the printer reports an error.
    void printDocument(QPrinter &printer, const QString &title, const QString &footer) const;

protected:
    QMimeData *createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void replaceDocument(QTextDocument *doc);
};

} // namespace toolkit
