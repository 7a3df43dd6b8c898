// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: any bytes as a film's picture, read by the size probe and by the JPEG
// library's own header reader as the film decoder runs it (warnings read on, errors fatal).
// The two agree, or the probe refuses the picture: a size the probe lets through is the size
// the decoder decodes to, and a picture the decoder cannot read is never let through.
#include "jpegsize.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

namespace {

struct Errors
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors *>(info->err)->jump, 1);
}

void readOn(j_common_ptr, int) {}
void quiet(j_common_ptr) {}

std::optional<QSize> decoderSize(const std::uint8_t *data, std::size_t size)
{
    jpeg_decompress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = fail;
    errors.base.emit_message = readOn;
    errors.base.output_message = quiet;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const QSize read(int(info.image_width), int(info.image_height));
    jpeg_destroy_decompress(&info);
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static toolkit::jpeg::HeaderReader probe; // reused, as a film's pipeline reuses it
    const std::optional<QSize> found =
        probe.frameSize(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (found && decoderSize(data, size) != found) {
        __builtin_trap();
    }
    return 0;
}
