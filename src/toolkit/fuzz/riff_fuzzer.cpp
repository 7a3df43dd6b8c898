// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: a RIFF file's first bytes and any size through the cut-short check (the
// input's layout is in properties.h).
#include "properties.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!toolkit::fuzz::riffHolds(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        __builtin_trap();
    }
    return 0;
}
