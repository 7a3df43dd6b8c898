// SPDX-License-Identifier: GPL-3.0-or-later
// The writer: documents out as RTF and back through the reader with nothing lost.
#include "rtftest.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <functional>

using Build = std::function<void(QTextCursor &)>;
Q_DECLARE_METATYPE(Build)

namespace {

struct Run
{
    QString text;
    QTextCharFormat format;
};

// The runs of every block, merged where the formats are equal, for comparing documents.
QList<QList<Run>> runsOf(const QTextDocument &doc)
{
    QList<QList<Run>> blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QList<Run> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!runs.isEmpty() && runs.last().format == f.charFormat())
                runs.last().text += f.text();
            else
                runs.append({f.text(), f.charFormat()});
        }
        blocks.append(runs);
    }
    return blocks;
}

std::unique_ptr<QTextDocument> roundTrip(const QTextDocument &doc)
{
    return readRtf(rtf::write(doc));
}

// Every paragraph with the list it belongs to (numbered by first appearance, 0 for none),
// that list's style and indent.
QStringList listStructure(const QTextDocument &doc)
{
    QStringList out;
    QList<const QTextList *> seen;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList *l = b.textList();
        if (l && !seen.contains(l))
            seen.append(l);
        out.append(l ? QStringLiteral("%1 list %2 style %3 indent %4")
                           .arg(b.text())
                           .arg(seen.indexOf(l) + 1)
                           .arg(l->format().style())
                           .arg(l->format().indent())
                     : b.text());
    }
    return out;
}

// A numbered list with a bulleted one inside, a paragraph, then two more lists.
void buildLists(QTextDocument &doc)
{
    QTextCursor c(&doc);
    QTextList *outer = c.createList(listFormat(QTextListFormat::ListDecimal, 1));
    c.insertText(QStringLiteral("uno"));
    c.insertBlock();
    c.createList(listFormat(QTextListFormat::ListDisc, 2));
    c.insertText(QStringLiteral("a"));
    c.insertBlock();
    c.insertText(QStringLiteral("b"));
    c.insertBlock();
    outer->add(c.block());
    c.insertText(QStringLiteral("due"));
    c.insertBlock();
    outer->remove(c.block());
    c.setBlockFormat(QTextBlockFormat());
    c.insertText(QStringLiteral("in mezzo"));
    c.insertBlock();
    c.createList(listFormat(QTextListFormat::ListLowerAlpha, 1));
    c.insertText(QStringLiteral("x"));
    c.insertBlock();
    c.insertText(QStringLiteral("y"));
    c.insertBlock();
    QTextList *roman = c.createList(listFormat(QTextListFormat::ListUpperRoman, 1));
    c.insertText(QStringLiteral("r1"));
    for (int i = 2; i <= 4; ++i) {
        c.insertBlock();
        roman->add(c.block());
        c.insertText(QStringLiteral("r%1").arg(i));
    }
}

QTextCharFormat base()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("serif")});
    f.setFontStyleHint(QFont::Serif);
    f.setFontPointSize(12);
    return f;
}

} // namespace

class WriterTest : public QObject
{
    Q_OBJECT

private slots:
    void charFormatsSurvive_data();
    void charFormatsSurvive();
    void blockFormatsSurvive();
    void textSurvives_data();
    void textSurvives();
    void readersDocumentSurvives();
    void tables();
    void mergedCellsSurvive_data();
    void mergedCellsSurvive();
    void images();
    void escapesAndHeader();
    void listsSurvive();
    void listsForWordProcessors();
    void pageBreaks_data();
    void pageBreaks();
};

void WriterTest::charFormatsSurvive_data()
{
    QTest::addColumn<QTextCharFormat>("format");
    QTextCharFormat f;

    QTest::newRow("plain") << base();
    f = base();
    f.setFontWeight(QFont::Bold);
    QTest::newRow("bold") << f;
    f = base();
    f.setFontItalic(true);
    QTest::newRow("italic") << f;
    f = base();
    f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTest::newRow("underline") << f;
    f = base();
    f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    QTest::newRow("wave underline") << f;
    f = base();
    f.setUnderlineStyle(QTextCharFormat::DotLine);
    QTest::newRow("dotted underline") << f;
    f = base();
    f.setFontStrikeOut(true);
    QTest::newRow("strike") << f;
    f = base();
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTest::newRow("superscript") << f;
    f = base();
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    QTest::newRow("subscript") << f;
    f = base();
    f.setFontCapitalization(QFont::SmallCaps);
    QTest::newRow("small caps") << f;
    f = base();
    f.setForeground(QColor(200, 30, 40));
    QTest::newRow("colour") << f;
    f = base();
    f.setBackground(QColor(255, 255, 0));
    QTest::newRow("background") << f;
    f = base();
    f.setFontPointSize(21.5);
    QTest::newRow("size") << f;
    f = base();
    f.setFontFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    f.setFontStyleHint(QFont::TypeWriter);
    QTest::newRow("font") << f;
    f = QTextCharFormat();
    f.setFontFamilies({QStringLiteral("Caf\u00E9 Sans")});
    f.setFontPointSize(12);
    QTest::newRow("accented font name") << f;
    f = base();
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    f.setForeground(QColor(0, 0, 255));
    f.setFontPointSize(9);
    QTest::newRow("everything at once") << f;
}

void WriterTest::charFormatsSurvive()
{
    QFETCH(QTextCharFormat, format);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("prima "), base());
    c.insertText(QStringLiteral("formattato"), format);
    c.insertText(QStringLiteral(" dopo"), base());
    const auto back = roundTrip(doc);
    QCOMPARE(back->toPlainText(), doc.toPlainText());
    const QList<QList<Run>> a = runsOf(doc), b = runsOf(*back);
    QCOMPARE(b.size(), a.size());
    QCOMPARE(b[0].size(), a[0].size());
    for (qsizetype i = 0; i < a[0].size(); ++i) {
        QCOMPARE(b[0][i].text, a[0][i].text);
        QCOMPARE(b[0][i].format.properties(), a[0][i].format.properties());
    }
}

void WriterTest::blockFormatsSurvive()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(16);
    centred.setBottomMargin(8);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("Titolo"), base());
    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignJustify);
    indented.setLeftMargin(48);
    indented.setRightMargin(24);
    indented.setTextIndent(-24);
    indented.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    indented.setTabPositions({QTextOption::Tab(96, QTextOption::RightTab)});
    c.insertBlock(indented);
    c.insertText(QStringLiteral("corpo\tcon tab"), base());
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLineHeight(30, QTextBlockFormat::FixedHeight);
    c.insertBlock(right);
    c.insertText(QStringLiteral("firma"), base());
    c.insertBlock(QTextBlockFormat());

    const auto back = roundTrip(doc);
    QCOMPARE(back->blockCount(), doc.blockCount());
    for (QTextBlock a = doc.begin(), b = back->begin(); a.isValid(); a = a.next(), b = b.next()) {
        QCOMPARE(b.text(), a.text());
        const QTextBlockFormat fa = a.blockFormat(), fb = b.blockFormat();
        QCOMPARE(int(fb.alignment() & Qt::AlignHorizontal_Mask),
                 int(fa.alignment() & Qt::AlignHorizontal_Mask));
        QCOMPARE(fb.leftMargin(), fa.leftMargin());
        QCOMPARE(fb.rightMargin(), fa.rightMargin());
        QCOMPARE(fb.textIndent(), fa.textIndent());
        QCOMPARE(fb.topMargin(), fa.topMargin());
        QCOMPARE(fb.bottomMargin(), fa.bottomMargin());
        QCOMPARE(fb.lineHeightType(), fa.lineHeightType());
        QCOMPARE(fb.lineHeight(), fa.lineHeight());
        QCOMPARE(fb.tabPositions(), fa.tabPositions());
    }
}

void WriterTest::textSurvives_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("accents") << QString("Perch\u00E8 la citt\u00E0 \u00E9 cos\u00EC, per\u00F2 "
                                        "\u00C8 l\u00EC");
    QTest::newRow("1252 specials") << QString("\u20AC \u201Cvirgolette\u201D \u2018s\u2019 "
                                              "\u2014 \u2026 \u0153");
    QTest::newRow("outside 1252") << QString("\u041C\u043E\u0441\u043A\u0432\u0430 "
                                             "\u65E5\u672C \u03B1\u03B2 \u2609");
    QTest::newRow("beyond the BMP") << QString::fromUcs4(U"Terra \U0001F30D e Luna \U0001F319");
    QTest::newRow("RTF syntax characters") << QString("{\\b non grassetto} \\par ;");
    QTest::newRow("spaces, tabs, breaks") << QString("a  b\tc\u2028d\u00A0e\u00ADf\u2011g");
    QTest::newRow("digits after words") << QString("12 34");
}

void WriterTest::textSurvives()
{
    QFETCH(QString, text);
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(text, base());
    c.insertBlock();
    c.insertText(QStringLiteral("seconda"), base());
    const auto back = roundTrip(doc);
    QCOMPARE(rawText(*back), rawText(doc));
}

void WriterTest::readersDocumentSurvives()
{
    // What the reader builds from a word processor's file, written and read again.
    const auto first = readRtf(rtfDoc(
        "{\\stylesheet{\\s1\\qc\\b\\fs32 Titolo;}}\\pard\\s1 Il sistema\\par\\pard\\plain\\qj"
        "\\li720\\fi-360\\sb120 Perch\\'e8 {\\b\\i grassetto} {\\cf1\\ul rosso} {\\f1\\fs20 "
        "piccolo} {\\f2 mono} {\\highlight3 evidenziato} \\u8364?\\par"));
    const auto second = roundTrip(*first);
    QCOMPARE(second->toPlainText(), first->toPlainText());
    const QList<QList<Run>> a = runsOf(*first), b = runsOf(*second);
    QCOMPARE(b.size(), a.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        QCOMPARE(b[i].size(), a[i].size());
        for (qsizetype j = 0; j < a[i].size(); ++j)
            QCOMPARE(b[i][j].format.properties(), a[i][j].format.properties());
    }
    for (QTextBlock x = first->begin(), y = second->begin(); x.isValid();
         x = x.next(), y = y.next())
        QCOMPARE(y.blockFormat().properties(), x.blockFormat().properties());
}

void WriterTest::tables()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("prima"), base());
    QTextTable *t = c.insertTable(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col)
            t->cellAt(r, col).firstCursorPosition().insertText(
                QStringLiteral("r%1c%2").arg(r).arg(col), base());
    // A second paragraph in a cell, and a table inside a cell.
    QTextCursor inCell = t->cellAt(1, 1).lastCursorPosition();
    inCell.insertBlock();
    inCell.insertText(QStringLiteral("riga 2"), base());
    QTextTable *inner = t->cellAt(0, 2).lastCursorPosition().insertTable(1, 2);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("in1"), base());
    inner->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("in2"), base());
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("dopo"), base());

    const auto back = roundTrip(doc);
    QCOMPARE(back->toPlainText(), doc.toPlainText());
    auto *bt = qobject_cast<QTextTable *>(back->rootFrame()->childFrames().value(0));
    QVERIFY(bt);
    QCOMPARE(bt->rows(), 2);
    QCOMPARE(bt->columns(), 3);
    const auto cellText = [](QTextTable *table, int r, int col) {
        QTextCursor cur = table->cellAt(r, col).firstCursorPosition();
        cur.setPosition(table->cellAt(r, col).lastCursorPosition().position(),
                        QTextCursor::KeepAnchor);
        return cur.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    };
    QCOMPARE(cellText(bt, 0, 0), "r0c0");
    QCOMPARE(cellText(bt, 1, 1), "r1c1\nriga 2");
    QCOMPARE(bt->childFrames().size(), 1);
    auto *bi = qobject_cast<QTextTable *>(bt->childFrames().first());
    QVERIFY(bi);
    QCOMPARE(bi->columns(), 2);
    QCOMPARE(cellText(bi, 0, 1), "in2");
    QCOMPARE(bt->cellAt(bi->firstPosition()).column(), 2);
}

void WriterTest::mergedCellsSurvive_data()
{
    // Merges of a 4 by 4 table, each as row, column, rows, columns.
    QTest::addColumn<QList<QList<int>>>("merges");
    QTest::newRow("across") << QList<QList<int>>{{0, 0, 1, 2}, {2, 1, 1, 3}};
    QTest::newRow("down") << QList<QList<int>>{{0, 3, 4, 1}, {1, 0, 2, 1}};
    QTest::newRow("across and down") << QList<QList<int>>{{1, 1, 2, 2}, {0, 0, 1, 3}};
    QTest::newRow("most of the table") << QList<QList<int>>{{0, 0, 3, 3}};
    QTest::newRow("side by side") << QList<QList<int>>{{0, 0, 3, 2}, {0, 2, 2, 2}, {3, 0, 1, 4}};
}

void WriterTest::mergedCellsSurvive()
{
    QFETCH(QList<QList<int>>, merges);
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTable *t = c.insertTable(4, 4);
    for (const QList<int> &m : merges)
        t->mergeCells(m[0], m[1], m[2], m[3]);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            const QTextTableCell cell = t->cellAt(r, col);
            if (cell.row() == r && cell.column() == col)
                cell.firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(col),
                                                      base());
        }

    const auto back = roundTrip(doc);
    auto *bt = qobject_cast<QTextTable *>(back->rootFrame()->childFrames().value(0));
    QVERIFY(bt);
    QCOMPARE(bt->rows(), 4);
    QCOMPARE(bt->columns(), 4);
    // Every place of the grid is covered by the same cell, with the same text, as before.
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            const QTextTableCell a = t->cellAt(r, col), b = bt->cellAt(r, col);
            const QString at = QStringLiteral("at %1,%2").arg(r).arg(col);
            QVERIFY2(b.row() == a.row() && b.column() == a.column(), qPrintable(at));
            QVERIFY2(b.rowSpan() == a.rowSpan() && b.columnSpan() == a.columnSpan(),
                     qPrintable(at));
            QTextCursor cur = b.firstCursorPosition();
            cur.setPosition(b.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QCOMPARE(cur.selectedText(), QStringLiteral("r%1c%2").arg(a.row()).arg(a.column()));
        }
    }
}

void WriterTest::images()
{
    QTextDocument doc;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(QColor(1, 2, 3));
    img.setPixelColor(5, 5, QColor(250, 100, 0));
    doc.addResource(QTextDocument::ImageResource, QUrl("mem:orbita"), img);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("figura "), base());
    QTextImageFormat f;
    f.setName(QStringLiteral("mem:orbita"));
    f.setWidth(40);
    f.setHeight(20);
    c.insertImage(f);
    c.insertText(QStringLiteral(" fine"), base());

    const QByteArray out = rtf::write(doc);
    QVERIFY(out.contains("\\pngblip"));
    QVERIFY(!out.contains("mem:orbita")); // the picture travels by value
    const auto back = readRtf(out);
    QCOMPARE(back->toPlainText(), doc.toPlainText());
    QTextCursor bc(back.get());
    bc.setPosition(8);
    QVERIFY(bc.charFormat().isImageFormat());
    const QTextImageFormat bf = bc.charFormat().toImageFormat();
    QCOMPARE(bf.width(), 40.0);
    QCOMPARE(bf.height(), 20.0);
    const QImage got =
        back->resource(QTextDocument::ImageResource, QUrl(bf.name())).value<QImage>();
    QCOMPARE(got.size(), img.size());
    QCOMPARE(got.pixelColor(5, 5), QColor(250, 100, 0));
}

void WriterTest::escapesAndHeader()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QString("{x}\\ \u00E8 \u20AC \u041C"), base());
    const QByteArray out = rtf::write(doc);
    QVERIFY(out.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    QVERIFY(out.endsWith("}\n"));
    QVERIFY(out.contains("\\{x\\}\\\\ \\'e8 \\'80 \\u1052?"));
    // Only ASCII goes out: every other character is escaped.
    for (char ch : out)
        QVERIFY(static_cast<unsigned char>(ch) < 0x80);
    QCOMPARE(out.count('{'), out.count('}') + 0);
}

void WriterTest::listsSurvive()
{
    QTextDocument doc;
    buildLists(doc);
    const auto back = roundTrip(doc);
    QCOMPARE(listStructure(*back), listStructure(doc));
}

void WriterTest::listsForWordProcessors()
{
    // What a word processor needs: each paragraph's list and level, a list table that gives
    // that level the list's numbering, and the item's number for readers without lists.
    QTextDocument doc;
    buildLists(doc);
    const QString out = QString::fromLatin1(rtf::write(doc));

    struct Para
    {
        int ls, ilvl;
        QString marker;
    };
    QList<Para> paras;
    static const QRegularExpression paraRe(
        QStringLiteral(R"(\\pard(?:\\ls(\d+)\\ilvl(\d+))?[^{]*(?:\{\\pntext ([^}]*)\\tab\})?)"));
    for (auto it = paraRe.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        paras.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)});
    }
    const QList<Para> want = {{1, 0, "1."},  {2, 1, "\\'95"}, {2, 1, "\\'95"}, {1, 0, "2."},
                              {0, 0, ""},    {3, 0, "a."},    {3, 0, "b."},    {4, 0, "I."},
                              {4, 0, "II."}, {4, 0, "III."},  {4, 0, "IV."}};
    QCOMPARE(paras.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i) {
        QCOMPARE(paras[i].ls, want[i].ls);
        QCOMPARE(paras[i].ilvl, want[i].ilvl);
        QCOMPARE(paras[i].marker, want[i].marker);
    }

    // \lsN is list N, and its level has the list's numbering: decimal, bullet, a b c, I II III.
    const int nfc[] = {0, 23, 4, 1};
    const int usedLevel[] = {0, 1, 0, 0};
    for (int n = 1; n <= 4; ++n) {
        QVERIFY(out.contains(
            QStringLiteral("{\\listoverride\\listid%1\\listoverridecount0\\ls%1}").arg(n)));
        const qsizetype start = out.indexOf(QStringLiteral("{\\list\\listtemplateid%1{").arg(n));
        const qsizetype end = out.indexOf(QStringLiteral("\\listid%1}").arg(n), start);
        QVERIFY(start >= 0 && end > start);
        const QStringList levels =
            out.mid(start, end - start).split(QStringLiteral("{\\listlevel")).mid(1);
        QCOMPARE(levels.size(), 9);
        const QString level = levels[usedLevel[n - 1]];
        QVERIFY2(level.startsWith(QStringLiteral("\\levelnfc%1\\").arg(nfc[n - 1])),
                 qPrintable(level));
        if (nfc[n - 1] != 23) // the text is the level's number and a full stop
            QVERIFY2(
                level.contains(QStringLiteral("{\\leveltext\\'02\\'0%1.;}{\\levelnumbers\\'01;}")
                                   .arg(usedLevel[n - 1])),
                qPrintable(level));
    }
    QVERIFY(out.indexOf(QStringLiteral("\\listtable")) < out.indexOf(QStringLiteral("\\pard")));
}

void WriterTest::pageBreaks_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<int>("pages");                // \page words in the RTF
    QTest::addColumn<QStringList>("breaksBefore"); // the paragraphs that start a page, read back

    const auto breakBefore = [] {
        QTextBlockFormat f;
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        return f;
    };
    QTest::newRow("before a paragraph") << Build([=](QTextCursor &c) {
        c.insertText(QStringLiteral("uno"), base());
        c.insertBlock(breakBefore());
        c.insertText(QStringLiteral("due"), base());
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("tre"), base());
    }) << 1 << QStringList{"due"};
    QTest::newRow("after a paragraph") << Build([](QTextCursor &c) {
        QTextBlockFormat after;
        after.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        c.setBlockFormat(after);
        c.insertText(QStringLiteral("uno"), base());
        c.insertBlock(QTextBlockFormat());
        c.insertText(QStringLiteral("due"), base());
    }) << 1 << QStringList{"due"};
    QTest::newRow("two in a row") << Build([=](QTextCursor &c) {
        c.insertText(QStringLiteral("uno"), base());
        c.insertBlock(breakBefore());
        c.insertText(QStringLiteral("due"), base());
        c.insertBlock(breakBefore());
        c.insertText(QStringLiteral("tre"), base());
    }) << 2 << QStringList{"due", "tre"};
    QTest::newRow("after a table") << Build([=](QTextCursor &c) {
        c.insertText(QStringLiteral("uno"), base());
        c.insertTable(1, 2);
        QTextCursor end(c.document());
        end.movePosition(QTextCursor::End);
        end.setBlockFormat(breakBefore());
        end.insertText(QStringLiteral("due"), base());
    }) << 0 << QStringList{"due"};
}

void WriterTest::pageBreaks()
{
    QFETCH(Build, build);
    QFETCH(int, pages);
    QFETCH(QStringList, breaksBefore);
    QTextDocument doc;
    QTextCursor c(&doc);
    build(c);
    const QByteArray out = rtf::write(doc);
    QCOMPARE(out.count("\\page\n") + out.count("\\page "), qsizetype(pages));

    const auto back = roundTrip(doc);
    QCOMPARE(rawText(*back), rawText(doc)); // no empty paragraph where a page breaks
    QStringList got;
    for (QTextBlock b = back->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            got.append(b.text());
    QCOMPARE(got, breaksBefore);
}

QTEST_MAIN(WriterTest)
#include "tst_rtf_writer.moc"
