#include "program.h"

#include "Approf.h"
#include "Info.h"
#include "Keplero.h"
#include "Main.h"
#include "Retro.h"
#include "fonts.h"
#include "moovie.h"
#include "shared.h"

#include <QApplication>
#include <QEvent>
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

} // namespace

int runProgram(int argc, char *argv[], const std::function<void()> &firstPainted)
{
    // Films and music play through GStreamer.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QStringLiteral(":/builtin/icon-256.png")));
    toolkit::installFonts();

    auto form1 = std::make_unique<TForm1>();
    Form1 = form1.get();
    auto infoForm = std::make_unique<TInfoForm>();
    InfoForm = infoForm.get();
    auto appForm = std::make_unique<TAppForm>();
    AppForm = appForm.get();
    auto filmForm = std::make_unique<TFilmForm>();
    FilmForm = filmForm.get();
    auto retroForm = std::make_unique<TRetroForm>();
    RetroForm = retroForm.get();
    auto kepleroForm = std::make_unique<TKepleroForm>();
    KepleroForm = kepleroForm.get();

    if (firstPainted) {
        new FirstPaint(Form1, firstPainted);
    }
    Form1->show();
    // When the loop ends the windows go, in the reverse order of their creation, before
    // the application does.
    return app.exec();
}
