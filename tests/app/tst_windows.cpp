#include "recorder.h"

#include "Approf.h"
#include "Info.h"
#include "Keplero.h"
#include "Main.h"
#include "Retro.h"
#include "fonts.h"
#include "moovie.h"
#include "program.h"
#include "richview.h"
#include "shared.h"
#include "statusbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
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

    // Right-clicking anywhere in any window opens only the popups the program gives: the
    // page text's, the deep-dive window's (over its status bar too), and no menu of Qt's own
    // (a scroll bar's "Scroll here", an editable text's "Undo / Redo ...").
    void noPopupButTheProgramsOwn()
    {
        RecordingResponder boxes;
        const Windows windows;
        const QList<toolkit::Form *> forms{Form1,    InfoForm,  AppForm,
                                           FilmForm, RetroForm, KepleroForm};
        QWidget *seen = nullptr;
        QTimer closer; // a menu that runs its own loop is caught and closed from inside it
        closer.setInterval(5);
        connect(&closer, &QTimer::timeout, this, [&seen] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                seen = popup;
                popup->close();
            }
        });
        closer.start();
        QSet<QWidget *> visited;
        // Enough text for the page text's scroll bar to show.
        Form1->RichEdit1->setPlainText(QStringLiteral("riga\n").repeated(200));
        for (toolkit::Form *form : forms) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QList<QWidget *> widgets = form->findChildren<QWidget *>();
            for (QWidget *w : widgets) {
                if (qobject_cast<QMenu *>(w) || qobject_cast<QMenu *>(w->window())) {
                    continue;
                }
                // The event goes where the pointer is: to what is topmost at that point.
                const QPoint at = w->rect().center();
                if (!w->isVisible() || form->childAt(w->mapTo(form, at)) != w) {
                    continue;
                }
                QWidget *expected = nullptr;
                if (w == static_cast<QWidget *>(Form1->RichEdit1) ||
                    Form1->RichEdit1->isAncestorOf(w)) {
                    expected = Form1->PopupMenu1;
                } else if (form == AppForm) {
                    expected = AppForm->PopupMenu1;
                }
                seen = nullptr;
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
                QApplication::sendEvent(w, &event);
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    seen = popup;
                    popup->close();
                }
                const QString where = QStringLiteral("%1 in %2")
                                          .arg(QString::fromLatin1(w->metaObject()->className()),
                                               form->windowTitle());
                QVERIFY2(seen == expected, qPrintable(where + (seen ? QStringLiteral(": a popup")
                                                                    : QStringLiteral(": none"))));
                visited.insert(w);
            }
            form->hide();
        }
        // The walk reached what offered Qt's menus before.
        QVERIFY(visited.contains(Form1->RichEdit1->verticalScrollBar()));
        QVERIFY(visited.contains(RetroForm->RichEdit1->viewport()));
        QVERIFY(visited.contains(static_cast<QWidget *>(AppForm->StatusBar1)));
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
