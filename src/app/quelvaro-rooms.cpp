// SPDX-License-Identifier: GPL-3.0-or-later
// quelvaro-rooms OUT.json TEXTS_DIR PICTURE...
// Lays out every page of the main window as the program does and writes the room each page
// picture has there, for the content generator to compose the pictures in. It runs before the
// pictures exist: each named picture is stood in for by a one-pixel bitmap, and the texts are
// read from TEXTS_DIR.
#include "app/Main.h"
#include "app/program.h"
#include "app/rooms.h"
#include "app/shared.h"
#include "toolkit/dialogs.h"
#include "toolkit/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Takes the program's message boxes; the layout needs no music, every other box is a fault.
class Collect : public toolkit::Responder
{
public:
    QStringList texts;
    int messageBox(const toolkit::Box &box, QWidget *) override
    {
        texts.append(box.text);
        return 0;
    }
    bool printDialog(QPrinter &, QWidget *) override { return false; }
    void showModal(QWidget *) override {}
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: quelvaro-rooms OUT.json TEXTS_DIR PICTURE...\n");
        return 2;
    }
    QTemporaryDir run;
    if (!run.isValid() || !QDir(run.path()).mkdir(QStringLiteral("Pic")) ||
        !QFile::link(QDir(args[2]).absolutePath(), run.filePath(QStringLiteral("testi")))) {
        std::fprintf(stderr, "quelvaro-rooms: cannot lay out a scratch folder\n");
        return 1;
    }
    QImage dot(1, 1, QImage::Format_RGB888);
    dot.fill(Qt::white);
    for (qsizetype i = 3; i < args.size(); ++i) {
        if (!dot.save(run.filePath(QStringLiteral("Pic/") + args[i]), "BMP")) {
            std::fprintf(stderr, "quelvaro-rooms: cannot write %s\n", qPrintable(args[i]));
            return 1;
        }
    }
    QDir::setCurrent(run.path());
    toolkit::installFonts();

    Collect boxes;
    toolkit::Responder *previous = toolkit::setResponder(&boxes);
    int status = 0;
    {
        const Windows windows;
        boxes.texts.clear(); // the start-up music is not there
        const QList<PictureRoom> rooms = allPictureRooms(*Form1);
        if (!boxes.texts.isEmpty()) {
            std::fprintf(stderr, "quelvaro-rooms: the pages reported: %s\n",
                         qPrintable(boxes.texts.join(QStringLiteral("; "))));
            status = 1;
        }
        QJsonObject out;
        for (const PictureRoom &r : rooms) {
            QJsonArray calm;
            for (const QRect &c : r.calm) {
                calm.append(QJsonArray{c.x(), c.y(), c.width(), c.height()});
            }
            const QString name = r.file.section(QLatin1Char('\\'), -1);
            out.insert(name, QJsonObject{{QStringLiteral("width"), r.room.width()},
                                         {QStringLiteral("height"), r.room.height()},
                                         {QStringLiteral("calm"), calm}});
        }
        QFile file(args[1]);
        if (status == 0 && (!file.open(QIODevice::WriteOnly) ||
                            file.write(QJsonDocument(out).toJson()) < 0 || !file.flush())) {
            std::fprintf(stderr, "quelvaro-rooms: cannot write %s\n", qPrintable(args[1]));
            status = 1;
        }
    }
    toolkit::setResponder(previous);
    return status;
}
