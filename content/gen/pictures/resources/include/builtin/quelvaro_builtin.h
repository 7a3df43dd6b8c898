// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures compiled into the program by the quelvaro_builtin library.
#pragma once

#include <QString>

namespace quelvaro::builtin {

// Resource path of a built-in picture, e.g. path("main_bust") == ":/builtin/main_bust.png".
QString path(const QString &name);
// Resource path of the icon drawn at `size` pixels (16, 22, 32, 48, 64, 128 or 256).
QString iconPath(int size);

} // namespace quelvaro::builtin
