// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialoganswer.h"
#include "recorder.h"

#include "app/Approf.h"
#include "app/Info.h"
#include "app/Keplero.h"
#include "app/Main.h"
#include "app/Retro.h"
#include "app/moovie.h"
#include "app/program.h"
#include "app/shared.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/label.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Shows the program's message boxes for real and answers each by its first button, once it
// has looked at it.
class BoxAnswerer : public RecordingResponder
{
public:
    struct Seen
    {
        QRect geometry;
        QWidget *owner;
    };
    QList<Seen> seen;

    int messageBox(const toolkit::Box &box, QWidget *parent) override
    {
        boxes.append(box);
        answerWhenUp<QMessageBox>([this](QMessageBox *mb) {
            seen.append({mb->geometry(), mb->parentWidget()});
            clickButton(mb, QDialogButtonBox::AcceptRole);
        });
        return toolkit::realResponder().messageBox(box, parent);
    }
};

// The room a title bar takes for `title`: the title in bold beside the window's icon and up
// to four buttons, each a square about twice the text's height. (Under a window manager, a
// box of Qt's own width, 156 pixels here, shows its title "Warning" cut short.)
int titleBarWidth(const QString &title)
{
    QFont bold = QApplication::font("QMessageBox");
    bold.setBold(true);
    const QFontMetrics fm(bold);
    return fm.horizontalAdvance(title) + 5 * 2 * fm.height();
}

bool centredOn(const QRect &window, const QRect &area)
{
    return qAbs(window.center().x() - area.center().x()) <= 1 &&
           qAbs(window.center().y() - area.center().y()) <= 1;
}

} // namespace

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

    // Every window comes up with its own area in the middle of the screen, and at the same
    // place each time it is shown, modally (the credits, the film) or not.
    void windowsComeUpCentredAtOnePlace()
    {
        RecordingResponder boxes;
        const Windows windows;
        struct Showing
        {
            toolkit::Form *form;
            bool modal;
        };
        // (The Kepler window is as wide as the headless screen, which moves it by its frame.)
        const Showing showings[] = {{Form1, false},
                                    {InfoForm, true},
                                    {AppForm, false},
                                    {FilmForm, true},
                                    {RetroForm, false}};
        for (const Showing &showing : showings) {
            toolkit::Form *form = showing.form;
            QList<QRect> seen;
            for (int i = 0; i < 2; ++i) {
                if (showing.modal) {
                    QTimer::singleShot(0, form, [&seen, form] {
                        seen.append(form->geometry());
                        form->hide();
                    });
                    toolkit::realResponder().showModal(form);
                } else {
                    form->show();
                    QVERIFY(QTest::qWaitForWindowExposed(form));
                    seen.append(form->geometry());
                    form->hide();
                }
            }
            QCOMPARE(seen.size(), 2);
            const QByteArray where = form->windowTitle().toUtf8();
            QVERIFY2(seen[1] == seen[0], where);
            QVERIFY2(centredOn(seen[0], form->screen()->geometry()), where);
        }
    }

    // The deep-dive, retrogradation and Kepler windows are the main window's own to the window
    // system, which keeps them above it, with their title-bar buttons; and they are modeless:
    // a click into the main window still turns its page.
    void companionWindowsAreTheMainWindowsOwn()
    {
        RecordingResponder boxes;
        const Windows windows;
        Form1->CreditsPending = false;
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        struct Companion
        {
            toolkit::Form *form;
            bool minimize;
        };
        for (const Companion &c : {Companion{AppForm, true}, Companion{RetroForm, false},
                                   Companion{KepleroForm, true}}) {
            const QByteArray where = c.form->windowTitle().toUtf8();
            c.form->showAndRaise();
            QVERIFY(QTest::qWaitForWindowExposed(c.form));
            QVERIFY2(c.form->windowHandle()->transientParent() == Form1->windowHandle(), where);
            QVERIFY2(bool(c.form->windowFlags() & Qt::WindowMinimizeButtonHint) == c.minimize,
                     where);
            QVERIFY2(c.form->windowModality() == Qt::NonModal, where);
            QVERIFY2(!QApplication::activeModalWidget(), where);
            const int page = Form1->PageNumber;
            QTest::mouseClick(Form1->Label2, Qt::LeftButton, {}, QPoint(10, 10));
            QVERIFY2(Form1->PageNumber == page + 1, where);
            c.form->hide();
        }
    }

    // The "File access error" box raised while the main window is being made: its title has
    // room in a title bar, and with the main window not shown yet it stands in the middle of
    // the screen.
    void theStartUpBoxIsWholeAndCentred()
    {
        BoxAnswerer boxes;
        const Windows windows;
        QVERIFY(!boxes.texts().isEmpty());
        QCOMPARE(boxes.texts().first(), QStringLiteral("File access error"));
        QCOMPARE(boxes.seen.size(), boxes.texts().size());
        const QRect box = boxes.seen.first().geometry;
        QVERIFY(box.width() >= titleBarWidth(QStringLiteral("Warning")));
        QVERIFY(centredOn(box, Form1->screen()->geometry()));
    }

    // A box belongs to the window the user works in, whether the window asks for it or the
    // failure rule raises it: it stands over that window, and when it ends that window has
    // the activation back, which is no activation of it; the user's click into it is.
    void aBoxIsTheWindowsOwn_data()
    {
        QTest::addColumn<bool>("askedByTheWindow");
        QTest::newRow("a warning the window asks for") << true;
        QTest::newRow("the failure rule's box") << false;
    }
    void aBoxIsTheWindowsOwn()
    {
        QFETCH(bool, askedByTheWindow);
        BoxAnswerer boxes;
        const Windows windows;
        Form1->CreditsPending = false;
        int activations = 0;
        connect(Form1, &toolkit::Form::activated, this, [&activations] { ++activations; });
        Form1->show();
        Form1->activateWindow();
        QTRY_COMPARE(activations, 1);
        boxes.seen.clear();

        if (askedByTheWindow) {
            toolkit::warningBox(QStringLiteral("Termino l'applicazione?"),
                                {QStringLiteral("&Yes"), QStringLiteral("&No")}, Form1);
        } else {
            toolkit::guard([] { throw toolkit::Failure(QStringLiteral("Cannot open file x")); });
        }
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().owner, static_cast<QWidget *>(Form1));
        QVERIFY(centredOn(boxes.seen.first().geometry, Form1->geometry()));
        QTRY_VERIFY(Form1->isActiveWindow());
        QTest::qWait(50); // what else the window system has to deliver
        QCOMPARE(activations, 1);

        QTest::mouseClick(Form1->StatusBar1, Qt::LeftButton);
        QTRY_COMPARE(activations, 2);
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
