// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpegsize.h"

#include <turbojpeg.h>

namespace toolkit::jpeg {

HeaderReader::HeaderReader() : m_handle(tjInitDecompress()) {}

HeaderReader::~HeaderReader()
{
    if (m_handle) {
        tjDestroy(m_handle);
    }
}

std::optional<QSize> HeaderReader::frameSize(QByteArrayView bytes)
{
    if (!m_handle || bytes.isEmpty()) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    const int read = tjDecompressHeader3(
        m_handle, reinterpret_cast<const unsigned char *>(bytes.data()),
        static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling, &colourspace);
    // A warning (stray bytes before a marker, say) is no error to the decoder: it reads on,
    // and so the size read despite it is the size it decodes to.
    if (read != 0 && tjGetErrorCode(m_handle) != TJERR_WARNING) {
        return std::nullopt;
    }
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return QSize(width, height);
}

} // namespace toolkit::jpeg
