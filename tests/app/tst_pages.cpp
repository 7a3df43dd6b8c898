// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainfixture.h"

#include "app/Main.h"
#include "app/shared.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Each page picture gets a size of its own, so that a test can tell which file a picture shows.
struct PictureFile
{
    const char *path;
    QSize size;
};
const PictureFile kPictures[] = {
    {"Pic/tolomem.bmp", {214, 301}},  {"Pic/Aristotele.bmp", {190, 250}},
    {"Pic/soltolo.bmp", {251, 302}},  {"Pic/1tolom.bmp", {190, 251}},
    {"Pic/siscop.bmp", {252, 303}},   {"Pic/Copernicov.bmp", {190, 252}},
    {"Pic/brahesis.bmp", {320, 304}}, {"Pic/tbrahe.bmp", {190, 253}},
    {"Pic/kepsis.bmp", {320, 255}},   {"Pic/kep2 .bmp", {190, 254}},
    {"Pic/5galilei.bmp", {370, 266}}, {"Pic/galilei.bmp", {190, 249}},
};
const char *const kTexts[] = {"1", "Inadeguatezza", "copernico", "brahe", "keplero", "fedescienza"};

QSize sizeOf(const QString &path)
{
    for (const PictureFile &p : kPictures) {
        if (path == QLatin1String(p.path)) {
            return p.size;
        }
    }
    return {};
}

QByteArray textFor(const char *name)
{
    return QByteArray("{\\rtf1\\ansi Testo ") + name + "\\par}";
}

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fx;

    void writeContent()
    {
        m_fx.clearFolder();
        for (const PictureFile &p : kPictures) {
            fixture::writeBmp(QString::fromLatin1(p.path), p.size, Qt::darkGreen);
        }
        for (const char *t : kTexts) {
            fixture::writeFile(QStringLiteral("testi/%1.rtf").arg(QLatin1String(t)), textFor(t));
        }
        fixture::writeFile(QStringLiteral("Audio/a038.wav"), fixture::wav(0.2));
    }

    TForm1 &form() { return m_fx.form(); }

    void run(void (TForm1::*handler)()) { m_fx.run(handler); }

    void start() { m_fx.start(); }

    QString shownText() { return form().RichEdit1->toPlainText(); }

private slots:
    void init()
    {
        writeContent();
        start();
    }
    void cleanup() { m_fx.stop(); }

    void creationShowsPageOne()
    {
        QCOMPARE(m_fx.boxes->texts(), QStringList());
        QCOMPARE(Form1->PageNumber, 1);
        QVERIFY(Form1->CreditsPending);
        QCOMPARE(form().windowTitle(),
                 QStringLiteral("Quelvaro - Programma di Dalvenno  Lorsenna"));
        QCOMPARE(form().client()->size(), QSize(790, 545));
        QCOMPARE(form().Label1->caption(), QStringLiteral("Quelvaro"));
        QVERIFY(!form().Stampaapprofondimento1->enabled());
        QVERIFY(form().Musica1->checked());
        QVERIFY(form().Motivo31->checked());
        QVERIFY(!form().Motivo11->checked() && !form().Motivo21->checked());
        QCOMPARE(form().Label4->color(), colours::olive);
        QCOMPARE(form().Label2->color(), colours::olive);
        // Labels page 1 leaves at their creation size hold their caption on one line.
        for (toolkit::Label *l : {form().Label1, form().Label2, form().Label3, form().Label4,
                                  form().Label5, form().Label8, form().Label9, form().Label10}) {
            QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(l->caption()) <= l->width(),
                     qPrintable(l->caption()));
        }
    }

    // What each page ends up showing, reached through the "Schede" menu from a page that moved
    // the labels and pictures elsewhere, so that every step of the common prologue shows.
    void pagesShowTheirLayout_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label6");
        QTest::addColumn<QPoint>("label6Pos");
        QTest::addColumn<QString>("label7"); // empty: hidden
        QTest::addColumn<QPoint>("label7Pos");
        QTest::addColumn<QString>("label8");
        QTest::addColumn<int>("label8Top");
        QTest::addColumn<QString>("label9");
        QTest::addColumn<QPoint>("label9Pos");
        QTest::addColumn<bool>("label10");
        QTest::addColumn<QString>("image2File");
        QTest::addColumn<QRect>("image2"); // left, top, width and height
        QTest::addColumn<QString>("image3File");
        QTest::addColumn<int>("image3Top");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");

        QTest::newRow("1") << 1 << "1. L'universo degli antichi e dei medioevali."
                           << "Aristotele" << QPoint(336, 336) << "Tolomeo" << QPoint(576, 424)
                           << "" << 96 << "" << QPoint(352, 456) << false << "Pic/tolomem.bmp"
                           << QRect(576, 152, 520, 345) << "Pic/Aristotele.bmp" << 67 << "1" << 6;
        QTest::newRow("2") << 2 << "2. Inadeguatezza dell'astronomia e della fìsica tradizionali"
                           << "L'Almagesto" << QPoint(336, 336) << "Gli Epicicli"
                           << QPoint(576, 424) << "Il sistema aristotelico-tolemaico" << 96
                           << " Il problema della retrogradazione dei pianeti" << QPoint(352, 456)
                           << false << "Pic/soltolo.bmp" << QRect(530, 144, 251, 345)
                           << "Pic/1tolom.bmp" << 67 << "Inadeguatezza" << 6;
        QTest::newRow("3")
            << 3 << "3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica"
            << "Niccolò Copernico" << QPoint(336, 336) << "" << QPoint(576, 424)
            << "Il sistema copernicano" << 96 << "De revolutionibus orbium coelesti"
            << QPoint(352, 456) << false << "Pic/siscop.bmp" << QRect(535, 150, 520, 345)
            << "Pic/Copernicov.bmp" << 67 << "copernico" << 6;
        QTest::newRow("4") << 4 << "4. Né Tolomeo né Copernico"
                           << "Tyco Brahe" << QPoint(336, 336) << "" << QPoint(576, 424)
                           << "Il sistema tyconico" << 96 << "" << QPoint(352, 456) << false
                           << "Pic/brahesis.bmp" << QRect(470, 130, 320, 345) << "Pic/tbrahe.bmp"
                           << 135 << "brahe" << 6;
        QTest::newRow("5") << 5 << "5. Keplero e la ricerca di un sistema per salvare i fenomeni"
                           << "Keplero" << QPoint(336, 236) << "" << QPoint(576, 424)
                           << "Il cosmo di Keplero" << 240 << "Le tre leggi di Keplero"
                           << QPoint(580, 100) << false << "Pic/kepsis.bmp"
                           << QRect(470, 270, 320, 345) << "Pic/kep2 .bmp" << 67 << "keplero" << 6;
        QTest::newRow("6") << 6
                           << "6. L'autonomia della scienza e il rifiuto del principio di autorità."
                           << "Galilei" << QPoint(336, 258) << "Galileo e il canocchiale"
                           << QPoint(550, 130) << "Il canocchiale" << 230 << "I processi"
                           << QPoint(340, 456) << true << "Pic/5galilei.bmp"
                           << QRect(420, 260, 520, 345) << "Pic/galilei.bmp" << 55 << "fedescienza"
                           << 5;
    }
    void pagesShowTheirLayout()
    {
        QFETCH(int, page);
        QFETCH(QString, status);
        QFETCH(QString, label6);
        QFETCH(QPoint, label6Pos);
        QFETCH(QString, label7);
        QFETCH(QPoint, label7Pos);
        QFETCH(QString, label8);
        QFETCH(int, label8Top);
        QFETCH(QString, label9);
        QFETCH(QPoint, label9Pos);
        QFETCH(bool, label10);
        QFETCH(QString, image2File);
        QFETCH(QRect, image2);
        QFETCH(QString, image3File);
        QFETCH(int, image3Top);
        QFETCH(QString, text);
        QFETCH(int, from);

        void (TForm1::*items[])() = {
            &TForm1::N1Luniversodegliantichiedeimedioevali1Click,
            &TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click,
            &TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click,
            &TForm1::N4NTolomeonCopernico1Click,
            &TForm1::N5Kepleroelaricercadisalvareifenomeni1Click,
            &TForm1::N6GalileoGalilei1Click,
        };
        run(items[from - 1]);
        run(items[page - 1]);

        QCOMPARE(m_fx.boxes->texts(), QStringList());
        QCOMPARE(Form1->PageNumber, page);
        QCOMPARE(form().Label3->caption(), QString::number(page));
        QCOMPARE(form().StatusBar1->text(), status);
        QCOMPARE(form().Label6->caption(), label6);
        QCOMPARE(form().Label6->pos(), label6Pos);
        QVERIFY(form().Label6->isVisibleTo(&form()));
        QCOMPARE(form().Label7->isVisibleTo(&form()), !label7.isEmpty());
        if (!label7.isEmpty()) {
            QCOMPARE(form().Label7->caption(), label7);
        }
        QCOMPARE(form().Label7->pos(), label7Pos);
        QCOMPARE(form().Label8->isVisibleTo(&form()), !label8.isEmpty());
        if (!label8.isEmpty()) {
            QCOMPARE(form().Label8->caption(), label8);
        }
        QCOMPARE(form().Label8->pos(), QPoint(538, label8Top));
        QCOMPARE(form().Label9->isVisibleTo(&form()), !label9.isEmpty());
        if (!label9.isEmpty()) {
            QCOMPARE(form().Label9->caption(), label9);
        }
        QCOMPARE(form().Label9->pos(), label9Pos);
        QCOMPARE(form().Label10->isVisibleTo(&form()), label10);
        QCOMPARE(form().Label10->pos(), QPoint(640, 72));
        QCOMPARE(form().Image2->geometry(), image2);
        QCOMPARE(form().Image2->pixmap().size(), sizeOf(image2File));
        QCOMPARE(form().Image3->geometry(), QRect(336, image3Top, 193, 254));
        QCOMPARE(form().Image3->pixmap().size(), sizeOf(image3File));
        for (toolkit::Picture *p : {form().Image1, form().Image2, form().Image3}) {
            QVERIFY(p->isVisibleTo(&form()));
        }
        QVERIFY(!form().Image2->stretch());
        QVERIFY(form().Image1->stretch());
        QCOMPARE(shownText().trimmed(), QString(QStringLiteral("Testo ") + text));
    }

    void pagesOneAndThreeKeepTheWidthLeftBefore()
    {
        run(&TForm1::N6GalileoGalilei1Click);
        run(&TForm1::N1Luniversodegliantichiedeimedioevali1Click);
        QCOMPARE(form().Image2->width(), 520);
        run(&TForm1::N4NTolomeonCopernico1Click);
        run(&TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click);
        QCOMPARE(form().Image2->width(), 320);
        run(&TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click);
        run(&TForm1::N1Luniversodegliantichiedeimedioevali1Click);
        QCOMPARE(form().Image2->width(), 251);
    }

    void goingBackToPageTwoShowsTheEpicycleLink()
    {
        for (auto item :
             {&TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click,
              &TForm1::N4NTolomeonCopernico1Click,
              &TForm1::N5Kepleroelaricercadisalvareifenomeni1Click}) {
            run(item);
            QVERIFY(!form().Label7->isVisibleTo(&form()));
            run(&TForm1::N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click);
            QVERIFY(form().Label7->isVisibleTo(&form()));
            QCOMPARE(form().Label7->caption(), QStringLiteral("Gli Epicicli"));
        }
    }

    void pageSevenBecomesSix()
    {
        run(&TForm1::N6GalileoGalilei1Click);
        fixture::writeFile(QStringLiteral("testi/fedescienza.rtf"), textFor("riletto"));
        Form1->PageNumber = 7;
        run(&TForm1::ShowPage);
        QCOMPARE(Form1->PageNumber, 6);
        QCOMPARE(form().Label3->caption(), QStringLiteral("6"));
        QCOMPARE(shownText().trimmed(), QStringLiteral("Testo riletto"));
        QVERIFY(form().Label10->isVisibleTo(&form()));
    }

    void aMissingFileEndsThePageAtThatStep()
    {
        QFile::remove(QStringLiteral("Pic/siscop.bmp"));
        run(&TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click);
        QCOMPARE(m_fx.boxes->texts(),
                 QStringList{QStringLiteral("Cannot open file Pic\\siscop.bmp.")});
        QCOMPARE(Form1->PageNumber, 3);
        // Steps before the failure show page 3 ...
        QCOMPARE(form().Label3->caption(), QStringLiteral("3"));
        QCOMPARE(form().StatusBar1->text().left(2), QStringLiteral("3."));
        QCOMPARE(form().Label6->caption(), QStringLiteral("Niccolò Copernico"));
        QCOMPARE(form().Label8->caption(), QStringLiteral("Il sistema copernicano"));
        QCOMPARE(form().Image2->pos(), QPoint(535, 150));
        // ... the rest still shows page 1.
        QCOMPARE(form().Image2->pixmap().size(), sizeOf(QStringLiteral("Pic/tolomem.bmp")));
        QCOMPARE(form().Image3->pixmap().size(), sizeOf(QStringLiteral("Pic/Aristotele.bmp")));
        QCOMPARE(shownText().trimmed(), QStringLiteral("Testo 1"));
    }

    void aMissingTextKeepsThePreviousText()
    {
        run(&TForm1::N4NTolomeonCopernico1Click);
        QFile::remove(QStringLiteral("testi/keplero.rtf"));
        run(&TForm1::N5Kepleroelaricercadisalvareifenomeni1Click);
        QCOMPARE(m_fx.boxes->texts(),
                 QStringList{QStringLiteral("Cannot open file testi\\keplero.rtf.")});
        QCOMPARE(form().StatusBar1->text(),
                 QStringLiteral("5. Keplero e la ricerca di un sistema per salvare i fenomeni"));
        QCOMPARE(form().Label9->caption(), QStringLiteral("Le tre leggi di Keplero"));
        QCOMPARE(form().Label8->pos(), QPoint(538, 240));
        QCOMPARE(form().Image2->pixmap().size(), sizeOf(QStringLiteral("Pic/kepsis.bmp")));
        QCOMPARE(form().Image3->pixmap().size(), sizeOf(QStringLiteral("Pic/kep2 .bmp")));
        QCOMPARE(shownText().trimmed(), QStringLiteral("Testo brahe"));
    }

    void startUpWithNoContentAtAll()
    {
        cleanup();
        m_fx.clearFolder();
        start();
        QCOMPARE(m_fx.boxes->texts(),
                 (QStringList{QStringLiteral("File access error"),
                              QStringLiteral("Cannot open file Pic\\tolomem.bmp.")}));
        QCOMPARE(m_fx.boxes->boxes[0].title, QStringLiteral("Warning"));
        QCOMPARE(m_fx.boxes->boxes[1].title, toolkit::programName());
        QVERIFY(!Form1->AudioReady);
        QCOMPARE(form().StatusBar1->text(),
                 QStringLiteral("1. L'universo degli antichi e dei medioevali."));
        QCOMPARE(form().Label3->caption(), QStringLiteral("1"));
        QCOMPARE(form().Label6->caption(), QStringLiteral("Aristotele"));
        QCOMPARE(form().Label7->caption(), QStringLiteral("Tolomeo"));
        QCOMPARE(shownText(), QStringLiteral("RichEdit1"));
        for (toolkit::Picture *p : {form().Image1, form().Image2, form().Image3}) {
            QVERIFY(p->isVisibleTo(&form()));
        }
        // The three pictures of the window's own.
        QCOMPARE(form().Image1->pixmap().size(), QSize(800, 100));
        QCOMPARE(form().Image2->pixmap().size(), QSize(174, 248));
        QCOMPARE(form().Image3->pixmap().size(), QSize(192, 240));
    }

    void arrowsMoveAndStop()
    {
        run(&TForm1::Label2Click);
        QCOMPARE(Form1->PageNumber, 2);
        run(&TForm1::Label4Click);
        QCOMPARE(Form1->PageNumber, 1);

        // "<<" on page 1 changes nothing, not even the text's scroll position.
        QByteArray longText = "{\\rtf1\\ansi ";
        for (int i = 0; i < 200; ++i) {
            longText += "Riga\\par ";
        }
        fixture::writeFile(QStringLiteral("testi/1.rtf"), longText + "}");
        run(&TForm1::N1Luniversodegliantichiedeimedioevali1Click);
        run(&TForm1::show);
        QScrollBar *bar = form().RichEdit1->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        fixture::writeFile(QStringLiteral("testi/1.rtf"), textFor("cambiato"));
        run(&TForm1::Label4Click);
        QCOMPARE(Form1->PageNumber, 1);
        QCOMPARE(bar->value(), scrolled);
        QVERIFY(!shownText().contains(QStringLiteral("cambiato")));

        // ">>" on page 6 stays on 6 and reloads its text.
        run(&TForm1::N6GalileoGalilei1Click);
        fixture::writeFile(QStringLiteral("testi/fedescienza.rtf"), textFor("di nuovo"));
        run(&TForm1::Label2Click);
        QCOMPARE(Form1->PageNumber, 6);
        QCOMPARE(form().Label3->caption(), QStringLiteral("6"));
        QCOMPARE(shownText().trimmed(), QStringLiteral("Testo di nuovo"));

        // A "Schede" item redraws the page already shown.
        run(&TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click);
        fixture::writeFile(QStringLiteral("testi/copernico.rtf"), textFor("ricaricato"));
        run(&TForm1::N3Ilcompromessocopernicanotralanuovaastronomiaelavecchiafsica1Click);
        QCOMPARE(shownText().trimmed(), QStringLiteral("Testo ricaricato"));
    }

    // Alt+Left and Alt+Right turn the page as "<<" and ">>" do, where the reader reads (the
    // text has the focus), and Alt+Home goes back to page 1; the arrows alone move in the text.
    void keysTurnThePage_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        const int alt = Qt::AltModifier;
        QTest::newRow("Alt+Right") << 3 << int(Qt::Key_Right) << alt << 4;
        QTest::newRow("Alt+Left") << 3 << int(Qt::Key_Left) << alt << 2;
        QTest::newRow("Alt+Left on page 1") << 1 << int(Qt::Key_Left) << alt << 1;
        QTest::newRow("Alt+Right on page 6") << 6 << int(Qt::Key_Right) << alt << 6;
        QTest::newRow("Alt+Home") << 5 << int(Qt::Key_Home) << alt << 1;
        QTest::newRow("Right alone") << 3 << int(Qt::Key_Right) << 0 << 3;
    }
    void keysTurnThePage()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        Form1->CreditsPending = false;
        run(&TForm1::show);
        form().activateWindow();
        QTRY_VERIFY(form().isActiveWindow());
        Form1->PageNumber = from;
        run(&TForm1::ShowPage);
        form().RichEdit1->setFocus();
        QTest::keyClick(form().RichEdit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Form1->PageNumber, to);
        QCOMPARE(form().Label3->caption(), QString::number(to));
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void arrowsLightUnderThePointer()
    {
        run(&TForm1::Label4MouseMove);
        QCOMPARE(form().Label4->color(), colours::olive); // never on page 1
        run(&TForm1::Label2MouseMove);
        QCOMPARE(form().Label2->color(), colours::red);
        run(&TForm1::Label2Click);
        QCOMPARE(form().Label2->color(), colours::red); // a page change leaves ">>" lit
        run(&TForm1::Label4MouseMove);
        QCOMPARE(form().Label4->color(), colours::red);
        run(&TForm1::Label4Click); // page 1 puts "<<" out
        QCOMPARE(form().Label4->color(), colours::olive);
        QCOMPARE(form().Label2->color(), colours::red);
        run(&TForm1::Image1MouseMove);
        QCOMPARE(form().Label2->color(), colours::olive);

        run(&TForm1::N6GalileoGalilei1Click);
        run(&TForm1::Label2MouseMove);
        run(&TForm1::Label4MouseMove);
        QCOMPARE(form().Label2->color(), colours::red); // ">>" lights on page 6 too
        run(&TForm1::Image1MouseMove);
        QCOMPARE(form().Label2->color(), colours::olive);
        QCOMPARE(form().Label4->color(), colours::olive);
    }

    void realPointerEventsReachTheHandlers()
    {
        run(&TForm1::show);
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        QTest::mouseMove(form().Label2, QPoint(10, 10));
        QTRY_COMPARE(form().Label2->color(), colours::red);
        QTest::mouseClick(form().Label2, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(Form1->PageNumber, 2);
        QTest::mouseMove(form().Image1, QPoint(780, 60));
        QTRY_COMPARE(form().Label2->color(), colours::olive);
    }

    void exitAsksFirst()
    {
        m_fx.boxes->answers = {1, 0}; // "&No", then "&Yes"
        run(&TForm1::Esci1Click);
        QCOMPARE(m_fx.boxes->boxes.size(), 1);
        const toolkit::Box &box = m_fx.boxes->boxes.first();
        QCOMPARE(box.title, QStringLiteral("Warning"));
        QCOMPARE(int(box.kind), int(toolkit::BoxKind::Warning));
        QCOMPARE(box.text, QStringLiteral("Termino l'applicazione?"));
        QCOMPARE(box.buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
        QCOMPARE(Form1->PageNumber, 1);

        // "&Yes" ends the event loop that is running.
        bool timedOut = false;
        QTimer::singleShot(0, &form(), [this] { run(&TForm1::Esci1Click); });
        QTimer::singleShot(5000, &form(), [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timedOut);
        QCOMPARE(m_fx.boxes->boxes.size(), 2);
    }
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
