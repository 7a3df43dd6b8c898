// SPDX-License-Identifier: GPL-3.0-or-later
// The Kepler film's pieces that others read: its acts, its lettering at any frame (for the
// legibility tests), and the graph of the systems' errors, which the deep dive shows as a
// still.
#pragma once

#include "engraving.h"

#include <QImage>
#include <QRectF>

#include <vector>

namespace films::kepler {

inline constexpr int kFps = 20;
inline constexpr int kAct1Frames = 30 * kFps; // the Mysterium
inline constexpr int kAct2Frames = 59 * kFps; // the war with Mars
inline constexpr int kFrames = kAct1Frames + kAct2Frames;

// Whether frame `frame` shows one scene whole, rather than two in a cross-fade.
bool steady(int frame);

// A page being drawn: the painter, and the record of the labels set on it.
struct Sheet
{
    QPainter &p;
    std::vector<engraving::Caption> *written = nullptr;
    engraving::LabelStamps *stamps = nullptr; // when the lettering is stamped

    void write(const engraving::Caption &c);
};

// Every label the film sets on frame `frame`, found by drawing it.
std::vector<engraving::Caption> captions(int frame);

// The systems' errors from the start of the span up to `untilJd`, drawn in `plot`: the bands
// of +-2' and +-8', a curve for each system, the oppositions passed; the scale of minutes on
// its left and the years beneath it. The scale is the square root of the error, so that the
// bands of a few minutes and the circles' tens of minutes show together.
// `curves`, when given, is curvesLayer()'s picture, uncovered up to `untilJd` rather than
// drawn again.
void errorGraph(Sheet &s, const QRectF &plot, double untilJd, const QImage *curves = nullptr);
QImage curvesLayer(QSize size, const QRectF &plot);

// The deep dive's picture: the systems' errors over the whole span, with its legend, drawn at
// `scale` times the size it is shown at.
QImage errorStill(double scale = 1.0);
QSize errorStillShownSize();

} // namespace films::kepler
