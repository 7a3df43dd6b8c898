// SPDX-License-Identifier: GPL-3.0-or-later
// The old-print look of the system films: parchment, sepia ink, hatching and lettering,
// all drawn with QPainter so the films carry nothing made elsewhere.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

namespace films::engraving {

inline const QColor kInk(58, 38, 22);
inline const QColor kInkSoft(58, 38, 22, 150);
inline const QColor kInkFaint(58, 38, 22, 70);
inline const QColor kRubric(150, 42, 24); // the red of rubricated letters
inline const QColor kGold(196, 146, 52);
inline const QColor kPaper(238, 225, 194);

// A sheet of warm parchment with fibres, foxing, a vignette and a ruled double border.
QImage parchment(QSize size, quint32 seed);

QFont serif(double pixelSize, bool italic = true, bool bold = false);

QPen inkPen(double width, const QColor &c = kInk);
QPen dashedPen(double width, const QColor &c = kInk);

// Lettering with a thin halo of paper so it reads over lines.
void label(QPainter &p, QPointF at, const QString &text, const QFont &font,
           Qt::Alignment align = Qt::AlignCenter, const QColor &c = kInk);

// A label kept as data, so that a film can lay out its lettering once, paint it, and let a
// test measure it: where it sits, how tall its capitals are, and in which ink.
struct Caption
{
    QString text;
    QPointF at;
    QFont font;
    Qt::Alignment align = Qt::AlignCenter;
    QColor ink = kInk;

    // The box the letters' cells fill, from the ascent to the descent.
    QRectF box() const;
};
void label(QPainter &p, const Caption &c);

// Labels lettered once and stamped from then on: a film that sets its lettering afresh on
// every frame keeps one, since setting a line of text with its halo costs far more than
// copying its picture. For painters with no transformation but a translation.
class LabelStamps
{
public:
    void stamp(QPainter &p, const Caption &c);

private:
    QHash<QString, QImage> m_stamps;
};
// Letters set along a circle, centred at `angle` (radians, counter-clockwise from +x, the
// drawing's y axis pointing up), reading clockwise across the top.
void arcText(QPainter &p, QPointF centre, double radius, double angle, const QString &text,
             const QFont &font, const QColor &c = kInk);

// A ring between two radii filled with fine concentric engraved lines.
void hatchedRing(QPainter &p, QPointF c, double r1, double r2, double spacing,
                 const QColor &ink = kInkFaint);
// The band of the fixed stars: ruled circles, degree ticks, little stars.
void starBand(QPainter &p, QPointF c, double rInner, double rOuter, quint32 seed);

// Bodies: a disc shaded by parallel hatching on the side away from `lightAngle`.
void hatchedBody(QPainter &p, QPointF c, double r, const QColor &fill, double lightAngle);
void sun(QPainter &p, QPointF c, double r);
void earth(QPainter &p, QPointF c, double r);
void star(QPainter &p, QPointF c, double r, const QColor &ink = kInk);

// Screen point of a model point: `centre` + `scale` * (x, -y) (model y points up).
inline QPointF toScreen(QPointF centre, double scale, QPointF model)
{
    return {centre.x() + scale * model.x(), centre.y() - scale * model.y()};
}

} // namespace films::engraving
