// SPDX-License-Identifier: GPL-3.0-or-later
// A small 3-D toolkit for drawings seen at an angle: rings of armillary spheres and orbits
// in perspective. z is up; the eye looks along +y after the view's rotations.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

#include <array>
#include <cmath>
#include <vector>

namespace quelvaro::pictures {

struct Vec3
{
    double x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3 &o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3 &o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
    double dot(const Vec3 &o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 cross(const Vec3 &o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double norm() const { return std::sqrt(dot(*this)); }
    Vec3 unit() const { return *this * (1.0 / norm()); }
};

inline Vec3 rotateX(const Vec3 &v, double a)
{
    return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}
inline Vec3 rotateZ(const Vec3 &v, double a)
{
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

struct View
{
    QPointF centre;
    double scale = 1;    // pixels per unit
    double tiltDeg = 20; // how far the eye stands above the xy plane
    double spinDeg = 0;  // turn about z before tilting
    double distance = 0; // eye distance in units for perspective; 0 = parallel projection

    Vec3 eye(const Vec3 &v) const; // into eye coordinates: x right, z up, y away from the eye
    QPointF project(const Vec3 &v) const;
    double depth(const Vec3 &v) const { return -eye(v).y; } // larger is nearer
    // A circle of `radius` in the plane with `normal`, shifted `offset` along it; `half`
    // -1 keeps only the far half, +1 the near half, 0 the whole circle.
    QPainterPath circle(const Vec3 &normal, double radius, double offset, int half) const;
};

} // namespace quelvaro::pictures
