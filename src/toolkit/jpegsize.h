// SPDX-License-Identifier: GPL-3.0-or-later
// The size a JPEG picture claims, read by the JPEG library's own header reader (the one the
// film decoder runs) before anything decodes it: a film's pictures are held to a budget by it.
#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace toolkit::jpeg {

// Reads frame headers, one picture at a time, on one thread at a time.
class HeaderReader
{
public:
    HeaderReader();
    ~HeaderReader();
    HeaderReader(const HeaderReader &) = delete;
    HeaderReader &operator=(const HeaderReader &) = delete;

    // The width and height of `bytes`, a JPEG picture, as the decoder reads them: its
    // headers up to the first scan are read as the decoder reads them, stray bytes between
    // markers skipped as it skips them. Nothing when the decoder could not read them either
    // (not a JPEG, cut before its scan, a damaged header).
    std::optional<QSize> frameSize(QByteArrayView bytes);

private:
    void *m_handle; // the library's decompressor
};

} // namespace toolkit::jpeg
