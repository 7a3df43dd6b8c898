// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the program: page pictures (BMP files beside the program) and the built-in
// pictures compiled into it, each drawn here with QPainter.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace quelvaro::pictures {

struct Picture
{
    QString name; // file name for page pictures, resource name for built-in ones
    QSize size;
    std::function<QImage()> draw;
};

// Page pictures, written as 24-bit BMP into the run directory's Pic folder.
std::vector<Picture> pagePictures();
// Built-in pictures, written as PNG and compiled into the program as :/builtin/<name>.png.
std::vector<Picture> builtinPictures();

// The application icon: an armillary sphere.
QImage armillaryIcon(int size);
std::vector<int> iconSizes();

// Portrait medallions (portraits.cpp).
QImage portraitAristotle();
QImage portraitPtolemy();
QImage portraitCopernicus();
QImage portraitTycho();
QImage portraitKepler();
QImage portraitGalileo();

// Instruments and schemes carried by the sitters, drawn in ink inside `box` (emblems.cpp).
void drawArmillary(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper);
void drawAstrolabe(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper);
void drawHeliocentricScheme(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper);
void drawMuralQuadrant(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper);
void drawNestedSolids(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper);
void drawTelescope(QPainter &p, const QRectF &box, const QColor &ink, const QColor &paper);

} // namespace quelvaro::pictures
