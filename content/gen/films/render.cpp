// SPDX-License-Identifier: GPL-3.0-or-later
#include "films.h"
#include "videowriter.h"

#include <QDir>

namespace films {

std::vector<std::unique_ptr<Film>> allFilms()
{
    std::vector<std::unique_ptr<Film>> v;
    v.push_back(makePtolemyFilm());
    v.push_back(makeCopernicusFilm());
    v.push_back(makeTychoFilm());
    v.push_back(makeKeplerFilm());
    v.push_back(makeTelescopeFilm());
    v.push_back(makeSecondLawFilm());
    v.push_back(makeThirdLawFilm());
    return v;
}

QImage renderFrame(const Film &film, int frame)
{
    QImage img(film.frameSize(), QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    film.draw(p, frame);
    return img;
}

bool renderFilm(const Film &film, const QString &dir, QString *error)
{
    const QString path = QDir(dir).filePath(film.fileName());
    VideoWriter writer(path, film.frameSize(), film.fps());
    if (!writer.isOpen()) {
        *error = writer.errorString();
        return false;
    }
    for (int f = 0; f < film.frameCount(); ++f) {
        if (!writer.write(renderFrame(film, f))) {
            *error = writer.errorString();
            return false;
        }
    }
    if (!writer.finish()) {
        *error = writer.errorString();
        return false;
    }
    return true;
}

} // namespace films
