// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, the print dialog and modal showing. They all go through one
// `Responder`, so that a test can answer them; the default one shows the real dialogs.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace toolkit {

enum class BoxKind
{
    Error,
    Warning
};

struct Box
{
    BoxKind kind;
    QString title;
    QString text;
    QStringList buttons; // captions with their '&' access letters, e.g. "&Yes"
};

class Responder
{
public:
    virtual ~Responder() = default;
    // `parent` is the window the box or dialog belongs to, which has the activation back when
    // it ends (none: the box belongs to no window).
    // Returns the index of the button chosen, or -1 when the box was closed.
    virtual int messageBox(const Box &box, QWidget *parent) = 0;
    // Returns true when the user confirmed the print dialog for `printer`.
    virtual bool printDialog(QPrinter &printer, QWidget *parent) = 0;
    // Shows `window` modally; returns when it is hidden again.
    virtual void showModal(QWidget *window) = 0;
};

// The responder in force; tests install their own and put back the previous one.
Responder &responder();
Responder *setResponder(Responder *responder);
// The one that shows the real dialogs, for a test's responder to hand some of them on to.
Responder &realResponder();

// The program's name: its file name without the extension, read at run time.
QString programName();

// A box or the print dialog belongs to the window the user works in, the one the command
// came from; `parent` is the window asking for it, which it belongs to while none of the
// program's windows is active (at start-up, say).

// The failure rule's box: the text and a full stop, the program's name as title,
// a stop icon and one "OK" button.
void showErrorBox(const QString &text, QWidget *parent = nullptr);

// A box of the warning kind (title "Warning", exclamation icon); returns the chosen button's
// index, or -1 when the box was closed.
int warningBox(const QString &text, const QStringList &buttons, QWidget *parent = nullptr);

bool confirmPrint(QPrinter &printer, QWidget *parent);

void showModal(QWidget *window);

// Makes what Qt shows on the program's behalf (the print dialog, standard buttons) speak
// Italian whatever the machine's locale, from Qt's own translations. Call once, after the
// application object is made.
void speakItalian();

} // namespace toolkit
