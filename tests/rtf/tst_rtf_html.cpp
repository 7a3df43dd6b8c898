// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML writer: the exact markup of each construct, the document around it, and pictures.
#include "rtftest.h"

#include "rtf/html.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <functional>

using Build = std::function<void(QTextCursor &)>;
Q_DECLARE_METATYPE(Build)

namespace {

QTextCharFormat with(const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat f;
    set(f);
    return f;
}

QTextCharFormat bold()
{
    return with([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
}

QTextCharFormat italic()
{
    return with([](QTextCharFormat &f) { f.setFontItalic(true); });
}

QTextBlockFormat aligned(Qt::Alignment a)
{
    QTextBlockFormat f;
    f.setAlignment(a);
    return f;
}

void cellText(QTextTable *t, int r, int c, const QString &s)
{
    t->cellAt(r, c).firstCursorPosition().insertText(s);
}

// What goes between <body> and </body>.
QByteArray bodyOf(const QByteArray &html)
{
    const qsizetype open = html.indexOf("<body");
    const qsizetype start = html.indexOf(">\n", open) + 2;
    return html.mid(start, html.lastIndexOf("</body>") - start);
}

} // namespace

class HtmlTest : public QObject
{
    Q_OBJECT

private slots:
    void markup_data();
    void markup();
    void longRuns();
    void wholeDocument();
    void pictures();
    void strictHtml5();

private:
    QList<QByteArray> m_made; // every document the tests above wrote
};

void HtmlTest::markup_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("bold") << Build([](QTextCursor &c) {
        c.insertText("Il ");
        c.insertText("moto", bold());
        c.insertText(" della Terra", QTextCharFormat());
    }) << QByteArray("<p>Il <b>moto</b> della Terra</p>\n");

    QTest::newRow("italic inside bold, and after it") << Build([](QTextCursor &c) {
        c.insertText("a", bold());
        QTextCharFormat both = bold();
        both.setFontItalic(true);
        c.insertText("b", both);
        c.insertText("c", italic());
    }) << QByteArray("<p><b>a<i>b</i></b><i>c</i></p>\n");

    QTest::newRow("underline, strike-out, scripts") << Build([](QTextCursor &c) {
        c.insertText("u", with([](auto &f) { f.setFontUnderline(true); }));
        c.insertText("w",
                     with([](auto &f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); }));
        c.insertText("s", with([](auto &f) { f.setFontStrikeOut(true); }));
        c.insertText("H", QTextCharFormat());
        c.insertText(
            "2", with([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
        c.insertText("x", QTextCharFormat());
        c.insertText(
            "n", with([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
    }) << QByteArray("<p><u>uw</u><s>s</s>H<sub>2</sub>x<sup>n</sup></p>\n");

    QTest::newRow("heading and empty paragraph") << Build([](QTextCursor &c) {
        QTextBlockFormat h;
        h.setHeadingLevel(2);
        c.setBlockFormat(h);
        c.insertText("Le leggi");
        c.insertBlock(QTextBlockFormat());
        c.insertBlock();
        c.insertText("fine");
    }) << QByteArray("<h2>Le leggi</h2>\n<p><br></p>\n<p>fine</p>\n");

    QTest::newRow("escaping") << Build([](QTextCursor &c) {
        c.insertText(QString("a & b < c > d \"e\" 'f' &amp;"));
    }) << QByteArray("<p>a &amp; b &lt; c &gt; d &quot;e&quot; 'f' &amp;amp;</p>\n");

    QTest::newRow("characters HTML does not allow")
        << Build([](QTextCursor &c) {
               QString s = QStringLiteral("a");
               s += QChar(0x01);
               s += QChar(0x7F);
               s += QChar(0x85);
               s += QChar(0xFDEF);
               s += QChar(0xFFFF);
               s += QChar(0xD800); // a lone surrogate
               s += QStringLiteral("b");
               s += QString::fromUcs4(U"\U0001F30D\u00E8\u20AC");
               c.insertText(s);
           })
        << QByteArray("<p>a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                      "\xEF\xBF\xBD"
                      "b\xF0\x9F\x8C\x8D\xC3\xA8\xE2\x82\xAC</p>\n");

    QTest::newRow("spaces, tabs, line separators")
        << Build([](QTextCursor &c) { c.insertText(QString(" a  b\tc\u2028 d\u00A0e")); })
        << QByteArray("<p>&nbsp;a &nbsp;b<span style=\"white-space:pre\">\t</span>c<br>&nbsp;"
                      "d\xC2\xA0"
                      "e</p>\n");

    QTest::newRow("alignment and indents")
        << Build([](QTextCursor &c) {
               c.setBlockFormat(aligned(Qt::AlignHCenter));
               c.insertText("centro");
               QTextBlockFormat j = aligned(Qt::AlignJustify);
               j.setLeftMargin(48);
               j.setRightMargin(24);
               j.setTextIndent(-12.5);
               c.insertBlock(j);
               c.insertText("giustificato");
               QTextBlockFormat r = aligned(Qt::AlignRight);
               r.setIndent(1);
               c.insertBlock(r);
               c.insertText("destra");
           })
        << QByteArray("<p style=\"text-align:center\">centro</p>\n"
                      "<p style=\"text-align:justify;margin-left:48px;margin-right:24px;"
                      "text-indent:-12.5px\">giustificato</p>\n"
                      "<p style=\"text-align:right;margin-left:40px\">destra</p>\n");

    QTest::newRow("fonts and colours, shared ones on the paragraph")
        << Build([](QTextCursor &c) {
               QTextCharFormat arial;
               arial.setFontFamilies({QStringLiteral("Arial")});
               arial.setFontStyleHint(QFont::SansSerif);
               arial.setFontPointSize(10.5);
               c.insertText("tutto ", arial);
               QTextCharFormat red = arial;
               red.setForeground(QColor(200, 0, 0));
               red.setFontWeight(QFont::Bold);
               c.insertText("uguale", arial);
               c.insertBlock();
               c.insertText("Times ", with([](auto &f) {
                                f.setFontFamilies({QStringLiteral("Times New Roman")});
                            }));
               c.insertText("rosso", red);
               c.insertText(" evidenziato", with([](auto &f) {
                                f.setBackground(QColor(255, 255, 0));
                                f.setFontCapitalization(QFont::SmallCaps);
                            }));
           })
        << QByteArray(
               "<p style=\"font-family:Arial,sans-serif;font-size:10.5pt\">tutto uguale</p>\n"
               "<p><span style=\"font-family:'Times New Roman'\">Times </span><span "
               "style=\"font-family:Arial,sans-serif;font-size:10.5pt;color:#c80000\"><b>rosso</b>"
               "</span><span style=\"background-color:#ffff00;font-variant:small-caps\"> "
               "evidenziato</span></p>\n");

    QTest::newRow("link") << Build([](QTextCursor &c) {
        QTextCharFormat a;
        a.setAnchor(true);
        a.setAnchorHref(QStringLiteral("https://example.org/?a=1&b=\"2\""));
        c.insertText("vedi", a);
    }) << QByteArray("<p><a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\">vedi</a></p>\n");

    QTest::newRow("page breaks") << Build([](QTextCursor &c) {
        c.insertText("uno");
        QTextBlockFormat before;
        before.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(before);
        c.insertText("due");
    }) << QByteArray("<p>uno</p>\n<p style=\"page-break-before:always\">due</p>\n");

    QTest::newRow("nested list")
        << Build([](QTextCursor &c) {
               QTextList *outer = c.createList(listFormat(QTextListFormat::ListDecimal, 1));
               c.insertText("uno");
               c.insertBlock();
               c.createList(listFormat(QTextListFormat::ListDisc, 2));
               c.insertText("a");
               c.insertBlock();
               c.insertText("b");
               c.insertBlock();
               outer->add(c.block());
               c.insertText("due");
           })
        << QByteArray("<ol>\n<li>uno<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n</li>\n<li>due</li>\n"
                      "</ol>\n");

    QTest::newRow("list styles, and a list taken up again")
        << Build([](QTextCursor &c) {
               QTextList *roman = c.createList(listFormat(QTextListFormat::ListUpperRoman, 1));
               c.insertText("I");
               c.insertBlock();
               c.insertText("II");
               c.insertBlock();
               roman->remove(c.block());
               c.setBlockFormat(QTextBlockFormat());
               c.insertText("in mezzo");
               c.insertBlock();
               roman->add(c.block());
               c.insertText("III");
               c.insertBlock();
               roman->remove(c.block());
               c.setBlockFormat(QTextBlockFormat());
               c.createList(listFormat(QTextListFormat::ListSquare, 1));
               c.insertText("quadrato");
           })
        << QByteArray("<ol type=\"I\">\n<li>I</li>\n<li>II</li>\n</ol>\n<p>in mezzo</p>\n"
                      "<ol type=\"I\" start=\"3\">\n<li>III</li>\n</ol>\n"
                      "<ul style=\"list-style-type:square\">\n<li>quadrato</li>\n</ul>\n");

    QTest::newRow("table with spans")
        << Build([](QTextCursor &c) {
               QTextTable *t = c.insertTable(3, 3);
               for (int r = 0; r < 3; ++r)
                   for (int col = 0; col < 3; ++col)
                       cellText(t, r, col, QStringLiteral("%1%2").arg(r).arg(col));
               t->mergeCells(0, 0, 1, 2); // 00 spans two columns
               t->mergeCells(1, 2, 2, 1); // 12 spans two rows
               QTextCursor after(c.document());
               after.movePosition(QTextCursor::End);
               after.insertText("dopo");
           })
        // Qt puts an empty paragraph before a table that starts the document, joins the
        // text of cells merged across and keeps the paragraphs of cells merged down.
        << QByteArray("<p><br></p>\n<table border=\"1\">\n"
                      "<tr><td colspan=\"2\">00 01</td><td>02</td></tr>\n"
                      "<tr><td>10</td><td>11</td><td rowspan=\"2\">\n<p>12</p>\n<p>22</p>\n"
                      "</td></tr>\n"
                      "<tr><td>20</td><td>21</td></tr>\n"
                      "</table>\n<p>dopo</p>\n");

    QTest::newRow("table in a cell, and cells of several paragraphs")
        << Build([](QTextCursor &c) {
               c.insertText("prima");
               QTextTable *t = c.insertTable(1, 2);
               cellText(t, 0, 0, "a");
               QTextCursor in = t->cellAt(0, 0).lastCursorPosition();
               in.insertBlock();
               in.insertText("b", bold());
               QTextTable *inner = t->cellAt(0, 1).lastCursorPosition().insertTable(1, 2);
               cellText(inner, 0, 0, "x");
               cellText(inner, 0, 1, "y");
           })
        << QByteArray(
               "<p>prima</p>\n<table border=\"1\">\n<tr><td>\n<p>a</p>\n<p><b>b</b></p>\n"
               "</td><td>\n<p><br></p>\n<table border=\"1\">\n<tr><td>x</td><td>y</td></tr>\n"
               "</table>\n</td></tr>\n</table>\n");
}

void HtmlTest::markup()
{
    QFETCH(Build, build);
    QFETCH(QByteArray, body);
    QTextDocument doc;
    QTextCursor c(&doc);
    build(c);
    const QByteArray html = rtf::writeHtml(doc);
    m_made.append(html);
    QCOMPARE(bodyOf(html), body);
}

// Text is written in blocks where it needs no escaping: what does, at any place in a long run
// of it, is written as it must be.
void HtmlTest::longRuns()
{
    struct Case
    {
        QString odd;        // in the text, between runs of x and y
        QByteArray written; // in the HTML
    };
    const Case cases[] = {
        {QStringLiteral("&"), "&amp;"},
        {QStringLiteral("<"), "&lt;"},
        {QStringLiteral(">"), "&gt;"},
        {QStringLiteral("\""), "&quot;"},
        {QStringLiteral(" "), " "},
        {QStringLiteral("  "), " &nbsp;"},
        {QStringLiteral("   "), " &nbsp;&nbsp;"},
        {QStringLiteral(" x "), " x "},
        {QStringLiteral("\u00E8"), "\xC3\xA8"},
        {QStringLiteral("\u03B1"), "\xCE\xB1"},
        {QStringLiteral("\u007F"), "\xEF\xBF\xBD"},
        {QStringLiteral("\t"), "<span style=\"white-space:pre\">\t</span>"},
    };
    for (const Case &c : cases) {
        // From 1: a paragraph's leading spaces are all kept (see "spaces, tabs, ...").
        for (int at = 1; at <= 19; ++at) {
            QTextDocument doc;
            QTextCursor(&doc).insertText(QString(at, u'x') + c.odd + QString(24 - at, u'y'));
            QCOMPARE(bodyOf(rtf::writeHtml(doc)),
                     "<p>" + QByteArray(at, 'x') + c.written + QByteArray(24 - at, 'y') + "</p>\n");
        }
    }
    // A space that ends one block of text and one that begins the next.
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("abcdefg abcdefg  abcdefg"));
    QCOMPARE(bodyOf(rtf::writeHtml(doc)), QByteArray("<p>abcdefg abcdefg &nbsp;abcdefg</p>\n"));
}

void HtmlTest::wholeDocument()
{
    // What the reader makes of a file: its default font goes on the body, once.
    const auto doc = readRtf(rtfDoc("\\f0\\fs24 Il sistema {\\f1 del mondo}\\par seconda\\par"));
    const QByteArray html = rtf::writeHtml(*doc);
    m_made.append(html);
    QCOMPARE(html,
             QByteArray("<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<title>Il sistema del mondo</title>\n</head>\n"
                        "<body style=\"font-family:'Times New Roman',serif;font-size:12pt\">\n"
                        "<p>Il sistema <span style=\"font-family:Arial,sans-serif\">del "
                        "mondo</span></p>\n<p>seconda</p>\n</body>\n</html>\n"));

    QTextDocument empty;
    QCOMPARE(rtf::writeHtml(empty), QByteArray("<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n"
                                               "<meta charset=\"utf-8\">\n</head>\n<body>\n"
                                               "</body>\n</html>\n"));
}

void HtmlTest::pictures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QImage img(6, 4, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    img.setPixelColor(2, 1, QColor(250, 100, 0));
    // A file the document only names is not read, however it is named.
    QVERIFY(img.save(QStringLiteral("disco.png")));

    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl("mem:orbita"), img);
    QTextCursor c(&doc);
    c.insertText("figura ");
    QTextImageFormat f;
    f.setName(QStringLiteral("mem:orbita"));
    f.setWidth(12);
    f.setHeight(8);
    c.insertImage(f);
    c.insertImage(QStringLiteral("disco.png"));
    c.insertImage(QUrl::fromLocalFile(dir.filePath("disco.png")).toString());
    c.insertText(" fine");
    const QByteArray html = rtf::writeHtml(doc);
    m_made.append(html);
    const QByteArray body = bodyOf(html);
    QDir::setCurrent(oldCwd);

    const QByteArray head = "<p>figura <img src=\"data:image/png;base64,";
    const QByteArray tail = "\" alt=\"\" width=\"12\" height=\"8\"> fine</p>\n";
    QVERIFY2(body.startsWith(head) && body.endsWith(tail), body.left(200).constData());
    const QByteArray base64 = body.mid(head.size(), body.size() - head.size() - tail.size());
    const QImage back = QImage::fromData(QByteArray::fromBase64(base64), "PNG");
    QCOMPARE(back.size(), img.size());
    QCOMPARE(back.pixelColor(2, 1), QColor(250, 100, 0));
    QCOMPARE(back.pixelColor(0, 0), QColor(10, 20, 30));
}

void HtmlTest::strictHtml5()
{
    // All of the above through a strict HTML5 parser, in one run of it.
    QVERIFY(!m_made.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList args = {QStringLiteral(HTML5CHECK_SCRIPT), QStringLiteral("--html")};
    for (qsizetype i = 0; i < m_made.size(); ++i) {
        QFile f(dir.filePath(QStringLiteral("%1.html").arg(i)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_made[i]);
        args.append(f.fileName());
    }
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(HTML5CHECK_PYTHON), args);
    QVERIFY2(check.waitForFinished(60000), qPrintable(check.errorString()));
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             check.readAll().constData());
}

QTEST_MAIN(HtmlTest)
#include "tst_rtf_html.moc"
