// SPDX-License-Identifier: GPL-3.0-or-later
// A media player's button bar: a row of small glyph buttons that drive the player and are
// enabled or greyed by its mode, following every change of it. The bar fills the player's
// rectangle, its visible buttons sharing the width equally. It observes the player through
// its signals and public state alone.
//
// Which buttons a mode enables (one table, in playerbar.cpp):
//
//   mode      Play  Pause  Stop  Next  Prev  Step  Back  Record  Eject
//   Closed     -     -      -     -     -     -     -     -       -
//   Stopped    x     -      -     x     x     x     x     -       -
//   Playing    -     x      x     x     x     x     x     -       -
//   Paused     x     x      x     x     x     x     x     -       -
//   AtEnd      x     -      -     -     x     -     x     -       -
//
// Play plays (from the start when at the end); Pause pauses, and resumes when paused; Stop
// stops where it is; Next goes to the end; Prev to the start; Step one frame on and Back
// one frame back, both leaving the player stopped. No medium of ours can be recorded to or
// ejected, so Record and Eject are always greyed. A press that fails is reported by the
// failure rule.
#pragma once

#include "mediaplayer.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <array>
#include <initializer_list>

namespace toolkit {

class PlayerBar : public QWidget
{
    Q_OBJECT
public:
    enum class Button
    {
        Play,
        Pause,
        Stop,
        Next,
        Prev,
        Step,
        Back,
        Record,
        Eject
    };
    static constexpr int kButtonCount = 9;

    // The bar of `player` in `parent`, showing the `visible` buttons in the order above.
    PlayerBar(QWidget *parent, MediaPlayer *player, std::initializer_list<Button> visible);

    QAbstractButton *button(Button which) const;
    // Whether `mode` enables `which`: the table above.
    static bool enables(MediaPlayer::Mode mode, Button which);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(Button which);
    void follow();
    void layOut();

    QPointer<MediaPlayer> m_player;
    std::array<QAbstractButton *, kButtonCount> m_buttons{};
};

} // namespace toolkit
