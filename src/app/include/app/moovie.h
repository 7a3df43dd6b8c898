// SPDX-License-Identifier: GPL-3.0-or-later
// The film window: one short film at a time, with the player's buttons.
#pragma once

#include "toolkit/form.h"

namespace toolkit {
class MediaPlayer;
class Panel;
} // namespace toolkit

class TFilmForm : public toolkit::Form
{
    Q_OBJECT
public:
    TFilmForm();

    toolkit::MediaPlayer *MediaPlayer1;
    toolkit::Panel *Panel1;
    toolkit::Panel *Panel2;

    // The plain arrangement every film starts from: the film drawn in the large silver
    // panel, the inner panel hidden, the buttons 400 pixels wide.
    void showPlainArrangement();
    // The film of a link's caption, by the film table; a caption in no row leaves the file
    // name as the previous film left it. The telescope is shown in the inner panel.
    void chooseFilm(const QString &caption);

    void FormClose();

signals:
    // The window has closed and its film stopped: its owner takes over from here.
    void closed();
};
