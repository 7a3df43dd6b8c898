// SPDX-License-Identifier: GPL-3.0-or-later
// Every content file in turn missing, empty, cut to half and replaced by garbage of its size,
// and every text made a byte longer than the texts' budget, with the program's own content
// everywhere else: where the file is used, the box its kind of file gets, and a program that
// goes on working after it.
#include "programfixture.h"

#include "app/Approf.h"
#include "app/Keplero.h"
#include "app/Main.h"
#include "app/Retro.h"
#include "app/moovie.h"
#include "toolkit/richview.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

enum class Kind
{
    Text,
    Picture,
    Film,
    Motif
};

struct Use
{
    const char *file; // as the program names it
    Kind kind;
    int page;                // the page the file is used on, or reached from
    void (TForm1::*click)(); // what the reader does there, after the page is shown
};

// Each file where the reader meets it.
const Use kUses[] = {
    {"testi\\1.rtf", Kind::Text, 1, nullptr},
    {"testi\\Inadeguatezza.rtf", Kind::Text, 2, nullptr},
    {"testi\\copernico.rtf", Kind::Text, 3, nullptr},
    {"testi\\brahe.rtf", Kind::Text, 4, nullptr},
    {"testi\\keplero.rtf", Kind::Text, 5, nullptr},
    {"testi\\fedescienza.rtf", Kind::Text, 6, nullptr},
    {"testi\\aristotele.rtf", Kind::Text, 1, &TForm1::Label6Click},
    {"testi\\tolomeo.rtf", Kind::Text, 1, &TForm1::Label7Click},
    {"testi\\almagesto.rtf", Kind::Text, 2, &TForm1::Label6Click},
    {"testi\\epicicli.rtf", Kind::Text, 2, &TForm1::Label7Click},
    {"testi\\nCopernico.rtf", Kind::Text, 3, &TForm1::Label6Click},
    {"testi\\teoriacopernico.rtf", Kind::Text, 3, &TForm1::Label9Click},
    {"testi\\TBrahe.rtf", Kind::Text, 4, &TForm1::Label6Click},
    {"testi\\Kepler.rtf", Kind::Text, 5, &TForm1::Label6Click},
    {"testi\\GalileoGalilei.rtf", Kind::Text, 6, &TForm1::Label6Click},
    {"testi\\canocchiale.rtf", Kind::Text, 6, &TForm1::Label7Click},
    {"testi\\processi.rtf", Kind::Text, 6, &TForm1::Label9Click},
    {"testi\\metodo.rtf", Kind::Text, 6, &TForm1::Label10Click},
    {"testi\\retro.rtf", Kind::Text, 2, &TForm1::Label9Click},
    {"Pic\\tolomem.bmp", Kind::Picture, 1, nullptr},
    {"Pic\\Aristotele.bmp", Kind::Picture, 1, nullptr},
    {"Pic\\soltolo.bmp", Kind::Picture, 2, nullptr},
    {"Pic\\1tolom.bmp", Kind::Picture, 2, nullptr},
    {"Pic\\siscop.bmp", Kind::Picture, 3, nullptr},
    {"Pic\\Copernicov.bmp", Kind::Picture, 3, nullptr},
    {"Pic\\brahesis.bmp", Kind::Picture, 4, nullptr},
    {"Pic\\tbrahe.bmp", Kind::Picture, 4, nullptr},
    {"Pic\\kepsis.bmp", Kind::Picture, 5, nullptr},
    {"Pic\\kep2 .bmp", Kind::Picture, 5, nullptr},
    {"Pic\\5galilei.bmp", Kind::Picture, 6, nullptr},
    {"Pic\\galilei.bmp", Kind::Picture, 6, nullptr},
    {"moovie\\sisArTol.avi", Kind::Film, 2, &TForm1::Label8Click},
    {"moovie\\siscop.avi", Kind::Film, 3, &TForm1::Label8Click},
    {"moovie\\brahe.avi", Kind::Film, 4, &TForm1::Label8Click},
    {"moovie\\siskepl.avi", Kind::Film, 5, &TForm1::Label8Click},
    {"moovie\\tele.avi", Kind::Film, 6, &TForm1::Label8Click},
    {"moovie\\2Legge.avi", Kind::Film, 5, &TForm1::Label9Click},
    {"moovie\\3Legge.avi", Kind::Film, 5, &TForm1::Label9Click},
    {"Audio\\valfior.wav", Kind::Motif, 1, &TForm1::Motivo11Click},
    {"Audio\\a026.wav", Kind::Motif, 1, &TForm1::Motivo21Click},
    {"Audio\\a038.wav", Kind::Motif, 1, nullptr}, // the start-up motif
};

QString diskPath(const QString &written)
{
    return QString(written).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
    ProgramFixture m_fx;

    // The program's own content in place of the fixture's plain files.
    static void restore(const QString &file)
    {
        const QString path = diskPath(file);
        const QString built = QStringLiteral(QUELVARO_RUNDIR "/") + path;
        QFile::remove(path);
        if (path.startsWith(QLatin1String("moovie/"))) {
            QVERIFY(QFile::link(built, path)); // films are large: linked
        } else {
            QVERIFY2(QFile::copy(built, path), qPrintable(built));
        }
    }
    void showPage(int page)
    {
        Form1->PageNumber = page;
        m_fx.run(Form1, &TForm1::ShowPage);
    }

private slots:
    void initTestCase()
    {
        for (const Use &u : kUses) {
            restore(QString::fromLatin1(u.file));
        }
    }

    void aFaultyFileIsReportedWhereItIsUsed_data()
    {
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("fault");
        for (int i = 0; i < int(std::size(kUses)); ++i) {
            for (const char *fault : {"missing", "empty", "cut to half", "garbage"}) {
                QTest::addRow("%s %s", kUses[i].file, fault) << i << QString::fromLatin1(fault);
            }
            if (kUses[i].kind == Kind::Text) {
                QTest::addRow("%s over the budget", kUses[i].file) << i << "over the budget";
            }
        }
    }
    void aFaultyFileIsReportedWhereItIsUsed()
    {
        QFETCH(int, use);
        QFETCH(QString, fault);
        const Use &u = kUses[use];
        const QString file = QString::fromLatin1(u.file);
        const QString path = diskPath(file);
        QFile original(QStringLiteral(QUELVARO_RUNDIR "/") + path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        QFile::remove(path);
        if (fault == QLatin1String("empty")) {
            fixture::writeFile(path, QByteArray());
        } else if (fault == QLatin1String("cut to half")) {
            fixture::writeFile(path, bytes.left(bytes.size() / 2));
        } else if (fault == QLatin1String("garbage")) {
            QByteArray noise(bytes.size(), Qt::Uninitialized);
            QRandomGenerator rng(quint32(use) * 7919u + 1);
            for (char &c : noise) {
                c = char(rng.bounded(256));
            }
            fixture::writeFile(path, noise);
        } else if (fault == QLatin1String("over the budget")) {
            // The text itself, whole, with spaces before its last brace.
            const qsizetype brace = bytes.lastIndexOf('}');
            QVERIFY(brace > 0);
            fixture::writeFile(
                path, bytes.left(brace) +
                          QByteArray(toolkit::RichView::kMaxTextBytes + 1 - bytes.size(), ' ') +
                          bytes.mid(brace));
        }

        m_fx.start();
        Form1->CreditsPending = false;
        // Start-up opens its motif and shows page 1: their files are used there.
        const bool atStartUp = !u.click && u.page == 1;
        if (!atStartUp) {
            QCOMPARE(m_fx.boxes->texts(), QStringList());
            showPage(u.page);
            if (u.click) {
                m_fx.run(Form1, u.click);
            }
            if (file == QLatin1String("testi\\retro.rtf")) {
                m_fx.run(RetroForm, &TRetroForm::FormActivate); // its text is read when active
            }
        }
        const QStringList boxes = m_fx.boxes->texts();

        // Every fault is refused with the box its kind of file gets.
        QCOMPARE(boxes.size(), 1);
        const QString text = boxes.first();
        switch (u.kind) {
        case Kind::Text:
        case Kind::Picture:
            QCOMPARE(text, QStringLiteral("Cannot open file ") + file + QLatin1Char('.'));
            break;
        case Kind::Film:
        case Kind::Motif:
            if (file == QLatin1String("Audio\\a038.wav")) {
                QCOMPARE(text, QStringLiteral("File access error"));
            } else {
                QVERIFY2(text.size() > 1 && text.endsWith(QLatin1Char('.')) &&
                             !text.startsWith(QLatin1String("Cannot open file")),
                         qPrintable(text));
            }
            break;
        }
        if (u.kind == Kind::Film) {
            QVERIFY(!KepleroForm->isVisible());
            QVERIFY(m_fx.boxes->modals.isEmpty()); // no film window for a film that failed
        }

        // The program goes on: another page shows whole, with no box.
        const int other = u.page == 6 ? 1 : 6;
        const int before = m_fx.boxes->boxes.size();
        showPage(other);
        QCOMPARE(m_fx.boxes->boxes.size(), before);
        QCOMPARE(Form1->PageNumber, other);
        QVERIFY(!Form1->RichEdit1->toPlainText().isEmpty());

        m_fx.stop();
        restore(file);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
