// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: any bytes as a BMP file through the completeness check and the fast path.
#include "properties.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!toolkit::fuzz::bitmapHolds(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        __builtin_trap();
    }
    return 0;
}
