#include "form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace toolkit {

namespace {

// Follows the program's focus window, remembering the one before the current one, so that
// an activation can tell where it came from whatever order Qt's own handlers run in.
class FocusHistory : public QObject
{
public:
    static FocusHistory &instance()
    {
        static FocusHistory *history = new FocusHistory(qApp);
        return *history;
    }

    QWindow *before(const QWindow *window) const
    {
        return m_current == window ? m_previous.data() : m_current.data();
    }

private:
    explicit FocusHistory(QObject *parent) : QObject(parent)
    {
        m_current = QGuiApplication::focusWindow();
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            m_previous = m_current;
            m_current = window;
        });
    }

    QPointer<QWindow> m_current;
    QPointer<QWindow> m_previous;
};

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

void Form::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

bool Form::activatedFrom(const QWidget *other) const
{
    const QWindow *before = FocusHistory::instance().before(windowHandle());
    return before && before == other->windowHandle();
}

bool Form::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        emit activated();
    }
    return QMainWindow::event(event);
}

void Form::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        centre();
    }
    QMainWindow::showEvent(event);
    if (m_outer.isValid() && windowHandle()) {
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
    if (!m_outer.isValid() || m_fitted || !isVisible() || !framesAreReal()) {
        return;
    }
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) {
        return; // not framed, or not yet
    }
    m_fitted = true;
    resize(m_outer - frame);
    centre();
}

void Form::centre()
{
    const QScreen *s = screen();
    if (!s) {
        return;
    }
    if (!m_sizeable) {
        adjustSize(); // the fixed client's size, before the frame is measured
    }
    const QRect area = s->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

} // namespace toolkit
