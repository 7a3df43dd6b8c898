// SPDX-License-Identifier: GPL-3.0-or-later
// Head and bust outlines shared by the engraved portraits and the marble bust, in head units:
// crown at y = 0, chin at y = 100, looking towards -x.
#pragma once

#include <QPainterPath>

namespace quelvaro::pictures::heads {

QPainterPath profile();
QPainterPath curlyHair();
QPainterPath fullBeard();
QPainterPath moustache();
QPainterPath shoulders();

} // namespace quelvaro::pictures::heads
