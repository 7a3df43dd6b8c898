// SPDX-License-Identifier: GPL-3.0-or-later
#include "space.h"

#include <QtMath>

namespace quelvaro::pictures {

Vec3 View::eye(const Vec3 &v) const
{
    const Vec3 s = rotateZ(v, qDegreesToRadians(spinDeg));
    return rotateX(s, -qDegreesToRadians(tiltDeg));
}

QPointF View::project(const Vec3 &v) const
{
    const Vec3 e = eye(v);
    double k = scale;
    if (distance > 0)
        k *= distance / (distance + e.y);
    return {centre.x() + e.x * k, centre.y() - e.z * k};
}

QPainterPath View::circle(const Vec3 &normal, double radius, double offset, int half) const
{
    const Vec3 n = normal.unit();
    const Vec3 helper = std::abs(n.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 u = n.cross(helper).unit();
    const Vec3 w = n.cross(u);
    QPainterPath path;
    const int steps = 180;
    bool drawing = false;
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        const Vec3 pt = n * offset + (u * std::cos(t) + w * std::sin(t)) * radius;
        const bool keep = half == 0 || (half > 0 ? depth(pt) >= 0 : depth(pt) <= 0);
        if (!keep) {
            drawing = false;
            continue;
        }
        if (drawing)
            path.lineTo(project(pt));
        else
            path.moveTo(project(pt));
        drawing = true;
    }
    return path;
}

} // namespace quelvaro::pictures
