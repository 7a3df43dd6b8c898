// SPDX-License-Identifier: GPL-3.0-or-later
#include "programfixture.h"

#include "app/Approf.h"
#include "app/Keplero.h"
#include "app/Main.h"
#include "app/Retro.h"
#include "app/moovie.h"
#include "toolkit/label.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/picture.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QApplication>
#include <QTest>

#include <utility>

// The link labels of every page: what a click opens, and how they light up under the pointer.
class TestLinks : public QObject
{
    Q_OBJECT

    ProgramFixture m_fx;
    QString m_filmTitle;
    QString m_filmFile;

    static toolkit::Label *label(const QString &name)
    {
        const std::pair<const char *, toolkit::Label * TForm1::*> links[] = {
            {"Label6", &TForm1::Label6}, {"Label7", &TForm1::Label7},   {"Label8", &TForm1::Label8},
            {"Label9", &TForm1::Label9}, {"Label10", &TForm1::Label10},
        };
        for (const auto &[linkName, member] : links) {
            if (name == QLatin1String(linkName)) {
                return Form1->*member;
            }
        }
        return nullptr;
    }
    void showPage(int page)
    {
        Form1->PageNumber = page;
        m_fx.run(Form1, &TForm1::ShowPage);
    }
    // The deep-dive window as an earlier opening left it: hidden, with a text of its own.
    void preloadDeepDive()
    {
        ProgramFixture::writeText("prima");
        toolkit::guard([] { AppForm->LoadDeepDive(QStringLiteral("testi\\prima.rtf"), "Prima"); });
    }
    static QString deepDiveText() { return AppForm->RichEdit1->toPlainText().trimmed(); }

private slots:
    void init()
    {
        m_fx.start();
        Form1->CreditsPending = false; // the credits have their own test
        m_fx.boxes->whileModal = [this](QWidget *window) {
            m_filmTitle = window->windowTitle();
            m_filmFile = FilmForm->MediaPlayer1->fileName();
            window->close();
        };
        Form1->show();
    }
    void cleanup() { m_fx.stop(); }

    void eachLinkOpensWhatItsCaptionNames_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file"); // the deep-dive text; empty: another window
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("window"); // the window that comes up

        const auto deepDive = [](const char *row, int page, const char *label, const char *caption,
                                 const char *file, const char *title) {
            QTest::newRow(row) << page << label << QString::fromUtf8(caption) << file
                               << QString::fromUtf8(title) << "Approfondimenti";
        };
        deepDive("1 Aristotele", 1, "Label6", "Aristotele", "aristotele", "Aristotele");
        deepDive("1 Tolomeo", 1, "Label7", "Tolomeo", "tolomeo", "Tolomeo");
        deepDive("2 Almagesto", 2, "Label6", "L'Almagesto", "almagesto", "Tolomeo e l'Almagesto");
        deepDive("2 Epicicli", 2, "Label7", "Gli Epicicli", "epicicli", "Tolomeo: gli epicicli");
        const auto film = [](const char *row, int page, const char *caption, const char *file) {
            QTest::newRow(row) << page << "Label8" << caption << file << ""
                               << QStringLiteral("Filmato: ") + caption;
        };
        film("2 film", 2, "Il sistema aristotelico-tolemaico", "sisArTol.avi");
        film("3 film", 3, "Il sistema copernicano", "siscop.avi");
        film("4 film", 4, "Il sistema tyconico", "brahe.avi");
        film("5 film", 5, "Il cosmo di Keplero", "siskepl.avi");
        film("6 film", 6, "Il canocchiale", "tele.avi");
        QTest::newRow("2 retrogradazione") << 2 << "Label9"
                                           << " Il problema della retrogradazione dei pianeti"
                                           << ""
                                           << ""
                                           << "Retrogradazione di Marte";
        deepDive("3 Copernico", 3, "Label6", "Niccolò Copernico", "nCopernico",
                 "Niccolò Copernico");
        deepDive("3 De revolutionibus", 3, "Label9", "De revolutionibus orbium coelesti",
                 "teoriacopernico", "Copernico: De revolutionibus orbium coelesti");
        deepDive("4 Brahe", 4, "Label6", "Tyco Brahe", "TBrahe", "Tyco Brahe");
        deepDive("5 Keplero", 5, "Label6", "Keplero", "Kepler", "Johannes Kepler");
        QTest::newRow("5 leggi") << 5 << "Label9"
                                 << "Le tre leggi di Keplero"
                                 << ""
                                 << ""
                                 << "Le tre Leggi di Keplero";
        deepDive("6 Galilei", 6, "Label6", "Galilei", "GalileoGalilei", "Galileo Galilei");
        deepDive("6 canocchiale", 6, "Label7", "Galileo e il canocchiale", "canocchiale",
                 "Galileo e il canocchiale");
        deepDive("6 processi", 6, "Label9", "I processi", "processi", "Galileo: il processo");
        deepDive("6 metodo", 6, "Label10", "Metodo e filosofia", "metodo",
                 "Galileo: metodo e filosofia");
    }
    void eachLinkOpensWhatItsCaptionNames()
    {
        QFETCH(int, page);
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, window);

        showPage(page);
        preloadDeepDive();
        toolkit::Label *link = TestLinks::label(label);
        QVERIFY(link->isVisible());
        QCOMPARE(link->caption(), caption);
        QTest::mouseClick(link, Qt::LeftButton);

        QCOMPARE(m_fx.boxes->texts(), QStringList());
        if (window.startsWith(QLatin1String("Filmato"))) {
            // The modal film window, on the film the caption names, closed again.
            QCOMPARE(m_fx.boxes->modals, QList<QWidget *>{FilmForm});
            QCOMPARE(m_filmTitle, window);
            QVERIFY(m_filmFile.endsWith(file));
            QVERIFY(!AppForm->isVisible() && !RetroForm->isVisible() && !KepleroForm->isVisible());
            return;
        }
        QTRY_VERIFY(QApplication::activeWindow());
        QTRY_COMPARE(QApplication::activeWindow()->windowTitle(), window);
        const bool isDeepDive = !file.isEmpty();
        QCOMPARE(AppForm->isVisible(), isDeepDive);
        QCOMPARE(RetroForm->isVisible(), window == QLatin1String("Retrogradazione di Marte"));
        QCOMPARE(KepleroForm->isVisible(), window == QLatin1String("Le tre Leggi di Keplero"));
        if (isDeepDive) {
            QCOMPARE(deepDiveText(), ProgramFixture::textOf(file));
            QCOMPARE(AppForm->StatusBar1->text(), title);
        } else {
            // Another window: the deep-dive one keeps what it had.
            QCOMPARE(deepDiveText(), ProgramFixture::textOf(QStringLiteral("prima")));
            QCOMPARE(AppForm->StatusBar1->text(), QStringLiteral("Prima"));
        }
        QCOMPARE(link->caption(), caption); // a click never changes a caption
    }

    void aFailingDeepDiveLeavesThePreviousTextAndTitle()
    {
        showPage(2);
        QTest::mouseClick(Form1->Label7, Qt::LeftButton); // "Gli Epicicli"
        QVERIFY(AppForm->isVisible());
        AppForm->hide();
        QFile::remove(QStringLiteral("testi/almagesto.rtf"));
        QTest::mouseClick(Form1->Label6, Qt::LeftButton); // "L'Almagesto"
        QCOMPARE(m_fx.boxes->texts(),
                 QStringList{QStringLiteral("Cannot open file testi\\almagesto.rtf.")});
        QVERIFY(!AppForm->isVisible()); // neither updated nor shown
        QCOMPARE(deepDiveText(), ProgramFixture::textOf(QStringLiteral("epicicli")));
        QCOMPARE(AppForm->StatusBar1->text(), QStringLiteral("Tolomeo: gli epicicli"));
    }

    void aCaptionInNoRowStillBringsTheDeepDiveWindowUp()
    {
        preloadDeepDive();
        Form1->Label7->setCaption(QStringLiteral("Tolomeo ")); // letter for letter: no match
        m_fx.run(Form1, &TForm1::Label7Click);
        QVERIFY(AppForm->isVisible());
        QCOMPARE(deepDiveText(), ProgramFixture::textOf(QStringLiteral("prima")));
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void linksLightUpUntilThePointerCrossesTheBackground()
    {
        showPage(6);
        QWidget *client = Form1->client();
        const auto over = [client](QWidget *w) {
            QTest::mouseMove(client, w->geometry().center());
        };
        over(Form1->Label6);
        QCOMPARE(Form1->Label6->color(), colours::red);
        over(Form1->Label7); // straight from one link to another: both lit
        over(Form1->Label10);
        over(Form1->Image2); // the page pictures, the text and the page number leave them lit
        over(Form1->RichEdit1);
        over(Form1->Label3);
        for (toolkit::Label *l : {Form1->Label6, Form1->Label7, Form1->Label10}) {
            QCOMPARE(l->color(), colours::red);
        }
        QCOMPARE(Form1->Label8->color(), colours::blue);
        showPage(1); // a page change does not reset them
        QCOMPARE(Form1->Label6->color(), colours::red);
        over(Form1->Label2);
        QCOMPARE(Form1->Label2->color(), colours::red);

        QTest::mouseMove(client, QPoint(560, 60)); // the background picture, clear of the rest
        for (toolkit::Label *l :
             {Form1->Label6, Form1->Label7, Form1->Label8, Form1->Label9, Form1->Label10}) {
            QCOMPARE(l->color(), colours::blue);
        }
        QCOMPARE(Form1->Label2->color(), colours::olive);
        // A lit label measures its caption on one line, which is where the pointer reaches it.
        QCOMPARE(Form1->Label6->size(),
                 QSize(QFontMetrics(Form1->Label6->font()).horizontalAdvance("Aristotele"),
                       QFontMetrics(Form1->Label6->font()).height()));
    }
};

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
