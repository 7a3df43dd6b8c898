// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick: a bare Qt program showing one empty window of the main window's size,
// ended as soon as it has been painted.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
class Window : public QWidget
{
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QWidget::event(e);
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window w;
    w.setFixedSize(790, 545 + 20);
    w.show();
    return app.exec();
}
