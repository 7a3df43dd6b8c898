// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainfixture.h"

#include "app/Main.h"
#include "app/shared.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/menu.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestMusic : public QObject
{
    Q_OBJECT

    MainWindowFixture m_fx;

    TForm1 &form() { return m_fx.form(); }
    void run(void (TForm1::*handler)()) { m_fx.run(handler); }
    void start()
    {
        m_fx.start();
        // Ticks are the test's to give.
        form().Timer1->stop();
    }
    QString playing() { return form().MediaPlayer1->fileName(); }

private slots:
    void init()
    {
        for (const char *name : {"valfior", "a026", "a038"}) {
            fixture::writeFile(QStringLiteral("Audio/%1.wav").arg(QLatin1String(name)),
                               fixture::wav(0.4));
        }
        // Page 1, so that start-up has nothing else to report.
        fixture::writeBmp(QStringLiteral("Pic/tolomem.bmp"), {10, 10}, Qt::gray);
        fixture::writeBmp(QStringLiteral("Pic/Aristotele.bmp"), {10, 10}, Qt::gray);
        fixture::writeFile(QStringLiteral("testi/1.rtf"), "{\\rtf1 Uno\\par}");
        start();
    }
    void cleanup() { m_fx.stop(); }

    void startUpOpensTheThirdMotifAndTheTickPlaysIt()
    {
        QVERIFY(Form1->AudioReady);
        QCOMPARE(m_fx.boxes->texts(), QStringList());
        QCOMPARE(playing(), QStringLiteral("Audio\\a038.wav"));
        QVERIFY(form().MediaPlayer1->isOpen());
        QVERIFY(!form().MediaPlayer1->isPlaying()); // nothing before the first tick
        QVERIFY(form().Timer1->interval() == 1000);
        run(&TForm1::Timer1Timer);
        QTRY_VERIFY_WITH_TIMEOUT(form().MediaPlayer1->isPlaying(), 5000);
        // It repeats: the tick after its end starts it again.
        QTRY_VERIFY_WITH_TIMEOUT(!form().MediaPlayer1->isPlaying(), 5000);
        run(&TForm1::Timer1Timer);
        QTRY_VERIFY_WITH_TIMEOUT(form().MediaPlayer1->isPlaying(), 5000);
    }

    void audioOffAndOn()
    {
        run(&TForm1::Musica1Click);
        QVERIFY(!form().Musica1->checked());
        for (auto *item : {form().Motivo11, form().Motivo21, form().Motivo31}) {
            QVERIFY(!item->enabled());
        }
        QVERIFY(!form().MediaPlayer1->isOpen());
        run(&TForm1::Timer1Timer); // a tick with "Audio" off does nothing
        QVERIFY(!form().MediaPlayer1->isOpen());
        run(&TForm1::Musica1Click);
        QVERIFY(form().Musica1->checked());
        for (auto *item : {form().Motivo11, form().Motivo21, form().Motivo31}) {
            QVERIFY(item->enabled());
        }
        QVERIFY(form().MediaPlayer1->isOpen());
        QVERIFY(!form().MediaPlayer1->isPlaying());
        QCOMPARE(m_fx.boxes->texts().filter(QStringLiteral("MCI")), QStringList());
    }

    void motifCommands()
    {
        run(&TForm1::Motivo21Click);
        QCOMPARE(playing(), QStringLiteral("Audio\\a026.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(form().MediaPlayer1->isPlaying(), 5000); // at once
        QVERIFY(form().Motivo21->checked());
        QVERIFY(!form().Motivo11->checked() && !form().Motivo31->checked());

        run(&TForm1::Motivo11Click);
        QCOMPARE(playing(), QStringLiteral("Audio\\valfior.wav"));
        QVERIFY(!form().MediaPlayer1->isPlaying()); // at the next tick
        QVERIFY(form().Motivo11->checked());
        QVERIFY(!form().Motivo21->checked() && !form().Motivo31->checked());
        run(&TForm1::Timer1Timer);
        QTRY_VERIFY_WITH_TIMEOUT(form().MediaPlayer1->isPlaying(), 5000);
        QCOMPARE(playing(), QStringLiteral("Audio\\valfior.wav")); // the tick follows the marks
    }

    void motifCommandsWithThePlayerClosedReportNoDevice()
    {
        run(&TForm1::Musica1Click);
        run(&TForm1::Motivo11Click);
        QCOMPARE(m_fx.boxes->texts(), QStringList{QStringLiteral("No MCI device open.")});
        QVERIFY(form().Motivo31->checked());
        QVERIFY(!form().Motivo11->checked());
        // Turning "Audio" off with the player closed: the mark goes, then the error.
        run(&TForm1::Musica1Click); // on again
        form().MediaPlayer1->close();
        run(&TForm1::Musica1Click);
        QVERIFY(!form().Musica1->checked());
        QVERIFY(!form().Motivo11->enabled());
        QCOMPARE(m_fx.boxes->texts().size(), 2);
    }

    void aMissingMotifKeepsTheMarksAndReportsTheTickOnce()
    {
        QFile::remove(QStringLiteral("Audio/valfior.wav"));
        run(&TForm1::Motivo11Click);
        QCOMPARE(m_fx.boxes->texts(), QStringList{QStringLiteral("Resource not found.")});
        QVERIFY(form().Motivo31->checked());
        QVERIFY(!form().Motivo11->checked());
        QVERIFY(!form().MediaPlayer1->isOpen());
        // Every tick fails now; the real timer reports it once.
        form().Timer1->setInterval(20);
        form().Timer1->start();
        QTest::qWait(300);
        form().Timer1->stop();
        QCOMPARE(m_fx.boxes->texts().size(), 2);
        QCOMPARE(m_fx.boxes->texts().last(), QStringLiteral("No MCI device open."));
    }

    void aMissingStartUpMotifMakesTheMusicUnavailable()
    {
        cleanup();
        QFile::remove(QStringLiteral("Audio/a038.wav"));
        start();
        QVERIFY(!Form1->AudioReady);
        QCOMPARE(m_fx.boxes->boxes.first().text, QStringLiteral("File access error"));
        QCOMPARE(m_fx.boxes->boxes.first().title, QStringLiteral("Warning"));
        QCOMPARE(m_fx.boxes->boxes.first().buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(m_fx.boxes->texts(), QStringList{QStringLiteral("File access error")});
        QCOMPARE(Form1->PageNumber, 1); // page 1 is still shown
        const int boxes = int(m_fx.boxes->boxes.size());
        run(&TForm1::Timer1Timer);
        QCOMPARE(m_fx.boxes->boxes.size(), boxes); // the tick does nothing
        QVERIFY(!form().MediaPlayer1->isOpen());
    }
};

QTEST_MAIN(TestMusic)
#include "tst_music.moc"
