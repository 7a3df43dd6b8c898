// The credits window: for whom and by whom the program was made.
#pragma once

#include "form.h"

class TInfoForm : public toolkit::Form
{
    Q_OBJECT
public:
    TInfoForm();
};
