// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader and the keyboard meet: every link of every page is a link named by its
// caption and followed on request as by a click, the arrows are buttons, the pictures say what
// they show, the film's buttons speak Italian, and Tab and Enter follow a link.
#include "programfixture.h"

#include "app/Approf.h"
#include "app/Main.h"
#include "app/moovie.h"
#include "toolkit/accessible.h"
#include "toolkit/label.h"
#include "toolkit/mediaplayer.h"
#include "toolkit/picture.h"
#include "toolkit/playerbar.h"
#include "toolkit/richview.h"
#include "toolkit/statusbar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>

namespace {

QAccessibleInterface *reader(QObject *o)
{
    return QAccessible::queryAccessibleInterface(o);
}

void press(QObject *o)
{
    QAccessibleInterface *iface = reader(o);
    QVERIFY(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
    ProgramFixture m_fx;

    void showPage(int page)
    {
        Form1->PageNumber = page;
        m_fx.run(Form1, &TForm1::ShowPage);
    }

private slots:
    void initTestCase() { toolkit::installAccessibility(); }
    void init()
    {
        m_fx.start();
        Form1->CreditsPending = false;
    }
    void cleanup() { m_fx.stop(); }

    void everyPageIsReadAloud_data()
    {
        QTest::addColumn<int>("page");
        for (int page = 1; page <= 6; ++page) {
            QTest::addRow("page %d", page) << page;
        }
    }
    void everyPageIsReadAloud()
    {
        QFETCH(int, page);
        showPage(page);
        int links = 0;
        for (toolkit::Label *l :
             {Form1->Label6, Form1->Label7, Form1->Label8, Form1->Label9, Form1->Label10}) {
            if (!l->isVisibleTo(Form1)) {
                continue;
            }
            QAccessibleInterface *iface = reader(l);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::Link);
            QCOMPARE(iface->text(QAccessible::Name), l->caption());
            ++links;
        }
        QVERIFY(links >= 2);
        QCOMPARE(reader(Form1->Label2)->role(), QAccessible::Button);
        QCOMPARE(reader(Form1->Label2)->text(QAccessible::Name),
                 QStringLiteral("Pagina successiva"));
        QCOMPARE(reader(Form1->Label4)->text(QAccessible::Name),
                 QStringLiteral("Pagina precedente"));
        QCOMPARE(reader(Form1->Label3)->text(QAccessible::Name), QString::number(page));
        for (toolkit::Picture *p : {Form1->Image2, Form1->Image3}) {
            QAccessibleInterface *iface = reader(p);
            QCOMPARE(iface->role(), QAccessible::Graphic);
            const QString said = iface->text(QAccessible::Name);
            QVERIFY2(said.size() > 15, qPrintable(p->fileName() + QStringLiteral(": ") + said));
        }
        // The status bar reads as the page's chapter.
        QCOMPARE(reader(Form1->StatusBar1)->role(), QAccessible::StatusBar);
        QCOMPARE(reader(Form1->StatusBar1)->text(QAccessible::Name), Form1->StatusBar1->text());
        QVERIFY(Form1->StatusBar1->text().startsWith(QString::number(page) + '.'));
        // The two portraits and diagrams of a page are told apart.
        QVERIFY(reader(Form1->Image2)->text(QAccessible::Name) !=
                reader(Form1->Image3)->text(QAccessible::Name));
    }

    // Asked by a screen reader, a link opens what a click opens, and an arrow turns the page.
    void aReaderFollowsLinksAndArrows()
    {
        showPage(1);
        press(Form1->Label2);
        QCOMPARE(Form1->PageNumber, 2);
        QCOMPARE(Form1->Label6->caption(), QStringLiteral("L'Almagesto"));
        press(Form1->Label6);
        QVERIFY(AppForm->isVisible());
        QCOMPARE(AppForm->RichEdit1->toPlainText().trimmed(), ProgramFixture::textOf("almagesto"));
        QCOMPARE(reader(AppForm->StatusBar1)->text(QAccessible::Name),
                 QStringLiteral("Tolomeo e l'Almagesto"));
        press(Form1->Label4);
        QCOMPARE(Form1->PageNumber, 1);
    }

    // From the keyboard: the page text has the focus first; Tab reaches the first link and
    // Enter follows it, while a click still does not move the focus.
    void theKeyboardFollowsALink()
    {
        showPage(2);
        Form1->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->RichEdit1));
        QTest::mouseClick(Form1->Label2, Qt::LeftButton);
        QCOMPARE(Form1->PageNumber, 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Form1->RichEdit1));
        showPage(2);
        QWidget *reached = nullptr;
        for (int i = 0; i < 12 && reached != Form1->Label6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached = QApplication::focusWidget();
        }
        QCOMPARE(reached, static_cast<QWidget *>(Form1->Label6));
        QTest::keyClick(Form1->Label6, Qt::Key_Return);
        QVERIFY(AppForm->isVisible());
        QCOMPARE(AppForm->RichEdit1->toPlainText().trimmed(), ProgramFixture::textOf("almagesto"));
    }

    void theFilmsButtonsSpeakItalian()
    {
        auto *bar = FilmForm->findChild<toolkit::PlayerBar *>();
        QVERIFY(bar);
        const QStringList expected{QStringLiteral("Riproduci"),     QStringLiteral("Pausa"),
                                   QStringLiteral("Ferma"),         QStringLiteral("Alla fine"),
                                   QStringLiteral("All'inizio"),    QStringLiteral("Passo avanti"),
                                   QStringLiteral("Passo indietro")};
        for (int i = 0; i < expected.size(); ++i) {
            QAbstractButton *b = bar->button(toolkit::PlayerBar::Button(i));
            QAccessibleInterface *iface = reader(b);
            QCOMPARE(iface->role(), QAccessible::Button);
            QCOMPARE(iface->text(QAccessible::Name), expected[i]);
            QCOMPARE(b->toolTip(), expected[i]);
        }
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
