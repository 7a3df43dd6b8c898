// SPDX-License-Identifier: GPL-3.0-or-later
// quelvaro-gen-pictures builtin BUILTIN_DIR
// quelvaro-gen-pictures pages PIC_DIR ROOMS.json
// Draws the pictures of the program: the built-in pictures and the icon sizes as PNG into
// BUILTIN_DIR; the page pictures as 24-bit BMP into PIC_DIR, each composed for the room its
// page gives it (ROOMS.json, written by quelvaro-rooms).
#include "pictures/compose.h"
#include "pictures/pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <optional>

using namespace quelvaro::pictures;

namespace {

struct Room
{
    QSize size;
    QList<QRect> calm;
};

bool write(const QImage &drawn, const QSize &expected, const std::optional<Room> &room,
           const QString &path, const char *format)
{
    if (drawn.size() != expected) {
        std::fprintf(stderr, "quelvaro-gen-pictures: %s drawn at %dx%d, expected %dx%d\n",
                     qPrintable(path), drawn.width(), drawn.height(), expected.width(),
                     expected.height());
        return false;
    }
    const QImage img = room ? composeForRoom(drawn, room->size, room->calm) : drawn;
    // BMP pages are plain 24-bit; PNGs keep their alpha where they have one.
    const QImage out =
        qstrcmp(format, "BMP") == 0 ? img.convertToFormat(QImage::Format_RGB888) : img;
    if (!out.save(path, format)) {
        std::fprintf(stderr, "quelvaro-gen-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The rooms file: {"name.bmp": {"width": W, "height": H, "calm": [[x, y, w, h], ...]}, ...}
bool readRooms(const QString &path, QHash<QString, Room> &rooms)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Room room{QSize(o.value(QStringLiteral("width")).toInt(),
                        o.value(QStringLiteral("height")).toInt()),
                  {}};
        for (const QJsonValue &c : o.value(QStringLiteral("calm")).toArray()) {
            const QJsonArray r = c.toArray();
            room.calm.append(
                QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt()));
        }
        if (room.size.isEmpty()) {
            return false;
        }
        rooms.insert(it.key(), room);
    }
    return !rooms.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool builtin = args.size() == 3 && args[1] == QLatin1String("builtin");
    const bool pages = args.size() == 4 && args[1] == QLatin1String("pages");
    if (!builtin && !pages) {
        std::fprintf(stderr, "usage: quelvaro-gen-pictures builtin BUILTIN_DIR\n"
                             "       quelvaro-gen-pictures pages PIC_DIR ROOMS.json\n");
        return 2;
    }
    const QDir outDir(args[2]);
    if (!QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "quelvaro-gen-pictures: cannot create %s\n", qPrintable(args[2]));
        return 1;
    }
    QHash<QString, Room> rooms;
    if (pages && !readRooms(args[3], rooms)) {
        std::fprintf(stderr, "quelvaro-gen-pictures: cannot read the rooms in %s\n",
                     qPrintable(args[3]));
        return 1;
    }

    struct Job
    {
        Picture picture;
        QString path;
        const char *format;
        std::optional<Room> room;
    };
    std::vector<Job> jobs;
    if (pages) {
        for (const Picture &p : pagePictures()) {
            if (!rooms.contains(p.name)) {
                std::fprintf(stderr, "quelvaro-gen-pictures: no page shows %s\n",
                             qPrintable(p.name));
                return 1;
            }
            jobs.push_back({p, outDir.filePath(p.name), "BMP", rooms.value(p.name)});
        }
    } else {
        for (const Picture &p : builtinPictures())
            jobs.push_back(
                {p, outDir.filePath(p.name + QStringLiteral(".png")), "PNG", std::nullopt});
        for (const int s : iconSizes())
            jobs.push_back(
                {{QStringLiteral("icon-%1").arg(s), QSize(s, s), [s] { return armillaryIcon(s); }},
                 outDir.filePath(QStringLiteral("icon-%1.png").arg(s)),
                 "PNG",
                 std::nullopt});
    }

    // Pictures are independent of each other: draw them on every core.
    const QList<bool> ok =
        QtConcurrent::blockingMapped(QList<Job>(jobs.begin(), jobs.end()), [](const Job &j) {
            return write(j.picture.draw(), j.picture.size, j.room, j.path, j.format);
        });
    return ok.contains(false) ? 1 : 0;
}
