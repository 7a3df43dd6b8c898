// A top-level window with a fixed client size, a border style and title-bar buttons,
// centred on the screen when shown, reporting its activation and its closing.
#pragma once

#include <QMainWindow>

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
    // While the window is becoming active: whether `other` was the active window just before
    // it (rather than another of the program's windows, another program, or nothing).
    bool activatedFrom(const QWidget *other) const;

signals:
    void activated();
    void closing();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void centre();

    QWidget *m_client;
};

} // namespace toolkit
