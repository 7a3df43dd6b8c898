// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the generator completes. An authored text marks each place a computed piece goes
// with an ignorable destination, {\*\quelvaro NAME}, which any reader skips; the generator
// puts the piece called NAME there in the built copy. The authored text stays the source.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace films::texts {

// Each piece is RTF ready to stand in the text (a picture group, a figure).
using Pieces = std::map<QByteArray, QByteArray>;

// The text with every marker replaced by its piece; nothing, with the reason in `error`, when
// a marker names no piece or is left open, or a piece given has no marker.
std::optional<QByteArray> fill(const QByteArray &rtf, const Pieces &pieces, QString *error);

// The pieces of the deep dive on Kepler: the still of the systems' errors and the figures
// the paragraph beside it gives, from the same computation.
Pieces keplerPieces();

} // namespace films::texts
