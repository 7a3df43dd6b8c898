// SPDX-License-Identifier: GPL-3.0-or-later
// The page diagrams of the world systems and the pieces of them that other pictures reuse.
#pragma once

#include "astro/astro.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <vector>

namespace quelvaro::pictures {

QImage ptolemaicUniverse();  // tolomem.bmp
QImage epicycleDiagram();    // soltolo.bmp
QImage copernicanSystem();   // siscop.bmp
QImage tychonicSystem();     // brahesis.bmp
QImage keplerNestedSolids(); // kepsis.bmp
QImage galileoDiscoveries(); // 5galilei.bmp

// Radius at which Tycho's diagram draws a circle of `au` astronomical units about the Sun.
double tychoDrawnRadius(double au);

// Venus as the Earth sees it: the lit fraction of its disc and its distance.
struct VenusPhase
{
    double jd;
    double illuminated; // 0 new .. 1 full
    double distanceAU;
};
std::vector<VenusPhase> venusPhases(double jdStart, int count, double stepDays);

// The edges of a solid (circumradius `scale`) seen by the camera: near edges drawn, far ones
// dashed and faint, or left out.
void drawPolyhedron(QPainter &p, const astro::Polyhedron &s, const astro::Camera &cam, double scale,
                    const QColor &ink, double width, bool farEdges = true);

// A lit sphere with its terminator: lit from the right, `phaseLit` of the disc lit. With a
// non-zero seed it carries the Moon's maria, craters and mountain tops.
void drawMoonRelief(QPainter &p, QPointF c, double r, double phaseLit, int seed, const QColor &ink,
                    const QColor &paper);

} // namespace quelvaro::pictures
