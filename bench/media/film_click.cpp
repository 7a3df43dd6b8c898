// SPDX-License-Identifier: GPL-3.0-or-later
// From a click on page 2's film link to the film window shown and painted, repeated in the
// real program; beside it, in the same run, a bare window of the film window's size shown
// and painted. Prints the medians. Run from the content folder, on an X server.
#include "app/Info.h"
#include "app/Main.h"
#include "app/moovie.h"
#include "app/program.h"
#include "app/shared.h"
#include "toolkit/label.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWarmUp = 3;
constexpr int kRuns = 30;
constexpr int kPauseMs = 500; // between runs, for the music the closing starts again

// Marks when a window is shown and when its first paint after that has been delivered
// (the whole tree's paint: the mark is taken by a zero timer posted from the paint), then
// calls `painted`.
class Watch : public QObject
{
public:
    Watch(QWidget *window, QElapsedTimer &clock) : QObject(window), m_clock(clock)
    {
        window->installEventFilter(this);
    }

    void arm(std::function<void()> painted)
    {
        m_painted = std::move(painted);
        m_shownAt = m_paintedAt = -1;
    }
    qint64 shownAt() const { return m_shownAt; }
    qint64 paintedAt() const { return m_paintedAt; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_shownAt < 0) {
            m_shownAt = m_clock.nsecsElapsed();
        } else if (event->type() == QEvent::Paint && m_painted && m_shownAt >= 0 &&
                   m_paintedAt < 0) {
            m_paintedAt = 0; // marked by the timer below
            QTimer::singleShot(0, this, [this] {
                m_paintedAt = m_clock.nsecsElapsed();
                std::exchange(m_painted, {})();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer &m_clock;
    std::function<void()> m_painted;
    qint64 m_shownAt = -1;
    qint64 m_paintedAt = -1;
};

void click(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Lives as long as the main window, and goes with it, before the application does.
class Bench : public QObject
{
public:
    Bench() : QObject(Form1), m_bare(std::make_unique<QWidget>())
    {
        m_clock.start();
        m_bare->setFixedSize(FilmForm->size());
        m_bare->setWindowTitle(QStringLiteral("bare"));
        m_filmWatch = new Watch(FilmForm, m_clock);
        m_bareWatch = new Watch(m_bare.get(), m_clock);
    }

    // The credits that come up at start-up are closed by their link first.
    void start(int waitedMs = 0)
    {
        if (InfoForm->isVisible()) {
            InfoForm->Label6Click();
        } else if (waitedMs < 3000) {
            QTimer::singleShot(50, this, [this, waitedMs] { start(waitedMs + 50); });
            return;
        }
        Form1->N2Inadeguatezzadellastronomiaedellafsicatradizionali1Click();
        QTimer::singleShot(kPauseMs, this, [this] { filmRun(); });
    }

private:
    // One film run: the link clicked; when the window has been painted it is closed, which
    // ends the handler's modal showing and returns here.
    void filmRun()
    {
        m_filmWatch->arm([] { FilmForm->close(); });
        const qint64 clicked = m_clock.nsecsElapsed();
        click(Form1->Label8);
        if (m_filmWatch->paintedAt() <= 0) {
            std::fprintf(stderr, "film_click: the film window was not painted\n");
            QCoreApplication::exit(1);
            return;
        }
        if (m_run >= kWarmUp) {
            m_clickToShown.push_back((m_filmWatch->shownAt() - clicked) / 1e6);
            m_shownToPainted.push_back((m_filmWatch->paintedAt() - m_filmWatch->shownAt()) / 1e6);
            m_clickToPainted.push_back((m_filmWatch->paintedAt() - clicked) / 1e6);
        }
        QTimer::singleShot(kPauseMs, this, [this] { bareRun(); });
    }

    // The yardstick: a bare window of the same size shown, painted, hidden.
    void bareRun()
    {
        m_bareWatch->arm([this] {
            m_bare->hide();
            if (m_run >= kWarmUp) {
                m_bareShownToPainted.push_back((m_bareWatch->paintedAt() - m_bareWatch->shownAt()) /
                                               1e6);
            }
            ++m_run;
            QTimer::singleShot(kPauseMs, this, [this] {
                if (m_run < kWarmUp + kRuns) {
                    filmRun();
                } else {
                    report();
                }
            });
        });
        m_bare->show();
    }

    void report()
    {
        const double total = median(m_clickToPainted);
        const double bare = median(m_bareShownToPainted);
        std::printf("film link clicked -> film window painted  median %6.1f ms  "
                    "(min %.1f, max %.1f; %d runs; target < 100 ms)\n",
                    total, *std::min_element(m_clickToPainted.begin(), m_clickToPainted.end()),
                    *std::max_element(m_clickToPainted.begin(), m_clickToPainted.end()), kRuns);
        std::printf("  of which click -> window shown          median %6.1f ms  "
                    "(the handler: music closed, film opened)\n",
                    median(m_clickToShown));
        std::printf("  and window shown -> painted             median %6.1f ms\n",
                    median(m_shownToPainted));
        std::printf("bare window of the same size shown -> painted  median %6.1f ms  "
                    "(ratio shown -> painted %.2f)\n",
                    bare, median(m_shownToPainted) / bare);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QElapsedTimer m_clock;
    std::unique_ptr<QWidget> m_bare;
    Watch *m_filmWatch;
    Watch *m_bareWatch;
    int m_run = 0;
    std::vector<double> m_clickToShown, m_shownToPainted, m_clickToPainted, m_bareShownToPainted;
};

} // namespace

int main(int argc, char *argv[])
{
    return runProgram(argc, argv, [] { (new Bench)->start(); });
}
