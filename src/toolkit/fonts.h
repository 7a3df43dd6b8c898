// Fonts by character height in pixels. Every text of the program is set in one logical
// face, mapped to one metric-stable font so that layouts measure the same on every machine.
#pragma once

#include <QFont>

namespace toolkit {

enum FontStyle
{
    Regular = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4
};

// Registers the mapping of the logical face; call once after the application exists.
void installFonts();

QFont font(int pixelHeight, int styles = Regular);

} // namespace toolkit
