// siskepl: the cosmos of the Mysterium Cosmographicum. Six planetary spheres held apart
// by the five regular solids, turning slowly in perspective; the inner shells, too small
// beside Saturn's, are shown again enlarged.
#include "engraving.h"
#include "films.h"

#include "astro/astro.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace films {

namespace {

using namespace astro;
using namespace films::engraving;

class KeplerFilm final : public Film
{
public:
    KeplerFilm()
    {
        for (const NestingShell &s : keplerNesting()) {
            m_shells.push_back(s);
            if (s.inscribedSolid)
                m_solids.push_back(polyhedron(*s.inscribedSolid));
        }
        m_background = parchment(frameSize(), 41);
        QPainter p(&m_background);
        p.setRenderHint(QPainter::Antialiasing);
        drawStatic(p);
    }
    QString fileName() const override { return QStringLiteral("siskepl.avi"); }
    QSize frameSize() const override { return {430, 352}; }
    int fps() const override { return 20; }
    int frameCount() const override { return 36 * 20; }

    void draw(QPainter &p, int frame) const override
    {
        p.drawImage(0, 0, m_background);
        Camera cam;
        cam.yaw = kTwoPi * frame / frameCount(); // one whole turn
        cam.pitch = 0.36;
        cam.distance = 5.0;
        cam.focal = 138;
        cam.centre = QPointF(148, 198);
        drawNest(p, cam, 0, int(m_shells.size()));

        // The inner shells again, from Mars inwards, enlarged.
        Camera inner = cam;
        inner.distance = 5.0 * m_shells[2].sphereRadius;
        inner.focal = 62 / m_shells[2].sphereRadius;
        inner.centre = kInset;
        p.save();
        QPainterPath lens;
        lens.addEllipse(kInset, 68, 68);
        p.setClipPath(lens);
        p.fillPath(lens, QColor(242, 231, 203, 200));
        drawNest(p, inner, 2, int(m_shells.size()));
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(inkPen(1.2));
        p.drawEllipse(kInset, 68, 68);
        p.setPen(inkPen(0.5));
        p.drawEllipse(kInset, 70.5, 70.5);
    }

private:
    const QPointF kInset{350, 262};

    void drawStatic(QPainter &p) const
    {
        label(p, QPointF(14, 20), QStringLiteral("Il cosmo"), serif(13), Qt::AlignLeft);
        label(p, QPointF(14, 35), QStringLiteral("di Keplero"), serif(13, true, true),
              Qt::AlignLeft, kRubric);
        label(p, QPointF(14, 50), QStringLiteral("Mysterium Cosmographicum, 1596"), serif(8.5),
              Qt::AlignLeft, kInkSoft);
        // The order of the nest, with each sphere's radius beside the true distance of the
        // planet (both with Saturn as 1).
        const QFont f = serif(8.5);
        const QFont fb = serif(8.5, true, true);
        double y = 18;
        label(p, QPointF(296, y), QStringLiteral("sfera"), f, Qt::AlignLeft, kInkSoft);
        label(p, QPointF(382, y), QStringLiteral("Keplero"), f, Qt::AlignRight, kInkSoft);
        label(p, QPointF(417, y), QStringLiteral("vero"), f, Qt::AlignRight, kInkSoft);
        y += 12;
        const double saturn = elements(Planet::Saturn).semiMajorAxis;
        for (size_t i = 0; i < m_shells.size(); ++i) {
            const NestingShell &s = m_shells[i];
            label(p, QPointF(296, y), italianName(s.planet), fb, Qt::AlignLeft);
            label(p, QPointF(382, y), QString::number(s.sphereRadius, 'f', 3).replace('.', ','), f,
                  Qt::AlignRight);
            label(p, QPointF(417, y),
                  QString::number(elements(s.planet).semiMajorAxis / saturn, 'f', 3)
                      .replace('.', ','),
                  f, Qt::AlignRight);
            y += 10.5;
            if (s.inscribedSolid) {
                label(p, QPointF(306, y), QString::fromUtf8(polyhedron(*s.inscribedSolid).nameIt),
                      f, Qt::AlignLeft, solidInk(i).darker(120));
                y += 10.5;
            }
        }
        label(p, QPointF(kInset.x(), kInset.y() - 78), QStringLiteral("da Marte in dentro"),
              serif(8.5), Qt::AlignCenter, kInkSoft);
    }

    // Each solid has its own ink, the same in the drawing and in the list.
    static QColor solidInk(size_t solid)
    {
        static const QColor inks[] = {QColor(92, 62, 34), QColor(150, 42, 24), QColor(54, 96, 60),
                                      QColor(48, 62, 120), QColor(150, 96, 30)};
        return inks[solid % 5];
    }

    struct Face
    {
        QPolygonF poly;
        bool front;
    };

    std::vector<Face> projectFaces(const Polyhedron &s, double radius, const Camera &cam) const
    {
        std::vector<Face> out;
        const Vec3 eye{0, 0, cam.distance};
        for (const auto &face : s.faces) {
            Face f;
            Vec3 centre;
            std::vector<Vec3> view;
            for (int i : face) {
                const Vec3 v = s.vertices[size_t(i)] * radius;
                view.push_back(cam.toView(v));
                centre = centre + view.back();
                f.poly << cam.project(v);
            }
            centre = centre * (1.0 / double(face.size()));
            // A face of a convex solid about the origin faces the eye when the eye lies
            // beyond its plane.
            f.front = (eye - centre).dot(centre) > 0;
            out.push_back(f);
        }
        return out;
    }

    void drawSphere(QPainter &p, const Camera &cam, double r, bool frontHalf, int index) const
    {
        const double d = cam.distance;
        const double rr = cam.focal * d * r / std::sqrt(d * d - r * r);
        if (!frontHalf) {
            QRadialGradient g(cam.centre - QPointF(rr * 0.35, rr * 0.35), rr * 1.3);
            g.setColorAt(0, QColor(255, 248, 225, 40));
            g.setColorAt(1, QColor(150, 110, 60, 40));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(cam.centre, rr, rr);
        }
        // The sphere's equator, the back half dashed.
        QPainterPath front, back;
        const int n = 72;
        bool prevFront = false;
        QPointF prev;
        for (int i = 0; i <= n; ++i) {
            const double a = kTwoPi * i / n;
            const Vec3 v{r * std::cos(a), 0, r * std::sin(a)};
            double depth = 0;
            const QPointF q = cam.project(v, &depth);
            const bool isFront = depth < d;
            if (i > 0) {
                QPainterPath &path = isFront && prevFront ? front : back;
                path.moveTo(prev);
                path.lineTo(q);
            }
            prev = q;
            prevFront = isFront;
        }
        p.setBrush(Qt::NoBrush);
        if (frontHalf) {
            p.setPen(inkPen(index == 0 ? 1.3 : 0.9));
            p.drawEllipse(cam.centre, rr, rr);
            p.setPen(inkPen(0.7, kInkSoft));
            p.drawPath(front);
        } else {
            p.setPen(dashedPen(0.5, kInkFaint));
            p.drawPath(back);
        }
    }

    void drawSolidHalf(QPainter &p, const Camera &cam, size_t solid, bool front) const
    {
        const Polyhedron &s = m_solids[solid];
        const double radius = m_shells[solid].sphereRadius;
        const QColor tint = solidInk(solid);
        for (const Face &f : projectFaces(s, radius, cam)) {
            if (f.front != front)
                continue;
            QColor fill = tint;
            fill.setAlpha(front ? 34 : 22);
            p.setBrush(fill);
            QColor back = tint;
            back.setAlpha(80);
            p.setPen(front ? inkPen(1.05, tint.darker(140)) : inkPen(0.5, back));
            p.drawPolygon(f.poly);
        }
    }

    // Shells first..last-1 from outside in: the far halves outside in, then the near
    // halves inside out, so each solid's front covers what it encloses.
    void drawNest(QPainter &p, const Camera &cam, int first, int last) const
    {
        for (int i = first; i < last; ++i) {
            drawSphere(p, cam, m_shells[size_t(i)].sphereRadius, false, i);
            if (m_shells[size_t(i)].inscribedSolid)
                drawSolidHalf(p, cam, size_t(i), false);
        }
        for (int i = last - 1; i >= first; --i) {
            if (m_shells[size_t(i)].inscribedSolid)
                drawSolidHalf(p, cam, size_t(i), true);
            drawSphere(p, cam, m_shells[size_t(i)].sphereRadius, true, i);
        }
    }

    std::vector<NestingShell> m_shells;
    std::vector<Polyhedron> m_solids;
    QImage m_background;
};

} // namespace

std::unique_ptr<Film> makeKeplerFilm()
{
    return std::make_unique<KeplerFilm>();
}

} // namespace films
