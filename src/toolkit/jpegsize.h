// The size a JPEG picture claims, read from its frame header alone, before anything decodes
// it: a film's pictures are held to a budget by it.
#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace toolkit::jpeg {

// The width and height of the first frame header (SOFn) of `bytes`, a JPEG picture; nothing
// when its markers do not lead to one.
std::optional<QSize> frameSize(QByteArrayView bytes);

} // namespace toolkit::jpeg
