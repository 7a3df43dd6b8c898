// SPDX-License-Identifier: GPL-3.0-or-later
// Tests that read what the program printed use poppler's tools. Where they are missing the
// test is skipped, except under CI (the CI variable set), whose machine is set up with them:
// there a missing tool fails the test rather than letting it pass unrun.
#pragma once

#include <QStandardPaths>
#include <QTest>

#define QUELVARO_REQUIRE_TOOL(name)                                                                \
    do {                                                                                           \
        if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty()) {                      \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(name " is not installed, and CI runs every test");                           \
            QSKIP(name " is not installed");                                                       \
        }                                                                                          \
    } while (false)
