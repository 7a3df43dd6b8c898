// SPDX-License-Identifier: GPL-3.0-or-later
// Carved and modelled surfaces: shapes raise or cut a height field, which is then lit from the
// upper left. Used for the marble bust and the stone relief of the main window.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <functional>
#include <vector>

namespace quelvaro::pictures {

class HeightField
{
public:
    HeightField(int width, int height);

    // Adds `height` inside `path`, its edge rounded over about `softness` pixels; several
    // softnesses together give a dome rather than a plateau.
    void raise(const QPainterPath &path, double height, double softness);
    void dome(const QPainterPath &path, double height, double radius);
    // Cuts a groove along `path` (stroked at `width`).
    void carve(const QPainterPath &path, double width, double depth, double softness);
    // Raises a ridge along `path`.
    void ridge(const QPainterPath &path, double width, double height, double softness);

    // Lights the field; `material` gives the stone's own colour at a pixel.
    QImage shade(const std::function<QColor(int, int)> &material, double relief = 1.0) const;

    QTransform transform;

private:
    std::vector<float> mask(const QPainterPath &path, bool stroke, double width) const;
    void blur(std::vector<float> &v, int radius) const;
    void add(const std::vector<float> &v, double k);

    int w_, h_;
    std::vector<float> h;
};

} // namespace quelvaro::pictures
