// SPDX-License-Identifier: GPL-3.0-or-later
#include "playerbar.h"

#include "failure.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace toolkit {

namespace {

using Button = PlayerBar::Button;
using Mode = MediaPlayer::Mode;

constexpr bool Y = true;
constexpr bool N = false;

struct Row
{
    Mode mode;
    std::array<bool, PlayerBar::kButtonCount> enabled;
};

// One row a mode, one column a button, in the order of PlayerBar::Button.
// clang-format off
constexpr Row kEnabled[] = {
    //                 Play Pause Stop Next Prev Step Back Record Eject
    {Mode::Closed,    {N,   N,    N,   N,   N,   N,   N,   N,     N}},
    {Mode::Stopped,   {Y,   N,    N,   Y,   Y,   Y,   Y,   N,     N}},
    {Mode::Playing,   {N,   Y,    Y,   Y,   Y,   Y,   Y,   N,     N}},
    {Mode::Paused,    {Y,   Y,    Y,   Y,   Y,   Y,   Y,   N,     N}},
    {Mode::AtEnd,     {Y,   N,    N,   N,   Y,   N,   Y,   N,     N}},
};
// clang-format on

const char *const kNames[PlayerBar::kButtonCount] = {"Play", "Pause", "Stop",   "Next", "Prev",
                                                     "Step", "Back",  "Record", "Eject"};
// What the reader is told of each button, by its tip and by a screen reader.
const char *const kItalian[PlayerBar::kButtonCount] = {
    "Riproduci",    "Pausa",          "Ferma",    "Alla fine", "All'inizio",
    "Passo avanti", "Passo indietro", "Registra", "Espelli"};

// The glyph of a button, in a box of 16 × 12 units centred on the button.
QPainterPath glyph(Button which)
{
    QPainterPath path;
    auto triangleRight = [&path](qreal x, qreal w) {
        path.moveTo(x, 0);
        path.lineTo(x + w, 6);
        path.lineTo(x, 12);
        path.closeSubpath();
    };
    auto triangleLeft = [&path](qreal x, qreal w) {
        path.moveTo(x + w, 0);
        path.lineTo(x, 6);
        path.lineTo(x + w, 12);
        path.closeSubpath();
    };
    auto bar = [&path](qreal x, qreal w) { path.addRect(x, 0, w, 12); };
    switch (which) {
    case Button::Play:
        triangleRight(4, 8);
        break;
    case Button::Pause:
        bar(4, 3);
        bar(9, 3);
        break;
    case Button::Stop:
        path.addRect(3, 1, 10, 10);
        break;
    case Button::Next:
        triangleRight(1, 6);
        triangleRight(7, 6);
        bar(13, 2);
        break;
    case Button::Prev:
        bar(1, 2);
        triangleLeft(3, 6);
        triangleLeft(9, 6);
        break;
    case Button::Step:
        triangleRight(4, 6);
        bar(10, 2);
        break;
    case Button::Back:
        bar(4, 2);
        triangleLeft(6, 6);
        break;
    case Button::Record:
        path.addEllipse(3, 1, 10, 10);
        break;
    case Button::Eject:
        path.moveTo(2, 7);
        path.lineTo(8, 0);
        path.lineTo(14, 7);
        path.closeSubpath();
        path.addRect(2, 9, 12, 3);
        break;
    }
    return path;
}

// A raised face with its glyph; greyed and embossed when disabled, sunken while pressed.
class GlyphButton : public QAbstractButton
{
public:
    GlyphButton(QWidget *parent, Button which) : QAbstractButton(parent), m_glyph(glyph(which))
    {
        setObjectName(QString::fromLatin1(kNames[int(which)]));
        const QString told = QString::fromUtf8(kItalian[int(which)]);
        setAccessibleName(told);
        setToolTip(told);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor face(0xC0, 0xC0, 0xC0);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.fillRect(rect(), face);
        const bool down = isDown();
        p.setPen(down ? QColor(0x80, 0x80, 0x80) : Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(down ? Qt::white : Qt::black);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());

        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QPointF origin((width() - 16) / 2.0 + (down ? 1 : 0),
                             (height() - 12) / 2.0 + (down ? 1 : 0));
        if (isEnabled()) {
            p.setBrush(Qt::black);
            p.drawPath(m_glyph.translated(origin));
        } else {
            p.setBrush(Qt::white);
            p.drawPath(m_glyph.translated(origin + QPointF(1, 1)));
            p.setBrush(QColor(0x80, 0x80, 0x80));
            p.drawPath(m_glyph.translated(origin));
        }
    }

private:
    QPainterPath m_glyph;
};

} // namespace

PlayerBar::PlayerBar(QWidget *parent, MediaPlayer *player, std::initializer_list<Button> visible)
    : QWidget(parent), m_player(player)
{
    for (int i = 0; i < kButtonCount; ++i) {
        auto *b = new GlyphButton(this, Button(i));
        b->hide();
        connect(b, &QAbstractButton::clicked, this, [this, i] { press(Button(i)); });
        m_buttons[i] = b;
    }
    for (Button which : visible) {
        m_buttons[int(which)]->show();
    }
    setGeometry(player->geometry());
    connect(player, &MediaPlayer::geometryChanged, this,
            qOverload<const QRect &>(&QWidget::setGeometry));
    connect(player, &MediaPlayer::stateChanged, this, &PlayerBar::follow);
    follow();
}

QAbstractButton *PlayerBar::button(Button which) const
{
    return m_buttons[int(which)];
}

bool PlayerBar::enables(MediaPlayer::Mode mode, Button which)
{
    for (const Row &row : kEnabled) {
        if (row.mode == mode) {
            return row.enabled[int(which)];
        }
    }
    return false;
}

void PlayerBar::resizeEvent(QResizeEvent *)
{
    layOut();
}

void PlayerBar::press(Button which)
{
    guard([&] {
        if (!m_player) {
            return;
        }
        switch (which) {
        case Button::Play:
            m_player->play();
            break;
        case Button::Pause:
            m_player->pause();
            break;
        case Button::Stop:
            m_player->stop();
            break;
        case Button::Next:
            m_player->next();
            break;
        case Button::Prev:
            m_player->previous();
            break;
        case Button::Step:
            m_player->step(1);
            break;
        case Button::Back:
            m_player->step(-1);
            break;
        case Button::Record:
        case Button::Eject:
            break;
        }
    });
}

void PlayerBar::follow()
{
    const Mode mode = m_player ? m_player->mode() : Mode::Closed;
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i]->setEnabled(enables(mode, Button(i)));
    }
}

void PlayerBar::layOut()
{
    // The visible buttons share the width; the pixels left over go one each to the first.
    int count = 0;
    for (QAbstractButton *b : m_buttons) {
        count += b->isVisibleTo(this) ? 1 : 0;
    }
    if (count == 0) {
        return;
    }
    const int base = width() / count;
    int extra = width() % count;
    int x = 0;
    for (QAbstractButton *b : m_buttons) {
        if (!b->isVisibleTo(this)) {
            continue;
        }
        const int w = base + (extra > 0 ? 1 : 0);
        extra = std::max(0, extra - 1);
        b->setGeometry(x, 0, w, height());
        x += w;
    }
}

} // namespace toolkit
