// SPDX-License-Identifier: GPL-3.0-or-later
// The seven films told in words: when a film's window opens, the panel the film plays in
// carries what the film shows, for a screen reader, and no other panel of the window does.
#include "mainfixture.h"

#include "app/Keplero.h"
#include "app/Main.h"
#include "app/moovie.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const char *const kFilms[] = {"sisArTol.avi", "siscop.avi", "brahe.avi", "siskepl.avi",
                              "tele.avi",     "2Legge.avi", "3Legge.avi"};

// What a screen reader is told of the window's two panels while it is shown.
struct Told
{
    QString plain;     // the large panel
    QString telescope; // the inner one
    bool innerShown = false;
};

} // namespace

class TestFilmDescriptions : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fx;
    std::unique_ptr<TFilmForm> m_film;

    TForm1 &form() { return m_fx.form(); }

    // Clicks the film link with `caption` on it and reads the panels while its window is up.
    void open(const QString &caption, Told &told)
    {
        form().Label8->setCaption(caption);
        m_fx.boxes->whileModal = [&](QWidget *window) {
            told.plain = m_film->Panel1->accessibleDescription();
            told.telescope = m_film->Panel2->accessibleDescription();
            told.innerShown = m_film->Panel2->isVisible();
            window->close();
        };
        const qsizetype before = m_fx.boxes->modals.size();
        m_fx.run(&TForm1::Label8Click);
        QCOMPARE(m_fx.boxes->modals.size(), before + 1); // the window was shown
    }

private slots:
    void init()
    {
        QDir().mkpath(QStringLiteral("moovie"));
        for (const char *name : kFilms) {
            QVERIFY(QFile::link(QStringLiteral(QUELVARO_RUNDIR "/moovie/") + QLatin1String(name),
                                QStringLiteral("moovie/") + QLatin1String(name)));
        }
        fixture::writeFile(QStringLiteral("Audio/a038.wav"), fixture::wav(3.0));
        // Page 1, so that start-up has nothing to report.
        fixture::writeBmp(QStringLiteral("Pic/tolomem.bmp"), {10, 10}, Qt::gray);
        fixture::writeBmp(QStringLiteral("Pic/Aristotele.bmp"), {10, 10}, Qt::gray);
        fixture::writeFile(QStringLiteral("testi/1.rtf"), "{\\rtf1 Uno\\par}");
        m_fx.start();
        form().Timer1->stop();
        m_film = std::make_unique<TFilmForm>();
        FilmForm = m_film.get();
        form().adopt(*m_film);
        QVERIFY(Form1->AudioReady);
    }
    void cleanup()
    {
        m_film.reset();
        FilmForm = nullptr;
        m_fx.stop();
        m_fx.clearFolder();
    }

    // Each film's description names what the film is about, on the panel it plays in.
    void eachFilmIsTold_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("telescope");
        QTest::addColumn<QString>("subject");
        QTest::newRow("Ptolemy") << "Il sistema aristotelico-tolemaico" << false << "Tolomeo";
        QTest::newRow("Copernicus") << "Il sistema copernicano" << false << "Copernico";
        QTest::newRow("Tycho") << "Il sistema tyconico" << false << "Tycho Brahe";
        QTest::newRow("Kepler") << "Il cosmo di Keplero" << false << "Mysterium cosmographicum";
        QTest::newRow("telescope") << "Il canocchiale" << true << "Giove";
    }
    void eachFilmIsTold()
    {
        QFETCH(QString, caption);
        QFETCH(bool, telescope);
        QFETCH(QString, subject);

        Told told;
        open(caption, told);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(told.innerShown, telescope);
        const QString shown = telescope ? told.telescope : told.plain;
        const QString other = telescope ? told.plain : told.telescope;
        QVERIFY2(shown.contains(subject), qPrintable(shown));
        QVERIFY2(other.isEmpty(), qPrintable(other));
        // The visible program does not change: the panels keep their captions.
        QCOMPARE(m_film->Panel1->caption(), QStringLiteral("Premere play per vedere il filmato"));
    }

    // One film after another, in an order that moves the film in and out of the inner panel:
    // each window tells only its own film, and no two films are told alike.
    void eachWindowTellsItsOwnFilm()
    {
        const QStringList captions = {QStringLiteral("Il sistema copernicano"),
                                      QStringLiteral("Il canocchiale"),
                                      QStringLiteral("Il sistema aristotelico-tolemaico"),
                                      QStringLiteral("Il canocchiale"),
                                      QStringLiteral("Il sistema tyconico"),
                                      QStringLiteral("Il cosmo di Keplero")};
        QSet<QString> told;
        for (const QString &caption : captions) {
            Told t;
            open(caption, t);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(t.plain.isEmpty() != t.telescope.isEmpty(), qPrintable(caption));
            QCOMPARE(t.telescope.isEmpty(), !t.innerShown);
            told.insert(t.plain + t.telescope);
        }
        QCOMPARE(told.size(), 5);
    }

    // The Kepler window's two films, the second law in the upper panel and the third beside it.
    void keplerWindowTellsBothFilms()
    {
        TKepleroForm kepler;
        toolkit::guard([&] { kepler.OpenKepler(); });
        QVERIFY(kepler.isVisible());
        const QString second = kepler.Panel1->accessibleDescription();
        const QString third = kepler.Panel2->accessibleDescription();
        QVERIFY2(second.startsWith(QStringLiteral("La seconda legge di Keplero")),
                 qPrintable(second));
        QVERIFY2(third.startsWith(QStringLiteral("La terza legge di Keplero")), qPrintable(third));
        QCOMPARE(kepler.Panel1->caption(), QStringLiteral("Panel1"));
        QCOMPARE(kepler.Panel2->caption(), QStringLiteral("Panel2"));
        kepler.close();
    }
};

QTEST_MAIN(TestFilmDescriptions)
#include "tst_films.moc"
