// The whole run of the program: creates the six windows once, in order, shows the main
// window and runs the event loop until the program is asked to end.
#pragma once

#include <functional>

// `firstPainted`, when given, is called once the main window has been painted for the
// first time (the start-up benchmark ends the run there).
int runProgram(int argc, char *argv[], const std::function<void()> &firstPainted = {});
