#include "recorder.h"

#include "Approf.h"
#include "Info.h"
#include "Keplero.h"
#include "Main.h"
#include "Retro.h"
#include "fonts.h"
#include "moovie.h"
#include "program.h"
#include "shared.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;

private slots:
    void initTestCase()
    {
        toolkit::installFonts();
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path()); // no content at all: start-up reports and goes on
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void sixWindowsWithTheirFrames()
    {
        RecordingResponder boxes;
        const Windows windows;
        struct Expected
        {
            toolkit::Form *form;
            const char *caption;
            QSize client;
            bool fixed;
        };
        const Expected expected[] = {
            {Form1, "Quelvaro - Programma di Dalvenno  Lorsenna", {790, 545}, true},
            {InfoForm, "Informazioni", {509, 351}, true},
            {AppForm, "Approfondimenti", {538, 273}, true},
            {FilmForm, "Filmato", {431, 387}, true},
            {RetroForm, "Retrogradazione di Marte", {603, 443}, true},
            {KepleroForm, "Le tre Leggi di Keplero", {800, 574}, false},
        };
        for (const Expected &e : expected) {
            QVERIFY(e.form);
            QCOMPARE(e.form->windowTitle(), QString::fromUtf8(e.caption));
            QCOMPARE(e.form->client()->size(), e.client);
            QCOMPARE(e.form->client()->minimumSize() == e.client, e.fixed);
            QVERIFY(!e.form->isVisible()); // shown only when the loop starts, or when opened
        }
        QVERIFY(FilmForm->windowFlags() & Qt::Dialog);
        QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(AppForm->windowFlags() & Qt::WindowMaximizeButtonHint);
    }

    void closingTheMainWindowEndsTheRunWithCompanionsOpen()
    {
        RecordingResponder boxes;
        const Windows windows;
        Form1->show();
        AppForm->show();
        RetroForm->show();
        QVERIFY(AppForm->isVisible());
        bool timedOut = false;
        QTimer::singleShot(0, Form1, [] { Form1->close(); });
        QTimer::singleShot(5000, Form1, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!timedOut);
    }

    void windowsCentreThemselvesOnTheScreen()
    {
        RecordingResponder boxes;
        const Windows windows;
        for (toolkit::Form *f : std::initializer_list<toolkit::Form *>{Form1, AppForm, RetroForm}) {
            f->show();
            const QRect screen = f->screen()->geometry();
            const QRect frame = f->frameGeometry();
            QVERIFY2(qAbs(frame.center().x() - screen.center().x()) <= 1 &&
                         qAbs(frame.center().y() - screen.center().y()) <= 1,
                     qPrintable(f->windowTitle()));
        }
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
