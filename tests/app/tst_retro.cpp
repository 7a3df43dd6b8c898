// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder.h"

#include "app/Retro.h"
#include "toolkit/fonts.h"
#include "toolkit/picture.h"
#include "toolkit/richview.h"

#include <QTemporaryDir>
#include <QTest>

class TestRetro : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_oldCwd;

    static void activate(QWidget *w)
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase()
    {
        toolkit::installFonts();
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void theWindowAndItsPictures()
    {
        TRetroForm retro;
        QCOMPARE(retro.client()->size(), QSize(603, 443));
        QVERIFY(retro.Image2->stretch());
        QCOMPARE(retro.Image2->pixmap().size(), QSize(128, 128));
        QVERIFY(!retro.Image1->stretch());
        QCOMPARE(retro.Image1->pixmap().size(), QSize(231, 372));
        QCOMPARE(retro.RichEdit1->geometry(), QRect(16, 16, 321, 409));
        QVERIFY(!retro.RichEdit1->isReadOnly());
        QCOMPARE(retro.RichEdit1->toPlainText(), QStringLiteral("RichEdit1"));
    }

    void everyActivationReloadsTheText()
    {
        RecordingResponder boxes;
        fixture::writeFile(QStringLiteral("testi/retro.rtf"),
                           "{\\rtf1\\ansi Il moto retrogrado\\par}");
        TRetroForm retro;
        QWidget other;
        other.show();
        retro.OpenRetro();
        QVERIFY(retro.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&retro));
        QTRY_VERIFY(retro.RichEdit1->toPlainText().contains(QStringLiteral("Il moto retrogrado")));
        // What the reader types is gone once the window is active again.
        retro.RichEdit1->moveCursor(QTextCursor::End);
        retro.RichEdit1->insertPlainText(QStringLiteral(" appunti"));
        QVERIFY(retro.RichEdit1->toPlainText().contains(QStringLiteral("appunti")));
        activate(&other);
        activate(&retro);
        QTRY_VERIFY(!retro.RichEdit1->toPlainText().contains(QStringLiteral("appunti")));
        QCOMPARE(boxes.texts(), QStringList());
    }

    void aMissingTextIsReportedOnceUntilItIsBack()
    {
        RecordingResponder boxes;
        QFile::remove(QStringLiteral("testi/retro.rtf"));
        TRetroForm retro;
        QWidget other;
        other.show();
        retro.OpenRetro();
        QVERIFY(QTest::qWaitForWindowActive(&retro));
        for (int i = 0; i < 3; ++i) {
            activate(&other);
            activate(&retro);
        }
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Cannot open file testi\\retro.rtf.")});
        QCOMPARE(retro.RichEdit1->toPlainText(), QStringLiteral("RichEdit1"));
        fixture::writeFile(QStringLiteral("testi/retro.rtf"), "{\\rtf1\\ansi Di nuovo\\par}");
        activate(&other);
        activate(&retro);
        QTRY_VERIFY(retro.RichEdit1->toPlainText().contains(QStringLiteral("Di nuovo")));
        QFile::remove(QStringLiteral("testi/retro.rtf"));
        activate(&other);
        activate(&retro);
        QCOMPARE(boxes.texts().size(), 2); // failing again after a success is reported again
    }
};

QTEST_MAIN(TestRetro)
#include "tst_retro.moc"
