// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in pictures compiled into the program.
#pragma once

#include "astro/astro.h"

#include <QImage>

namespace quelvaro::pictures {

QImage mainGradient();    // main_gradient
QImage marbleBust();      // main_bust
QImage scholarRelief();   // main_relief
QImage keplerFirstLaw();  // kepler_first
QImage keplerSecondLaw(); // kepler_second
QImage keplerThirdLaw();  // kepler_third
QImage parchmentTile();   // retro_parchment
QImage retrogradeMars();  // retro_mars
QImage infoBook();        // info_book

// The two sectors of the second-law picture: swept in the same time `span` (a fraction of
// the period), one centred on the perihelion, one on the aphelion.
struct SecondLawSectors
{
    astro::Orbit orbit;
    double span = 0;
    double perihelionStart = 0;
    double aphelionStart = 0;
};
SecondLawSectors keplerSecondLawSectors();

} // namespace quelvaro::pictures
