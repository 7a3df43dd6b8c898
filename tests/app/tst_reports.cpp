// SPDX-License-Identifier: GPL-3.0-or-later
// A failure is reported once: while its box is up, the timers that keep running under it (the
// music's and the Kepler window's) do not raise a second box for the same failure, and a
// different failure still gets a box of its own.
#include "programfixture.h"

#include "app/Keplero.h"
#include "app/Main.h"
#include "toolkit/mediaplayer.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

// Holds each box up for a while, as a reader does, running the event loop under it as the
// real box does: the program's timers go on ticking meanwhile.
class HoldingResponder : public RecordingResponder
{
public:
    std::function<void()> whileUp; // run once the first box is up

    int messageBox(const toolkit::Box &box, QWidget *parent) override
    {
        RecordingResponder::messageBox(box, parent);
        if (whileUp) {
            QTimer::singleShot(200, [f = std::exchange(whileUp, {})] { f(); });
        }
        QEventLoop loop;
        QTimer::singleShot(kHoldMs, &loop, &QEventLoop::quit);
        loop.exec();
        return 0;
    }

    static constexpr int kHoldMs = 2500;
};

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

    ProgramFixture m_fx;

    // The third law's film as the build made it, but for its pictures from the second
    // second on, which claim more than any picture may have: it opens, plays, then fails.
    static void spoilThirdLaw()
    {
        QFile film(QStringLiteral(QUELVARO_RUNDIR "/moovie/3Legge.avi"));
        QVERIFY(film.open(QIODevice::ReadOnly));
        QFile::remove(QStringLiteral("moovie/3Legge.avi"));
        fixture::writeFile(QStringLiteral("moovie/3Legge.avi"),
                           fixture::claimingSize(film.readAll(), 8000, 8000, 25));
    }

    // Opens the Kepler window through the failure rule, as its link does, lets it play until
    // a box has come up and been answered, and a few ticks more; the window is closed again.
    void openKeplerUntilItFails(HoldingResponder &boxes, int before)
    {
        toolkit::guard([] { KepleroForm->OpenKepler(); });
        QTRY_VERIFY_WITH_TIMEOUT(boxes.boxes.size() > before, 15000);
        QTest::qWait(HoldingResponder::kHoldMs + 2500);
        KepleroForm->close();
    }

private slots:
    void init()
    {
        spoilThirdLaw();
        m_fx.start();
        Form1->CreditsPending = false;
        QVERIFY(Form1->AudioReady);
        QVERIFY(Form1->Timer1->isActive());
        QVERIFY(KepleroForm->Timer1->isActive());
    }
    void cleanup() { m_fx.stop(); }

    void aFilmThatFailsWhilePlayingIsReportedOnceAnOpening()
    {
        HoldingResponder boxes;
        for (int opening = 1; opening <= 2; ++opening) {
            openKeplerUntilItFails(boxes, opening - 1);
            QCOMPARE(boxes.texts(),
                     QStringList(opening, QStringLiteral("Could not decode stream.")));
        }
        // The music played on under the boxes.
        QVERIFY(Form1->MediaPlayer1->isOpen());
    }

    // While the film's box is up, another failure (the next page's text gone) raises a box of
    // its own.
    void aDifferentFailureStillGetsItsBox()
    {
        HoldingResponder boxes;
        boxes.whileUp = [] {
            QFile::remove(QStringLiteral("testi/Inadeguatezza.rtf"));
            toolkit::guard([] { Form1->Label2Click(); });
        };
        openKeplerUntilItFails(boxes, 0);
        QCOMPARE(boxes.texts(),
                 (QStringList{QStringLiteral("Could not decode stream."),
                              QStringLiteral("Cannot open file testi\\Inadeguatezza.rtf.")}));
    }
};

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
