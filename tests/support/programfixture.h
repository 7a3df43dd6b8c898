// SPDX-License-Identifier: GPL-3.0-or-later
// The six windows of the program, made as the program makes them, in a folder of their own
// that holds small content files and is the working directory while the fixture lives. Every
// text names its own file, so that a test can tell which file a view shows.
#pragma once

#include "recorder.h"

#include "app/program.h"
#include "app/shared.h"
#include "toolkit/failure.h"
#include "toolkit/fonts.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

class ProgramFixture
{
public:
    static inline const char *const kTexts[] = {
        "1",          "Inadeguatezza", "copernico",   "brahe",
        "keplero",    "fedescienza",   "aristotele",  "almagesto",
        "nCopernico", "TBrahe",        "Kepler",      "GalileoGalilei",
        "tolomeo",    "epicicli",      "canocchiale", "teoriacopernico",
        "processi",   "metodo",        "retro",
    };
    static inline const char *const kPictures[] = {
        "tolomem",  "Aristotele", "soltolo", "1tolom", "siscop",   "Copernicov",
        "brahesis", "tbrahe",     "kepsis",  "kep2 ",  "5galilei", "galilei",
    };

    ProgramFixture() : m_oldCwd(QDir::currentPath())
    {
        toolkit::installFonts();
        QDir::setCurrent(m_dir.path());
        for (const char *name : kTexts) {
            writeText(name);
        }
        for (const char *name : kPictures) {
            fixture::writeBmp(QStringLiteral("Pic/%1.bmp").arg(QLatin1String(name)), {20, 20},
                              Qt::darkGreen);
        }
#ifdef QUELVARO_RUNDIR
        // The films the build made, linked rather than copied: they are large.
        QDir().mkpath(QStringLiteral("moovie"));
        const QDir films(QStringLiteral(QUELVARO_RUNDIR "/moovie"));
        for (const QString &name : films.entryList({QStringLiteral("*.avi")}, QDir::Files)) {
            QFile::link(films.filePath(name), QStringLiteral("moovie/") + name);
        }
#endif
        for (const char *motif : {"valfior", "a026", "a038"}) {
            fixture::writeFile(QStringLiteral("Audio/%1.wav").arg(QLatin1String(motif)),
                               fixture::wav(0.3));
        }
    }
    ~ProgramFixture()
    {
        stop();
        QDir::setCurrent(m_oldCwd);
    }

    // The text a file of `name` shows.
    static QString textOf(const QString &name)
    {
        return QStringLiteral("Testo ") + name;
    }
    static void writeText(const char *name)
    {
        fixture::writeFile(QStringLiteral("testi/%1.rtf").arg(QLatin1String(name)),
                           QByteArray("{\\rtf1\\ansi Testo ") + name + "\\par}");
    }

    // Creates the six windows afresh, which runs the main window's creation handler.
    void start()
    {
        boxes = std::make_unique<RecordingResponder>();
        m_windows = std::make_unique<Windows>();
    }
    void stop()
    {
        m_windows.reset();
        boxes.reset();
    }

    // Handlers are entered as the program enters them: through the failure rule.
    template <class Form> void run(Form *form, void (Form::*handler)())
    {
        toolkit::guard([&] { (form->*handler)(); });
    }

    std::unique_ptr<RecordingResponder> boxes;

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<Windows> m_windows;
};
