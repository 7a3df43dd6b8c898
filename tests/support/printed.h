// SPDX-License-Identifier: GPL-3.0-or-later
// What a printed PDF holds, page by page: each word with where it lies, as poppler's pdftotext
// reads it (-bbox), and where ink falls on the sheet, from poppler's pdftoppm; in points from
// the top-left corner of the sheet. Tests that use it require both tools first (tools.h).
//
// The words include text that is drawn but clipped away: a paragraph running over from one page
// has its last line before the break drawn again above the next page's text, outside the clip,
// where nothing shows. The margins are therefore measured by the ink.
#pragma once

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>

#include <algorithm>

namespace printed {

struct Word
{
    QRectF box;
    QString text;
};

struct Page
{
    QSizeF size;
    QList<Word> words;
    QImage sheet; // the page in grey at kDpi

    static constexpr int kDpi = 144;

    // How far the ink keeps from each edge of the sheet.
    QMarginsF inkMargins() const
    {
        int left = sheet.width(), top = sheet.height(), right = -1, bottom = -1;
        for (int y = 0; y < sheet.height(); ++y) {
            const uchar *row = sheet.constScanLine(y);
            for (int x = 0; x < sheet.width(); ++x) {
                if (row[x] < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const double pt = 72.0 / kDpi;
        return {left * pt, top * pt, (sheet.width() - 1 - right) * pt,
                (sheet.height() - 1 - bottom) * pt};
    }

    // The words of the lowest line on the sheet, left to right.
    QList<Word> lastLine() const
    {
        double lowest = 0;
        for (const Word &w : words) {
            lowest = std::max(lowest, w.box.bottom());
        }
        QList<Word> line;
        for (const Word &w : words) {
            if (w.box.bottom() > lowest - 1) {
                line.append(w);
            }
        }
        std::sort(line.begin(), line.end(),
                  [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
        return line;
    }

    static QString text(const QList<Word> &line)
    {
        QStringList texts;
        for (const Word &w : line) {
            texts.append(w.text);
        }
        return texts.join(QLatin1Char(' '));
    }
};

inline double mm(double points)
{
    return points / 72.0 * 25.4;
}

inline QList<Page> read(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageTag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordTag(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Page> pages;
    qsizetype at = 0;
    for (auto m = pageTag.match(out); m.hasMatch(); m = pageTag.match(out, at)) {
        at = m.capturedEnd();
        const qsizetype end = out.indexOf(QStringLiteral("</page>"), at);
        Page page{{m.captured(1).toDouble(), m.captured(2).toDouble()}, {}};
        for (auto it = wordTag.globalMatch(out.mid(at, end - at)); it.hasNext();) {
            const auto w = it.next();
            page.words.append({QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                      QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                               QTextDocumentFragment::fromHtml(w.captured(5)).toPlainText()});
        }
        pages.append(page);
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString n = QString::number(i + 1);
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(Page::kDpi), QStringLiteral("-gray"),
                      QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf});
        render.waitForFinished();
        pages[i].sheet = QImage::fromData(render.readAllStandardOutput())
                             .convertToFormat(QImage::Format_Grayscale8);
    }
    return pages;
}

} // namespace printed
