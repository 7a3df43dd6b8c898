// SPDX-License-Identifier: GPL-3.0-or-later
// The nineteen texts the program shows, read through the program's own RTF reader:
// present, decoded right, of the intended length and opening with their heading; what each
// page promises beside its picture and links is said, and the figures a text works out hold.
#include "rtf/rtf.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

class TextsTest : public QObject
{
    Q_OBJECT

private slots:
    void present_data() { table(); }
    void present();
    void readsRight_data() { table(); }
    void readsRight();
    void keepsItsPromise_data();
    void keepsItsPromise();
    void commentariolusInOrder();
    void figuresHold_data();
    void figuresHold();

private:
    static void table();
    static QString plainText(const QString &file);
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
        QTest::newRow(file) << QString::fromLatin1(file) << QString::fromUtf8(heading) << min
                            << max;
    };
    // The six page texts.
    row("1.rtf", "Il cosmo degli antichi e dei medievali", 700, 1200);
    row("Inadeguatezza.rtf", "Le crepe di un sistema perfetto", 700, 1200);
    row("copernico.rtf", "Il compromesso copernicano", 700, 1200);
    row("brahe.rtf", "Né Tolomeo né Copernico: Tycho Brahe", 700, 1200);
    row("keplero.rtf", "Keplero: un cielo che salva davvero i fenomeni", 700, 1200);
    row("fedescienza.rtf", "L'autonomia della scienza: Galileo e il principio di autorità", 700,
        1200);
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
    row("processi.rtf", "Galileo e la Chiesa: l'ammonizione del 1616 e il processo del 1633", 450,
        900);
    row("metodo.rtf", "Il metodo di Galileo", 450, 900);
    // The retrograde motion of Mars.
    row("retro.rtf", "Il moto retrogrado di Marte", 300, 500);
}

QString TextsTest::plainText(const QString &file)
{
    QFile f(path(file));
    if (!f.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QTextDocument doc;
    rtf::read(f.readAll(), doc);
    return doc.toPlainText();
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

// What a page's picture, links and next window lead a student to expect is in its text.
void TextsTest::keepsItsPromise_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("words");
    const auto row = [](const char *name, const char *file, const char *words) {
        QTest::newRow(name) << QString::fromLatin1(file) << QString::fromUtf8(words);
    };
    // Page 1: the picture "L'universo di Tolomeo" and the link "Tolomeo".
    row("page 1: Ptolemy", "1.rtf", "Claudio Tolomeo");
    row("page 1: Hipparchus", "1.rtf", "Ipparco di Nicea");
    row("page 1: Ptolemy's universe", "1.rtf", "universo di Tolomeo");
    // Page 2: its film draws the line of apsides and the epicycle's radius kept parallel to
    // the Earth-Sun line.
    row("page 2: the apogee", "Inadeguatezza.rtf", "apogeo");
    row("page 2: the parallel radius", "Inadeguatezza.rtf",
        "resta sempre parallelo alla linea Terra-Sole");
    // Page 3: the Sun-centred world, with the precursors Copernicus names.
    row("page 3: Aristarchus", "copernico.rtf", "Aristarco di Samo");
    row("page 3: Philolaus", "copernico.rtf", "Filolao");
    row("page 3: Heraclides", "copernico.rtf", "Eraclide Pontico");
    row("page 3: Ecphantus", "copernico.rtf", "Ecfanto");
    row("page 3: Hicetas", "copernico.rtf", "Iceta di Siracusa");
    row("page 3: finite or infinite left open", "copernico.rtf", "finito o infinito");
    // Page 5: the Kepler window draws an ellipse with its foci and tabulates the third law.
    row("page 5: what an ellipse is", "keplero.rtf",
        "la somma delle distanze di ogni punto da due punti fissi, i fuochi");
    row("page 5: the third law with numbers", "keplero.rtf", "1,52 al cubo");
}

void TextsTest::keepsItsPromise()
{
    QFETCH(QString, file);
    QFETCH(QString, words);
    const QString text = plainText(file).simplified();
    QVERIFY2(text.contains(words), qPrintable(file + QLatin1String(": ") + words));
}

// The Commentariolus opens with its preface on the predecessors and the equant; the seven
// postulates come after it.
void TextsTest::commentariolusInOrder()
{
    const QString text = plainText(QStringLiteral("copernico.rtf")).simplified();
    const qsizetype preface =
        text.indexOf(QStringLiteral("Il testo si apre con una breve premessa"));
    const qsizetype equant = text.indexOf(QStringLiteral("equante"), preface);
    const qsizetype postulates = text.indexOf(QStringLiteral("sette postulati"));
    QVERIFY(preface >= 0);
    QVERIFY(equant > preface);
    QVERIFY2(postulates > equant, "the postulates before the preface");
}

// Worked figures in the texts: "X al cubo fa circa Y", "X al quadrato circa Y", "il seno di
// X gradi, circa Y", each Y as the text rounds it.
void TextsTest::figuresHold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("power"); // 2, 3, or 0 for the sine of degrees
    QTest::addColumn<int>("count"); // how many the text works out
    QTest::newRow("keplero: cubes") << "keplero.rtf"
                                    << "(\\d+,\\d+) al cubo fa circa (\\d+,\\d+)" << 3 << 1;
    QTest::newRow("keplero: squares") << "keplero.rtf"
                                      << "(\\d+,\\d+) al quadrato circa (\\d+,\\d+)" << 2 << 1;
    QTest::newRow("teoriacopernico: Venus' distance")
        << "teoriacopernico.rtf"
        << "il seno di (\\d+) gradi, circa (\\d+,\\d+)" << 0 << 1;
}

void TextsTest::figuresHold()
{
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    QFETCH(int, power);
    QFETCH(int, count);
    const QString text = plainText(file).simplified();
    const auto number = [](QString s) {
        return s.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    };
    int seen = 0;
    for (const QRegularExpressionMatch &m : QRegularExpression(pattern).globalMatch(text)) {
        const double x = number(m.captured(1));
        const double y = number(m.captured(2));
        const qsizetype comma = m.captured(2).indexOf(QLatin1Char(','));
        const double unit = std::pow(10.0, -(m.captured(2).size() - comma - 1));
        const double exact = power == 0 ? std::sin(x * M_PI / 180.0) : std::pow(x, double(power));
        QVERIFY2(std::abs(exact - y) <= unit / 2 + 1e-9,
                 qPrintable(m.captured(0) + QLatin1String(": ") + QString::number(exact)));
        ++seen;
    }
    QCOMPARE(seen, count);
}

QTEST_MAIN(TextsTest)
#include "tst_texts.moc"
