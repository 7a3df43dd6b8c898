// SPDX-License-Identifier: GPL-3.0-or-later
#include "sculpt.h"

#include "ink.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quelvaro::pictures {

HeightField::HeightField(int width, int height)
    : w_(width), h_(height), h(size_t(width) * size_t(height), 0.0f)
{
}

std::vector<float> HeightField::mask(const QPainterPath &path, bool stroke, double width) const
{
    QImage m(w_, h_, QImage::Format_Grayscale8);
    m.fill(0);
    {
        QPainter p(&m);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(transform);
        if (stroke) {
            p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
        }
        p.drawPath(path);
    }
    std::vector<float> v(size_t(w_) * size_t(h_));
    for (int y = 0; y < h_; ++y) {
        const uchar *row = m.constScanLine(y);
        for (int x = 0; x < w_; ++x)
            v[size_t(y) * size_t(w_) + size_t(x)] = row[x] / 255.0f;
    }
    return v;
}

void HeightField::blur(std::vector<float> &v, int radius) const
{
    if (radius <= 0)
        return;
    std::vector<float> tmp(v.size());
    const float n = float(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h_; ++y) {
            const float *row = &v[size_t(y) * size_t(w_)];
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += row[std::clamp(k, 0, w_ - 1)];
            for (int x = 0; x < w_; ++x) {
                tmp[size_t(y) * size_t(w_) + size_t(x)] = sum / n;
                sum += row[std::min(x + radius + 1, w_ - 1)] - row[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w_; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k)
                sum += tmp[size_t(std::clamp(k, 0, h_ - 1)) * size_t(w_) + size_t(x)];
            for (int y = 0; y < h_; ++y) {
                v[size_t(y) * size_t(w_) + size_t(x)] = sum / n;
                sum += tmp[size_t(std::min(y + radius + 1, h_ - 1)) * size_t(w_) + size_t(x)] -
                       tmp[size_t(std::max(y - radius, 0)) * size_t(w_) + size_t(x)];
            }
        }
    }
}

void HeightField::add(const std::vector<float> &v, double k)
{
    for (size_t i = 0; i < h.size(); ++i)
        h[i] += float(v[i] * k);
}

void HeightField::raise(const QPainterPath &path, double height, double softness)
{
    std::vector<float> m = mask(path, false, 0);
    blur(m, int(std::lround(softness / 1.7)));
    add(m, height);
}

void HeightField::dome(const QPainterPath &path, double height, double radius)
{
    raise(path, height * 0.45, radius);
    raise(path, height * 0.35, radius * 0.5);
    raise(path, height * 0.2, radius * 0.2);
}

void HeightField::carve(const QPainterPath &path, double width, double depth, double softness)
{
    std::vector<float> m = mask(path, true, width);
    blur(m, int(std::lround(softness / 1.7)));
    add(m, -depth);
}

void HeightField::ridge(const QPainterPath &path, double width, double height, double softness)
{
    std::vector<float> m = mask(path, true, width);
    blur(m, int(std::lround(softness / 1.7)));
    add(m, height);
}

QImage HeightField::shade(const std::function<QColor(int, int)> &material, double relief) const
{
    // Light from the upper left, a little in front; cavities darkened by how far they lie
    // below their surroundings.
    std::vector<float> around = h;
    blur(around, 5);
    const double lx = -0.55, ly = -0.65, lz = 0.52;
    const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    QImage out(w_, h_, QImage::Format_ARGB32);
    for (int y = 0; y < h_; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w_; ++x) {
            auto at = [&](int xx, int yy) {
                return double(h[size_t(std::clamp(yy, 0, h_ - 1)) * size_t(w_) +
                                size_t(std::clamp(xx, 0, w_ - 1))]);
            };
            const double dx = (at(x + 1, y) - at(x - 1, y)) * 0.5 * relief;
            const double dy = (at(x, y + 1) - at(x, y - 1)) * 0.5 * relief;
            const double nl = std::sqrt(dx * dx + dy * dy + 1);
            const double nx = -dx / nl, ny = -dy / nl, nz = 1 / nl;
            const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / ll);
            // half-vector for a soft sheen
            const double hx = lx / ll, hy = ly / ll, hz = lz / ll + 1;
            const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
            const double sheen = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 24);
            const size_t i = size_t(y) * size_t(w_) + size_t(x);
            const double cavity = std::clamp(1.0 - (around[i] - h[i]) * 0.08, 0.55, 1.0);
            const double light = (0.38 + 0.78 * diffuse) * cavity;
            const QColor m = material(x, y);
            auto ch = [&](double c) {
                return std::clamp(int(std::lround(c * light * 255 + sheen * 60)), 0, 255);
            };
            row[x] = qRgba(ch(m.redF()), ch(m.greenF()), ch(m.blueF()), m.alpha());
        }
    }
    return out;
}

} // namespace quelvaro::pictures
