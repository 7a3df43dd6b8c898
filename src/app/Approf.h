// The deep-dive window: one text at a time, with its title in the status bar.
#pragma once

#include "form.h"

class TAppForm : public toolkit::Form
{
    Q_OBJECT
public:
    TAppForm();
};
