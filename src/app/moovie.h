// The film window: one short film at a time, with the player's buttons.
#pragma once

#include "form.h"

class TFilmForm : public toolkit::Form
{
    Q_OBJECT
public:
    TFilmForm();
};
