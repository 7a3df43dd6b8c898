// SPDX-License-Identifier: GPL-3.0-or-later
// The whole run of the program: creates the six windows once, in order, shows the main
// window and runs the event loop until the program is asked to end.
#pragma once

#include "shared.h"

#include <functional>
#include <memory>

// The six windows, created once in their fixed order (the main window first, so that its
// creation handler runs before any companion exists) and destroyed in the reverse order.
// The window references point at them while they live.
class Windows
{
public:
    Windows();
    ~Windows();

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TInfoForm> m_infoForm;
    std::unique_ptr<TAppForm> m_appForm;
    std::unique_ptr<TFilmForm> m_filmForm;
    std::unique_ptr<TRetroForm> m_retroForm;
    std::unique_ptr<TKepleroForm> m_kepleroForm;
};

// `firstPainted`, when given, is called once the main window has been painted for the
// first time, before what the program does once it is up (the start-up benchmark ends the
// run there).
int runProgram(int argc, char *argv[], const std::function<void()> &firstPainted = {});
