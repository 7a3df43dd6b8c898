// SPDX-License-Identifier: GPL-3.0-or-later
#include "fonttable.h"

#include "codepage.h"

namespace rtf {

void FontTable::onWord(Kw id, int param)
{
    switch (id) {
    case Kw::Font:
        m_number = param;
        m_open = true;
        break;
    case Kw::FontCharset:
        m_charset = param;
        if (const int cp = Codepage::forCharset(param))
            m_entry.codepage = cp;
        break;
    case Kw::FontCodepage:
        if (param > 0)
            m_entry.codepage = param;
        break;
    case Kw::FRoman:
        m_entry.hint = QFont::Serif;
        break;
    case Kw::FSwiss:
        m_entry.hint = QFont::SansSerif;
        break;
    case Kw::FModern:
        m_entry.hint = QFont::TypeWriter;
        break;
    case Kw::FScript:
        m_entry.hint = QFont::Cursive;
        break;
    case Kw::FDecor:
        m_entry.hint = QFont::Decorative;
        break;
    default:
        break;
    }
}

void FontTable::onText(QByteArrayView bytes)
{
    for (const char b : bytes) {
        if (b == ';') {
            finishEntry();
        } else if (m_name.isEmpty() && (b == ' ' || b == '\t')) {
            // Space before a name, or between two entries, starts none.
        } else {
            m_open = true;
            if (m_name.size() < 256)
                m_name.append(b);
        }
    }
}

bool FontTable::finishEntry()
{
    if (!m_open && m_name.isEmpty())
        return false;
    const QByteArray name = m_name.trimmed();
    const int cp = m_entry.codepage ? m_entry.codepage : m_docCodepage;
    Font f = m_entry;
    if (!name.isEmpty())
        f.families.append(Codepage::get(cp).decode(name));
    if (const int symbol = Codepage::forSymbolFont(m_charset, name))
        f.codepage = symbol;
    // A generic family stands in when the named font is missing here.
    static const QHash<int, QString> generic = {
        {QFont::Serif, QStringLiteral("serif")},
        {QFont::SansSerif, QStringLiteral("sans-serif")},
        {QFont::TypeWriter, QStringLiteral("monospace")},
        {QFont::Cursive, QStringLiteral("cursive")},
        {QFont::Decorative, QStringLiteral("fantasy")},
    };
    if (const auto it = generic.constFind(f.hint); it != generic.constEnd())
        f.families.append(*it);
    if (m_fonts.size() < 4096 || m_fonts.contains(m_number)) {
        m_fonts.insert(m_number, f);
        if (m_codepageByName.size() < 4096)
            m_codepageByName.insert(name.toLower(), f.codepage);
    }
    m_entry = Font{};
    m_charset = -1;
    m_name.clear();
    m_open = false;
    return true;
}

const Font *FontTable::find(int number) const
{
    const auto it = m_fonts.constFind(number);
    return it == m_fonts.constEnd() ? nullptr : &*it;
}

std::optional<int> FontTable::codepageNamed(QByteArrayView name) const
{
    const auto it = m_codepageByName.constFind(name.toByteArray().trimmed().toLower());
    return it == m_codepageByName.constEnd() ? std::nullopt : std::optional<int>(*it);
}

void ColorTable::clear()
{
    m_colors.clear();
    m_set = false;
}

void ColorTable::onWord(Kw id, int param)
{
    const int v = std::clamp(param, 0, 255);
    if (id == Kw::Red)
        m_rgb[0] = v;
    else if (id == Kw::Green)
        m_rgb[1] = v;
    else if (id == Kw::Blue)
        m_rgb[2] = v;
    else
        return;
    m_set = true;
}

void ColorTable::onText(QByteArrayView bytes)
{
    for (const char b : bytes) {
        if (b != ';')
            continue;
        // Tables are bounded by the file; an entry is a few bytes of it at least.
        m_colors.push_back(m_set ? QColor(m_rgb[0], m_rgb[1], m_rgb[2]) : QColor());
        m_rgb[0] = m_rgb[1] = m_rgb[2] = 0;
        m_set = false;
    }
}

QColor ColorTable::at(int index) const
{
    if (index <= 0 || std::size_t(index) >= m_colors.size())
        return QColor();
    return m_colors[std::size_t(index)];
}

QColor ColorTable::shading(const Shading &s) const
{
    QColor bg = at(s.bg);
    if (s.percent <= 0)
        return bg;
    QColor fg = at(s.fg);
    if (!bg.isValid())
        bg = Qt::white;
    if (!fg.isValid())
        fg = Qt::black;
    const qreal t = std::min(s.percent, 10000) / 10000.0;
    const auto mix = [t](int b, int f) { return int(b + (f - b) * t + 0.5); };
    return QColor(mix(bg.red(), fg.red()), mix(bg.green(), fg.green()), mix(bg.blue(), fg.blue()));
}

} // namespace rtf
