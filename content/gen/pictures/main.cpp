// quelvaro-gen-pictures PIC_DIR BUILTIN_DIR
// Draws every picture of the program: the page pictures as 24-bit BMP into PIC_DIR, the
// built-in pictures and the icon sizes as PNG into BUILTIN_DIR.
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>

using namespace quelvaro::pictures;

namespace {

bool write(const QImage &img, const QSize &expected, const QString &path, const char *format)
{
    if (img.size() != expected) {
        std::fprintf(stderr, "quelvaro-gen-pictures: %s drawn at %dx%d, expected %dx%d\n",
                     qPrintable(path), img.width(), img.height(), expected.width(),
                     expected.height());
        return false;
    }
    // BMP pages are plain 24-bit; PNGs keep their alpha where they have one.
    const QImage out =
        qstrcmp(format, "BMP") == 0 ? img.convertToFormat(QImage::Format_RGB888) : img;
    if (!out.save(path, format)) {
        std::fprintf(stderr, "quelvaro-gen-pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quelvaro-gen-pictures PIC_DIR BUILTIN_DIR\n");
        return 2;
    }
    const QDir picDir(args[1]), builtinDir(args[2]);
    if (!QDir().mkpath(picDir.path()) || !QDir().mkpath(builtinDir.path())) {
        std::fprintf(stderr, "quelvaro-gen-pictures: cannot create the output folders\n");
        return 1;
    }

    struct Job
    {
        Picture picture;
        QString path;
        const char *format;
    };
    std::vector<Job> jobs;
    for (const Picture &p : pagePictures())
        jobs.push_back({p, picDir.filePath(p.name), "BMP"});
    for (const Picture &p : builtinPictures())
        jobs.push_back({p, builtinDir.filePath(p.name + QStringLiteral(".png")), "PNG"});
    for (const int s : iconSizes())
        jobs.push_back(
            {{QStringLiteral("icon-%1").arg(s), QSize(s, s), [s] { return armillaryIcon(s); }},
             builtinDir.filePath(QStringLiteral("icon-%1.png").arg(s)),
             "PNG"});

    // Pictures are independent of each other: draw them on every core.
    const QList<bool> ok =
        QtConcurrent::blockingMapped(QList<Job>(jobs.begin(), jobs.end()), [](const Job &j) {
            return write(j.picture.draw(), j.picture.size, j.path, j.format);
        });
    return ok.contains(false) ? 1 : 0;
}
