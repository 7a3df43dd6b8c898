// SPDX-License-Identifier: GPL-3.0-or-later
// Embedded pictures: the \pict destination read into bytes, decoded within the document's
// budget of pixels, and added to the document as image resources.
#pragma once

#include "keywords.h"

#include <QByteArray>
#include <QTextImageFormat>

#include <optional>

class QTextDocument;

namespace rtf {

// The decoded pixels one document may hold, all its pictures together. A page of our texts
// shows a few pictures in a view some 800 pixels wide, half a million pixels each at most;
// 32 million is the full resolution of four 4K screens, so no text we would write comes near
// it, while what it costs stays bounded: 128 MB at four bytes a pixel (256 MB for the rare
// 16-bit picture). Pictures past it, and pictures whose header alone exceeds it, are shown
// as a placeholder of their size; the text around them reads as usual.
constexpr qint64 kPixelBudget = qint64(32) << 20;

// The largest shown side of a picture, in pixels.
constexpr int kMaxImagePixels = 4000;

// The resource every placeholder shows: one small image, whatever the number of pictures.
inline constexpr char kPlaceholderName[] = "rtf-image:placeholder";

class PictureReader
{
public:
    void start();
    void onWord(Kw id, int param);
    // Hex digits of the picture's data. Returns false when the picture is of a kind we do
    // not show, so the rest of its group need not be read.
    bool onText(QByteArrayView bytes);
    void onBinary(QByteArrayView bytes);
    // Decodes the picture read since start() and adds it to `doc`: the format to insert, or
    // nothing when there is nothing to show.
    std::optional<QTextImageFormat> finish(QTextDocument &doc);

private:
    enum Kind : std::uint8_t
    {
        None,
        Png,
        Jpeg,
        Dib,
        Ddb,
        Unsupported
    };
    struct Picture
    {
        Kind kind = None;
        int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
        int bitsPixel = 1, widthBytes = 0;
        int nibble = -1;
        QByteArray data;
    };

    QTextImageFormat shownAs(const Picture &p, QSize pixels, const QString &name) const;

    Picture m_pict;
    qint64 m_pixelsLeft = kPixelBudget;
    int m_count = 0;
    bool m_placeholderAdded = false;
};

} // namespace rtf
