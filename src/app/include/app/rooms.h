// SPDX-License-Identifier: GPL-3.0-or-later
// The room each page picture has on its page: how large its bitmap may be, and which parts
// of it must be bare ground because something lies over them. The content generator composes
// the page pictures for these rooms, and a test holds every picture to them.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class TForm1;

struct PictureRoom
{
    QString file;      // the content path the page loaded, as written ("Pic\\kepsis.bmp")
    QRect control;     // the picture's control, in client coordinates
    QSize room;        // the largest bitmap that stays inside the control and the client and
                       // clear of the navigation row
    QList<QRect> calm; // bitmap coordinates to keep bare: under a link, or hidden by a
                       // picture above
};

// Gap kept between a bitmap and the navigation row, and around a link's caption.
constexpr int kNavigationGap = 4;
constexpr int kLinkMargin = 3;

// The rooms of the page pictures the main window shows now, lowest first.
QList<PictureRoom> pictureRooms(const TForm1 &form);

// The rooms of every page picture whichever page the reader comes from: for each file the
// smallest room and every calm part it has on any of those ways. Turns the pages on `form`.
QList<PictureRoom> allPictureRooms(TForm1 &form);
