// SPDX-License-Identifier: GPL-3.0-or-later
// Shared drawing vocabulary of the pictures: paper and ink colours, fonts, lettering along
// curves, and the engraver that turns a painted tone map into modulated line work.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace quelvaro::pictures {

// The main window's text background and title colour; pictures meant for it blend into them.
inline const QColor kPageTan{0xE1, 0xAF, 0x64};
inline const QColor kTitleYellow{0xF7, 0xE3, 0x88};
inline const QColor kPaper{0xF1, 0xDB, 0xA6};
inline const QColor kInk{0x3A, 0x22, 0x10};
inline const QColor kSepia{0x6B, 0x43, 0x20};

QColor mix(const QColor &a, const QColor &b, double t);

// A round-capped, round-joined pen: the engraver's line.
inline QPen pen(const QColor &c, double w, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(c, w, style, Qt::RoundCap, Qt::RoundJoin);
}

// The colour at the given opacity.
inline QColor faded(const QColor &c, double alpha)
{
    QColor out = c;
    out.setAlphaF(float(alpha));
    return out;
}

QFont serifFont(double pixelSize, bool bold = false, bool italic = false);
QFont sansFont(double pixelSize, bool bold = false);

// Letters set one by one along an ellipse, centred on `midAngle` (degrees, 0 = right, 90 = up,
// as on a clock face seen by the reader). On the upper arc they read clockwise and stand on the
// curve; on the lower arc (`below`) they read left to right with their feet towards the rim.
// With a valid `halo`, each letter is ringed in that colour so it reads over line work.
void textOnEllipse(QPainter &p, QPointF centre, double rx, double ry, const QString &text,
                   double midAngle, bool below, double letterSpacing = 0.0,
                   const QColor &halo = QColor());

// A label with a thin halo of the background colour, so it stays legible over line work.
void haloText(QPainter &p, QPointF pos, const QString &text, const QColor &ink, const QColor &halo,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignBaseline, double haloWidth = 2.0);

// Parallel hatching of `area` at `angleDeg` with the given spacing.
void hatch(QPainter &p, const QPainterPath &area, double angleDeg, double spacing, double width,
           const QColor &ink);

// A sheet of warm paper with a faint grain, optionally framed by a double engraved rule.
QImage paperSheet(QSize size, const QColor &paper, int seed, bool framed);
void doubleFrame(QPainter &p, const QRectF &r, const QColor &ink);
// A small sun: a disc with straight and wavy rays alternating.
void drawSun(QPainter &p, QPointF c, double r, const QColor &ink, const QColor &fill);
// The Earth as a small globe with a hint of land.
void drawGlobe(QPainter &p, QPointF c, double r, const QColor &ink, const QColor &paper);
void drawStar(QPainter &p, QPointF c, double r, const QColor &ink);
// Wrapped paragraph in a box, centred.
void paragraph(QPainter &p, const QRectF &box, const QString &text, const QFont &font,
               const QColor &ink, Qt::Alignment align = Qt::AlignCenter);

// Deterministic noise in [0, 1) for grain and jitter, so every build draws the same pictures.
double noise(int x, int y, int seed = 0);
double smoothNoise(double x, double y, int seed = 0);

// How line work fills a region: lines at an angle, circles around a centre, or wavy lines.
struct Screen
{
    enum Kind
    {
        Lines,
        Circles,
        Waves,
        Plain
    };
    Kind kind = Lines;
    double angleDeg = 0.0; // Lines, Waves: direction of the lines
    QPointF centre;        // Circles
    double period = 3.0;   // pixels between line centres
    double waveAmp = 0.0;  // Waves: amplitude in pixels
    double waveLen = 20.0; // Waves: wavelength in pixels
    double crossAngleDeg = 0.0;
    double crossFrom = 2.0; // tone above which a second, crossing set of lines appears
};

// An engraving built in two passes: shapes are painted into a tone map (0 = bare paper,
// 255 = full ink) and a region map that picks each pixel's screen; render() then draws every
// pixel as line work whose thickness follows the tone, the way a burin swells a line.
class Engraver
{
public:
    Engraver(int width, int height);

    int addScreen(const Screen &s); // returns the region id (1..254)

    // Paints `path` with `tone` (a brush of greys: black = paper, white = ink) into `region`.
    void fill(const QPainterPath &path, int region, const QBrush &tone);
    void fill(const QPainterPath &path, int region, int tone);
    // Adds or removes darkness inside `path` without changing its region (soft shading).
    void shade(const QPainterPath &path, const QBrush &tone,
               QPainter::CompositionMode mode = QPainter::CompositionMode_Plus);
    void blurTone(int radius);

    QImage render(const QColor &paper, const QColor &ink) const;
    // Renders onto an existing picture, touching only pixels whose region is not 0.
    void renderOnto(QImage &target, const QColor &paper, const QColor &ink) const;

    QImage &toneMap() { return tone_; }
    QTransform transform;

private:
    double coverage(int x, int y) const;

    QImage tone_;
    QImage region_;
    std::vector<Screen> screens_;
};

} // namespace quelvaro::pictures
