// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader makes of RTF as word processors write it: text, formats, structure.
#include "pendingruns.h"
#include "rtftest.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

class ReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void encodings_data();
    void encodings();
    void longRuns();
    void runsGoInAsInsertTextPutsThem_data();
    void runsGoInAsInsertTextPutsThem();
    void charFormats_data();
    void charFormats();
    void fontFamilies();
    void paragraphFormats_data();
    void paragraphFormats();
    void tabStops();
    void styleSheet();
    void styleFont_data();
    void styleFont();
    void tables();
    void nestedTables_data();
    void nestedTables();
    void nestedThreeDeep();
    void symbolFields_data();
    void symbolFields();
    void noTextDestinations_data();
    void noTextDestinations();
    void starredTextStaysText();
    void mergedCells();
    void cellsByEdges();
    void bordersAndShading();
    void paragraphBox();
    void tableWithoutRowEnd();
    void tableBetweenParagraphs();
    void pictures_data();
    void pictures();
    void unsupportedPictureSkipped();
    void footnotesAtEnd();
    void lists_data();
    void lists();
    void pageBreaks_data();
    void pageBreaks();
    void nothingLinkedOrFetched();
    void notRtf_data();
    void notRtf();
    void cutFilesReadAsClosed_data();
    void cutFilesReadAsClosed();
    void replacesContent();
};

void ReaderTest::text_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("paragraphs") << QByteArray("uno\\par due\\par tre") << "uno\ndue\ntre";
    QTest::newRow("final par ends the last paragraph")
        << QByteArray("uno\\par due\\par") << "uno\ndue";
    QTest::newRow("empty paragraphs kept") << QByteArray("a\\par\\par b\\par") << "a\n\nb";
    QTest::newRow("delimiter space eaten, others kept") << QByteArray("\\b  a\\b0   b") << " a  b";
    QTest::newRow("line breaks in the file are not text")
        << QByteArray("Coper\r\nnico\nsole") << "Copernicosole";
    QTest::newRow("line and tab") << QByteArray("a\\line b\\tab c") << "a\u2028b\tc";
    QTest::newRow("escaped braces and backslash") << QByteArray("\\{x\\}\\\\") << "{x}\\";
    QTest::newRow("control symbols")
        << QByteArray("a\\~b\\-c\\_d") << QString("a\u00A0b\u00ADc\u2011d");
    QTest::newRow("typographic symbols")
        << QByteArray("\\lquote x\\rquote  \\ldblquote y\\rdblquote \\emdash\\endash\\bullet")
        << QString("\u2018x\u2019 \u201Cy\u201D\u2014\u2013\u2022");
    QTest::newRow("unknown words ignored") << QByteArray("a\\foo12 b\\barbaz c") << "abc";
    QTest::newRow("unknown starred destination skipped")
        << QByteArray("a{\\*\\unknowndest hidden {nested} text}b") << "ab";
    QTest::newRow("starred known non-destination skipped")
        << QByteArray("a{\\*\\b hidden}b") << "ab";
    QTest::newRow("header footer info not shown")
        << QByteArray("{\\info{\\title T}{\\author A}}{\\header H\\par}{\\footer F}{\\footerl G}"
                      "corpo")
        << "corpo";
    QTest::newRow("field shows its result only")
        << QByteArray("vedi {\\field{\\*\\fldinst {HYPERLINK \"http://example.org\"}}"
                      "{\\fldrslt {\\ul qui}}} ora")
        << "vedi qui ora";
    QTest::newRow("field instruction without star")
        << QByteArray("{\\field{\\fldinst PAGE}{\\fldrslt 7}}") << "7";
    QTest::newRow("markers of paragraphs in no list shown, list definitions not")
        << QByteArray("{\\*\\listtable{\\list{\\listlevel{\\leveltext \\'02\\'00.;}}}}"
                      "{\\listtext 1.\\tab}primo\\par{\\pntext \\bullet\\tab}secondo")
        << "1.\tprimo\n\u2022\tsecondo";
    QTest::newRow("old style numbering definitions not shown")
        << QByteArray("{\\pn\\pnlvlbody{\\pntxta .}}testo") << "testo";
    QTest::newRow("hidden text not shown") << QByteArray("vis{\\v nascosto}ibile") << "visibile";
    QTest::newRow("bookmarks and index entries not shown")
        << QByteArray("a{\\*\\bkmkstart x}b{\\*\\bkmkend x}{\\xe voce}c") << "abc";
    QTest::newRow("binary data is not text")
        << QByteArray("a{\\*\\blob\\bin4 {}\\x}b\\bin3 xyzc") << "abc";
    QTest::newRow("backslash line break is a paragraph") << QByteArray("a\\\nb") << "a\nb";
    QTest::newRow("NUL bytes dropped") << QByteArray("a\0b", 3) << "ab";
    QTest::newRow("page and section end paragraphs")
        << QByteArray("a\\page b\\sect c") << "a\nb\nc";
    QTest::newRow("object shows its result")
        << QByteArray("{\\object\\objemb{\\*\\objclass X}{\\objdata 0102}{\\result R}}") << "R";
    QTest::newRow("alternative picture not shown")
        << QByteArray("x{\\nonshppict{\\pict\\wmetafile8 0102}}y") << "xy";
    QTest::newRow("text after the document's group ignored") << QByteArray("in}out") << "in";
}

void ReaderTest::text()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    const auto doc = readRtf(rtfDoc(body));
    QCOMPARE(rawText(*doc), expected);
}

void ReaderTest::encodings_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("1252 accents")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 perch\\'e8 citt\\'e0 \\'e9 cos\\'ec per\\'f2 "
                      "\\'80}")
        << QString("perch\u00E8 citt\u00E0 \u00E9 cos\u00EC per\u00F2 \u20AC");
    QTest::newRow("ansi without code page is 1252")
        << QByteArray("{\\rtf1\\ansi \\'e8\\'93x\\'94}") << QString("\u00E8\u201Cx\u201D");
    QTest::newRow("literal high bytes")
        << QByteArray("{\\rtf1\\ansi perch\xe8}") << QString("perch\u00E8");
    QTest::newRow("1250 Czech") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9ek\\'f9\\'f2}")
                                << QString("\u017Ek\u016F\u0148");
    QTest::newRow("1251 Russian")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cc\\'ee\\'f1\\'EA\\'e2\\'e0}")
        << QString("\u041C\u043E\u0441\u043A\u0432\u0430");
    QTest::newRow("font charset 204 overrides")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial "
                      "Cyr;}}\\f0\\'e0\\f1\\'e0}")
        << QString("\u00E0\u0430");
    QTest::newRow("932 pairs from consecutive escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b\\'82\\'a0}")
        << QString("\u65E5\u672C\u3042");
    QTest::newRow("932 trail byte as a literal")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'83@\\'83A}") << QString("\u30A1\u30A2");
    QTest::newRow("932 single byte katakana")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'b1}") << QString("\uFF71");
    QTest::newRow("932 through font charset 128")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'93\\'fa}")
        << QString("\u65E5");
    QTest::newRow("936 Chinese") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}")
                                 << QString("\u4E2D\u6587");
    QTest::newRow("949 Korean") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'db}")
                                << QString("\uD55C\uAE00");
    QTest::newRow("950 traditional Chinese")
        << QByteArray("{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}") << QString("\u4E2D\u6587");
    QTest::newRow("1253 Greek") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2}")
                                << QString("\u03B1\u03B2");
    QTest::newRow("874 Thai") << QByteArray("{\\rtf1\\ansi\\ansicpg874 \\'a1}")
                              << QString("\u0E01");
    QTest::newRow("font charsets switch mid-paragraph")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset161 "
                      "G;}{\\f2\\fcharset238 "
                      "E;}}\\f0\\'e1{\\f1\\'e1}{\\f2\\'e1}\\'e1}")
        << QString("\u00E1\u03B1\u00E1\u00E1");
    QTest::newRow("lead byte without trail")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'93}") << QString("\uFFFD");
    QTest::newRow("Mac Roman") << QByteArray("{\\rtf1\\mac \\'8e\\'88\\'d2}")
                               << QString("\u00E9\u00E0\u201C");
    QTest::newRow("code page 437")
        << QByteArray("{\\rtf1\\pc \\'82\\'b0}") << QString("\u00E9\u2591");
    QTest::newRow("code page 850")
        << QByteArray("{\\rtf1\\pca \\'82\\'d0}") << QString("\u00E9\u00F0");
    QTest::newRow("u with default skip of one")
        << QByteArray("{\\rtf1\\ansi \\u8364?x\\u232\\'e8y}") << QString("\u20ACx\u00E8y");
    QTest::newRow("uc0 skips nothing")
        << QByteArray("{\\rtf1\\ansi\\uc0 \\u8364 x}") << QString("\u20ACx");
    QTest::newRow("uc2 skips two")
        << QByteArray("{\\rtf1\\ansi\\uc2 \\u8364\\'80\\'80x}") << QString("\u20ACx");
    QTest::newRow("uc2 skip counts text bytes")
        << QByteArray("{\\rtf1\\ansi\\uc2\\u8364 EUx}") << QString("\u20ACx");
    QTest::newRow("uc is part of the group state")
        << QByteArray("{\\rtf1\\ansi {\\uc2 \\u8364??}\\u8364?x}") << QString("\u20AC\u20ACx");
    QTest::newRow("group end stops the skip")
        << QByteArray("{\\rtf1\\ansi\\uc3 {\\u8364?}ab}") << QString("\u20ACab");
    QTest::newRow("negative u") << QByteArray("{\\rtf1\\ansi \\u-3998?\\u-24?}")
                                << QString("\uF062\uFFE8");
    QTest::newRow("surrogate pair")
        << QByteArray("{\\rtf1\\ansi \\u-10180?\\u-8435?}") << QString::fromUcs4(U"\U0001F30D");
    QTest::newRow("Symbol font by charset and name")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f3\\fcharset2 Symbol;}}"
                      "{\\f3\\'b7 a\\'61\\'57\\'c8\\'a7\\'ae\\'f2}\\'b7a}")
        << QString("\u2022 \u03B1\u03B1\u03A9\u222A\u2663\u2192\u222B\u00B7a");
    QTest::newRow("Symbol font by name alone")
        << QByteArray("{\\rtf1\\mac{\\fonttbl{\\f23\\ftech Symbol;}}\\f23 p\\'b9q}")
        << QString("\u03C0\u2260\u03B8");
    QTest::newRow("Symbol font in Unicode")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f3\\fcharset2 Symbol;}}\\f3\\u-3913?\\u-4062?}")
        << QString("\u2022\u2200");
    QTest::newRow("Symbol font without a character")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f3\\fcharset2 Symbol;}}\\f3\\'80\\'ff}")
        << QString("\uF080\uF0FF");
    QTest::newRow("other symbol font kept in the private range")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f14\\fcharset2 Wingdings;}}\\f14 J\\'a7 "
                      "\\u-3988?}")
        << QString("\uF04A\uF0A7 \uF06C");
    QTest::newRow("a name like Symbol needs the symbol charset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset0 Symbolic Sans;}}\\f1 a\\'b7}")
        << QString("a\u00B7");
    QTest::newRow("lone surrogate replaced")
        << QByteArray("{\\rtf1\\ansi \\u-10179?x}") << QString("\uFFFDx");
}

void ReaderTest::encodings()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(readRtf(rtf)->toPlainText(), expected);
}

// Text is taken in blocks where it is plain ASCII: whatever is not, at any place in a long run
// of it and in any code page, is read as a character at a time.
void ReaderTest::longRuns()
{
    struct Case
    {
        QByteArray header; // what follows {\rtf1
        QByteArray odd;    // in the file, between runs of x and y
        QString read;      // what it reads as
        char16_t x, y;     // what x and y read as
    };
    const QByteArray cp1252 = "\\ansi\\ansicpg1252 ";
    const Case cases[] = {
        {cp1252, "\\'e8", QStringLiteral("\u00E8"), u'x', u'y'},
        {cp1252, "\xE8", QStringLiteral("\u00E8"), u'x', u'y'}, // a raw byte
        {"\\ansi\\ansicpg1251 ", "\xE8", QStringLiteral("\u0438"), u'x', u'y'},
        {cp1252, "\x01", QString(), u'x', u'y'}, // a control character is dropped
        {cp1252, "\x7F", QStringLiteral("\u007F"), u'x', u'y'},
        {cp1252, "\\~", QStringLiteral("\u00A0"), u'x', u'y'},
        // What ends a run of text in the file, wherever it falls in the run.
        {cp1252, "\r\n", QString(), u'x', u'y'},
        {cp1252, "\n", QString(), u'x', u'y'},
        {cp1252, "{}", QString(), u'x', u'y'},
        {cp1252, "\\\\", QStringLiteral("\\"), u'x', u'y'},
        {cp1252, "\\}", QStringLiteral("}"), u'x', u'y'},
        // The Symbol font's bytes are its own letters, ASCII ones too.
        {"\\ansi{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 ", "a", QStringLiteral("\u03B1"),
         u'\u03BE', u'\u03C8'},
    };
    for (const Case &c : cases) {
        for (int at = 0; at <= 33; ++at) {
            const auto doc = readRtf("{\\rtf1" + c.header + QByteArray(at, 'x') + c.odd +
                                     QByteArray(40 - at, 'y') + "}");
            QCOMPARE(rawText(*doc),
                     QString(at, QChar(c.x)) + c.read + QString(40 - at, QChar(c.y)));
        }
    }
}

namespace {

// Everything a document holds of its text: each block's format and, fragment by fragment, its
// text and character format.
QString dump(const QTextDocument &doc)
{
    QString out;
    QDebug d(&out);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        d << "block" << b.position() << b.blockFormat().properties() << b.charFormat().properties()
          << "\n";
        for (auto it = b.begin(); !it.atEnd(); ++it)
            d << it.fragment().position() << it.fragment().text()
              << it.fragment().charFormat().properties() << "\n";
    }
    return out;
}

} // namespace

void ReaderTest::runsGoInAsInsertTextPutsThem_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("formats"); // of each run: 0, 1 or 2; "|" puts what is gathered
    QTest::addColumn<int>("selectFrom");  // -1: no selection before the last run

    QTest::newRow("runs in three formats")
        << QStringList{"Tolomeo ", "e ", "Copernico", " ", "."} << "01201" << -1;
    QTest::newRow("runs of one format joined")
        << QStringList{"Tycho ", "Brahe", " e ", "Keplero", ", ", "Galileo"} << "001112" << -1;
    QTest::newRow("empty runs between equal formats")
        << QStringList{"a", "", "", "b", "c"} << "01001" << -1;
    QTest::newRow("put in the middle")
        << QStringList{"uno ", "due ", "tre ", "quattro"} << "00|11" << -1;
    QTest::newRow("line separator and tab are text")
        << QStringList{QStringLiteral("a\u2028b"), "\t", QStringLiteral("\u00A0\u00AD")} << "012"
        << -1;
    // What insertText makes blocks of, U+FDD0 and U+FDD1 being the document's own marks for
    // where a frame begins and ends: each new block takes the format of its run.
    for (const QString &b :
         {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("a\r\nb"),
          QStringLiteral("a\u2029b"), QStringLiteral("a\uFDD0b"), QStringLiteral("a\uFDD1b"),
          QStringLiteral("\n"), QStringLiteral("ab\n")}) {
        QTest::addRow("block break %s", qPrintable(QString(b).toUtf8().toPercentEncoding()))
            << QStringList{"prima ", b, " dopo", b} << "0122" << -1;
    }
    QTest::newRow("the cursor's selection replaced")
        << QStringList{"uno due tre", "quattro", " cinque"} << "0|11" << 4;
}

// The runs gathered go in as QTextCursor::insertText(text, format) of each one would put them.
void ReaderTest::runsGoInAsInsertTextPutsThem()
{
    QFETCH(QStringList, runs);
    QFETCH(QString, formats);
    QFETCH(int, selectFrom);
    QTextCharFormat format[3];
    format[1].setFontWeight(QFont::Bold);
    format[2].setFontItalic(true);
    format[2].setForeground(QColor(0x80, 0, 0));

    QTextDocument byQt, byRuns;
    QTextCursor qt(&byQt), ours(&byRuns);
    rtf::PendingRuns pending(ours);
    qsizetype run = 0;
    for (const QChar c : formats) {
        if (c == u'|') {
            pending.put();
            QCOMPARE(ours.position(), qt.position());
            if (selectFrom >= 0) {
                qt.setPosition(selectFrom, QTextCursor::KeepAnchor);
                ours.setPosition(selectFrom, QTextCursor::KeepAnchor);
            }
            continue;
        }
        const QTextCharFormat &f = format[c.digitValue()];
        qt.insertText(runs[run], f);
        pending.add(runs[run], f);
        ++run;
    }
    pending.put();
    QCOMPARE(ours.position(), qt.position());
    QCOMPARE(ours.anchor(), qt.anchor());
    QCOMPARE(dump(byRuns), dump(byQt));
    pending.put(); // nothing gathered: nothing goes in
    QCOMPARE(dump(byRuns), dump(byQt));
    // The document goes on taking edits as one Qt built would.
    qt.insertText(QStringLiteral(" fine"));
    ours.insertText(QStringLiteral(" fine"));
    qt.movePosition(QTextCursor::Start);
    ours.movePosition(QTextCursor::Start);
    qt.insertBlock();
    ours.insertBlock();
    QCOMPARE(dump(byRuns), dump(byQt));
}

void ReaderTest::charFormats_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    const int weight = QTextFormat::FontWeight;
    const int italic = QTextFormat::FontItalic;
    const int ulStyle = QTextFormat::TextUnderlineStyle;
    const int strike = QTextFormat::FontStrikeOut;
    const int valign = QTextFormat::TextVerticalAlignment;
    const int size = QTextFormat::FontPointSize;
    const int caps = QTextFormat::FontCapitalization;
    const int fg = QTextFormat::ForegroundBrush;
    const int bg = QTextFormat::BackgroundBrush;

    QTest::newRow("bold") << QByteArray("a {\\b X} b") << "X" << weight << QVariant(700);
    QTest::newRow("bold ends with its group")
        << QByteArray("{\\b a} X") << "X" << weight << QVariant();
    QTest::newRow("b0 turns off") << QByteArray("\\b a\\b0 X") << "X" << weight << QVariant();
    QTest::newRow("italic") << QByteArray("\\i X") << "X" << italic << QVariant(true);
    QTest::newRow("plain resets") << QByteArray("\\b\\i\\fs40 a\\plain X") << "X" << size
                                  << QVariant(12.0);
    QTest::newRow("default size is 12 pt") << QByteArray("X") << "X" << size << QVariant(12.0);
    QTest::newRow("size in half points") << QByteArray("\\fs33 X") << "X" << size << QVariant(16.5);
    QTest::newRow("underline") << QByteArray("\\ul X") << "X" << ulStyle
                               << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("underline none")
        << QByteArray("\\ul a\\ulnone X") << "X" << ulStyle << QVariant();
    QTest::newRow("ul0") << QByteArray("\\ul a\\ul0 X") << "X" << ulStyle << QVariant();
    QTest::newRow("double underline") << QByteArray("\\uldb X") << "X" << ulStyle
                                      << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("dotted underline")
        << QByteArray("\\uld X") << "X" << ulStyle << QVariant(int(QTextCharFormat::DotLine));
    QTest::newRow("dash underline") << QByteArray("\\uldash X") << "X" << ulStyle
                                    << QVariant(int(QTextCharFormat::DashUnderline));
    QTest::newRow("wave underline") << QByteArray("\\ulwave X") << "X" << ulStyle
                                    << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("strike") << QByteArray("\\strike X") << "X" << strike << QVariant(true);
    QTest::newRow("double strike") << QByteArray("\\striked1 X") << "X" << strike << QVariant(true);
    QTest::newRow("superscript") << QByteArray("E = mc{\\super X}") << "X" << valign
                                 << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("subscript") << QByteArray("H{\\sub X}O") << "X" << valign
                               << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("nosupersub") << QByteArray("\\super a\\nosupersub X") << "X" << valign
                                << QVariant();
    QTest::newRow("caps") << QByteArray("\\caps X") << "X" << caps
                          << QVariant(int(QFont::AllUppercase));
    QTest::newRow("small caps") << QByteArray("\\scaps X") << "X" << caps
                                << QVariant(int(QFont::SmallCaps));
    QTest::newRow("colour") << QByteArray("\\cf1 X") << "X" << fg << QVariant(QColor(255, 0, 0));
    QTest::newRow("colour 0 is automatic")
        << QByteArray("\\cf1 a\\cf0 X") << "X" << fg << QVariant();
    QTest::newRow("colour out of table") << QByteArray("\\cf99 X") << "X" << fg << QVariant();
    QTest::newRow("background cb")
        << QByteArray("\\cb2 X") << "X" << bg << QVariant(QColor(0, 128, 0));
    QTest::newRow("highlight") << QByteArray("\\highlight3 X") << "X" << bg
                               << QVariant(QColor(0, 0, 255));
    QTest::newRow("chcbpat") << QByteArray("\\chcbpat1 X") << "X" << bg
                             << QVariant(QColor(255, 0, 0));
    QTest::newRow("huge size clamped")
        << QByteArray("\\fs999999999 X") << "X" << size << QVariant(1000.0);
    QTest::newRow("group restores size")
        << QByteArray("\\fs20{\\fs40 a}X") << "X" << size << QVariant(10.0);
}

void ReaderTest::charFormats()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, needle);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    const auto doc = readRtf(rtfDoc(body));
    QVERIFY(!doc->find(needle).isNull());
    const QTextCharFormat f = formatOf(*doc, needle);
    if (!value.isValid()) {
        // Absent, or present with its neutral value.
        const QVariant v = f.property(property);
        QVERIFY2(!v.isValid() || v == QVariant(false) || v == QVariant(0) ||
                     v == QVariant(int(QFont::Normal)) ||
                     (v.canConvert<QBrush>() && v.value<QBrush>().style() == Qt::NoBrush),
                 qPrintable(v.toString()));
        return;
    }
    switch (property) {
    case QTextFormat::ForegroundBrush:
    case QTextFormat::BackgroundBrush:
        QCOMPARE(f.brushProperty(property).color(), value.value<QColor>());
        break;
    case QTextFormat::FontPointSize:
        QCOMPARE(f.doubleProperty(property), value.toDouble());
        break;
    case QTextFormat::FontItalic:
    case QTextFormat::FontStrikeOut:
        QCOMPARE(f.boolProperty(property), value.toBool());
        break;
    default:
        QCOMPARE(f.intProperty(property), value.toInt());
        break;
    }
}

void ReaderTest::fontFamilies()
{
    const auto doc = readRtf(rtfDoc("{\\f1 sans} {\\f2 mono} {\\f0 serif} {\\f9 nessuno} "
                                    "\\f1{\\plain dopo}"));
    QCOMPARE(formatOf(*doc, "sans").fontFamilies().toStringList(),
             QStringList({"Arial", "sans-serif"}));
    QCOMPARE(formatOf(*doc, "mono").fontFamilies().toStringList(),
             QStringList({"Courier New", "monospace"}));
    QCOMPARE(formatOf(*doc, "serif").fontFamilies().toStringList(),
             QStringList({"Times New Roman", "serif"}));
    QCOMPARE(formatOf(*doc, "serif").fontStyleHint(), QFont::Serif);
    QVERIFY(formatOf(*doc, "nessuno").fontFamilies().toStringList().isEmpty());
    // \plain goes back to the default font (\deff0).
    QCOMPARE(formatOf(*doc, "dopo").fontFamilies().toStringList().value(0), "Times New Roman");

    // A font table without a group per font, as some writers make it.
    const auto flat = readRtf("{\\rtf1\\ansi\\deff1{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;"
                              "\\f1\\fnil Menlo;}\\f0 uno \\plain due}");
    QCOMPARE(formatOf(*flat, "uno").fontFamilies().toStringList(),
             QStringList({"Helvetica", "sans-serif"}));
    QCOMPARE(formatOf(*flat, "due").fontFamilies().toStringList(), QStringList({"Menlo"}));

    // Spaces between the fonts, and a group in the table that is no font (here a font's
    // PANOSE number), leave the fonts before them as they are.
    const auto extra =
        readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;} {\\f1\\fmodern Courier;} "
                "{\\*\\panose 020b0604020202020204}{}}\\f1 tre \\f0 quattro}");
    QCOMPARE(formatOf(*extra, "tre").fontFamilies().toStringList(),
             QStringList({"Courier", "monospace"}));
    QCOMPARE(formatOf(*extra, "quattro").fontFamilies().toStringList(),
             QStringList({"Arial", "sans-serif"}));

    // Alternative names and panose data are not part of the name.
    const auto alt = readRtf("{\\rtf1{\\fonttbl{\\f0\\froman{\\*\\panose 02020603050405020304}"
                             "Cambria{\\*\\falt Georgia};}}\\f0 x}");
    QCOMPARE(formatOf(*alt, "x").fontFamilies().toStringList().value(0), "Cambria");
}

void ReaderTest::paragraphFormats_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::addColumn<qreal>("indent");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<qreal>("bottom");

    const int L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter, J = Qt::AlignJustify;
    QTest::newRow("default") << QByteArray("X") << "X" << L << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("right") << QByteArray("\\qr X") << "X" << R << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("centre") << QByteArray("\\qc X") << "X" << C << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("justified") << QByteArray("\\qj X") << "X" << J << 0.0 << 0.0 << 0.0 << 0.0
                               << 0.0;
    // 1440 twips = 1 inch = 96 pixels.
    QTest::newRow("indents") << QByteArray("\\li1440\\ri720\\fi-360 X") << "X" << L << 96.0 << 48.0
                             << -24.0 << 0.0 << 0.0;
    QTest::newRow("spacing") << QByteArray("\\sb240\\sa120 X") << "X" << L << 0.0 << 0.0 << 0.0
                             << 16.0 << 8.0;
    QTest::newRow("props hold until pard")
        << QByteArray("\\qc a\\par X") << "X" << C << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("pard resets") << QByteArray("\\qc\\li720 a\\par\\pard X") << "X" << L << 0.0
                                 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("last setting before par wins")
        << QByteArray("\\ql X\\qr\\par b") << "X" << R << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("last paragraph without par")
        << QByteArray("a\\par\\qc X") << "X" << C << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("huge values clamped") << QByteArray("\\li99999999\\sb2147483647 X") << "X" << L
                                         << 2112.0 << 0.0 << 0.0 << 2112.0 << 0.0;
}

void ReaderTest::paragraphFormats()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, needle);
    QFETCH(int, alignment);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    QFETCH(qreal, indent);
    QFETCH(qreal, top);
    QFETCH(qreal, bottom);
    const auto doc = readRtf(rtfDoc(body));
    const QTextBlockFormat f = blockWith(*doc, needle).blockFormat();
    QCOMPARE(int(f.alignment() & Qt::AlignHorizontal_Mask), alignment);
    QCOMPARE(f.leftMargin(), left);
    QCOMPARE(f.rightMargin(), right);
    QCOMPARE(f.textIndent(), indent);
    QCOMPARE(f.topMargin(), top);
    QCOMPARE(f.bottomMargin(), bottom);
}

void ReaderTest::tabStops()
{
    const auto doc = readRtf(rtfDoc("\\tx720\\tqr\\tx2880\\tqc\\tx4320 a\\tab b\\par "
                                    "\\sl-480\\slmult0 fisso\\par\\pard\\sl360\\slmult1 uno e "
                                    "mezzo\\par\\pard\\sl300 almeno"));
    const QList<QTextOption::Tab> tabs = blockWith(*doc, "a").blockFormat().tabPositions();
    QCOMPARE(tabs.size(), 3);
    QCOMPARE(tabs[0].position, 48.0);
    QCOMPARE(tabs[0].type, QTextOption::LeftTab);
    QCOMPARE(tabs[1].position, 192.0);
    QCOMPARE(tabs[1].type, QTextOption::RightTab);
    QCOMPARE(tabs[2].type, QTextOption::CenterTab);

    const QTextBlockFormat fixed = blockWith(*doc, "fisso").blockFormat();
    QCOMPARE(fixed.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(fixed.lineHeight(), 32.0);
    const QTextBlockFormat multiple = blockWith(*doc, "mezzo").blockFormat();
    QCOMPARE(multiple.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(multiple.lineHeight(), 150.0);
    QVERIFY(multiple.tabPositions().isEmpty());
    const QTextBlockFormat least = blockWith(*doc, "almeno").blockFormat();
    QCOMPARE(least.lineHeightType(), int(QTextBlockFormat::MinimumHeight));
    QCOMPARE(least.lineHeight(), 20.0);
}

void ReaderTest::styleSheet()
{
    const auto doc = readRtf(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}"
        "{\\stylesheet{\\s0\\ql Normal;}{\\s1\\qc\\sb240\\f1\\b\\fs36\\cf1 heading 1;}"
        "{\\*\\cs10 Default Paragraph Font;}}"
        "\\pard\\s1 Titolo\\par\\pard\\s0 corpo\\par\\pard\\s7 sconosciuto}");
    QCOMPARE(doc->toPlainText(), "Titolo\ncorpo\nsconosciuto");
    const QTextBlockFormat h = blockWith(*doc, "Titolo").blockFormat();
    QCOMPARE(int(h.alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignHCenter));
    QCOMPARE(h.topMargin(), 16.0);
    const QTextCharFormat hc = formatOf(*doc, "Titolo");
    QCOMPARE(hc.fontWeight(), 700);
    QCOMPARE(hc.fontPointSize(), 18.0);
    QCOMPARE(hc.foreground().color(), QColor(200, 0, 0));
    QCOMPARE(hc.fontFamilies().toStringList().value(0), "Arial");
    QCOMPARE(int(blockWith(*doc, "corpo").blockFormat().alignment() & Qt::AlignHorizontal_Mask),
             int(Qt::AlignLeft));
    QCOMPARE(formatOf(*doc, "corpo").fontWeight(), int(QFont::Normal));
}

void ReaderTest::styleFont_data()
{
    // Font 1 is Central European, where \'e8 is c with caron; in font 0 it is e grave.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::newRow("paragraph style without a font")
        << QByteArray("\\pard\\f1\\b x\\par\\pard\\s4 Ro\\'e8na") << QString("Ro\u010Dna")
        << QString("Arial CE") << int(QFont::Normal);
    QTest::newRow("paragraph style naming a font")
        << QByteArray("\\pard\\f1 x\\par\\pard\\s5 Ro\\'e8na") << QString("Ro\u00E8na")
        << QString("Times") << int(QFont::Bold);
    QTest::newRow("paragraph style with a plain")
        << QByteArray("\\pard\\f1 x\\par\\pard\\s6 Ro\\'e8na") << QString("Ro\u00E8na")
        << QString("Times") << int(QFont::Normal);
    QTest::newRow("character style without a font")
        << QByteArray("\\f1 x {\\cs7 Ro\\'e8na}") << QString("Ro\u010Dna") << QString("Arial CE")
        << int(QFont::Bold);
}

void ReaderTest::styleFont()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QFETCH(QString, family);
    QFETCH(int, weight);
    const auto doc = readRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Times;}"
                             "{\\f1\\fcharset238 Arial CE;}}{\\stylesheet{\\s4\\fs24 Heading 4;}"
                             "{\\s5\\f0\\b Heading 5;}{\\s6\\plain Heading 6;}"
                             "{\\cs7\\b Strong;}}" +
                             body + "}");
    QCOMPARE(doc->toPlainText().section(u'\n', -1).section(u' ', -1), expected);
    const QTextCharFormat f = formatOf(*doc, expected);
    QCOMPARE(f.fontFamilies().toStringList().value(0), family);
    QCOMPARE(f.fontWeight(), weight);
}

static QTextTable *firstTable(const QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

static QString cellText(QTextTable *t, int r, int c)
{
    const QTextTableCell cell = t->cellAt(r, c);
    QTextCursor cur = cell.firstCursorPosition();
    cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void ReaderTest::tables()
{
    const auto doc = readRtf(
        rtfDoc("prima\\par\n"
               "\\trowd\\trgaph108\\cellx1440\\cellx2880\\cellx4320\n"
               "\\pard\\intbl Tolomeo\\cell\\pard\\intbl\\qc {\\b Copernico}\\cell\\pard\\intbl "
               "uno\\par due\\cell\\row\n"
               "\\trowd\\trgaph108\\cellx1440\\cellx2880\\cellx4320\n"
               "\\pard\\intbl Keplero\\cell\\cell\\pard\\intbl Galileo\\cell\\row\n"
               "\\pard dopo\\par"));
    QTextTable *t = firstTable(*doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 3);
    QCOMPARE(cellText(t, 0, 0), "Tolomeo");
    QCOMPARE(cellText(t, 0, 1), "Copernico");
    QCOMPARE(cellText(t, 0, 2), "uno\ndue");
    QCOMPARE(cellText(t, 1, 0), "Keplero");
    QCOMPARE(cellText(t, 1, 1), "");
    QCOMPARE(cellText(t, 1, 2), "Galileo");
    QCOMPARE(formatOf(*doc, "Copernico").fontWeight(), 700);
    QCOMPARE(int(blockWith(*doc, "Copernico").blockFormat().alignment() & Qt::AlignHorizontal_Mask),
             int(Qt::AlignHCenter));
    // Column widths follow \cellx: 1440 twips = 96 pixels each.
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    QCOMPARE(widths[1].rawValue(), 96.0);
    // The paragraphs before and after stay outside, with no blank line added.
    const QStringList blocks = doc->toPlainText().split(u'\n');
    QCOMPARE(blocks.first(), "prima");
    QCOMPARE(blocks.last(), "dopo");
    QVERIFY(!blockWith(*doc, "prima").next().text().isEmpty());
}

void ReaderTest::nestedTables_data()
{
    QTest::addColumn<QByteArray>("firstRow");
    // As word processors write nesting: inner rows described at their end.
    QTest::newRow("row described after its cells")
        << QByteArray("\\pard\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd"
                      "\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\n");
    // As some generators write it: the cells inside the group that describes their row.
    QTest::newRow("row group holding its cells")
        << QByteArray("{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\itap2 a"
                      "\\nestcell b\\nestcell\\nestrow}\n");
}

void ReaderTest::nestedTables()
{
    QFETCH(QByteArray, firstRow);
    const auto doc = readRtf(
        rtfDoc("\\trowd\\cellx3000\\cellx6000\n"
               "\\pard\\intbl esterno\\cell\n" +
               firstRow +
               "\\pard\\intbl\\itap2 c\\nestcell d\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000"
               "\\cellx2000\\nestrow}{\\nonesttables\\par}\n"
               "\\pard\\intbl\\itap1\\cell\\row\\pard fine"));
    QTextTable *outer = firstTable(*doc);
    QVERIFY(outer);
    QCOMPARE(outer->rows(), 1);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(cellText(outer, 0, 0), "esterno");
    const QList<QTextFrame *> inner = outer->childFrames();
    QCOMPARE(inner.size(), 1);
    auto *it = qobject_cast<QTextTable *>(inner.first());
    QVERIFY(it);
    QCOMPARE(it->rows(), 2);
    QCOMPARE(it->columns(), 2);
    QCOMPARE(cellText(it, 0, 0), "a");
    QCOMPARE(cellText(it, 0, 1), "b");
    QCOMPARE(cellText(it, 1, 0), "c");
    QCOMPARE(cellText(it, 1, 1), "d");
    QCOMPARE(outer->cellAt(it->firstPosition()).column(), 1);
    QVERIFY(doc->toPlainText().endsWith("fine"));
    QVERIFY(!doc->toPlainText().contains("\n\n\n"));
}

void ReaderTest::nestedThreeDeep()
{
    // A table in a cell of a table in a cell of a table, text in every cell, as word
    // processors write it: inner rows end with \nestrow in \nesttableprops, and the
    // \nonesttables copy of the text is for readers that cannot nest.
    const QByteArray level3 = "\\pard\\intbl\\itap3 gamma1\\nestcell\\pard\\intbl\\itap3 gamma2"
                              "\\nestcell{\\*\\nesttableprops\\trowd\\cellx800\\cellx1600\\nestrow}"
                              "{\\nonesttables\\par gamma1 gamma2 copia\\par}\n";
    const auto doc = readRtf(
        rtfDoc("\\trowd\\cellx3000\\cellx6000\n"
               "\\pard\\intbl\\itap1 alfa1\\cell\n"
               "\\pard\\intbl\\itap2 beta1\\nestcell\n" +
               level3 +
               "\\pard\\intbl\\itap2 beta2\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\n"
               "\\pard\\intbl\\itap2 beta3\\nestcell\\pard\\intbl\\itap2 beta4\\nestcell"
               "{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\n"
               "\\pard\\intbl\\itap1 alfa2\\cell\\row\n"
               "\\pard fine"));
    const QString text = doc->toPlainText();
    for (const char *word :
         {"alfa1", "alfa2", "beta1", "beta2", "beta3", "beta4", "gamma1", "gamma2", "fine"})
        QVERIFY2(text.count(QLatin1String(word)) == 1, word);
    QVERIFY(!text.contains("copia"));

    QTextTable *outer = firstTable(*doc);
    QVERIFY(outer);
    QCOMPARE(outer->rows(), 1);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(cellText(outer, 0, 0), "alfa1");
    const QList<QTextFrame *> second = outer->childFrames();
    QCOMPARE(second.size(), 1);
    auto *middle = qobject_cast<QTextTable *>(second.first());
    QVERIFY(middle);
    QCOMPARE(outer->cellAt(middle->firstPosition()).column(), 1);
    QCOMPARE(middle->rows(), 2);
    QCOMPARE(middle->columns(), 2);
    QCOMPARE(cellText(middle, 1, 0), "beta3");
    QCOMPARE(cellText(middle, 1, 1), "beta4");
    const QList<QTextFrame *> third = middle->childFrames();
    QCOMPARE(third.size(), 1);
    auto *inner = qobject_cast<QTextTable *>(third.first());
    QVERIFY(inner);
    QCOMPARE(middle->cellAt(inner->firstPosition()).row(), 0);
    QCOMPARE(middle->cellAt(inner->firstPosition()).column(), 1);
    QCOMPARE(inner->rows(), 1);
    QCOMPARE(cellText(inner, 0, 0), "gamma1");
    QCOMPARE(cellText(inner, 0, 1), "gamma2");
    QVERIFY(inner->childFrames().isEmpty());
    // The text after an inner table stays in the cell that holds it.
    QCOMPARE(cellText(middle, 0, 0), "beta1");
    QVERIFY(cellText(middle, 0, 1).endsWith("beta2"));
    QVERIFY(cellText(outer, 0, 1).endsWith("alfa2"));
}

void ReaderTest::symbolFields_data()
{
    // A SYMBOL field whose result is empty shows its character; any other field its result.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("points"); // 0: the size is not checked
    QTest::newRow("decimal in the Symbol font")
        << QByteArray("a {\\field{\\*\\fldinst SYMBOL 200 \\\\f \"Symbol\" \\\\s "
                      "12}{\\fldrslt\\f3\\fs24}} b")
        << QString("a \u222A b") << 12;
    QTest::newRow("hexadecimal")
        << QByteArray("{\\field{\\*\\fldinst SYMBOL 0xB7 \\\\f Symbol}{\\fldrslt }}")
        << QString("\u2022") << 0;
    QTest::newRow("Unicode") << QByteArray("{\\field{\\*\\fldinst SYMBOL 8364 \\\\u}{\\fldrslt }}")
                             << QString("\u20AC") << 0;
    QTest::newRow("the document's code page")
        << QByteArray("{\\field{\\*\\fldinst SYMBOL 128 \\\\a \\\\s 20}}") << QString("\u20AC")
        << 20;
    QTest::newRow("the code page of a font of the table")
        << QByteArray("{\\field{\\*\\fldinst SYMBOL 232 \\\\f \"Arial CE\"}}") << QString("\u010D")
        << 0;
    QTest::newRow("another symbol font")
        << QByteArray("{\\field{\\*\\fldinst SYMBOL 216 \\\\f \"Wingdings\"}}") << QString("\uF0D8")
        << 0;
    QTest::newRow("Shift-JIS") << QByteArray("{\\field{\\*\\fldinst SYMBOL 0x93FA \\\\j}}")
                               << QString("\u65E5") << 0;
    QTest::newRow("a result is shown instead")
        << QByteArray("{\\field{\\*\\fldinst SYMBOL 200 \\\\f \"Symbol\"}{\\fldrslt x}}")
        << QString("x") << 0;
    QTest::newRow("inside a link")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt a{\\field{\\*\\fldinst "
                      "SYMBOL 97 \\\\f \"Symbol\"}{\\fldrslt }}}}")
        << QString("a\u03B1") << 0;
    QTest::newRow("another field's empty result")
        << QByteArray("a{\\field{\\*\\fldinst PAGE}{\\fldrslt }}b") << QString("ab") << 0;
    QTest::newRow("a number too large")
        << QByteArray("a{\\field{\\*\\fldinst SYMBOL 99999999999999999999999 \\\\u}}b")
        << QString("ab") << 0;
    QTest::newRow("a surrogate") << QByteArray("a{\\field{\\*\\fldinst SYMBOL 55296 \\\\u}}b")
                                 << QString("ab") << 0;
    QTest::newRow("no number") << QByteArray("a{\\field{\\*\\fldinst SYMBOL \\\\f \"Symbol\"}}b")
                               << QString("ab") << 0;
    QTest::newRow("a pair past one byte")
        << QByteArray("a{\\field{\\*\\fldinst SYMBOL 300}}b") << QString("ab") << 0;
}

void ReaderTest::symbolFields()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    QFETCH(int, points);
    const auto doc = readRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Times;}"
                             "{\\f1\\fcharset238 Arial CE;}{\\f3\\fcharset2 Symbol;}"
                             "{\\f14\\fcharset2 Wingdings;}}\\fs24 " +
                             body + "}");
    QCOMPARE(doc->toPlainText(), expected);
    if (points > 0) {
        // The size is the symbol's own: the text around it keeps 12 points.
        const auto symbol = std::find_if(expected.begin(), expected.end(),
                                         [](QChar c) { return c.unicode() > 0x7F; });
        QCOMPARE(formatOf(*doc, QString(*symbol)).fontPointSize(), qreal(points));
        if (expected.startsWith(u'a'))
            QCOMPARE(formatOf(*doc, "a").fontPointSize(), 12.0);
    }
}

void ReaderTest::noTextDestinations_data()
{
    QTest::addColumn<QByteArray>("group");
    // Destinations that hold no text of the document, each as it is written, without its
    // \* and with the \* that lost its backslash in a damaged file.
    const char *names[] = {"themedata", "colorschememapping",
                           "datastore", "latentstyles",
                           "rsidtbl",   "xmlnstbl",
                           "panose",    "falt",
                           "generator", "xmlopen",
                           "mmathPr",   "pgdsctbl",
                           "listtable", "listoverridetable",
                           "revtbl",    "docvar",
                           "fontemb",   "wgrffmtfilter",
                           "userprops", "bkmkstart"};
    for (const char *name : names) {
        const QByteArray n(name);
        const QByteArray body = " 504b030414000600080000002100e9de0fbfff{\\lsdlocked0 x;}";
        QTest::newRow(("\\*\\" + n).constData()) << "{\\*\\" + n + body + "}";
        QTest::newRow(("\\" + n).constData()) << "{\\" + n + body + "}";
        QTest::newRow(("*\\" + n).constData()) << "{*\\" + n + body + "}";
    }
}

void ReaderTest::noTextDestinations()
{
    QFETCH(QByteArray, group);
    const auto doc = readRtf(rtfDoc("prima" + group + "dopo"));
    QCOMPARE(rawText(*doc), "primadopo");
    // In the font table too: the alternative name is not part of the font's.
    const auto fonts = readRtf("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial" + group + ";}}\\f0 x}");
    QCOMPARE(formatOf(*fonts, "x").fontFamilies().toStringList().value(0), "Arial");
}

void ReaderTest::starredTextStaysText()
{
    // A plain star is text unless a destination we know follows it.
    const auto doc = readRtf(rtfDoc("{*\\b forte} {* stella}{*\\sconosciuto x}"));
    QCOMPARE(rawText(*doc), "*forte * stella*x");
}

void ReaderTest::mergedCells()
{
    // Horizontal merges (\clmgf, \clmrg) and vertical ones (\clvmgf, \clvmrg) become spans;
    // the text of a merged cell, if any, joins that of the first.
    const auto doc =
        readRtf(rtfDoc("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000\n"
                       "\\pard\\intbl largo\\cell\\cell alto\\cell\\row\n"
                       "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\n"
                       "\\pard\\intbl a\\cell b\\cell\\cell\\row\n"
                       "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\n"
                       "\\pard\\intbl c\\cell d\\cell resto\\cell\\row\\pard fine"));
    QTextTable *t = firstTable(*doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 3);
    QCOMPARE(t->columns(), 3);
    const QTextTableCell wide = t->cellAt(0, 1);
    QCOMPARE(wide.column(), 0);
    QCOMPARE(wide.columnSpan(), 2);
    QCOMPARE(cellText(t, 0, 0), "largo");
    const QTextTableCell tall = t->cellAt(2, 2);
    QCOMPARE(tall.row(), 0);
    QCOMPARE(tall.rowSpan(), 3);
    QCOMPARE(cellText(t, 0, 2), "alto\nresto");
    QCOMPARE(cellText(t, 1, 0), "a");
    QCOMPARE(cellText(t, 2, 1), "d");
    QVERIFY(doc->toPlainText().endsWith("fine"));
}

void ReaderTest::cellsByEdges()
{
    // Rows whose cells have different edges share one grid: a cell spans the columns
    // between its edges.
    const auto doc = readRtf(rtfDoc("\\trowd\\cellx1440\\cellx4320\\pard\\intbl uno\\cell due"
                                    "\\cell\\row\\trowd\\cellx1440\\cellx2880\\cellx4320\\pard"
                                    "\\intbl a\\cell b\\cell c\\cell\\row"));
    QTextTable *t = firstTable(*doc);
    QVERIFY(t);
    QCOMPARE(t->columns(), 3);
    QCOMPARE(t->cellAt(0, 1).columnSpan(), 2);
    QCOMPARE(cellText(t, 0, 1), "due");
    QCOMPARE(cellText(t, 1, 1), "b");
    QCOMPARE(cellText(t, 1, 2), "c");
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    QCOMPARE(widths[0].rawValue(), 96.0);
    QCOMPARE(widths[2].rawValue(), 96.0);
}

void ReaderTest::bordersAndShading()
{
    // Colours: 1 red, 2 green, 3 blue. Widths in twips: 30 = 2 pixels.
    const auto doc = readRtf(rtfDoc(
        "\\trowd\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrdb\\brdrw15\\clcbpat2\\cellx2000"
        "\\clbrdrl\\brdrdot\\clcfpat3\\clshdng5000\\cellx4000\n"
        "\\pard\\intbl uno\\cell due\\cell\\row\n"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl tre\\cell quattro\\cell\\row\n"
        "\\pard\\cbpat2 verde\\par\\pard\\cfpat3\\shading2500 azzurro\\par\\pard fine"));
    QTextTable *t = firstTable(*doc);
    QVERIFY(t);
    // A table that describes borders draws only those.
    QCOMPARE(t->format().border(), 0.0);
    const QTextTableCellFormat first = t->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(first.topBorder(), 2.0);
    QCOMPARE(first.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(first.topBorderBrush().color(), QColor(255, 0, 0));
    QCOMPARE(first.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    QCOMPARE(first.bottomBorderBrush().color(), QColor(Qt::black));
    QVERIFY(!first.hasProperty(QTextFormat::TableCellLeftBorder));
    QCOMPARE(first.background().color(), QColor(0, 128, 0));
    const QTextTableCellFormat second = t->cellAt(0, 1).format().toTableCellFormat();
    QCOMPARE(second.leftBorderStyle(), QTextFrameFormat::BorderStyle_Dotted);
    QCOMPARE(second.leftBorder(), 1.0); // the thinnest line still shows
    // Half blue on white.
    QCOMPARE(second.background().color(), QColor(128, 128, 255));
    QVERIFY(!t->cellAt(1, 0).format().hasProperty(QTextFormat::BackgroundBrush));

    QCOMPARE(blockWith(*doc, "verde").blockFormat().background().color(), QColor(0, 128, 0));
    QCOMPARE(blockWith(*doc, "azzurro").blockFormat().background().color(), QColor(191, 191, 255));
    QVERIFY(!blockWith(*doc, "fine").blockFormat().hasProperty(QTextFormat::BackgroundBrush));

    // A table that describes none keeps a thin grid.
    const auto plain = readRtf(rtfDoc("\\trowd\\cellx1000\\pard\\intbl x\\cell\\row"));
    QCOMPARE(firstTable(*plain)->format().border(), 1.0);
}

void ReaderTest::paragraphBox()
{
    // Paragraphs with the same borders share one box, a cell that draws the sides they
    // name; a paragraph with other borders, or none, starts after it.
    const auto doc = readRtf(
        rtfDoc("prima\\par\\pard\\brdrb\\brdrs\\brdrw30\\brdrcf3 titolo\\par "
               "sotto\\par\\pard mezzo\\par\\box\\brdrdash\\brsp60 scatola\\par\\pard fine"));
    QCOMPARE(doc->toPlainText(), "prima\ntitolo\nsotto\nmezzo\nscatola\nfine");
    QList<QTextTable *> boxes;
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            boxes.append(t);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0]->rows(), 1);
    QCOMPARE(boxes[0]->columns(), 1);
    QCOMPARE(cellText(boxes[0], 0, 0), "titolo\nsotto");
    const QTextTableCellFormat rule = boxes[0]->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(rule.bottomBorder(), 2.0);
    QCOMPARE(rule.bottomBorderBrush().color(), QColor(0, 0, 255));
    QVERIFY(!rule.hasProperty(QTextFormat::TableCellTopBorder));
    QCOMPARE(cellText(boxes[1], 0, 0), "scatola");
    const QTextTableCellFormat box = boxes[1]->cellAt(0, 0).format().toTableCellFormat();
    for (const auto side :
         {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
          QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle})
        QCOMPARE(box.intProperty(side), int(QTextFrameFormat::BorderStyle_Dashed));
    QCOMPARE(boxes[1]->format().cellPadding(), 4.0);
}

void ReaderTest::tableWithoutRowEnd()
{
    // Cells with no \row and \cellx with no cells still give a usable document.
    const auto open = readRtf(rtfDoc("\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c"));
    QTextTable *t = firstTable(*open);
    QVERIFY(t);
    QCOMPARE(cellText(t, 0, 0), "a");
    QCOMPARE(cellText(t, 0, 1), "b");
    QCOMPARE(cellText(t, 0, 2), "c");

    const auto defsOnly = readRtf(rtfDoc("\\trowd\\cellx1000\\cellx2000\\trowd\\cellx5 testo"));
    QCOMPARE(defsOnly->toPlainText(), "testo");
    QVERIFY(!firstTable(*defsOnly));
}

void ReaderTest::tableBetweenParagraphs()
{
    // Two tables one after the other stay two tables; text in cells keeps its cell.
    const auto doc = readRtf(rtfDoc("\\trowd\\cellx1000\\pard\\intbl 1\\cell\\row\\pard\\par"
                                    "\\trowd\\cellx1000\\pard\\intbl 2\\cell\\row\\pard x"));
    QList<QTextTable *> tables;
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            tables.append(t);
    QCOMPARE(tables.size(), 2);
    QCOMPARE(cellText(tables[0], 0, 0), "1");
    QCOMPARE(cellText(tables[1], 0, 0), "2");
    QVERIFY(doc->toPlainText().endsWith("x"));
}

static QByteArray imageBytes(const char *format, QSize size = QSize(8, 4))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

void ReaderTest::pictures_data()
{
    QTest::addColumn<QByteArray>("pict");
    QTest::addColumn<QSizeF>("shown");
    QTest::addColumn<QSize>("pixels");

    const QByteArray png = imageBytes("PNG").toHex();
    const QByteArray jpeg = imageBytes("JPEG").toHex();
    const QByteArray dib = imageBytes("BMP").mid(14).toHex();
    // A device-dependent monochrome bitmap 8x2, one byte per row padded to two.
    const QByteArray ddb = QByteArray("\xff\x00\x00\x00", 4).toHex();

    QTest::newRow("png at goal size")
        << "{\\pict\\pngblip\\picw8\\pich4\\picwgoal1440\\pichgoal720 " + png + "}"
        << QSizeF(96, 48) << QSize(8, 4);
    QTest::newRow("jpeg scaled")
        << "{\\pict\\jpegblip\\picwgoal1440\\pichgoal720\\picscalex50\\picscaley200\n" + jpeg + "}"
        << QSizeF(48, 96) << QSize(8, 4);
    QTest::newRow("png without goal uses pixels")
        << "{\\pict\\pngblip " + png + "}" << QSizeF(8, 4) << QSize(8, 4);
    QTest::newRow("png as binary")
        << "{\\pict\\pngblip\\picwgoal150\\pichgoal75\\bin" +
               QByteArray::number(imageBytes("PNG").size()) + " " + imageBytes("PNG") + "}"
        << QSizeF(10, 5) << QSize(8, 4);
    QTest::newRow("dib") << "{\\pict\\dibitmap0\\picwgoal120\\pichgoal60 " + dib + "}"
                         << QSizeF(8, 4) << QSize(8, 4);
    QTest::newRow("wbitmap")
        << "{\\pict\\wbitmap0\\picw8\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 " + ddb + "}"
        << QSizeF(8, 2) << QSize(8, 2);
    QTest::newRow("huge goal clamped")
        << "{\\pict\\pngblip\\picwgoal2147483647\\pichgoal99999999 " + png + "}"
        << QSizeF(4000, 4000) << QSize(8, 4);
}

void ReaderTest::pictures()
{
    QFETCH(QByteArray, pict);
    QFETCH(QSizeF, shown);
    QFETCH(QSize, pixels);
    const auto doc = readRtf(rtfDoc("prima " + pict + " dopo"));
    QCOMPARE(doc->toPlainText(), QString("prima \uFFFC dopo"));
    QTextCursor c(doc.get());
    c.setPosition(7);
    QVERIFY(c.charFormat().isImageFormat());
    const QTextImageFormat f = c.charFormat().toImageFormat();
    QCOMPARE(QSizeF(f.width(), f.height()), shown);
    const QVariant res = doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    QVERIFY(res.isValid());
    QCOMPARE(res.value<QImage>().size(), pixels);
}

void ReaderTest::unsupportedPictureSkipped()
{
    const auto doc = readRtf(rtfDoc("a{\\pict\\emfblip 0100000058000000}{\\pict\\wmetafile8 "
                                    "0100}{\\pict\\pngblip 00ff00ff}b"));
    QCOMPARE(doc->toPlainText(), "ab");
}

void ReaderTest::footnotesAtEnd()
{
    const auto doc = readRtf(rtfDoc("Il moto{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn"
                                    "} Vedi il De revolutionibus.} della Terra\\par "
                                    "Secondo{\\super\\chftn}{\\footnote {\\super\\chftn} Altra.}"
                                    "\\par"));
    QCOMPARE(doc->toPlainText(),
             "Il moto1 della Terra\nSecondo2\n1 Vedi il De revolutionibus.\n2 Altra.");
    QCOMPARE(formatOf(*doc, "2 Altra").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(formatOf(*doc, " Altra").verticalAlignment(), QTextCharFormat::AlignNormal);
}

// A list table and its overrides as a word processor writes them: a numbered list "(1)" with a
// bulleted level and a lettered one inside, a second list "Cap. I", and one that is not defined.
static const QByteArray kListTable =
    "{\\*\\listtable"
    "{\\list\\listtemplateid100\\listhybrid"
    "{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\leveltemplateid1\\'03(\\'00);}{\\levelnumbers\\'02;}\\fi-360\\li720\\lin720 }"
    "{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\leveltemplateid2\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fi-360\\li1440 }"
    "{\\listlevel\\levelnfc4\\levelnfcn4{\\leveltext\\'02\\'02.;}{\\levelnumbers\\'01;}"
    "\\fi-180\\li2160 }"
    "{\\listlevel\\levelnfc255{\\leveltext\\'00;}}"
    "{\\listname ;}\\listid7}"
    "{\\list\\listtemplateid200{\\listlevel\\levelnfc1\\levelnfcn1{\\leveltext\\'06Cap. \\'00;}"
    "{\\levelnumbers\\'06;}}\\listid8}}\n"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid8\\listoverridecount0\\ls2}}\n";

void ReaderTest::lists_data()
{
    // Each paragraph: its text, the list it is in by first appearance, its style, indent,
    // prefix and suffix; its left margin and first-line indent in pixels.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    const auto item = [](const char *text, int list, QTextListFormat::Style style, int indent,
                         const char *prefix = "", const char *suffix = "") {
        return QStringLiteral("%1 list %2 style %3 indent %4 [%5|%6]")
            .arg(QString::fromUtf8(text))
            .arg(list)
            .arg(int(style))
            .arg(indent)
            .arg(QString::fromUtf8(prefix), QString::fromUtf8(suffix));
    };
    using F = QTextListFormat;

    QTest::newRow("nested lists of a word processor")
        << kListTable + "\\pard\\fi-360\\li720\\ls1 {\\listtext (1)\\tab}uno\\par"
                        "\\pard\\fi-360\\li1440\\ls1\\ilvl1 {\\listtext\\f3 \\'b7\\tab}uno-a\\par"
                        "{\\listtext\\f3 \\'b7\\tab}uno-b\\par"
                        "\\pard\\fi-360\\li720\\ls1 {\\listtext (2)\\tab}due\\par"
                        "\\pard\\fi-360\\li1440\\ls1\\ilvl1 {\\listtext\\f3 \\'b7\\tab}due-a\\par"
                        "\\pard\\fi-180\\li2160\\ls1\\ilvl2 {\\listtext a.\\tab}profondo\\par"
                        "\\pard fuori\\par"
                        "\\pard\\ls2 {\\listtext\\pard\\plain Cap. I\\tab}capitolo\\par"
                        "\\pard\\fi-360\\li720\\ls1 {\\listtext (3)\\tab}tre"
        << QStringList{
               item("uno", 1, F::ListDecimal, 1, "(", ")"), item("uno-a", 2, F::ListDisc, 2),
               item("uno-b", 2, F::ListDisc, 2), item("due", 1, F::ListDecimal, 1, "(", ")"),
               // a new item of level 0 starts the level below again
               item("due-a", 3, F::ListDisc, 2), item("profondo", 4, F::ListLowerAlpha, 3, "", "."),
               QStringLiteral("fuori"), item("capitolo", 5, F::ListUpperRoman, 1, "Cap. ", ""),
               item("tre", 1, F::ListDecimal, 1, "(", ")")};
    QTest::newRow("markers of items not in a defined list stay")
        << kListTable + "\\pard\\ls9 {\\listtext 9.\\tab}senza\\par"
                        "\\pard\\ls1\\ilvl3 {\\listtext -\\tab}nessun numero\\par"
                        "\\pard\\ls1 {\\listtext (1)\\tab}uno"
        << QStringList{QStringLiteral("9.\tsenza"), QStringLiteral("-\tnessun numero"),
                       item("uno", 1, F::ListDecimal, 1, "(", ")")};
    QTest::newRow("old-style numbering")
        << QByteArray(
               "\\pard{\\pntext\\f3\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf3\\pnindent360{\\pntxtb\\'b7}}"
               "\\fi-360\\li720 punto uno\\par"
               "{\\pntext\\f3\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf3\\pnindent360{\\pntxtb\\'b7}}punto "
               "due\\par"
               "\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360"
               "\\li720 primo\\par"
               "\\pard{\\*\\pn\\pnlvlcont}\\li720 seguito\\par"
               "\\pard{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360"
               "\\li720 secondo\\par"
               "\\pard dopo\\par"
               "\\pard{\\pntext (a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxtb (}{\\pntxta )}}"
               "\\fi-360\\li720 di nuovo\\par"
               "\\pard{\\pntext 1.1\\tab}{\\*\\pn\\pnlvl2\\pndec}schema")
        << QStringList{item("punto uno", 1, F::ListDisc, 1),
                       item("punto due", 1, F::ListDisc, 1),
                       item("primo", 2, F::ListDecimal, 1, "", "."),
                       QStringLiteral("seguito"),
                       item("secondo", 2, F::ListDecimal, 1, "", "."),
                       QStringLiteral("dopo"),
                       item("di nuovo", 3, F::ListLowerAlpha, 1, "(", ")"),
                       QStringLiteral("1.1\tschema")};
}

void ReaderTest::lists()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    const auto doc = readRtf(rtfDoc(body));
    QStringList got;
    QList<const QTextList *> seen;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextList *l = b.textList();
        if (!l) {
            got.append(b.text());
            continue;
        }
        if (!seen.contains(l))
            seen.append(l);
        const QTextListFormat f = l->format();
        got.append(QStringLiteral("%1 list %2 style %3 indent %4 [%5|%6]")
                       .arg(b.text())
                       .arg(seen.indexOf(l) + 1)
                       .arg(int(f.style()))
                       .arg(f.indent())
                       .arg(f.numberPrefix(), f.numberSuffix()));
        // The list indents the item and holds its marker: the paragraph's own \li and \fi,
        // which make room for the marker, are not added to that.
        QCOMPARE(b.blockFormat().textIndent(), 0.0);
        QVERIFY2(b.blockFormat().leftMargin() < doc->indentWidth(), qPrintable(b.text()));
    }
    QCOMPARE(got, expected);
}

void ReaderTest::pageBreaks_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("breaksBefore"); // the paragraphs a page break comes before
    QTest::newRow("page after a paragraph end")
        << QByteArray("uno\\par\\page due\\par tre") << "uno\ndue\ntre" << QStringList{"due"};
    QTest::newRow("page in the middle of a paragraph")
        << QByteArray("uno\\page due\\par tre") << "uno\ndue\ntre" << QStringList{"due"};
    QTest::newRow("two pages in a row keep the empty page")
        << QByteArray("uno\\page\\page due") << "uno\n\ndue" << QStringList{"", "due"};
    QTest::newRow("page at the end") << QByteArray("uno\\page") << "uno" << QStringList{};
    QTest::newRow("pagebb") << QByteArray("uno\\par\\pard\\pagebb due\\par\\pard tre")
                            << "uno\ndue\ntre" << QStringList{"due"};
    QTest::newRow("pagebb holds until pard")
        << QByteArray("uno\\par\\pard\\pagebb due\\par tre\\par\\pard\\pagebb0 quattro")
        << "uno\ndue\ntre\nquattro" << QStringList{"due", "tre"};
    QTest::newRow("page before a pagebb paragraph")
        << QByteArray("uno\\page\\pard\\pagebb due\\par tre") << "uno\ndue\ntre"
        << QStringList{"due", "tre"};
    QTest::newRow("section end is no page break")
        << QByteArray("uno\\sect due") << "uno\ndue" << QStringList{};
}

void ReaderTest::pageBreaks()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QStringList, breaksBefore);
    const auto doc = readRtf(rtfDoc(body));
    QCOMPARE(rawText(*doc), text);
    QStringList got;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            got.append(b.text());
    QCOMPARE(got, breaksBefore);
}

void ReaderTest::nothingLinkedOrFetched()
{
    // Links, included pictures and linked objects show only their result text.
    const auto doc = readRtf(
        rtfDoc("{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt collegamento}} "
               "{\\field{\\*\\fldinst INCLUDEPICTURE \"immagini/x.png\" \\\\d}{\\fldrslt }}"
               "{\\field{\\*\\fldinst INCLUDETEXT \"/etc/hostname\"}{\\fldrslt testo}}"
               "{\\object\\objlink{\\*\\objclass Package}{\\*\\objdata 01}{\\result oggetto}}"));
    QCOMPARE(doc->toPlainText(), "collegamento testooggetto");
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QVERIFY(!f.isAnchor());
            QVERIFY(f.anchorHref().isEmpty());
            QVERIFY(!f.isImageFormat());
        }
    }
}

void ReaderTest::notRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("plain 1252") << QByteArray("Perch\xe8 {\\b no}\r\nriga")
                                << "Perch\u00E8 {\\b "
                                   "no}\nriga";
    QTest::newRow("almost rtf") << QByteArray("{\\rt x}") << "{\\rt x}";
    QTest::newRow("leading whitespace allowed") << QByteArray(" \r\n\t{\\rtf1 ok}") << "ok";
}

void ReaderTest::notRtf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const auto doc = readRtf(bytes);
    QCOMPARE(doc->toPlainText(), expected);
    if (!bytes.isEmpty() && !bytes.contains("rtf1"))
        QVERIFY(!formatOf(*doc, expected.left(1)).hasProperty(QTextFormat::FontWeight));
}

// A file cut short inside a group is read as the same file with its braces closed, and told
// to be cut; the closed one is whole.
void ReaderTest::cutFilesReadAsClosed_data()
{
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<QString>("text"); // of both

    const QByteArray png = imageBytes("PNG").toHex();
    const QByteArray symbol = "A{\\field{\\*\\fldinst SYMBOL 97 \\\\f \"Arial\"";
    QTest::newRow("field instruction") << symbol << QString("Aa");
    QTest::newRow("field result, empty") << symbol + "}{\\fldrslt " << QString("Aa");
    QTest::newRow("field result, with text") << symbol + "}{\\fldrslt {\\b B" << QString("AB");
    QTest::newRow("field, past its result") << symbol + "}{\\fldrslt B}" << QString("AB");
    QTest::newRow("picture") << QByteArray("A{\\pict\\pngblip\\picw8\\pich4 ") + png
                             << QString("A\uFFFC");
    QTest::newRow("picture in a footnote")
        << QByteArray("A{\\footnote\\chftn B{\\pict\\pngblip ") + png << QString("A\n1B\uFFFC");
    QTest::newRow("footnote") << QByteArray("A\\par B{\\footnote\\chftn C\\par D")
                              << QString("A\nB\n1C\nD");
    QTest::newRow("table cell") << QByteArray("\\trowd\\cellx1000\\cellx2000\\intbl A\\cell {\\b B")
                                << QString("\nA\nB\n");
    QTest::newRow("centred group") << QByteArray("A\\par {\\qc B") << QString("A\nB");
    QTest::newRow("list marker") << QByteArray("A\\par {\\listtext 1.\\tab B") << QString("A\n1.\tB");
}

void ReaderTest::cutFilesReadAsClosed()
{
    QFETCH(QByteArray, cut);
    QFETCH(QString, text);
    QByteArray closed = rtfDoc(cut);
    closed.chop(1); // the document's own brace, which a cut file lacks too
    const QByteArray cutFile = closed;
    for (int open = int(cut.count('{') - cut.count('}')); open > 0; --open)
        closed += '}';
    closed += '}';

    QTextDocument fromCut;
    QTextDocument fromClosed;
    QCOMPARE(rtf::read(cutFile, fromCut), rtf::Reading::Cut);
    QCOMPARE(rtf::read(closed, fromClosed), rtf::Reading::Whole);
    QCOMPARE(fromCut.toPlainText(), text);
    QCOMPARE(fromCut.toHtml(), fromClosed.toHtml());
}

void ReaderTest::replacesContent()
{
    QTextDocument doc;
    doc.setHtml("<b>vecchio</b><img src=\"x\">");
    rtf::read(rtfDoc("nuovo"), doc);
    QCOMPARE(doc.toPlainText(), "nuovo");
    QVERIFY(!doc.isUndoAvailable());
    rtf::read(QByteArray(), doc);
    QVERIFY(doc.isEmpty());
}

QTEST_MAIN(ReaderTest)
#include "tst_rtf_reader.moc"
