// SPDX-License-Identifier: GPL-3.0-or-later
#include "form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace toolkit {

namespace {

// One window that had the program's focus, as it was when it took it: what put it up, and
// whether it is one of the program's own windows. A dialog is often gone by the time the
// window that put it up becomes active again, so this is read while the dialog still exists.
struct FocusHolder
{
    bool held = false; // false: nothing, or not yet known
    QPointer<QWindow> window;
    QPointer<QWindow> owner; // the window that put it up, if any
    bool form = false;       // one of the program's windows, rather than a dialog or a popup
    bool fromOwner = false;  // it took the focus over from its owner, the user's window then
};

bool isForm(const QWindow *window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [window](const QWidget *w) {
        return w->windowHandle() == window && qobject_cast<const Form *>(w);
    });
}

// Follows the program's focus window, remembering the last one before the current one, so
// that an activation can tell where it came from whatever order Qt's own handlers run in.
// A time with the focus in another program (or nowhere) in between is passed over: a dialog
// that closes leaves the focus nowhere until its owner takes it back.
class FocusHistory : public QObject
{
public:
    // The history of the application object that runs now. It goes with that object, so a
    // process that makes another one after the first has gone starts a history of its own.
    static FocusHistory &instance()
    {
        static QPointer<FocusHistory> history;
        if (!history) {
            history = new FocusHistory(qApp);
        }
        return *history;
    }

    // The window that handed the activation over to `window`.
    const FocusHolder &before(const QWindow *window) const
    {
        if (m_current.held) {
            return m_current.window == window ? m_previous : m_current;
        }
        return m_previous;
    }

private:
    explicit FocusHistory(QObject *parent) : QObject(parent)
    {
        take(QGuiApplication::focusWindow());
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            if (m_current.held && m_current.window != window) {
                m_previous = m_current;
            }
            take(window);
        });
    }

    void take(QWindow *window)
    {
        m_current = FocusHolder();
        if (!window) {
            return;
        }
        m_current.held = true;
        m_current.window = window;
        m_current.owner = window->transientParent();
        m_current.form = isForm(window);
        m_current.fromOwner = m_current.owner && m_current.owner == m_lastForm;
        if (m_current.form) {
            m_lastForm = window;
        }
    }

    FocusHolder m_current;
    FocusHolder m_previous;
    QPointer<QWindow> m_lastForm; // the last of the program's windows that had the focus
};

// How often, and how far apart, a window shown looks at the frame a window manager puts round
// it: for five seconds, as long as a busy window manager may take to place a new window.
constexpr int kFrameLooks = 100;
constexpr int kFrameLookMs = 50;

// Platforms that put no window on a real screen: the frame they report is made up, and
// nothing frames the window.
bool framesAreReal()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

Form::Form(const QString &caption, QSize clientSize, Border border, int titleButtons)
    : m_client(new QWidget(this))
{
    FocusHistory::instance();
    setWindowTitle(caption);
    setCentralWidget(m_client);

    Qt::WindowFlags flags = (border == Border::Dialog ? Qt::Dialog : Qt::Window) |
                            Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (titleButtons & SystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (border != Border::Dialog && (titleButtons & Minimize)) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (border != Border::Dialog && (titleButtons & Maximize)) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    setWindowFlags(flags);
    if (border == Border::Sizeable) {
        m_sizeable = true;
        m_client->resize(clientSize);
        resize(clientSize);
    } else {
        m_client->setFixedSize(clientSize);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
}

void Form::setClientColor(const QColor &color)
{
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, color);
    m_client->setPalette(pal);
    m_client->setAutoFillBackground(true);
}

void Form::setOuterSize(QSize outer)
{
    m_outer = outer;
    m_fitted = false;
}

void Form::setOwner(QWidget *owner)
{
    m_owner = owner;
    // A window manager is told whose window it is only for a dialog's kind of window.
    if (windowType() != Qt::Dialog) {
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
}

void Form::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

bool Form::activatedFrom(const QWidget *other) const
{
    const FocusHolder &before = FocusHistory::instance().before(windowHandle());
    return before.window && before.window == other->windowHandle();
}

bool Form::handedBackByOwnDialog() const
{
    const FocusHolder &before = FocusHistory::instance().before(windowHandle());
    return !before.form && before.fromOwner && before.owner == windowHandle();
}

void Form::watchForClick(bool watch)
{
    if (watch == m_watchingForClick) {
        return;
    }
    m_watchingForClick = watch;
    if (watch) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool Form::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Back from a dialog or a popup of its own (the print dialog, a message box), the
        // window is still the one the user works in: that is no activation of it. The user's
        // next click into it is.
        if (handedBackByOwnDialog()) {
            watchForClick(true);
        } else {
            watchForClick(false);
            emit activated();
        }
    } else if (event->type() == QEvent::WindowDeactivate) {
        watchForClick(false);
    }
    return QMainWindow::event(event);
}

void Form::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        centre();
        m_frameLooks = 0;
    }
    // The owner is named before the window is mapped: a window manager reads it then.
    if (m_owner && windowHandle()) {
        m_owner->winId();
        windowHandle()->setTransientParent(m_owner->windowHandle());
    }
    QMainWindow::showEvent(event);
    if (windowHandle()) {
        windowHandle()->installEventFilter(this);
    }
    fitToFrame();
}

// A window manager frames a window when it maps it: the frame is known once the window is
// exposed, or at a move that the framing causes.
bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        QMetaObject::invokeMethod(this, &Form::fitToFrame, Qt::QueuedConnection);
    }
    if (m_watchingForClick && event->type() == QEvent::MouseButtonPress) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            watchForClick(false);
            // Once the click itself has been handled, as an activation follows the click that
            // brings a window to the front.
            QMetaObject::invokeMethod(this, &Form::activated, Qt::QueuedConnection);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    fitToFrame();
}

void Form::closeEvent(QCloseEvent *event)
{
    emit closing();
    event->accept();
}

void Form::fitToFrame()
{
    if (!isVisible() || !framesAreReal()) {
        return;
    }
    const QSize frame = frameGeometry().size() - geometry().size();
    const bool framed = frame.width() > 0 || frame.height() > 0;
    if (framed && m_outer.isValid() && !m_fitted) {
        m_fitted = true;
        resize(m_outer - frame);
        centre();
    }
    // A window manager tells the frame's size after it has mapped the window, and may place
    // the window again after that, with or without a move to tell of it: for a while after
    // each showing the window looks again, and keeps its title bar on the screen. Later moves
    // are the reader's.
    if (m_frameLooks > kFrameLooks) {
        return;
    }
    if (framed) {
        keepTitleBarOnScreen();
    }
    if (m_frameLooks++ < kFrameLooks) {
        QTimer::singleShot(kFrameLookMs, this, &Form::fitToFrame);
    }
}

void Form::centre()
{
    const QScreen *s = screen();
    if (!s) {
        return;
    }
    if (!m_sizeable) {
        adjustSize(); // the fixed client's size
    }
    centreOn(this, s->geometry());
    keepTitleBarOnScreen();
}

// A window larger than the screen, centred, would reach past its top and left edges, with its
// title bar (by which it is dragged) and menu bar out of reach: a window taller than the
// screen's free area starts at that area's top, frame and all, and one wider at its left, and
// what does not fit runs off the bottom and the right. Before a window manager has framed it the
// frame is not known, and the window's own area is placed so; the framing places it once more.
// Only the size decides: while a window manager frames a window, its position may be told
// relative to the frame for a moment.
void Form::keepTitleBarOnScreen()
{
    const QScreen *s = screen();
    if (!s) {
        return;
    }
    const QRect free = s->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint corner = frame.topLeft();
    if (frame.height() > free.height()) {
        corner.setY(free.top());
    }
    if (frame.width() > free.width()) {
        corner.setX(free.left());
    }
    if (corner != frame.topLeft()) {
        move(corner); // a window's position is its frame's
    }
}

void centreOn(QWidget *window, const QRect &area)
{
    // The window's own area, not its frame: the frame is not known before a window manager
    // has framed the window once, and the window would stand elsewhere at its next showing.
    const QSize size = window->size();
    window->setGeometry(QRect(QPoint(area.x() + (area.width() - size.width()) / 2,
                                     area.y() + (area.height() - size.height()) / 2),
                              size));
}

} // namespace toolkit
