// SPDX-License-Identifier: GPL-3.0-or-later
// The films of the program: each is a loop drawn frame by frame with QPainter.
#pragma once

#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace films {

class Film
{
public:
    virtual ~Film() = default;
    virtual QString fileName() const = 0;
    virtual QSize frameSize() const = 0;
    virtual int fps() const = 0;
    virtual int frameCount() const = 0;
    // Paints frame `frame` (0 .. frameCount()-1) over the whole frame. Frame frameCount()
    // would equal frame 0, so the film loops without a jump.
    virtual void draw(QPainter &p, int frame) const = 0;
};

std::unique_ptr<Film> makePtolemyFilm();
std::unique_ptr<Film> makeCopernicusFilm();
std::unique_ptr<Film> makeTychoFilm();
std::unique_ptr<Film> makeKeplerFilm();
std::unique_ptr<Film> makeTelescopeFilm();
std::unique_ptr<Film> makeSecondLawFilm();
std::unique_ptr<Film> makeThirdLawFilm();

std::vector<std::unique_ptr<Film>> allFilms();

QImage renderFrame(const Film &film, int frame);
// Draws every frame and encodes the film into `dir`; false with a message on failure.
bool renderFilm(const Film &film, const QString &dir, QString *error);

} // namespace films
