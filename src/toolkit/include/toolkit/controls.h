// SPDX-License-Identifier: GPL-3.0-or-later
// The labels and pictures the windows are made of, each made in one call from its layout.
#pragma once

#include "label.h"
#include "picture.h"

#include <QColor>
#include <QRect>
#include <QString>

namespace toolkit {

// How a label's caption is drawn: a character height in pixels and font styles (fonts.h),
// a colour, and a background, or none for a transparent label.
struct LabelLook
{
    int height;
    int styles;
    QColor color;
    QColor background = QColor(); // invalid: transparent
};

// A label at `rect` with its caption; making it does not resize it.
Label *makeLabel(QWidget *parent, QRect rect, const QString &caption, const LabelLook &look);

// A picture at `rect` showing a picture that is part of the program (a resource path), at its
// natural size from the top-left corner or stretched to fill it.
Picture *makePicture(QWidget *parent, QRect rect, const QString &resource, bool stretch = false);

} // namespace toolkit
