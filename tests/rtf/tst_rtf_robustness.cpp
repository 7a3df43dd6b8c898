// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and broken input: the reader must neither crash nor build something absurd.
#include "pictures.h"
#include "rtftest.h"
#include "tables.h"
#include "tokenizer.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTextTable>
#include <QUrl>
#include <QtEndian>

#include <cstdio>

namespace {

// A file using most of what the reader knows, to cut and mangle.
const QByteArray kRich =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\froman\\fcharset0 Times;}"
    "{\\f1\\fswiss\\fcharset204 Arial Cyr;}{\\f2\\fnil\\fcharset128 Mincho;}}"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\qc\\b\\fs32 Titolo;}}{\\info{\\title x}}"
    "{\\header testata\\par}\\pard\\s1 Il sistema\\par\\pard\\plain\\li720\\fi-360\\sb120 "
    "Perch\\'e8 {\\b\\i grassetto} {\\cf1\\ul rosso} {\\f1 \\'cc\\'ee} {\\f2 \\'93\\'fa} "
    "\\u8364?{\\uc2\\u8212\\'97\\'97}{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}"
    "{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} nota}\\tab x\\line y\\par"
    "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
    "\\pard\\intbl c\\cell\\pard\\intbl\\itap2 n\\nestcell{\\*\\nesttableprops\\trowd\\cellx500"
    "\\nestrow}\\pard\\intbl\\cell\\row"
    "\\pard{\\pict\\pngblip\\picwgoal100\\pichgoal100 "
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cf"
    "c0f01f00050001ff89993d1d0000000049454e44ae426082}{\\*\\unknown {x}}"
    "{\\pict\\dibitmap0 28000000}\\bin3 {}\\page fine\\par}";

// Every character the reader shows comes from at least one input byte.
void checkSane(const QByteArray &input, const QTextDocument &doc)
{
    QVERIFY2(doc.characterCount() <= input.size() + 2,
             qPrintable(QString::number(doc.characterCount())));
}

// The hex of a one-colour PNG: large in pixels, tiny in bytes once compressed.
QByteArray uniformPng(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png.toHex();
}

// The checksum of PNG chunks.
quint32 crc32(QByteArrayView bytes)
{
    quint32 c = 0xffffffffu;
    for (const char b : bytes) {
        c ^= quint8(b);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

QByteArray repeat(const QByteArray &s, int n)
{
    QByteArray out;
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

class RobustnessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Cut pictures make the image decoders complain at every step; that is expected.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
            if (!m.startsWith(QLatin1String("libpng")) && !m.contains(QLatin1String("JPEG")))
                std::fprintf(stderr, "%d: %s\n", int(type), qPrintable(m));
        });
    }
    void tokens();
    void deepNesting_data();
    void deepNesting();
    void truncatedAtEveryByte();
    void broken_data();
    void broken();
    void layoutStaysBounded();
    void manyCells();
    void manyRows();
    void pixelBudget();
    void cellBudget();
    void mutatedBytes();
    void crashFixtures();
    void cutDocumentsAreTold_data();
    void cutDocumentsAreTold();
};

void RobustnessTest::tokens()
{
    using rtf::TokenKind;
    const QByteArray long33 = "\\" + QByteArray(33, 'a') + " ";
    const QByteArray in =
        "{\\fi-360 ab\\'e8\\'z\\~\\fs99999999999 \\bin3 {}x" + long33 + "\\u-12 \\bin99 ok}";
    rtf::Tokenizer tok(in);
    rtf::Token t = tok.next();
    QCOMPARE(t.kind, TokenKind::GroupOpen);
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Word);
    QCOMPARE(t.text, QByteArrayView("fi"));
    QVERIFY(t.hasParam);
    QCOMPARE(t.param, -360);
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Text);
    QCOMPARE(t.text, QByteArrayView("ab")); // the space after -360 delimits the word
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::HexByte);
    QCOMPARE(t.param, 0xe8);
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::HexByte);
    QCOMPARE(t.param, -1); // no hex digits
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Text);
    QCOMPARE(t.text, QByteArrayView("z"));
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Symbol);
    QCOMPARE(t.param, int('~'));
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Word);
    QCOMPARE(t.param, 2147483647); // clamped, not wrapped
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Binary);
    QCOMPARE(t.text, QByteArrayView("{}x"));
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Word);
    QVERIFY(t.text.isEmpty()); // too long to be a word we know
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Word);
    QCOMPARE(t.param, -12);
    t = tok.next();
    QCOMPARE(t.kind, TokenKind::Binary);
    QCOMPARE(t.text, QByteArrayView("ok}")); // bounded by what is there
    QCOMPARE(tok.next().kind, TokenKind::End);
    QCOMPARE(tok.next().kind, TokenKind::End);
}

void RobustnessTest::deepNesting_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    const int n = 1000000;
    QTest::newRow("balanced") << "{\\rtf1 a" + QByteArray(n, '{') + "x" + QByteArray(n, '}') + "b}"
                              << "axb";
    QTest::newRow("never closed") << "{\\rtf1 a" + QByteArray(n, '{') + "x"
                                  << "ax";
    QTest::newRow("formatting at every level")
        << "{\\rtf1 " + repeat("{\\b\\i\\fs30 ", n) + "x" + QByteArray(n, '}') + "y}"
        << "xy";
    QTest::newRow("inside a skipped destination")
        << "{\\rtf1 a{\\*\\unknown " + QByteArray(n, '{') + "x" + QByteArray(n, '}') + "}b}"
        << "ab";
    QTest::newRow("footnote deep inside")
        << "{\\rtf1 a" + QByteArray(5000, '{') + "{\\footnote n}" + QByteArray(5000, '}') + "b}"
        << "ab";
}

void RobustnessTest::deepNesting()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const auto doc = readRtf(rtf);
    QVERIFY(doc->toPlainText().startsWith(expected));
    checkSane(rtf, *doc);
}

void RobustnessTest::truncatedAtEveryByte()
{
    for (qsizetype n = 0; n <= kRich.size(); ++n) {
        const QByteArray cut = kRich.left(n);
        const auto doc = readRtf(cut);
        checkSane(cut, *doc);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("cut at %1").arg(n)));
    }
    // The whole file reads as intended, so the cuts above went through every feature.
    const auto whole = readRtf(kRich);
    QVERIFY(whole->toPlainText().contains(QString("Perch\u00E8 grassetto rosso \u041C\u043E "
                                                  "\u65E5 \u20AC\u2014link1\tx")));
    QVERIFY(whole->toPlainText().endsWith("fine\n1 nota"));
}

void RobustnessTest::broken_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}b}") << "a";
    QTest::newRow("closing brace first") << QByteArray("{\\rtf1 }a") << "";
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b a{\\i b") << "ab";
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("hex escape at the end") << QByteArray("{\\rtf1 a\\'e") << "a";
    QTest::newRow("giant parameters")
        << QByteArray("{\\rtf1 \\fs99999999999999999999\\li-99999999999\\uc99999999 \\f-2147483648"
                      "\\cf2147483647\\s99999\\cellx-5\\ansicpg-1 x}")
        << "x";
    QTest::newRow("unicode out of range")
        << QByteArray("{\\rtf1\\uc0 \\u99999999\\u-99999999\\u65536 x}")
        << QString("\uFFFD\uFFFD\uFFFDx");
    QTest::newRow("bin length beyond the end") << QByteArray("{\\rtf1 a\\bin999999999 xyz") << "a";
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("control word of 100000 letters")
        << "{\\rtf1 a\\" + QByteArray(100000, 'b') + " c}"
        << "ac";
    QTest::newRow("parameter of 100000 digits") << "{\\rtf1 a\\fs" + QByteArray(100000, '9') + " c}"
                                                << "ac";
    QTest::newRow("NUL bytes everywhere")
        << QByteArray("{\\rtf1\0 a\\b\0 b{\\fonttbl\0{\\f0\0 X;}}\\'00c}", 40) << " a bc";
    QTest::newRow("cellx without rows") << "{\\rtf1 " + repeat("\\cellx100", 100000) + " t}"
                                        << "t";
    QTest::newRow("row ends without cells") << "{\\rtf1 " + repeat("\\row", 3000) + " t}"
                                            << "";
    QTest::newRow("nested table deeper than kept")
        << QByteArray("{\\rtf1\\intbl\\itap100 a\\nestcell\\nestrow\\pard b}") << "a";
    QTest::newRow("lone star") << QByteArray("{\\rtf1 a\\*b}") << "ab";
    QTest::newRow("picture never closed")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47") << "a";
    QTest::newRow("picture of garbage")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip zz0102}b}") << "ab";
    QTest::newRow("dib header lies")
        << QByteArray("{\\rtf1 a{\\pict\\dibitmap0 ffffff7f0100000001000000}b}") << "ab";
    QTest::newRow("wbitmap too large for its data")
        << QByteArray("{\\rtf1 a{\\pict\\wbitmap0\\picw30000\\pich30000\\wbmwidthbytes4000"
                      "\\wbmbitspixel24 00}b}")
        << "ab";
    // 9 million pixels from some ten kilobytes: not decoded, shown as the placeholder.
    QTest::newRow("picture far larger than its bytes")
        << "{\\rtf1 a{\\pict\\pngblip " + uniformPng(3000, 3000) + "}b}"
        << "a\uFFFCb";
    QTest::newRow("font and colour tables broken")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0{{{;}}}}}{\\colortbl\\red999;;;\\red-4;}\\f0\\cf3 x}")
        << "x";
    QTest::newRow("lists with absurd numbers")
        << QByteArray(
               "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc99999{\\leveltext\\'ff"
               "\\'09\\'09;}}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}"
               "{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel\\levelnfc3}"
               "\\listid-2147483648}}{\\*\\listoverridetable{\\listoverride"
               "\\listid-2147483648\\ls-7}{\\listoverride\\ls0\\listid5}}\\pard\\ls-7"
               "\\ilvl99999 {\\listtext x}a\\par\\pard\\ls2147483647\\ilvl-5 {\\listtext y}b}")
        << "a\nyb";
    QTest::newRow("list tables and numbering out of place")
        << QByteArray(
               "{\\rtf1{\\*\\listtable\\listlevel\\leveltext{\\leveltext;}{\\list{\\listlevel"
               "{\\leveltext}}{\\listlevel{\\leveltext\\'ff}}\\listid5}}{\\*\\listoverridetable"
               "\\ls5\\listid5{\\listoverride\\ls5}{\\listoverride\\listid5\\ls5}}{\\*\\pn"
               "\\pnlvlbody{\\pntxta)}{\\pntxtb}}\\ls5\\ilvl-3{\\listtext x}a{\\pntext y}"
               "{\\pn\\pnlvlblt{\\pn\\pnlvlbody}}b\\par{\\listtext\\par}c{\\pntxta z}"
               "{\\listtext{\\listtext w}}\\page}")
        << "xayb\n\ncw";
    QTest::newRow("many lists")
        << "{\\rtf1{\\*\\listtable" + repeat("{\\list{\\listlevel\\levelnfc23}\\listid1}", 20000) +
               "}{\\*\\listoverridetable" + repeat("{\\listoverride\\listid1\\ls1}", 20000) + "}" +
               repeat("\\pard\\ls1\\ilvl1 {\\listtext -}b\\par\\pard\\ls1 a\\par", 3000) + "}"
        << "b\na\nb";
    QTest::newRow("style sheet without groups")
        << QByteArray("{\\rtf1{\\stylesheet\\s1\\b bold;\\s2 x;}\\s1 y}") << "y";
}

void RobustnessTest::broken()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const auto doc = readRtf(rtf);
    // Leading line breaks come from table cells opened on the way.
    const QString text = doc->toPlainText();
    qsizetype start = 0;
    while (start < text.size() && text[start] == u'\n')
        ++start;
    QVERIFY2(text.sliced(start).startsWith(expected), qPrintable(text.left(80)));
    checkSane(rtf, *doc);
}

void RobustnessTest::layoutStaysBounded()
{
    // Huge sizes, indents, spacing and pictures are clamped, so laying out stays cheap.
    const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000000010000000108060000001f"
        "15c4890000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44ae426082");
    QByteArray body;
    for (int i = 0; i < 50; ++i)
        body += "\\pard\\fs2147483647\\li2147483647\\ri2147483647\\fi-2147483647\\sb2147483647"
                "\\sa2147483647\\sl-2147483647 x{\\pict\\pngblip\\picwgoal2147483647\\pichgoal"
                "2147483647\\picscalex1000\\picscaley1000 " +
                png.toHex() + "}\\par";
    const auto doc = readRtf(rtfDoc(body));
    QCOMPARE(doc->blockCount(), 50);
    doc->setPageSize(QSizeF(800, 1000));
    const QSizeF size = doc->documentLayout()->documentSize();
    QVERIFY2(size.height() < 50 * 20000.0, qPrintable(QString::number(size.height())));
    QVERIFY(size.width() < 20000.0);
}

void RobustnessTest::manyCells()
{
    QByteArray body = "\\trowd\\cellx100\\pard\\intbl ";
    for (int i = 0; i < 5000; ++i)
        body += "c" + QByteArray::number(i) + "\\cell ";
    body += "\\row\\pard dopo";
    const auto doc = readRtf(rtfDoc(body));
    QTextTable *t = qobject_cast<QTextTable *>(doc->rootFrame()->childFrames().value(0));
    QVERIFY(t);
    QVERIFY(t->columns() <= 64);
    QCOMPARE(t->rows(), 1);
    // Cells past the last column are kept in the last one, not lost.
    const QString text = doc->toPlainText();
    QVERIFY(text.contains("c0"));
    QVERIFY(text.contains("c4999"));
    QVERIFY(text.endsWith("dopo"));
}

void RobustnessTest::manyRows()
{
    QByteArray body;
    for (int i = 0; i < 2500; ++i)
        body += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl r" + QByteArray::number(i) +
                "\\cell x\\cell\\row\n";
    body += "\\pard dopo";
    const auto doc = readRtf(rtfDoc(body));
    int rows = 0;
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            rows += t->rows();
    QCOMPARE(rows, 2500);
    QVERIFY(doc->toPlainText().contains("r2499"));
    QVERIFY(doc->toPlainText().endsWith("dopo"));
}

void RobustnessTest::pixelBudget()
{
    // Pictures of 2048 x 2048 whose bytes are honest (a band of noise, so they do not look
    // like a decompression trap), more of them than the document's budget of pixels allows.
    QImage img(2048, 2048, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QRandomGenerator rng(7);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rng.generate() | 0xff000000u);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    const qint64 each = qint64(img.width()) * img.height();
    const int count = int(rtf::kPixelBudget / each) + 5;
    const QByteArray pict = "{\\pict\\pngblip\\picwgoal1500\\pichgoal1500 " + png.toHex() + "}";
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "figura " + QByteArray::number(i) + " " + pict + "\\par\n";
    const auto doc = readRtf(rtfDoc(body + "dopo le figure"));

    qint64 decoded = 0;
    int pictures = 0, placeholders = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                continue;
            const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            ++pictures;
            // Every picture keeps the size it is shown at, decoded or not.
            QCOMPARE(f.width(), 100.0);
            const QImage shown =
                doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            QVERIFY(!shown.isNull());
            if (f.name() == QLatin1String(rtf::kPlaceholderName)) {
                ++placeholders;
                QVERIFY(shown.width() * shown.height() <= 256);
            } else {
                decoded += qint64(shown.width()) * shown.height();
            }
        }
    }
    QCOMPARE(pictures, count);
    QVERIFY2(decoded <= rtf::kPixelBudget, qPrintable(QString::number(decoded)));
    QCOMPARE(decoded, (rtf::kPixelBudget / each) * each); // all that fit were decoded
    QCOMPARE(placeholders, count - int(rtf::kPixelBudget / each));
    const QString text = doc->toPlainText();
    QVERIFY(text.contains(QStringLiteral("figura %1 \uFFFC").arg(count - 1)));
    QVERIFY(text.endsWith("dopo le figure"));

    // A header alone asking for more than the budget is never decoded.
    QByteArray liar = png;
    liar.replace(16, 8, QByteArray::fromHex("0000ffff0000ffff")); // 65535 x 65535
    const quint32 crc = qToBigEndian(crc32(QByteArrayView(liar).sliced(12, 17)));
    liar.replace(29, 4, reinterpret_cast<const char *>(&crc), 4);
    const auto lied = readRtf(rtfDoc("a{\\pict\\pngblip " + liar.toHex() + "}b"));
    QCOMPARE(lied->toPlainText(), QString("a\uFFFCb"));
}

void RobustnessTest::cellBudget()
{
    // A table far larger than any page shows: the cells within the budget stay a table,
    // the rest become paragraphs with their cells separated by tabs, every word kept.
    const int cols = 16;
    const int rows = rtf::TableBuilder::kCellBudget / cols + 40;
    QByteArray body = "prima\\par\n";
    for (int r = 0; r < rows; ++r) {
        body += "\\trowd";
        for (int c = 0; c < cols; ++c)
            body += "\\cellx" + QByteArray::number(600 * (c + 1));
        body += "\\pard\\intbl ";
        for (int c = 0; c < cols; ++c)
            body += "r" + QByteArray::number(r) + "c" + QByteArray::number(c) + "\\cell ";
        body += "\\row\n";
    }
    const auto doc = readRtf(rtfDoc(body + "\\pard dopo"));
    QTextTable *t = qobject_cast<QTextTable *>(doc->rootFrame()->childFrames().value(0));
    QVERIFY(t);
    QCOMPARE(t->rows(), rtf::TableBuilder::kCellBudget / cols);
    QCOMPARE(t->columns(), cols);
    QCOMPARE(doc->rootFrame()->childFrames().size(), 1);
    const QTextBlock after = doc->findBlock(t->lastPosition() + 1);
    QVERIFY(after.text().startsWith(QStringLiteral("r%1c0\tr%1c1\t").arg(t->rows())));
    const QString text = doc->toPlainText();
    for (const int r : {0, t->rows() - 1, t->rows(), rows - 1})
        for (const int c : {0, cols - 1})
            QVERIFY(text.contains(QStringLiteral("r%1c%2").arg(r).arg(c)));
    QVERIFY(text.endsWith(QStringLiteral("r%1c%2\ndopo").arg(rows - 1).arg(cols - 1)));
}

void RobustnessTest::mutatedBytes()
{
    // A deterministic little fuzzer over the rich file, in the ordinary test run.
    QRandomGenerator rng(20260101);
    static const char alphabet[] = "{}\\'*;0123456789abf- \r\n\xe8\x93\x00";
    for (int round = 0; round < 1500; ++round) {
        QByteArray m = kRich;
        const int edits = 1 + int(rng.bounded(8));
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = rng.bounded(int(m.size()));
            switch (rng.bounded(3)) {
            case 0:
                m[at] = alphabet[rng.bounded(int(sizeof(alphabet)) - 1)];
                break;
            case 1:
                m.remove(at, rng.bounded(20));
                break;
            default:
                m.insert(at, m.mid(rng.bounded(int(m.size())), rng.bounded(40)));
                break;
            }
        }
        const auto doc = readRtf(m);
        checkSane(m, *doc);
        QTextDocument again;
        rtf::read(rtf::write(*doc), again);
        QCOMPARE(again.toPlainText(), doc->toPlainText());
        if (QTest::currentTestFailed())
            QFAIL(m.toHex().constData());
    }
}

void RobustnessTest::crashFixtures()
{
    // Every input the fuzzer ever crashed on, and the fuzzer's seeds.
    QStringList files;
    for (const char *dir : {RTF_CRASHES_DIR, RTF_CORPUS_DIR, RTF_TEXTS_DIR}) {
        const QDir d(QString::fromUtf8(dir));
        for (const QString &name : d.entryList(QDir::Files))
            if (!name.startsWith('.') && name != "README")
                files.append(d.filePath(name));
    }
    QVERIFY(!files.isEmpty());
    for (const QString &path : files) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const auto doc = readRtf(bytes);
        checkSane(bytes, *doc);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(path));
    }
}

// A document cut short inside a group below its own is told from one that only lacks its
// final brace: our texts keep their body in a group of its own, so that any cut of them is
// told; the real-world files, whole or without their last brace, read as whole.
void RobustnessTest::cutDocumentsAreTold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cut");
    const auto rows = [](const char *dir, bool ours) {
        const QDir d(QString::fromUtf8(dir));
        for (const QFileInfo &f : d.entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
            QFile file(f.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray whole = file.readAll();
            QByteArray unclosed = whole.trimmed();
            unclosed.chop(1);
            const QByteArray name = f.fileName().toUtf8();
            QTest::newRow(name + " whole") << whole << false;
            QTest::newRow(name + " without its last brace") << unclosed << false;
            if (ours) {
                for (int quarter = 1; quarter <= 3; ++quarter) {
                    QTest::newRow(name + " cut at " + QByteArray::number(quarter) + "/4")
                        << whole.left(whole.size() * quarter / 4) << true;
                }
            }
        }
    };
    rows(RTF_TEXTS_DIR, true);
    rows(RTF_CORPUS_DIR "/debian", false);
    QTest::newRow("not RTF") << QByteArray("testo {semplice") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void RobustnessTest::cutDocumentsAreTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cut);
    QTextDocument doc;
    QCOMPARE(rtf::read(bytes, doc) == rtf::Reading::Cut, cut);
}

QTEST_MAIN(RobustnessTest)
#include "tst_rtf_robustness.moc"