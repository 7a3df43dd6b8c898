// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include "form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

namespace toolkit {

namespace {

class ModalWatcher : public QObject
{
public:
    ModalWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Destroy) {
            m_loop->quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};

// Makes `window` a dialog of `owner` to the window system, as a window shown modally is: a
// window manager keeps it above the window it blocks, so that a click into that window cannot
// bury it beneath a window that no longer answers. With no owner it is a dialog of the whole
// program. The window keeps its title-bar buttons.
void makeDialogOf(QWidget *window, QWidget *owner)
{
    if (window->windowType() != Qt::Dialog) {
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    window->winId(); // the window system's window, for its owner to be set on
    if (QWindow *handle = window->windowHandle()) {
        handle->setTransientParent(owner && owner != window ? owner->windowHandle() : nullptr);
    }
}

// A window the program puts up is a dialog of the window the user works in, where the
// command came from (a command of one window may run another's: the main menu prints the
// deep-dive text); with none active, of the window that asks for it.
QWidget *ownerFor(QWidget *asking)
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : asking;
}

// When a dialog ends, its owner has the activation back, as a window manager gives it, and
// where none runs.
void giveBack(const QPointer<QWidget> &owner)
{
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
}

// A message box wide enough for a window manager to write its title whole, centred over the
// window it belongs to, or over the screen while that window is not shown yet.
class MessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest) {
            fitTitle(); // the box has sized itself to its text and buttons again
        }
        return handled;
    }

    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box to its text and buttons
        fitTitle();
        const QWidget *owner = parentWidget();
        QRect area = owner && owner->isVisible() ? owner->geometry() : screen()->geometry();
        if (const QWidget *beneath = lowestOtherBox()) {
            // A box raised while another is up, whichever window it belongs to, stands lower
            // and to the right of the last, as a window manager cascades windows, so that the
            // one beneath still shows beside it.
            const int step = 2 * fontMetrics().height();
            area = beneath->geometry().translated(step, step);
        }
        centreOn(this, area);
    }

private:
    // Of the other message boxes on the screen, the one lying lowest and furthest right.
    const QWidget *lowestOtherBox() const
    {
        const QWidget *lowest = nullptr;
        for (const QWidget *w : QApplication::topLevelWidgets()) {
            if (w == this || !w->isVisible() || !qobject_cast<const QMessageBox *>(w)) {
                continue;
            }
            if (!lowest || w->geometry().topLeft().manhattanLength() >
                               lowest->geometry().topLeft().manhattanLength()) {
                lowest = w;
            }
        }
        return lowest;
    }

    void fitTitle()
    {
        // A title bar writes the title in bold, beside the window's icon and up to four
        // buttons, each a square about twice the text's height.
        QFont titleFont = font();
        titleFont.setBold(true);
        const QFontMetrics fm(titleFont);
        const int titleBar = fm.horizontalAdvance(windowTitle()) + 5 * 2 * fm.height();
        if (width() < titleBar) {
            setFixedWidth(titleBar);
            // Else the box's own sizing, which this resizing asks for, narrows it again.
            QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        }
    }
};

class RealResponder final : public Responder
{
public:
    int messageBox(const Box &box, QWidget *parent) override
    {
        const QPointer<QWidget> owner(parent);
        MessageBox mb(box.kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::Warning,
                      box.title, box.text, QMessageBox::NoButton, parent);
        QList<QAbstractButton *> buttons;
        for (const QString &caption : box.buttons) {
            buttons.append(mb.addButton(caption, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                                   : QMessageBox::RejectRole));
        }
        if (!buttons.isEmpty()) {
            mb.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
            mb.setEscapeButton(buttons.size() == 1 ? buttons.first() : nullptr);
        }
        mb.exec();
        giveBack(owner);
        return int(buttons.indexOf(mb.clickedButton()));
    }

    bool printDialog(QPrinter &printer, QWidget *parent) override
    {
        const QPointer<QWidget> owner(parent);
        QPrintDialog dialog(&printer, parent);
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        giveBack(owner);
        return confirmed;
    }

    void showModal(QWidget *window) override
    {
        // As a dialog does, the window gives the activation back to the one that had it.
        const QPointer<QWidget> before(ownerFor(nullptr));
        QPointer<QWidget> guarded(window);
        QEventLoop loop;
        ModalWatcher watcher(window, &loop);
        window->setWindowModality(Qt::ApplicationModal);
        makeDialogOf(window, before);
        window->show();
        window->raise();
        window->activateWindow();
        if (window->isVisible()) {
            loop.exec(QEventLoop::DialogExec);
        }
        if (guarded) {
            guarded->setWindowModality(Qt::NonModal);
        }
        if (before != guarded) {
            giveBack(before);
        }
    }
};

RealResponder s_real;
Responder *s_current = &s_real;

} // namespace

Responder &responder()
{
    return *s_current;
}

Responder &realResponder()
{
    return s_real;
}

Responder *setResponder(Responder *r)
{
    Responder *previous = s_current;
    s_current = r ? r : &s_real;
    return previous;
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void showErrorBox(const QString &text, QWidget *parent)
{
    // The rule ends the text with a full stop; the media service's own texts already have one.
    const QString shown = text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
    responder().messageBox({BoxKind::Error, programName(), shown, {QStringLiteral("OK")}},
                           ownerFor(parent));
}

int warningBox(const QString &text, const QStringList &buttons, QWidget *parent)
{
    return responder().messageBox({BoxKind::Warning, QStringLiteral("Warning"), text, buttons},
                                  ownerFor(parent));
}

bool confirmPrint(QPrinter &printer, QWidget *parent)
{
    return responder().printDialog(printer, ownerFor(parent));
}

void showModal(QWidget *window)
{
    responder().showModal(window);
}

void speakItalian()
{
    static QTranslator qtItalian;
    if (qtItalian.isEmpty() &&
        qtItalian.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtItalian);
    }
}

} // namespace toolkit
