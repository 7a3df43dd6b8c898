// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts by character height in pixels. Every text of the program is set in one logical
// face, mapped to one metric-stable font so that layouts measure the same on every machine.
#pragma once

#include <QFont>

#include <thread>

namespace toolkit {

enum FontStyle
{
    Regular = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4
};

// Reads the system's font configuration on a thread of its own, from before the application
// exists until wait(): it is most of the cost of the first text measured, and the application
// object takes longer to make than it does. The configuration is the same one the application
// would read itself; it is only read sooner.
class FontConfigAhead
{
public:
    FontConfigAhead();
    ~FontConfigAhead();
    FontConfigAhead(const FontConfigAhead &) = delete;
    FontConfigAhead &operator=(const FontConfigAhead &) = delete;

    void wait();

private:
    std::thread m_thread;
};

// Registers the mapping of the logical face; call once after the application exists.
void installFonts();

QFont font(int pixelHeight, int styles = Regular);

} // namespace toolkit
