// SPDX-License-Identifier: GPL-3.0-or-later
// The credits window: for whom and by whom the program was made.
#pragma once

#include "toolkit/form.h"

namespace toolkit {
class Label;
class Picture;
} // namespace toolkit

class TInfoForm : public toolkit::Form
{
    Q_OBJECT
public:
    TInfoForm();

    toolkit::Picture *Image1;
    toolkit::Label *Label1;
    toolkit::Label *Label2;
    toolkit::Label *Label3;
    toolkit::Label *Label4;
    toolkit::Label *Label5;
    toolkit::Label *Label6;

    void Label6Click();
    void Label6MouseMove();
    void Image1MouseMove();

signals:
    // "Chiudi" was chosen: the credits have been read and need not come up again.
    void read();
};
