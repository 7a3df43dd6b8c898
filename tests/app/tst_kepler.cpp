// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder.h"

#include "app/Keplero.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/panel.h"
#include "toolkit/picture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using toolkit::MediaPlayer;

namespace {

// The films as the build made them.
const QString kFilms = QStringLiteral(QUELVARO_RUNDIR "/moovie/");
const QString kFirst = QStringLiteral("2Legge.avi");  // second law, in Panel1
const QString kSecond = QStringLiteral("3Legge.avi"); // third law, in Panel2

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlack(0x00, 0x00, 0x00);

QString filmPath(const QString &name)
{
    return QStringLiteral("moovie/") + name;
}

bool anyPixel(const QImage &image, QRect area, const std::function<bool(QColor)> &test)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixelColor(x, y))) {
                return true;
            }
        }
    }
    return false;
}

bool reddish(QColor c)
{
    return c.red() > 160 && c.green() < 90 && c.blue() < 90;
}

bool notBlack(QColor c)
{
    return c.red() + c.green() + c.blue() > 60;
}

} // namespace

class TestKepler : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<RecordingResponder> m_boxes;
    std::unique_ptr<TKepleroForm> m_form;

    TKepleroForm &kepler() { return *m_form; }
    MediaPlayer &player1() { return *m_form->MediaPlayer1; }
    MediaPlayer &player2() { return *m_form->MediaPlayer2; }
    QStringList boxes() const { return m_boxes->texts(); }

    // The opening as the main window enters it: through the failure rule.
    void open()
    {
        toolkit::guard([this] { m_form->OpenKepler(); });
    }

    // Opened, ticked, and both films well under way.
    void openAndPlay(qint64 atLeastMs)
    {
        open();
        kepler().tick();
        QTRY_VERIFY_WITH_TIMEOUT(player1().isPlaying() && player2().isPlaying(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            player1().position() > atLeastMs && player2().position() > atLeastMs, 10000);
    }

    QWidget *control(const QString &name)
    {
        TKepleroForm &k = kepler();
        const std::pair<const char *, QWidget *> controls[] = {
            {"Label1", k.Label1}, {"Label2", k.Label2}, {"Label3", k.Label3}, {"Label4", k.Label4},
            {"Label5", k.Label5}, {"Label6", k.Label6}, {"Label7", k.Label7}, {"Image1", k.Image1},
            {"Image2", k.Image2}, {"Image3", k.Image3}, {"Panel1", k.Panel1}, {"Panel2", k.Panel2},
        };
        for (const auto &[n, w] : controls) {
            if (name == QLatin1String(n)) {
                return w;
            }
        }
        return k.client();
    }

private slots:
    void initTestCase()
    {
        toolkit::installFonts();
        QVERIFY2(QFile::exists(kFilms + kFirst) && QFile::exists(kFilms + kSecond),
                 qPrintable(kFilms));
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QDir().mkpath(QStringLiteral("moovie"));
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void init()
    {
        for (const QString &name : {kFirst, kSecond}) {
            QFile::remove(filmPath(name));
            QVERIFY(QFile::copy(kFilms + name, filmPath(name)));
        }
        m_boxes = std::make_unique<RecordingResponder>();
        m_form = std::make_unique<TKepleroForm>();
        QVERIFY(kepler().Timer1->isActive());
        // Ticks are the test's to give.
        kepler().Timer1->stop();
    }
    void cleanup()
    {
        m_form.reset();
        m_boxes.reset();
    }

    void controls_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour"); // a label's text, a panel's background
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QSize>("natural"); // a picture's own size

        const QString w = QStringLiteral("client");
        const QString p1 = QStringLiteral("Panel1");
        auto label = [](const char *name, const QString &parent, QRect r, const char *text,
                        bool underline) {
            QTest::newRow(name) << parent << r << QString::fromUtf8(text) << kRed << underline
                                << QSize();
        };
        auto picture = [](const char *name, const QString &parent, QRect r, QSize natural) {
            QTest::newRow(name) << parent << r << QString() << QColor() << false << natural;
        };
        label("Label1", w, {19, 8, 203, 24}, "Prima Legge di Keplero:", true);
        label("Label2", w, {19, 37, 473, 24},
              "Le orbite dei pianeti sono elittiche con il sole su un fuoco", false);
        picture("Image1", w, {552, 8, 313, 169}, {200, 150});
        picture("Image2", w, {415, 160, 434, 217}, {400, 211});
        label("Label3", w, {16, 96, 231, 23}, "Seconda Legge di Keplero:", true);
        label("Label4", w, {16, 127, 417, 82},
              "La linea che congiunge il sole con un pianeta copre, in eguali intervalli di "
              "tempo, uguali porzioni di superficie dell'elisse ",
              false);
        label("Label5", w, {16, 208, 401, 84},
              "ne consegue che la velocità orbitale di ciascun pianeta varia al variare della "
              "distanza dal pianeta dal sole",
              false);
        QTest::newRow("Panel1") << w << QRect(0, 280, 497, 297) << QStringLiteral("Panel1")
                                << kBlack << false << QSize();
        label("Label6", p1, {16, 162, 203, 24}, "Terza Legge di Keplero:", true);
        label("Label7", p1, {16, 189, 473, 84},
              "I quadrati dei periodi di rivoluzione dei pianeti sono nello stesso rapporto dei "
              "cubi delle rispettive distanze dal Sole",
              false);
        picture("Image3", p1, {408, 240, 105, 105}, {62, 47});
        QTest::newRow("Panel2") << w << QRect(496, 376, 305, 185) << QStringLiteral("Panel2")
                                << kBlack << false << QSize();
    }
    void controls()
    {
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(bool, underline);
        QFETCH(QSize, natural);
        QWidget *c = control(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(c != kepler().client());
        QCOMPARE(c->parentWidget(), control(parent));
        QCOMPARE(c->geometry(), geometry);

        if (auto *label = qobject_cast<toolkit::Label *>(c)) {
            QCOMPARE(label->caption(), text);
            QCOMPARE(label->color(), colour);
            QCOMPARE(label->font().pixelSize(), 19);
            QCOMPARE(label->font().underline(), underline);
            // Opaque in the window's black.
            const QImage own = label->grab().toImage();
            QCOMPARE(own.pixelColor(own.width() - 1, own.height() - 1), kBlack);
            // The wrapped text fits in the part of its rectangle that Panel1 leaves free.
            QRect shown = label->geometry();
            if (label->parentWidget() == kepler().client() &&
                shown.intersects(kepler().Panel1->geometry())) {
                shown.setBottom(kepler().Panel1->y() - 1);
            }
            const QRect needed = QFontMetrics(label->font())
                                     .boundingRect(QRect(0, 0, shown.width(), 1000),
                                                   Qt::TextWordWrap | Qt::AlignTop, text);
            QVERIFY2(
                needed.height() <= shown.height(),
                qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(shown.height())));
        } else if (auto *picture = qobject_cast<toolkit::Picture *>(c)) {
            QVERIFY(!picture->stretch());
            QCOMPARE(picture->pixmap().size(), natural);
        } else {
            auto *panel = qobject_cast<toolkit::Panel *>(c);
            QVERIFY(panel);
            QCOMPARE(panel->caption(), text);
            QVERIFY(!panel->bevel());
            QCOMPARE(panel->background(), colour);
            QCOMPARE(panel->captionColor(), kBlack); // not to be seen
        }
    }

    void theTimerPlaysTheFilmsEverySecondFromCreation()
    {
        TKepleroForm fresh;
        QCOMPARE(fresh.Timer1->interval(), 1000);
        QVERIFY(fresh.Timer1->isActive());
        QVERIFY(!fresh.Timer1->isSingleShot());
        QVERIFY(!fresh.isVisible());
        toolkit::guard([&] { fresh.OpenKepler(); });
        // No tick given by the test: the timer's own starts both films.
        QTRY_VERIFY_WITH_TIMEOUT(fresh.MediaPlayer1->isPlaying() && fresh.MediaPlayer2->isPlaying(),
                                 5000);
        QCOMPARE(boxes(), QStringList());
    }

    void theOpeningStartsTheFilmsAtTheNextTick()
    {
        open();
        QCOMPARE(boxes(), QStringList());
        QVERIFY(kepler().isVisible());
        QCOMPARE(player1().fileName(), QStringLiteral("moovie\\2Legge.avi"));
        QCOMPARE(player2().fileName(), QStringLiteral("moovie\\3Legge.avi"));
        QVERIFY(player1().isOpen() && player2().isOpen());
        QVERIFY(!player1().isPlaying() && !player2().isPlaying());
        QTest::qWait(200);
        QVERIFY(!player1().isPlaying() && !player2().isPlaying()); // nothing until the tick
        kepler().tick();
        QTRY_VERIFY_WITH_TIMEOUT(player1().isPlaying() && player2().isPlaying(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player1().position() > 0 && player2().position() > 0, 5000);
        QCOMPARE(boxes(), QStringList());
    }

    void theFilmsAreDrawnInTheirPanelsBesideTheThirdLaw()
    {
        openAndPlay(500);
        TKepleroForm &k = kepler();
        // The surface a film is drawn on: the panel's one child that is not its own control.
        const auto film = [](QWidget *panel, const QList<QWidget *> &own) -> QWidget * {
            for (QWidget *w :
                 panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!own.contains(w) && w->isVisible()) {
                    return w;
                }
            }
            return nullptr;
        };
        QWidget *film1 = nullptr;
        QWidget *film2 = nullptr;
        const QList<QWidget *> thirdLaw{k.Label6, k.Label7, k.Image3};
        QTRY_VERIFY_WITH_TIMEOUT((film1 = film(k.Panel1, thirdLaw)), 5000);
        QTRY_VERIFY_WITH_TIMEOUT((film2 = film(k.Panel2, {})), 5000);
        QCOMPARE(film1->geometry(), QRect(0, 0, 496, 160));
        QCOMPARE(film2->geometry(), QRect(0, 0, 304, 184));

        const QRect area1(0, 280, 496, 160);
        const QRect area2(496, 376, 304, 184);
        QTest::qWait(300); // a few frames drawn
        const QImage shot = k.client()->grab().toImage();
        // Both films show: not the panels' black.
        QVERIFY(anyPixel(shot, area1, notBlack));
        QVERIFY(anyPixel(shot, area2, notBlack));
        // And both move.
        QTRY_VERIFY_WITH_TIMEOUT(k.client()->grab().toImage().copy(area1) != shot.copy(area1),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(k.client()->grab().toImage().copy(area2) != shot.copy(area2),
                                 5000);
        // The third law below the film stays visible in red, its formula beside it.
        for (toolkit::Label *l : {k.Label6, k.Label7}) {
            const QRect r = l->geometry().translated(k.Panel1->pos());
            QVERIFY2(anyPixel(shot, r.intersected(shot.rect()), reddish), qPrintable(l->caption()));
        }
        const QRect formula(k.Panel1->pos() + k.Image3->pos(), QSize(62, 47));
        QVERIFY(anyPixel(shot, formula, reddish));
    }

    void aReopeningRestartsBothFilms()
    {
        openAndPlay(2000);
        kepler().close();
        QVERIFY(!kepler().isVisible());
        // Closing only hides: the films play on unseen.
        QVERIFY(player1().isPlaying() && player2().isPlaying());
        open();
        QVERIFY(kepler().isVisible());
        QVERIFY(!player1().isPlaying() && !player2().isPlaying());
        QCOMPARE(player1().position(), 0);
        QCOMPARE(player2().position(), 0);
        kepler().tick();
        QTRY_VERIFY_WITH_TIMEOUT(player1().isPlaying() && player2().isPlaying(), 5000);
        QVERIFY(player1().position() < 2000 && player2().position() < 2000);
        QCOMPARE(boxes(), QStringList());
    }

    void theTickPlaysOnlyWhileTheWindowIsShown_data()
    {
        QTest::addColumn<bool>("minimize"); // or else close
        QTest::addColumn<bool>("plays");
        QTest::newRow("closed") << false << false;
        QTest::newRow("minimized") << true << true;
    }
    void theTickPlaysOnlyWhileTheWindowIsShown()
    {
        QFETCH(bool, minimize);
        QFETCH(bool, plays);
        open();
        if (minimize) {
            kepler().showMinimized();
            QVERIFY(kepler().isMinimized());
        } else {
            kepler().close();
        }
        kepler().tick();
        if (plays) {
            QTRY_VERIFY_WITH_TIMEOUT(player1().isPlaying() && player2().isPlaying(), 5000);
        } else {
            QTest::qWait(300);
            QVERIFY(!player1().isPlaying() && !player2().isPlaying());
            QCOMPARE(player1().position(), 0);
        }
        QVERIFY(player1().isOpen() && player2().isOpen());
        QCOMPARE(boxes(), QStringList());
    }

    void aFailingOpeningLeavesTheWindowHidden_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QByteArray>("bytes"); // what the film is made of when not missing
        QTest::addColumn<QString>("text");     // the service's own text, when known

        QFile real(kFilms + kFirst);
        QVERIFY(real.open(QIODevice::ReadOnly));
        const QByteArray head = real.read(600); // cut inside its headers
        QByteArray garbage(64 * 1024, Qt::Uninitialized);
        for (int i = 0; i < garbage.size(); ++i) {
            garbage[i] = char((i * 7919 + 13) % 251);
        }

        QTest::newRow("2Legge missing")
            << kFirst << true << QByteArray() << QStringLiteral("Resource not found.");
        QTest::newRow("3Legge missing")
            << kSecond << true << QByteArray() << QStringLiteral("Resource not found.");
        QTest::newRow("2Legge empty") << kFirst << false << QByteArray() << QString();
        QTest::newRow("3Legge empty") << kSecond << false << QByteArray() << QString();
        QTest::newRow("2Legge truncated") << kFirst << false << head << QString();
        QTest::newRow("3Legge truncated") << kSecond << false << head << QString();
        QTest::newRow("2Legge garbage") << kFirst << false << garbage << QString();
        QTest::newRow("3Legge garbage") << kSecond << false << garbage << QString();
    }
    void aFailingOpeningLeavesTheWindowHidden()
    {
        QFETCH(QString, film);
        QFETCH(bool, missing);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);

        openAndPlay(500);
        kepler().close();
        QFile::remove(filmPath(film));
        if (!missing) {
            fixture::writeFile(filmPath(film), bytes);
        }
        const qint64 before = player1().position();
        open();

        QCOMPARE(boxes().size(), 1);
        if (!text.isEmpty()) {
            QCOMPARE(boxes().first(), text); // the service's text has its full stop already
        }
        QVERIFY(boxes().first().size() > 1 && boxes().first().endsWith(QLatin1Char('.')));
        QVERIFY(!kepler().isVisible());
        if (film == kSecond) {
            // The opening stopped before MediaPlayer1: it goes on with its film unseen.
            QVERIFY(!player2().isOpen());
            QVERIFY(player1().isOpen() && player1().isPlaying());
            QVERIFY(player1().position() >= before);
        } else {
            // MediaPlayer2 was reopened, at its start; MediaPlayer1's Open left it closed.
            QVERIFY(player2().isOpen() && !player2().isPlaying());
            QCOMPARE(player2().position(), 0);
            QVERIFY(!player1().isOpen());
        }
        kepler().tick(); // hidden: nothing to play, nothing to report
        QCOMPARE(boxes().size(), 1);
    }

    void aFailingTickIsReportedOnceUntilATickSucceeds()
    {
        open();
        QVERIFY(kepler().isVisible());
        QFile::remove(filmPath(kSecond));
        open(); // fails at MediaPlayer2; the window stays shown from before
        QCOMPARE(boxes(), QStringList{QStringLiteral("Resource not found.")});
        QVERIFY(kepler().isVisible());
        QVERIFY(!player2().isOpen());

        for (int i = 0; i < 3; ++i) {
            kepler().tick();
        }
        const QStringList once{QStringLiteral("Resource not found."),
                               QStringLiteral("No MCI device open.")};
        QCOMPARE(boxes(), once);
        // Each tick got as far as MediaPlayer1.
        QTRY_VERIFY_WITH_TIMEOUT(player1().isPlaying(), 5000);
        // The timer's own ticks, many of them, add nothing.
        kepler().Timer1->setInterval(20);
        kepler().Timer1->start();
        QTest::qWait(300);
        kepler().Timer1->stop();
        QCOMPARE(boxes(), once);

        // Back again: the ticks succeed, and a new failure is reported again.
        QVERIFY(QFile::copy(kFilms + kSecond, filmPath(kSecond)));
        open();
        kepler().tick();
        QTRY_VERIFY_WITH_TIMEOUT(player1().isPlaying() && player2().isPlaying(), 5000);
        QCOMPARE(boxes(), once);
        player2().close();
        kepler().tick();
        kepler().tick();
        QCOMPARE(boxes(), once + QStringList{QStringLiteral("No MCI device open.")});
    }

    void theClientKeepsItsSizeWhereNothingFramesIt()
    {
        open();
        QVERIFY(QTest::qWaitForWindowExposed(&kepler()));
        QCoreApplication::processEvents();
        QCOMPARE(kepler().client()->size(), QSize(800, 574));
        // The reader may resize it; a reopening keeps the reader's size.
        QVERIFY(kepler().minimumSize() != kepler().size());
        kepler().resize(640, 480);
        kepler().close();
        open();
        QVERIFY(QTest::qWaitForWindowExposed(&kepler()));
        QCoreApplication::processEvents();
        QCOMPARE(kepler().client()->size(), QSize(640, 480));
    }
};

QTEST_MAIN(TestKepler)
#include "tst_kepler.moc"
