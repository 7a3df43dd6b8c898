// SPDX-License-Identifier: GPL-3.0-or-later
#include "programfixture.h"

#include "app/Approf.h"
#include "app/Info.h"
#include "app/Main.h"
#include "toolkit/label.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// Shows the credits with the real modal display and, once they are up, does what the reader
// does next; records every time they were shown.
class ModalScript : public RecordingResponder
{
public:
    QList<std::function<void(QWidget *)>> steps; // one for each showing, in turn
    int shown = 0;
    bool blockedInput = true;
    bool dialogOfMain = true;

    void showModal(QWidget *window) override
    {
        ++shown;
        modals.append(window);
        const auto step = steps.isEmpty()
                              ? std::function<void(QWidget *)>([](QWidget *w) { w->close(); })
                              : steps.takeFirst();
        QTimer::singleShot(0, window, [this, window, step] {
            // While they are up, the main window takes no input: ">>" does not turn the page.
            const int page = Form1->PageNumber;
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                              Form1->Label2->mapTo(Form1, Form1->Label2->rect().center()));
            blockedInput = blockedInput && QApplication::activeModalWidget() == window &&
                           Form1->PageNumber == page;
            // ... and to the window system they are a dialog of it, kept above it.
            dialogOfMain = dialogOfMain && window->windowType() == Qt::Dialog &&
                           window->windowHandle()->transientParent() == Form1->windowHandle();
            step(window);
        });
        toolkit::realResponder().showModal(window);
    }
};

void closeByTitleBar(QWidget *w)
{
    w->close();
}

void chiudi(QWidget *)
{
    QTest::mouseClick(InfoForm->Label6, Qt::LeftButton);
}

// What the reader sees of `label`: the label over what lies beneath it.
QImage seen(const QWidget *label)
{
    return label->parentWidget()->grab(label->geometry()).toImage();
}

// Activates `window` as the reader would by clicking into it, and lets the events settle.
void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    QTest::qWait(50);
}

} // namespace

class TestCredits : public QObject
{
    Q_OBJECT

    ProgramFixture m_fx;
    ModalScript *m_script = nullptr;

    void start()
    {
        m_fx.start();
        // The fixture's own responder gives way to one that shows the credits for real.
        m_fx.boxes.reset();
        m_fx.boxes = std::make_unique<ModalScript>();
        m_script = static_cast<ModalScript *>(m_fx.boxes.get());
    }

private slots:
    void cleanup() { m_fx.stop(); }

    void theWindowAsTheReaderSeesIt()
    {
        start();
        QCOMPARE(InfoForm->windowTitle(), QStringLiteral("Informazioni"));
        QCOMPARE(InfoForm->client()->size(), QSize(509, 351));
        QCOMPARE(InfoForm->Image1->geometry(), QRect(0, 0, 509, 351));
        QCOMPARE(InfoForm->Image1->pixmap().size(), QSize(530, 356));
        QVERIFY(!InfoForm->Image1->stretch());
        struct Expected
        {
            toolkit::Label *label;
            QRect rect;
            const char *caption;
            int height;
            bool bold;
            bool italic;
        };
        const Expected labels[] = {
            {InfoForm->Label1, {32, 32, 429, 37}, "Lorsenna", 32, false, true},
            {InfoForm->Label2,
             {16, 72, 478, 29},
             "Esercitazione di Laboratorio di didattica",
             24,
             true,
             true},
            {InfoForm->Label3, {161, 105, 181, 29}, "della Filosofia", 24, true, true},
            {InfoForm->Label5, {120, 137, 245, 20}, "Anno Accademico 2002-2003", 16, true, true},
            {InfoForm->Label4, {80, 286, 376, 29}, "Specializzando Dalvenno ", 24, true, true},
            {InfoForm->Label6, {448, 313, 54, 24}, "Chiudi", 19, false, false},
        };
        for (const Expected &e : labels) {
            QCOMPARE(e.label->geometry(), e.rect);
            QCOMPARE(e.label->caption(), QString::fromUtf8(e.caption));
            QCOMPARE(e.label->color(), colours::maroon);
            QCOMPARE(e.label->font().pixelSize(), e.height);
            QCOMPARE(e.label->font().bold(), e.bold);
            QCOMPARE(e.label->font().italic(), e.italic);
            QVERIFY(!e.label->font().underline());
            QVERIFY(!e.label->autoFillBackground());
        }
        // Drawn in order: the picture first, then the labels 1, 2, 3, 4, 5, 6.
        const QObjectList order = InfoForm->client()->children();
        QList<QObject *> expected = {InfoForm->Image1, InfoForm->Label1, InfoForm->Label2,
                                     InfoForm->Label3, InfoForm->Label4, InfoForm->Label5,
                                     InfoForm->Label6};
        QCOMPARE(QList<QObject *>(order.begin(), order.end()), expected);

        // "Chiudi" lights blue under the pointer and goes maroon again over the picture.
        InfoForm->show();
        QTest::mouseMove(InfoForm->client(), InfoForm->Label6->geometry().center());
        QCOMPARE(InfoForm->Label6->color(), colours::blue);
        QTest::mouseMove(InfoForm->client(), QPoint(300, 200));
        QCOMPARE(InfoForm->Label6->color(), colours::maroon);
        InfoForm->hide();
    }

    // Start-up, the title-bar close and the credits' return, "Chiudi", and "Informazioni".
    // The picture under the credits' lettering is paper alone: none of the book's own lettering
    // shows through the title or the lines below it. Lettering is told from the paper's grain,
    // the page edges and the gutter's shadow by its sharp steps from one pixel to the next.
    void theLetteringLiesOnBarePaper()
    {
        start();
        const QImage picture =
            InfoForm->Image1->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8);
        for (const toolkit::Label *label : {InfoForm->Label1, InfoForm->Label2, InfoForm->Label3,
                                            InfoForm->Label4, InfoForm->Label5, InfoForm->Label6}) {
            const QRect room = label->geometry();
            int sharpest = 0;
            for (int y = room.top(); y <= room.bottom(); ++y) {
                const uchar *row = picture.constScanLine(y);
                for (int x = room.left(); x < room.right(); ++x) {
                    sharpest = std::max(sharpest, std::abs(row[x] - row[x + 1]));
                }
            }
            // The paper's own steps are about 25; the faintest lettering on it, about 55.
            QVERIFY2(sharpest < 40, qPrintable(QStringLiteral("under \"%1\": a step of %2")
                                                   .arg(label->caption())
                                                   .arg(sharpest)));
        }
    }

    void theCreditsCycle()
    {
        start();
        QVERIFY(Form1->CreditsPending);
        m_script->steps = {closeByTitleBar, chiudi, closeByTitleBar, chiudi};

        activate(Form1); // the loop shows the main window: the credits come up over it
        QCOMPARE(m_script->shown, 1);
        QVERIFY(m_script->blockedInput);
        QVERIFY(m_script->dialogOfMain);
        QTRY_VERIFY(Form1->isActiveWindow()); // closed by the title bar: the activation is back
        QTest::qWait(100);
        QCOMPARE(m_script->shown, 1); // ... and it did not bring them up again at once
        QVERIFY(Form1->CreditsPending);

        // Back from the deep-dive window: they return, and "Chiudi" ends them.
        activate(AppForm);
        activate(Form1);
        QCOMPARE(m_script->shown, 2);
        QVERIFY(!Form1->CreditsPending);
        QVERIFY(!InfoForm->isVisible());

        // From another window, or from another program: no more.
        activate(AppForm);
        activate(Form1);
        QWidget otherProgram;
        activate(&otherProgram);
        activate(Form1);
        QCOMPARE(m_script->shown, 2);

        // "Informazioni" at any time, closed by either means for good.
        const QList<QAction *> help = Form1->menuBar()->actions().last()->menu()->actions();
        QCOMPARE(help.size(), 1);
        QCOMPARE(help.first()->text(), QStringLiteral("Informazioni"));
        help.first()->trigger();
        QCOMPARE(m_script->shown, 3);
        QTRY_VERIFY(Form1->isActiveWindow());
        help.first()->trigger();
        QCOMPARE(m_script->shown, 4);
        activate(AppForm);
        activate(Form1);
        QCOMPARE(m_script->shown, 4);
        QCOMPARE(m_script->modals, QList<QWidget *>(4, InfoForm));
        QCOMPARE(m_fx.boxes->texts(), QStringList());
    }

    // The dotted frame around a link shows where the keyboard stands, once it is used: not
    // around "Chiudi", which has the focus as the credits come up, and around the main
    // window's first link once Tab has brought the focus there.
    void theFocusFrameComesWithTheKeyboard()
    {
        start();
        QImage comingUp, unfocused;
        bool focused = false;
        m_script->steps = {[&](QWidget *) {
            toolkit::Label *chiudi = InfoForm->Label6;
            QTest::mouseMove(InfoForm->client(), QPoint(300, 200)); // "Chiudi" stays maroon
            focused = chiudi->hasFocus();
            comingUp = seen(chiudi);
            chiudi->clearFocus();
            unfocused = seen(chiudi);
            chiudi->setFocus(Qt::ActiveWindowFocusReason);
            QTest::keyClick(chiudi, Qt::Key_Space); // the keyboard follows it
        }};
        activate(Form1);
        QCOMPARE(m_script->shown, 1);
        QVERIFY(focused);
        QCOMPARE(comingUp, unfocused);
        QVERIFY(!Form1->CreditsPending);
        QTRY_VERIFY(Form1->isActiveWindow());

        toolkit::Label *link = Form1->Label6;
        const QImage before = seen(link);
        for (int i = 0; i < 12 && QApplication::focusWidget() != link; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(link));
        QVERIFY(seen(link) != before);
    }

    void aCreditsClosedByTheTitleBarAreNeverLost()
    {
        start();
        m_script->steps = {closeByTitleBar, closeByTitleBar, closeByTitleBar};
        activate(Form1);
        QTRY_VERIFY(Form1->isActiveWindow());
        // Another program takes the focus and gives it back: the credits come up again.
        QWidget otherProgram;
        activate(&otherProgram);
        activate(Form1);
        QTRY_COMPARE(m_script->shown, 2);
        QTRY_VERIFY(Form1->isActiveWindow());
        activate(AppForm);
        activate(Form1);
        QTRY_COMPARE(m_script->shown, 3);
        QVERIFY(Form1->CreditsPending);
    }
};

QTEST_MAIN(TestCredits)
#include "tst_credits.moc"
