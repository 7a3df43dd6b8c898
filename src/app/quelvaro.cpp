// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry. It reads no command line of its own.
#include "app/program.h"

int main(int argc, char *argv[])
{
    return runProgram(argc, argv);
}
