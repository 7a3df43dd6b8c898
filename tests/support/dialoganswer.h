// SPDX-License-Identifier: GPL-3.0-or-later
// Answers a real dialog of the program's as the user does: once a modal `Dialog` is up,
// `answer` runs with it, to look at it and to click one of its buttons.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

template <class Dialog, class Answer> void answerWhenUp(Answer answer)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        answer(dialog);
    });
    poll->start();
}

// Clicks the button of `dialog`'s button box that has `role`.
inline void clickButton(QWidget *dialog, QDialogButtonBox::ButtonRole role)
{
    const auto *box = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(box);
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == role) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no such button");
}
