// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace rtf {

namespace {

// Whatever a file declares, the importer keeps this many definitions and document lists;
// paragraphs of lists past them are shown as plain paragraphs with their own markers.
constexpr std::size_t kMaxDefinitions = 4096;
constexpr std::size_t kMaxDocLists = 65536;
constexpr qsizetype kMaxLevelText = 64;
constexpr qsizetype kMaxNumberingText = 32;
constexpr int kNoNumber = 255;

// The text of a level without the codes of \leveltext.
QString printable(QStringView s)
{
    QString out;
    for (QChar c : s)
        if (c.unicode() >= 0x20)
            out += c;
    return out;
}

} // namespace

// ---------------------------------------------------------------- the list table

void ListBuilder::startList()
{
    m_level = -1;
    m_listKept = m_lists.size() < kMaxDefinitions;
    if (m_listKept)
        m_lists.emplace_back();
}

void ListBuilder::startLevel()
{
    if (m_level < 9)
        ++m_level;
}

void ListBuilder::onListWord(Kw id, int param)
{
    if (!m_listKept)
        return;
    switch (id) {
    case Kw::ListId:
        m_listIds.try_emplace(param, int(m_lists.size()) - 1);
        break;
    case Kw::LevelNumberFormat:
        if (m_level >= 0 && m_level < 9)
            m_lists.back().levels[m_level].nfc = param;
        break;
    default:
        break;
    }
}

void ListBuilder::levelTextUnit(char16_t u)
{
    if (m_levelText.size() < kMaxLevelText)
        m_levelText += QChar(u);
}

void ListBuilder::finishLevelText()
{
    const QString text = std::exchange(m_levelText, QString());
    if (!m_listKept || m_level < 0 || m_level >= 9 || text.isEmpty())
        return;
    // The first unit is the length of the text; the level numbers stand as codes 0 to 8. Only
    // the level's own number can be shown: what comes before the first number is its prefix,
    // what follows the last its suffix.
    QStringView body = QStringView(text).mid(1, text[0].unicode());
    if (body.endsWith(u';') && text.size() - 1 <= text[0].unicode())
        body.chop(1);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i].unicode() < 9) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    Level &level = m_lists.back().levels[m_level];
    level.bullet = body.isEmpty() ? 0 : body[0].unicode();
    level.prefix = printable(first < 0 ? body : body.left(first));
    level.suffix = first < 0 ? QString() : printable(body.mid(last + 1));
}

// ---------------------------------------------------------------- the override table

void ListBuilder::startOverride()
{
    m_overrideHasList = false;
    m_overrideNumber = 0;
}

void ListBuilder::onOverrideWord(Kw id, int param)
{
    switch (id) {
    case Kw::ListId:
        m_overrideList = param;
        m_overrideHasList = true;
        break;
    case Kw::ParList:
        m_overrideNumber = param;
        break;
    default:
        return;
    }
    if (m_overrideHasList && m_overrideNumber != 0 && m_overrides.size() < kMaxDefinitions)
        m_overrides.try_emplace(m_overrideNumber, m_overrideList);
}

// ---------------------------------------------------------------- old-style numbering

void ListBuilder::startNumbering()
{
    m_numbering = Numbering{};
}

void ListBuilder::onNumberingWord(const Keyword &k, int)
{
    switch (k.id) {
    case Kw::NumberingBullet:
        m_numbering.kind = Numbering::Bullet;
        break;
    case Kw::NumberingBody:
        m_numbering.kind = Numbering::Body;
        break;
    case Kw::NumberingCont:
        m_numbering.kind = Numbering::Continued;
        break;
    case Kw::NumberingLevel:
        m_numbering.kind = Numbering::Outline;
        break;
    case Kw::NumberingFormat:
        m_numbering.nfc = k.levelNumberFormat;
        break;
    default:
        break;
    }
}

void ListBuilder::numberingText(bool before, char16_t u)
{
    QString &text = before ? m_numbering.before : m_numbering.after;
    if (u >= 0x20 && text.size() < kMaxNumberingText)
        text += QChar(u);
}

int ListBuilder::finishNumbering()
{
    switch (m_numbering.kind) {
    case Numbering::Bullet:
    case Numbering::Body:
        break;
    case Numbering::Continued:
        return -1; // a paragraph of the list that shows no number and does not end it
    default:
        return 0; // outline numbering counts across the whole document: not kept
    }
    if (m_numbering.kind == Numbering::Bullet) {
        m_numbering.nfc = 23;
        m_numbering.after.clear();
    }
    for (std::size_t i = 0; i < m_numberings.size(); ++i)
        if (m_numberings[i] == m_numbering)
            return int(i) + 1;
    if (m_numberings.size() >= kMaxDefinitions)
        return 0;
    m_numberings.push_back(m_numbering);
    return int(m_numberings.size());
}

// ---------------------------------------------------------------- paragraphs

const ListBuilder::Level *ListBuilder::levelOf(const ParaProps &p) const
{
    const auto o = m_overrides.find(p.list);
    if (o == m_overrides.end())
        return nullptr;
    const auto l = m_listIds.find(o->second);
    if (l == m_listIds.end())
        return nullptr;
    const Level &level = m_lists[std::size_t(l->second)].levels[p.listLevel];
    return level.nfc == kNoNumber ? nullptr : &level;
}

bool ListBuilder::isItem(const ParaProps &p) const
{
    if (m_docLists.size() >= kMaxDocLists)
        return false;
    if (p.list != 0)
        return levelOf(p) != nullptr;
    return p.numbering > 0;
}

QTextListFormat::Style ListBuilder::styleOf(int nfc, char16_t bullet)
{
    switch (nfc) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23:
        break;
    default:
        return QTextListFormat::ListDecimal;
    }
    switch (bullet) {
    case u'o':
    case u'\u25E6': // white bullet
    case u'\u25CB': // white circle
        return QTextListFormat::ListCircle;
    case u'\u00A7': // the square of a symbol font, read as Windows-1252
    case u'\uF0A7': // the same, as a symbol font's own code
    case u'\u25AA': // small black square
    case u'\u25A0': // black square
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

int ListBuilder::newList(const QTextListFormat &format)
{
    if (m_docLists.size() >= kMaxDocLists)
        return 0;
    m_docLists.push_back({format});
    return int(m_docLists.size());
}

int ListBuilder::listOf(const ParaProps &p)
{
    const auto format = [](int nfc, char16_t bullet, const QString &prefix, const QString &suffix,
                           int level) {
        QTextListFormat f;
        f.setStyle(styleOf(nfc, bullet));
        f.setIndent(level + 1);
        if (nfc != 23) {
            if (!prefix.isEmpty())
                f.setNumberPrefix(prefix);
            f.setNumberSuffix(suffix); // even when empty: Qt shows "1." for a list without one
        }
        return f;
    };
    if (p.list != 0) {
        const Level *level = levelOf(p);
        if (!level)
            return 0;
        const qint64 key = qint64(p.list) << 4;
        for (int below = p.listLevel + 1; below < 9; ++below)
            m_open.erase(key | below);
        auto [it, fresh] = m_open.try_emplace(key | p.listLevel, 0);
        if (fresh || it->second == 0)
            it->second = newList(
                format(level->nfc, level->bullet, level->prefix, level->suffix, p.listLevel));
        return it->second;
    }
    if (p.numbering < 0)
        return 0; // a continuation paragraph: the list goes on after it
    if (p.numbering == 0) {
        m_openNumbering = 0;
        return 0;
    }
    if (m_openNumbering != p.numbering || m_numberingList == 0) {
        const Numbering &n = m_numberings[std::size_t(p.numbering - 1)];
        const char16_t bullet = n.before.isEmpty() ? 0 : n.before[0].unicode();
        m_openNumbering = p.numbering;
        m_numberingList = newList(format(n.nfc, bullet, n.before, n.after, 0));
    }
    return m_numberingList;
}

void ListBuilder::apply(QTextCursor &cur, const QTextBlockFormat &format)
{
    const int list = format.intProperty(kListItemProperty);
    if (list <= 0 || std::size_t(list) > m_docLists.size()) {
        cur.setBlockFormat(format); // out of any list it was in
        return;
    }
    QTextBlockFormat f = format;
    f.clearProperty(kListItemProperty);
    DocList &d = m_docLists[std::size_t(list - 1)];
    if (d.objectIndex >= 0) {
        // By its index, not a pointer: Qt deletes a list whose last block goes, and makes it
        // again from its index when a block names it.
        f.setObjectIndex(d.objectIndex);
        cur.setBlockFormat(f);
        return;
    }
    cur.setBlockFormat(f);
    d.objectIndex = cur.createList(d.format)->objectIndex();
}

} // namespace rtf
