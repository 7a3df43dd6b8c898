// libFuzzer entry: a film's picture through the reading of its claimed size. Beyond not
// failing, a size found in some bytes is found the same whatever follows them: the reading
// never looks past the frame header it reports.
#include "jpegsize.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QSize> found = toolkit::jpeg::frameSize(bytes);
    if (found) {
        const QByteArray longer = bytes.toByteArray() + QByteArray(64, '\xff');
        if (toolkit::jpeg::frameSize(longer) != found) {
            __builtin_trap();
        }
    }
    return 0;
}
