// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include "Approf.h"
#include "Info.h"
#include "Keplero.h"
#include "Main.h"
#include "Retro.h"
#include "moovie.h"
#include "shared.h"

#include "builtin/quelvaro_builtin.h"
#include "toolkit/accessible.h"
#include "toolkit/dialogs.h"
#include "toolkit/fonts.h"
#include "toolkit/mediaplayer.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <memory>

namespace {

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> callback)
        : QObject(window), m_callback(std::move(callback))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_callback) {
            // Report once the paint has been delivered.
            QTimer::singleShot(0, this, [cb = std::exchange(m_callback, {})] { cb(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_callback;
};

// The program writes nothing, and starts nothing, that it does not need. Left alone, the
// libraries below it would: the media service probes the JACK sound server whenever it looks
// for a sound output, which opens and updates a database of JACK's under /dev/shm (the
// program plays through the desktop's sound server or ALSA, never JACK); and with no session
// bus, the bus library starts one of its own (dbus-launch) the first time anything asks for
// it, though the program needs none. A user's own settings for either are kept.
void quietPlatform()
{
    QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    ranks += QByteArray(ranks.isEmpty() ? "" : ",") + "jackaudiosink:NONE,jackaudiosrc:NONE";
    qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo(QString::fromLocal8Bit(runtime + "/bus")).exists())) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
}

} // namespace

Windows::Windows()
{
    m_form1 = std::make_unique<TForm1>();
    Form1 = m_form1.get();
    m_infoForm = std::make_unique<TInfoForm>();
    InfoForm = m_infoForm.get();
    m_appForm = std::make_unique<TAppForm>();
    AppForm = m_appForm.get();
    m_filmForm = std::make_unique<TFilmForm>();
    FilmForm = m_filmForm.get();
    m_retroForm = std::make_unique<TRetroForm>();
    RetroForm = m_retroForm.get();
    m_kepleroForm = std::make_unique<TKepleroForm>();
    KepleroForm = m_kepleroForm.get();
    m_form1->adopt(*m_infoForm);
    m_form1->adopt(*m_appForm);
    m_form1->adopt(*m_filmForm);
    // The companion windows shown beside the main window stay above it, and both take input.
    m_appForm->setOwner(m_form1.get());
    m_retroForm->setOwner(m_form1.get());
    m_kepleroForm->setOwner(m_form1.get());
}

Windows::~Windows()
{
    m_kepleroForm.reset();
    m_retroForm.reset();
    m_filmForm.reset();
    m_appForm.reset();
    m_infoForm.reset();
    m_form1.reset();
    Form1 = nullptr;
    InfoForm = nullptr;
    AppForm = nullptr;
    FilmForm = nullptr;
    RetroForm = nullptr;
    KepleroForm = nullptr;
}

int runProgram(int argc, char *argv[], const std::function<void()> &firstPainted)
{
    // The start-up motif is opened beside Qt's own start-up and the making of the windows;
    // the creation handler waits for its answer where it opens the music.
    const toolkit::OpenAhead motif(TForm1::startUpMotif());
    // A Wayland client cannot place its own windows, and the program centres every window and
    // lays each out to the pixel: in a Wayland session it runs through XWayland, unless the
    // user has chosen a platform (or there is no XWayland, where Wayland is what is left).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         qgetenv("XDG_SESSION_TYPE") == "wayland")) {
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    }
    quietPlatform();
    // The program reads no command line, and neither does Qt on its behalf: "-reverse" or
    // "-geometry" would otherwise mirror or move the windows.
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    toolkit::FontConfigAhead fontConfig;
    QApplication app(qtArgc, qtArgv);
    fontConfig.wait();
    toolkit::speakItalian();
    toolkit::installAccessibility();
    app.setQuitOnLastWindowClosed(false);
    toolkit::installFonts();

    const Windows windows;

    // Once the main window has been painted, start-up is over (`firstPainted` is told so), and
    // in the next turn of the loop: the main window takes the focus, also where no window
    // manager hands it over (its activation is what brings the credits up, over a painted
    // window), and the icon's seven sizes are read and handed to the window system; nobody
    // sees the icon before the window.
    new FirstPaint(Form1, [firstPainted] {
        if (firstPainted) {
            firstPainted();
        }
        QTimer::singleShot(0, Form1, [] {
            Form1->activateWindow();
            QIcon icon;
            for (int size : {16, 22, 32, 48, 64, 128, 256}) {
                icon.addFile(quelvaro::builtin::iconPath(size), QSize(size, size));
            }
            QApplication::setWindowIcon(icon);
        });
    });
    Form1->show();
    // When the loop ends the windows go before the application does.
    return app.exec();
}
