// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "fonts.h"

namespace toolkit {

Label *makeLabel(QWidget *parent, QRect rect, const QString &caption, const LabelLook &look)
{
    auto *label = new Label(parent);
    label->setGeometry(rect);
    label->setLabelFont(font(look.height, look.styles));
    label->setInitialCaption(caption);
    label->setInitialColor(look.color);
    if (look.background.isValid())
        label->setOpaque(look.background);
    else
        label->setTransparent();
    return label;
}

Picture *makePicture(QWidget *parent, QRect rect, const QString &resource, bool stretch)
{
    auto *picture = new Picture(parent);
    picture->setGeometry(rect);
    picture->setStretch(stretch);
    picture->setBuiltin(resource);
    return picture;
}

} // namespace toolkit
