// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainfixture.h"

#include "app/Main.h"
#include "app/moovie.h"
#include "app/shared.h"
#include "toolkit/label.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/menu.h"
#include "toolkit/panel.h"
#include "toolkit/playerbar.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using Button = toolkit::PlayerBar::Button;

namespace {

const char *const kFilms[] = {"sisArTol.avi", "siscop.avi", "brahe.avi", "siskepl.avi", "tele.avi"};

const QString kStopped = QStringLiteral("Play Next Prev Step Back");
const QString kPlaying = QStringLiteral("Pause Stop Next Prev Step Back");
const QString kPaused = QStringLiteral("Play Pause Stop Next Prev Step Back");
const QString kAtEnd = QStringLiteral("Play Prev Back");

toolkit::PlayerBar &bar(TFilmForm &film)
{
    return *film.findChild<toolkit::PlayerBar *>();
}

// The names of the film window's enabled buttons, in bar order.
QString enabledButtons(TFilmForm &film)
{
    QStringList names;
    for (int i = 0; i < toolkit::PlayerBar::kButtonCount; ++i) {
        if (bar(film).button(Button(i))->isEnabled()) {
            names.append(bar(film).button(Button(i))->objectName());
        }
    }
    return names.join(QLatin1Char(' '));
}

void press(TFilmForm &film, Button which)
{
    QTest::mouseClick(bar(film).button(which), Qt::LeftButton);
}

// What a player draws its film on: the display panel's own child that is not a panel.
QWidget *videoSurface(QWidget *panel)
{
    for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<toolkit::Panel *>(child)) {
            return child;
        }
    }
    return nullptr;
}

// A picture, not one flat colour: many colours on a grid across the widget.
bool showsAPicture(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size() > 8;
}

} // namespace

// The film window, started by the main window's film link, with the real films playing.
class TestFilm : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fx;
    std::unique_ptr<TFilmForm> m_film;

    TForm1 &form() { return m_fx.form(); }
    TFilmForm &film() { return *m_film; }
    toolkit::MediaPlayer &music() { return *form().MediaPlayer1; }

    void start()
    {
        m_fx.start();
        form().Timer1->stop(); // ticks are the test's to give
        m_film = std::make_unique<TFilmForm>();
        FilmForm = m_film.get();
        form().adopt(*m_film);
    }
    void stop()
    {
        m_film.reset();
        FilmForm = nullptr;
        m_fx.stop();
    }

    // Clicks the film link with `caption` on it. While the window is shown, `whileShown` is
    // the user's turn; then the window is closed by its title-bar button (or by `close`).
    void startFilm(const QString &caption, const std::function<void()> &whileShown = {},
                   const std::function<void(QWidget *)> &close = &QWidget::close)
    {
        form().Label8->setCaption(caption);
        m_fx.boxes->whileModal = [&](QWidget *window) {
            QVERIFY(window->isVisible());
            if (whileShown) {
                whileShown();
            }
            close(window);
        };
        m_fx.run(&TForm1::Label8Click);
    }

    // The music playing, some way into its motif.
    void musicPlaying()
    {
        m_fx.run(&TForm1::Timer1Timer);
        QTRY_VERIFY_WITH_TIMEOUT(music().isPlaying() && music().position() > 300, 5000);
    }

private slots:
    void initTestCase()
    {
        // The program's own films, kept aside so that a test may spoil its copy.
        QDir().mkpath(QStringLiteral("reels"));
        for (const char *name : kFilms) {
            QVERIFY2(QFile::copy(QStringLiteral(QUELVARO_FILMS "/") + QLatin1String(name),
                                 QStringLiteral("reels/") + QLatin1String(name)),
                     name);
        }
    }

    void init()
    {
        QDir().mkpath(QStringLiteral("moovie"));
        for (const char *name : kFilms) {
            const QString film = QStringLiteral("moovie/") + QLatin1String(name);
            QFile::remove(film);
            QVERIFY(QFile::link(
                QDir::current().filePath(QStringLiteral("reels/") + QLatin1String(name)), film));
        }
        fixture::writeFile(QStringLiteral("Audio/a038.wav"), fixture::wav(3.0));
        // Page 1, so that start-up has nothing to report.
        fixture::writeBmp(QStringLiteral("Pic/tolomem.bmp"), {10, 10}, Qt::gray);
        fixture::writeBmp(QStringLiteral("Pic/Aristotele.bmp"), {10, 10}, Qt::gray);
        fixture::writeFile(QStringLiteral("testi/1.rtf"), "{\\rtf1 Uno\\par}");
        start();
        QVERIFY(Form1->AudioReady);
    }
    void cleanup() { stop(); }

    void theWindowAsCreated()
    {
        QCOMPARE(film().windowTitle(), QStringLiteral("Filmato"));
        QCOMPARE(film().client()->size(), QSize(431, 387));
        QVERIFY(film().windowFlags() & Qt::Dialog);
        QVERIFY(!(film().windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        QCOMPARE(film().Panel1->parentWidget(), film().client());
        QCOMPARE(film().Panel1->geometry(), QRect(0, 0, 431, 353));
        QCOMPARE(film().Panel1->caption(), QStringLiteral("Premere play per vedere il filmato"));
        QCOMPARE(film().Panel1->background(), colours::silver);
        QCOMPARE(film().Panel1->captionColor(), colours::black);
        QCOMPARE(film().Panel1->font().pixelSize(), 19);
        QVERIFY(!film().Panel1->font().bold());

        QCOMPARE(film().Panel2->parentWidget(), film().Panel1);
        QCOMPARE(film().Panel2->geometry(), QRect(94, 84, 241, 185));
        QCOMPARE(film().Panel2->caption(), QStringLiteral("Premere Play per vedere il filmato"));
        QCOMPARE(film().Panel2->captionColor(), colours::black);
        QCOMPARE(film().Panel2->font().pixelSize(), 13);
        QVERIFY(film().Panel2->font().bold());
        QVERIFY(film().Panel2->isVisibleTo(film().Panel1));

        QCOMPARE(film().MediaPlayer1->geometry(), QRect(16, 352, 197, 33));
        QCOMPARE(bar(film()).geometry(), QRect(16, 352, 197, 33));
        QCOMPARE(bar(film()).parentWidget(), film().client());
        QCOMPARE(film().MediaPlayer1->fileName(), QString());
        for (int i = 0; i < toolkit::PlayerBar::kButtonCount; ++i) {
            const Button b = Button(i);
            QCOMPARE(bar(film()).button(b)->isVisibleTo(&bar(film())),
                     b != Button::Record && b != Button::Eject);
        }
        QCOMPARE(enabledButtons(film()), QString()); // no film open
    }

    void eachLinkShowsItsFilm_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("telescope");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("Ptolemy") << "Il sistema aristotelico-tolemaico"
                                 << "moovie\\sisArTol.avi" << false << QSize(430, 352);
        QTest::newRow("Copernicus") << "Il sistema copernicano"
                                    << "moovie\\siscop.avi" << false << QSize(430, 352);
        QTest::newRow("Tycho") << "Il sistema tyconico"
                               << "moovie\\brahe.avi" << false << QSize(430, 352);
        QTest::newRow("Kepler") << "Il cosmo di Keplero"
                                << "moovie\\siskepl.avi" << false << QSize(430, 352);
        QTest::newRow("telescope") << "Il canocchiale"
                                   << "moovie\\tele.avi" << true << QSize(240, 184);
    }
    void eachLinkShowsItsFilm()
    {
        QFETCH(QString, caption);
        QFETCH(QString, file);
        QFETCH(bool, telescope);
        QFETCH(QSize, frame);
        QWidget *display = telescope ? static_cast<QWidget *>(film().Panel2) : film().Panel1;
        QWidget *other = telescope ? static_cast<QWidget *>(film().Panel1) : film().Panel2;
        startFilm(caption, [&] {
            QCOMPARE(film().windowTitle(), QStringLiteral("Filmato: ") + caption);
            QCOMPARE(film().MediaPlayer1->fileName(), file);
            QVERIFY(film().MediaPlayer1->isOpen());
            QVERIFY(Form1->AudioWasOn);
            QVERIFY(!form().Musica1->checked()); // silenced while the film is shown
            QVERIFY(!music().isOpen());
            QCOMPARE(film().Panel2->isVisible(), telescope);
            QCOMPARE(film().Panel1->background(), telescope ? colours::black : colours::silver);
            QCOMPARE(bar(film()).geometry(), QRect(16, 352, 400, 33));
            QCOMPARE(enabledButtons(film()), kStopped);
            QTest::qWait(200);
            QVERIFY(!film().MediaPlayer1->isPlaying()); // nothing plays before Play
            QVERIFY(!videoSurface(display) || !videoSurface(display)->isVisible());

            press(film(), Button::Play);
            QWidget *surface = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((surface = videoSurface(display)) && surface->isVisible(),
                                     5000);
            QCOMPARE(surface->geometry(), QRect(QPoint(0, 0), frame));
            QVERIFY(!videoSurface(other));
            QTRY_VERIFY_WITH_TIMEOUT(showsAPicture(surface), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(film().MediaPlayer1->position() > 0, 5000);
        });
        QCOMPARE(m_fx.boxes->modals, QList<QWidget *>{&film()});
        QCOMPARE(m_fx.boxes->texts(), QStringList());
        QVERIFY(!film().isVisible());
        // Closing stopped the film, which stays open for the next Play.
        QCOMPARE(film().MediaPlayer1->mode(), toolkit::MediaPlayer::Mode::Stopped);
        QVERIFY(form().Musica1->checked());
        QVERIFY(music().isOpen());
        QVERIFY(music().isPlaying());
    }

    void theLinkLabelsClickStartsTheFilm()
    {
        form().show();
        form().Label8->show();
        form().Label8->setCaption(QStringLiteral("Il sistema copernicano"));
        QString shownTitle;
        m_fx.boxes->whileModal = [&](QWidget *window) {
            shownTitle = window->windowTitle();
            window->close();
        };
        QTest::mouseClick(form().Label8, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(m_fx.boxes->modals, QList<QWidget *>{&film()});
        QCOMPARE(shownTitle, QStringLiteral("Filmato: Il sistema copernicano"));
    }

    void theMusicComesBackFromItsBeginning_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("title-bar close") << false;
        QTest::newRow("Escape") << true;
    }
    void theMusicComesBackFromItsBeginning()
    {
        QFETCH(bool, byEscape);
        musicPlaying();
        auto close = [byEscape](QWidget *window) {
            if (byEscape) {
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                QTest::keyClick(window, Qt::Key_Escape);
            } else {
                window->close();
            }
        };
        startFilm(
            QStringLiteral("Il sistema copernicano"),
            [&] {
                QVERIFY(!music().isOpen());
                QVERIFY(!form().Musica1->checked());
                QVERIFY(form().Motivo31->enabled()); // the motif items are left alone
                press(film(), Button::Play);
                QTRY_VERIFY_WITH_TIMEOUT(film().MediaPlayer1->position() > 0, 5000);
            },
            close);
        QVERIFY(!film().isVisible());
        QVERIFY(!film().MediaPlayer1->isPlaying());
        QVERIFY(form().Musica1->checked());
        QVERIFY(form().Motivo31->enabled());
        QVERIFY(music().isOpen());
        QVERIFY(music().isPlaying());
        QVERIFY2(music().position() < 300, qPrintable(QString::number(music().position())));
        QTRY_VERIFY_WITH_TIMEOUT(music().position() > 0, 5000);
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void musicThatWasOffStaysOff()
    {
        m_fx.run(&TForm1::Musica1Click);
        QVERIFY(!music().isOpen());
        startFilm(QStringLiteral("Il sistema tyconico"));
        QCOMPARE(m_fx.boxes->modals.size(), 1);
        QVERIFY(!Form1->AudioWasOn);
        QVERIFY(!form().Musica1->checked());
        QVERIFY(!form().Motivo31->enabled());
        QVERIFY(!music().isOpen());
        m_fx.run(&TForm1::Timer1Timer);
        QVERIFY(!music().isOpen());
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void withoutStartUpMusicNoFilmIsShown_data()
    {
        QTest::addColumn<bool>("audioChecked");
        QTest::newRow("Audio checked") << true;
        QTest::newRow("Audio unchecked") << false;
    }
    void withoutStartUpMusicNoFilmIsShown()
    {
        QFETCH(bool, audioChecked);
        stop();
        QFile::remove(QStringLiteral("Audio/a038.wav"));
        start();
        QVERIFY(!Form1->AudioReady);
        QCOMPARE(m_fx.boxes->texts(), QStringList{QStringLiteral("File access error")});
        form().Musica1->setChecked(audioChecked);
        Form1->AudioWasOn = !audioChecked;
        startFilm(QStringLiteral("Il sistema copernicano"));
        QCOMPARE(Form1->AudioWasOn, audioChecked); // read all the same
        QVERIFY(m_fx.boxes->modals.isEmpty());
        QCOMPARE(film().windowTitle(), QStringLiteral("Filmato"));
        QCOMPARE(film().MediaPlayer1->fileName(), QString());
        QVERIFY(!film().MediaPlayer1->isOpen());
        QCOMPARE(form().Musica1->checked(), audioChecked);
        QCOMPARE(m_fx.boxes->texts().size(), 1);
    }

    void theTelescopeArrangementIsUndoneByTheNextFilm()
    {
        startFilm(QStringLiteral("Il canocchiale"), [&] {
            press(film(), Button::Play);
            QTRY_VERIFY_WITH_TIMEOUT(videoSurface(film().Panel2), 5000);
        });
        QVERIFY(film().Panel2->isVisibleTo(film().Panel1));
        QCOMPARE(film().Panel1->background(), colours::black);
        startFilm(QStringLiteral("Il sistema tyconico"), [&] {
            QVERIFY(!film().Panel2->isVisible());
            QCOMPARE(film().Panel1->background(), colours::silver);
            QVERIFY(!videoSurface(film().Panel2)); // the telescope's last picture went with it
            press(film(), Button::Play);
            QWidget *surface = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (surface = videoSurface(film().Panel1)) && surface->isVisible(), 5000);
            QCOMPARE(surface->geometry(), QRect(0, 0, 430, 352));
            QVERIFY(!videoSurface(film().Panel2));
        });
        QCOMPARE(m_fx.boxes->modals.size(), 2);
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void aCaptionInNoRowKeepsThePreviousFilm()
    {
        startFilm(QStringLiteral("Il sistema copernicano"));
        // The main window's creation caption, without the hyphen of the table's.
        startFilm(QStringLiteral("Il sistema aristotelico tolemaico"), [&] {
            QCOMPARE(film().windowTitle(),
                     QStringLiteral("Filmato: Il sistema aristotelico tolemaico"));
            QCOMPARE(film().MediaPlayer1->fileName(), QStringLiteral("moovie\\siscop.avi"));
            QVERIFY(film().MediaPlayer1->isOpen());
            QCOMPARE(film().MediaPlayer1->position(), 0); // opened afresh
        });
        QCOMPARE(m_fx.boxes->modals.size(), 2);
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    void theButtonsFollowTheFilm()
    {
        startFilm(QStringLiteral("Il sistema copernicano"), [&] {
            int width = 0;
            for (Button b : {Button::Play, Button::Pause, Button::Stop, Button::Next, Button::Prev,
                             Button::Step, Button::Back}) {
                width += bar(film()).button(b)->width();
            }
            QCOMPARE(width, 400);
            QCOMPARE(enabledButtons(film()), kStopped);
            press(film(), Button::Play);
            QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(film()), kPlaying, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(film().MediaPlayer1->position() > 200, 5000);
            press(film(), Button::Pause);
            QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(film()), kPaused, 5000);
            const qint64 pausedAt = film().MediaPlayer1->position();
            QTest::qWait(300);
            QCOMPARE(film().MediaPlayer1->position(), pausedAt);
            press(film(), Button::Next);
            QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(film()), kAtEnd, 5000);
            press(film(), Button::Play); // from the beginning again
            QTRY_COMPARE_WITH_TIMEOUT(enabledButtons(film()), kPlaying, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(film().MediaPlayer1->position() > 0, 5000);
            QVERIFY(film().MediaPlayer1->position() < film().MediaPlayer1->length() / 2);
        });
        // Closing the window stopped the film.
        QCOMPARE(enabledButtons(film()), kStopped);
    }

    void aFilmThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("content"); // what lies in place of the Kepler film
        QTest::addColumn<QString>("text");
        const QString kepler = QStringLiteral("Il cosmo di Keplero");
        QTest::newRow("missing") << kepler << "missing"
                                 << "Resource not found.";
        QTest::newRow("empty") << kepler << "empty"
                               << "Could not demultiplex stream.";
        QTest::newRow("cut in its header") << kepler << "header"
                                           << "Unknown error code.";
        QTest::newRow("cut before its first frame") << kepler << "no frame"
                                                    << "Unknown error code.";
        QTest::newRow("garbage") << kepler << "garbage"
                                 << "The stream is of a different type than handled by this "
                                    "element.";
        QTest::newRow("no film chosen yet") << "Il sistema"
                                            << "film"
                                            << "is a directory.";
    }
    void aFilmThatCannotBeOpened()
    {
        QFETCH(QString, caption);
        QFETCH(QString, content);
        QFETCH(QString, text);
        const QString path = QStringLiteral("moovie/siskepl.avi");
        QFile real(QStringLiteral("reels/siskepl.avi"));
        QVERIFY(real.open(QIODevice::ReadOnly));
        if (content != QLatin1String("film")) {
            QFile::remove(path);
        }
        if (content == QLatin1String("empty")) {
            fixture::writeFile(path, QByteArray());
        } else if (content == QLatin1String("header")) {
            fixture::writeFile(path, real.read(300));
        } else if (content == QLatin1String("no frame")) {
            fixture::writeFile(path, real.read(30000)); // the header and part of one frame
        } else if (content == QLatin1String("garbage")) {
            QByteArray noise(20000, Qt::Uninitialized);
            QRandomGenerator generator(42);
            for (char &c : noise) {
                c = char(generator.bounded(256));
            }
            fixture::writeFile(path, noise);
        }
        musicPlaying();
        startFilm(caption);

        QCOMPARE(m_fx.boxes->boxes.size(), 1);
        const toolkit::Box box = m_fx.boxes->boxes.first();
        QVERIFY2(box.text.endsWith(text), qPrintable(box.text));
        QCOMPARE(box.kind, toolkit::BoxKind::Error);
        QCOMPARE(box.title, toolkit::programName());
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QVERIFY(m_fx.boxes->modals.isEmpty()); // not shown
        QVERIFY(!film().isVisible());
        // What came before the failing step stays done.
        QCOMPARE(film().windowTitle(), QStringLiteral("Filmato: ") + caption);
        QVERIFY(!film().MediaPlayer1->isOpen());
        QCOMPARE(enabledButtons(film()), QString());
        QVERIFY(Form1->AudioWasOn);
        QVERIFY(!form().Musica1->checked());
        QVERIFY(!music().isOpen());
        m_fx.run(&TForm1::Timer1Timer); // the music stays off
        QVERIFY(!music().isOpen());
        QCOMPARE(m_fx.boxes->boxes.size(), 1);
    }
};

QTEST_MAIN(TestFilm)
#include "tst_film.moc"
