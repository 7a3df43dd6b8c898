// The retrogradation window: the retrograde motion of Mars, a text beside its diagram.
#pragma once

#include "form.h"

class TRetroForm : public toolkit::Form
{
    Q_OBJECT
public:
    TRetroForm();
};
