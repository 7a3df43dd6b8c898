// SPDX-License-Identifier: GPL-3.0-or-later
// Real-world RTF as Debian packages ship it (corpus/debian, with SOURCES.md): every file
// reads within its bounds, the same way twice, and shows the words a reference reading of
// it holds, in their order.
#include "pictures.h"
#include "rtftest.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

namespace {

QString debianDir()
{
    return QString::fromUtf8(RTF_CORPUS_DIR) + QStringLiteral("/debian");
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs of letters and digits: what a reader must keep, whatever it makes of the spaces,
// punctuation and symbols between them.
// The text as a person sees it: a list item's marker ("1.", a bullet) before its text.
QString seenText(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (const QTextList *list = b.textList()) {
            out += list->itemText(b) + u' ';
        }
        out += b.text() + u'\n';
    }
    return out;
}

QStringList wordsOf(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// The pixels of every decoded picture, placeholders aside.
qint64 decodedPixels(const QTextDocument &doc)
{
    qint64 pixels = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QImage img =
                doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()))
                    .value<QImage>();
            pixels += qint64(img.width()) * img.height();
        }
    }
    return pixels;
}

void addFileRows()
{
    QTest::addColumn<QString>("path");
    const QDir dir(debianDir());
    const QStringList names = dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(dir.path()));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name.chopped(4))) << dir.filePath(name);
}

} // namespace

class CorpusTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data() { addFileRows(); }
    void reads();
    void agreesWithReference_data() { addFileRows(); }
    void agreesWithReference();
    void knownFaults_data();
    void knownFaults();
};

void CorpusTest::reads()
{
    QFETCH(QString, path);
    const QByteArray bytes = contents(path);
    QVERIFY(!bytes.isEmpty());
    const auto doc = readRtf(bytes);
    const QString text = doc->toPlainText();
    QVERIFY(!text.trimmed().isEmpty());
    // What the document holds stays within what the bytes could describe.
    QVERIFY2(doc->characterCount() <= bytes.size() + 2,
             qPrintable(QString::number(doc->characterCount())));
    QVERIFY(decodedPixels(*doc) <= rtf::kPixelBudget);
    // Reading is a function of the bytes alone.
    const auto again = readRtf(bytes);
    QCOMPARE(again->toPlainText(), text);
    QCOMPARE(again->toHtml(), doc->toHtml());
}

void CorpusTest::agreesWithReference()
{
    QFETCH(QString, path);
    const QString refPath = path.chopped(4) + QStringLiteral(".words");
    const QByteArray refBytes = contents(refPath);
    QVERIFY2(!refBytes.isEmpty(), qPrintable(refPath));
    const QStringList ref = QString::fromUtf8(refBytes).split(u'\n', Qt::SkipEmptyParts);
    const auto doc = readRtf(contents(path));
    const QStringList ours = wordsOf(seenText(*doc));

    // Every reference word, in order, among ours.
    qsizetype missing = -1;
    qsizetype j = 0;
    for (qsizetype i = 0; i < ref.size() && missing < 0; ++i) {
        const qsizetype found = ours.indexOf(ref[i], j);
        if (found < 0)
            missing = i;
        else
            j = found + 1;
    }
    QVERIFY2(missing < 0,
             qPrintable(QStringLiteral("reference word %1 \"%2\" missing after \"%3\"; ours "
                                       "goes on \"%4\"")
                            .arg(missing)
                            .arg(ref.value(missing),
                                 ref.mid(std::max<qsizetype>(0, missing - 5), 5).join(' '),
                                 ours.mid(j, 8).join(' '))));
    // The references hold all a person sees; words beyond them are text the reader shows
    // from where it should not (a picture's hex, a skipped destination), which comes by the
    // hundred. One word in a hundred leaves room for a footnote mark or a field's number.
    const qsizetype extra = ours.size() - ref.size();
    QVERIFY2(extra <= ref.size() / 100,
             qPrintable(
                 QStringLiteral("%1 words beyond the reference's %2").arg(extra).arg(ref.size())));
}

void CorpusTest::knownFaults_data()
{
    // Faults the corpus showed, each cut down to a file of its own in corpus/.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // muttprint-manual-sl: a paragraph style whose entry names no font takes the text back
    // to the default font, and so to its code page: "Ro\'e8na" under the Central European
    // font in force shows as "Roèna".
    QTest::newRow("style without a font keeps the font")
        << "stylefont.rtf" << QStringLiteral("računalniku\nRočna namestitev");
    // dds-algorithm and linuxdoc-guide: the bytes of a Symbol font are taken as Windows-1252,
    // so the list bullet \'b7 shows as a middle dot.
    QTest::newRow("symbol font") << "symbolfont.rtf" << QStringLiteral("\u2022\tvoce");
    // dds-algorithm: Word keeps the character of a SYMBOL field in the instruction alone,
    // with an empty result, and the union sign is lost.
    QTest::newRow("symbol field") << "symbolfield.rtf" << QStringLiteral("A \u222A B");
}

void CorpusTest::knownFaults()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const QByteArray bytes = contents(QString::fromUtf8(RTF_CORPUS_DIR) + u'/' + file);
    QVERIFY(!bytes.isEmpty());
    const auto doc = readRtf(bytes);
    QCOMPARE(doc->toPlainText(), expected);
}

QTEST_MAIN(CorpusTest)
#include "tst_rtf_corpus.moc"
