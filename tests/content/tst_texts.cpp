// The nineteen texts the program shows, read through the program's own RTF reader:
// present, decoded right, of the intended length and opening with their heading.
#include "rtf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    void present_data() { table(); }
    void present();
    void readsRight_data() { table(); }
    void readsRight();

private:
    static void table();
    static QString path(const QString &file)
    {
        return QDir(QStringLiteral(QUELVARO_TEXTS_DIR)).filePath(file);
    }
};

void TextsTest::table()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("minWords");
    QTest::addColumn<int>("maxWords");

    const auto row = [](const char *file, const char *heading, int min, int max) {
        QTest::newRow(file) << QString::fromLatin1(file) << QString::fromUtf8(heading) << min << max;
    };
    // The six page texts.
    row("1.rtf", "Il cosmo degli antichi e dei medievali", 700, 1200);
    row("Inadeguatezza.rtf", "Le crepe di un sistema perfetto", 700, 1200);
    row("copernico.rtf", "Il compromesso copernicano", 700, 1200);
    row("brahe.rtf", "Né Tolomeo né Copernico: Tycho Brahe", 700, 1200);
    row("keplero.rtf", "Keplero: un cielo che salva davvero i fenomeni", 700, 1200);
    row("fedescienza.rtf", "L'autonomia della scienza: Galileo e il principio di autorità", 700, 1200);
    // The twelve deep dives.
    row("aristotele.rtf", "Aristotele e il cosmo delle sfere", 450, 900);
    row("tolomeo.rtf", "Claudio Tolomeo, astronomo di Alessandria", 450, 900);
    row("almagesto.rtf", "L'Almagesto: un libro che ha attraversato i secoli", 450, 900);
    row("epicicli.rtf", "Deferenti, epicicli, eccentrici ed equanti", 450, 900);
    row("nCopernico.rtf", "Niccolò Copernico: la vita di un canonico astronomo", 450, 900);
    row("teoriacopernico.rtf", "Il De revolutionibus e la teoria di Copernico", 450, 900);
    row("TBrahe.rtf", "Tycho Brahe, il signore delle osservazioni", 450, 900);
    row("Kepler.rtf", "Giovanni Keplero e le leggi dei pianeti", 450, 900);
    row("GalileoGalilei.rtf", "Galileo Galilei: una vita tra Pisa, Padova e Firenze", 450, 900);
    row("canocchiale.rtf", "Il cannocchiale e il Sidereus nuncius", 450, 900);
    row("processi.rtf", "I processi a Galileo: 1616 e 1633", 450, 900);
    row("metodo.rtf", "Il metodo di Galileo", 450, 900);
    // The retrograde motion of Mars.
    row("retro.rtf", "Il moto retrogrado di Marte", 300, 500);
}

void TextsTest::present()
{
    QFETCH(QString, file);
    QVERIFY2(QFile::exists(path(file)), qPrintable(path(file)));
}

void TextsTest::readsRight()
{
    QFETCH(QString, file);
    QFETCH(QString, heading);
    QFETCH(int, minWords);
    QFETCH(int, maxWords);

    QFile f(path(file));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.errorString()));
    QTextDocument doc;
    rtf::read(f.readAll(), doc);
    const QString text = doc.toPlainText();

    QVERIFY2(!text.contains(QChar::ReplacementCharacter), "a byte was not decoded");
    QVERIFY2(!text.contains(QLatin1String("\\'")), "an escape was left as text");
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[àèéìòù]"))),
             "no accented Italian letter");

    const qsizetype words =
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    QVERIFY2(words >= minWords && words <= maxWords, qPrintable(QString::number(words)));

    QTextBlock block = doc.begin();
    while (block.isValid() && block.text().trimmed().isEmpty())
        block = block.next();
    QVERIFY(block.isValid());
    QCOMPARE(block.text(), heading);
}

QTEST_MAIN(TextsTest)
#include "tst_texts.moc"
