// SPDX-License-Identifier: GPL-3.0-or-later
// The retrogradation window: the retrograde motion of Mars, a text beside its diagram.
#pragma once

#include "toolkit/failure.h"
#include "toolkit/form.h"

namespace toolkit {
class Picture;
class RichView;
} // namespace toolkit

class TRetroForm : public toolkit::Form
{
    Q_OBJECT
public:
    TRetroForm();

    toolkit::Picture *Image2;
    toolkit::Picture *Image1;
    toolkit::RichView *RichEdit1;

    // The opening: the window shown and brought to the front.
    void OpenRetro();
    void FormActivate();

private:
    // The text is read at every activation, and an error box gives the activation back when
    // it closes: a failing read is reported once, until a read succeeds again.
    toolkit::RepeatingGuard m_activationGuard;
};
