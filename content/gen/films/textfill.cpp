// SPDX-License-Identifier: GPL-3.0-or-later
#include "textfill.h"

#include "kepler.h"

#include "astro/worlds.h"
#include "rtf/rtf.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace films::texts {

namespace {

constexpr QByteArrayView kOpen = "{\\*\\quelvaro ";

// A figure as the texts write it: a decimal comma.
QByteArray figure(double v, int places)
{
    return QByteArray::number(v, 'f', places).replace('.', ',');
}

// The picture in at most 256 colours, its most frequent ones, each pixel given the nearest:
// a drawing of a few inks on flat paper loses nothing to see, and its PNG is a third of
// the size, which the text's own budget needs (the picture travels in it as hex).
QImage inFewColours(const QImage &img)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x]];
    }
    std::vector<std::pair<qint64, QRgb>> byCount;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(it.value(), it.key());
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    QList<QRgb> table;
    for (size_t i = 0; i < std::min<size_t>(256, byCount.size()); ++i)
        table.append(byCount[i].second);
    return rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

} // namespace

std::optional<QByteArray> fill(const QByteArray &rtf, const Pieces &pieces, QString *error)
{
    QByteArray out;
    std::set<QByteArray> used;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = rtf.indexOf(kOpen, from);
        if (at < 0)
            break;
        const qsizetype nameStart = at + kOpen.size();
        const qsizetype close = rtf.indexOf('}', nameStart);
        const QByteArray name = rtf.mid(nameStart, close < 0 ? -1 : close - nameStart).trimmed();
        if (close < 0 || name.contains('{') || name.contains('\\')) {
            *error = QStringLiteral("a marker is left open at byte %1").arg(at);
            return std::nullopt;
        }
        const auto it = pieces.find(name);
        if (it == pieces.end()) {
            *error = QStringLiteral("no piece called %1").arg(QString::fromLatin1(name));
            return std::nullopt;
        }
        out += rtf.mid(from, at - from);
        out += it->second;
        used.insert(name);
        from = close + 1;
    }
    out += rtf.mid(from);
    for (const auto &[name, piece] : pieces)
        if (!used.count(name)) {
            *error = QStringLiteral("the text has no place for %1").arg(QString::fromLatin1(name));
            return std::nullopt;
        }
    return out;
}

Pieces keplerPieces()
{
    const astro::WarOfMars &war = astro::warOfMars();
    const QSize shown = kepler::errorStillShownSize();
    Pieces p;
    p["errori-marte"] = rtf::pictureGroup(inFewColours(kepler::errorStill(2.0)), shown);
    p["tolomeo-max"] = figure(war.shown[0].worstArcmin, 0);
    p["copernico-max"] = figure(war.shown[1].worstArcmin, 0);
    p["keplero-max"] = figure(war.shown[3].worstArcmin, 1);
    p["otto-minuti"] = figure(war.eightMinutes.maxArcmin, 1);
    return p;
}

} // namespace films::texts
