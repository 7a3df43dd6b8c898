// The program's entry: creates the six windows once, in order, and runs the event loop.
#include "Approf.h"
#include "Info.h"
#include "Keplero.h"
#include "Main.h"
#include "Retro.h"
#include "fonts.h"
#include "moovie.h"
#include "shared.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char *argv[])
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

    Form1->show();
    return app.exec();
}
