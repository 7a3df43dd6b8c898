// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting a page picture into the room its page gives it.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

namespace quelvaro::pictures {

// The picture as drawn at its natural size, made to fit `room`: at most the room's size, and
// bare ground wherever a `calm` rectangle lies (bitmap coordinates). The drawing keeps its
// proportions and is scaled down only as far as the largest clear part of the room needs;
// a drawing that fits as it is comes back unchanged. The ground is the drawing's own
// commonest colour.
QImage composeForRoom(const QImage &natural, QSize room, const QList<QRect> &calm);

} // namespace quelvaro::pictures
