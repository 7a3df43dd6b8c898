// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own controls as assistive technology sees them: labels as text, links or
// buttons with their captions (and followed on request, as with a click), pictures as
// graphics with their descriptions.
#pragma once

namespace toolkit {

// Call once, after the application object is made.
void installAccessibility();

} // namespace toolkit
