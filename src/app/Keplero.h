// The window on Kepler's three laws, red on black, with two animations.
#pragma once

#include "form.h"

class TKepleroForm : public toolkit::Form
{
    Q_OBJECT
public:
    TKepleroForm();
};
