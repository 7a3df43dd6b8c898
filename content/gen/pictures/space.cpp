#include "space.h"

#include <QtMath>

#include <map>

namespace quelvaro::pictures {

Solid Solid::fromArrays(const std::vector<std::array<double, 3>> &vertices,
                        const std::vector<std::vector<int>> &faces, double circumradius)
{
    Solid s;
    double far = 0;
    for (const auto &v : vertices)
        far = std::max(far, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    for (const auto &v : vertices)
        s.vertices.push_back(Vec3{v[0], v[1], v[2]} * (circumradius / far));
    // orient every face outwards, whatever order the caller listed it in
    for (std::vector<int> f : faces) {
        const Vec3 a = s.vertices[size_t(f[0])], b = s.vertices[size_t(f[1])],
                   c = s.vertices[size_t(f[2])];
        if ((b - a).cross(c - a).dot(a + b + c) < 0)
            std::reverse(f.begin(), f.end());
        s.faces.push_back(f);
    }
    return s;
}

Solid Solid::cube(double r)
{
    std::vector<std::array<double, 3>> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
    return fromArrays(
        v, {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}}, r);
}

Solid Solid::tetrahedron(double r)
{
    return fromArrays({{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}},
                      {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}, r);
}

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

void View::drawSolid(QPainter &p, const Solid &s, const QColor &ink, double width) const
{
    std::map<std::pair<int, int>, bool> edges; // edge -> seen from the front
    for (const auto &f : s.faces) {
        const Vec3 a = eye(s.vertices[size_t(f[0])]), b = eye(s.vertices[size_t(f[1])]),
                   c = eye(s.vertices[size_t(f[2])]);
        Vec3 toEye{0, -1, 0};
        if (distance > 0)
            toEye = Vec3{0, -distance, 0} - a;
        const bool front = (b - a).cross(c - a).dot(toEye) > 0;
        for (size_t i = 0; i < f.size(); ++i) {
            const int i0 = f[i], i1 = f[(i + 1) % f.size()];
            const auto key = std::minmax(i0, i1);
            edges[key] = edges[key] || front;
        }
    }
    QColor faint = ink;
    faint.setAlphaF(ink.alphaF() * 0.45f);
    for (const auto &[e, front] : edges) {
        QPen pen(front ? ink : faint, front ? width : width * 0.6,
                 front ? Qt::SolidLine : Qt::DashLine, Qt::RoundCap);
        if (!front)
            pen.setDashPattern({3, 3});
        p.setPen(pen);
        p.drawLine(project(s.vertices[size_t(e.first)]), project(s.vertices[size_t(e.second)]));
    }
}

} // namespace quelvaro::pictures
