// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Kepler's three laws, red on black, with two animations.
#pragma once

#include "toolkit/failure.h"
#include "toolkit/form.h"

class QTimer;

namespace toolkit {
class Label;
class MediaPlayer;
class Panel;
class Picture;
} // namespace toolkit

class TKepleroForm : public toolkit::Form
{
    Q_OBJECT
public:
    TKepleroForm();

    toolkit::Label *Label1;
    toolkit::Label *Label2;
    toolkit::Picture *Image1;
    toolkit::Picture *Image2;
    toolkit::Label *Label3;
    toolkit::Label *Label4;
    toolkit::Label *Label5;
    toolkit::MediaPlayer *MediaPlayer1;
    toolkit::Panel *Panel1;
    toolkit::Label *Label6;
    toolkit::Label *Label7;
    toolkit::Picture *Image3;
    toolkit::Panel *Panel2;
    toolkit::MediaPlayer *MediaPlayer2;
    QTimer *Timer1;

    // The Kepler opening: both films reopened from their start, then the window to the front.
    // A film that cannot be opened ends it there, with the window left as it was.
    void OpenKepler();
    void Timer1Timer();
    // One tick of `Timer1` as the timer enters it: a tick that fails is reported once, and
    // again only after a tick has succeeded.
    void tick();

private:
    toolkit::RepeatingGuard m_tickGuard;
};
