// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' focus history belongs to the application object that runs: a process that
// makes a second one after the first has gone (as a test runner may) must find the history
// of the second, not a deleted one of the first.
#include "toolkit/form.h"

#include <QApplication>
#include <QTest>

using namespace toolkit;

class TestFormsAcrossApplications : public QObject
{
    Q_OBJECT

private slots:
    // The window activated second knows it took over from the first.
    void activationFollowsTheFocus()
    {
        Form first(QStringLiteral("Prima"), QSize(200, 100), Border::Single, 0);
        Form second(QStringLiteral("Seconda"), QSize(200, 100), Border::Single, 0);
        first.showAndRaise();
        QTRY_COMPARE(QGuiApplication::focusWindow(), first.windowHandle());
        second.showAndRaise();
        QTRY_COMPARE(QGuiApplication::focusWindow(), second.windowHandle());
        QVERIFY(second.activatedFrom(&first));
    }
};

int main(int argc, char **argv)
{
    int failed = 0;
    for (int round = 0; round < 2; ++round) {
        QApplication app(argc, argv);
        TestFormsAcrossApplications test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_forms_apps.moc"
