// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, ended as soon as the main window has been painted.
#include "app/program.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    return runProgram(argc, argv, [] { QCoreApplication::exit(0); });
}
