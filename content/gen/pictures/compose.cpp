// SPDX-License-Identifier: GPL-3.0-or-later
#include "compose.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace quelvaro::pictures {

namespace {

// Clear space left between the drawing and what must stay bare.
constexpr int kGap = 2;

QRgb commonestColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            ++counts[line[x]];
        }
    }
    QRgb best = qRgb(255, 255, 255);
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

// The clear rectangle of `bounds` that holds the drawing largest.
QRect bestClearRect(const QRect &bounds, const QList<QRect> &obstacles, QSize natural)
{
    std::vector<int> xs{bounds.left(), bounds.right() + 1};
    std::vector<int> ys{bounds.top(), bounds.bottom() + 1};
    for (const QRect &o : obstacles) {
        xs.insert(xs.end(), {o.left(), o.right() + 1});
        ys.insert(ys.end(), {o.top(), o.bottom() + 1});
    }
    const auto inside = [](std::vector<int> &v, int lo, int hi) {
        std::erase_if(v, [&](int e) { return e < lo || e > hi; });
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    inside(xs, bounds.left(), bounds.right() + 1);
    inside(ys, bounds.top(), bounds.bottom() + 1);

    QRect best;
    double bestScale = 0;
    for (size_t a = 0; a < xs.size(); ++a) {
        for (size_t b = a + 1; b < xs.size(); ++b) {
            for (size_t c = 0; c < ys.size(); ++c) {
                for (size_t d = c + 1; d < ys.size(); ++d) {
                    const QRect r(QPoint(xs[a], ys[c]), QPoint(xs[b] - 1, ys[d] - 1));
                    if (std::any_of(obstacles.begin(), obstacles.end(),
                                    [&](const QRect &o) { return o.intersects(r); })) {
                        continue;
                    }
                    const double scale = std::min({1.0, double(r.width()) / natural.width(),
                                                   double(r.height()) / natural.height()});
                    if (scale > bestScale) {
                        bestScale = scale;
                        best = r;
                    }
                }
            }
        }
    }
    return best;
}

} // namespace

QImage composeForRoom(const QImage &natural, QSize room, const QList<QRect> &calm)
{
    const QSize size = natural.size().boundedTo(room);
    const QRect bounds(QPoint(0, 0), size);
    QList<QRect> obstacles;
    for (const QRect &c : calm) {
        const QRect part = c & bounds;
        if (!part.isEmpty()) {
            obstacles.append(part.adjusted(-kGap, -kGap, kGap, kGap));
        }
    }
    if (size == natural.size() && obstacles.isEmpty()) {
        return natural;
    }
    QImage out(size, QImage::Format_RGB32);
    out.fill(commonestColour(natural));
    const QRect clear = bestClearRect(bounds, obstacles, natural.size());
    if (clear.isEmpty()) {
        return out;
    }
    const QSize fitted =
        natural.size().scaled(clear.size(), Qt::KeepAspectRatio).boundedTo(natural.size());
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(clear.center());
    // Keep the drawing within the clear rectangle after centring rounds.
    target.moveLeft(std::clamp(target.left(), clear.left(), clear.right() + 1 - fitted.width()));
    target.moveTop(std::clamp(target.top(), clear.top(), clear.bottom() + 1 - fitted.height()));
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, fitted == natural.size() ? natural
                                                 : natural.scaled(fitted, Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation));
    return out;
}

} // namespace quelvaro::pictures
