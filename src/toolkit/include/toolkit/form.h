// SPDX-License-Identifier: GPL-3.0-or-later
// A top-level window with a fixed client size, a border style and title-bar buttons,
// centred on the screen whenever shown (its title bar kept on it), reporting its activation and its
// closing.
#pragma once

#include <QMainWindow>
#include <QPointer>

namespace toolkit {

enum class Border
{
    Single,
    Sizeable,
    Dialog
};

enum TitleButton
{
    SystemMenu = 1,
    Minimize = 2,
    Maximize = 4
};

class Form : public QMainWindow
{
    Q_OBJECT
public:
    Form(const QString &caption, QSize clientSize, Border border, int titleButtons);

    // The client area: the parent of the window's controls, below the menu bar if any.
    QWidget *client() const { return m_client; }
    void setClientColor(const QColor &color);
    // Brings the window to the front, showing it modelessly if it is hidden.
    void showAndRaise();
    // While the window is becoming active: whether `other` was the program's active window
    // last before it (rather than another of the program's windows, or nothing).
    bool activatedFrom(const QWidget *other) const;
    // For a sizeable window measured with its frame: once the window manager has framed it,
    // the window is made `outer` in all and centred again. Where nothing frames it (no window
    // manager, or a platform that draws no windows) the client keeps the size it was made with.
    void setOuterSize(QSize outer);
    // Makes the window one of `owner`'s own to the window system, as a program's companion
    // windows are: a window manager keeps it above `owner` (and minimizes them together), so
    // that a click into `owner` cannot bury it. It stays modeless: both take input.
    void setOwner(QWidget *owner);

signals:
    // The window has become the one the user works in: from another of the program's windows,
    // from another program, or by a click into it after a dialog or popup of its own gave it
    // the activation back (which is not an activation by itself).
    void activated();
    void closing();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool handedBackByOwnDialog() const;
    void watchForClick(bool watch);
    void centre();
    void fitToFrame();
    void keepTitleBarOnScreen();

    QWidget *m_client;
    QPointer<QWidget> m_owner;
    // A sizeable window keeps the size it has: the reader's, or the one it was made with.
    bool m_sizeable = false;
    QSize m_outer;         // invalid: the window is measured by its client
    bool m_fitted = false; // the frame has been measured once; later sizes are the reader's
    int m_frameLooks = 0;  // how often this showing has looked for its frame
    bool m_watchingForClick = false;
};

// Places the top-level `window` with its own area (its frame aside) in the middle of `area`,
// a screen's or another window's.
void centreOn(QWidget *window, const QRect &area);

} // namespace toolkit
