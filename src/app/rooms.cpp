// SPDX-License-Identifier: GPL-3.0-or-later
#include "rooms.h"

#include "Main.h"
#include "shared.h"

#include "toolkit/label.h"
#include "toolkit/picture.h"

#include <algorithm>

namespace {

QRect navigationRow(const TForm1 &form)
{
    QRect row;
    for (const toolkit::Label *l : {form.Label4, form.Label5, form.Label3, form.Label2}) {
        row |= l->geometry();
    }
    return row;
}

// Where a picture can draw: its control, inside the client, above the navigation row where
// the two share columns.
QRect drawable(const toolkit::Picture *picture, const TForm1 &form)
{
    QRect r = picture->geometry() & form.client()->rect();
    const QRect row = navigationRow(form).adjusted(0, -kNavigationGap, 0, 0);
    if (r.left() <= row.right() && row.left() <= r.right() && r.bottom() >= row.top()) {
        r.setBottom(std::min(r.bottom(), row.top() - 1));
    }
    return r;
}

} // namespace

QList<PictureRoom> pictureRooms(const TForm1 &form)
{
    const toolkit::Label *links[] = {form.Label6, form.Label7, form.Label8, form.Label9,
                                     form.Label10};
    // Image2 lies over Image3.
    const toolkit::Picture *pictures[] = {form.Image3, form.Image2};
    QList<PictureRoom> rooms;
    for (int i = 0; i < 2; ++i) {
        const toolkit::Picture *p = pictures[i];
        if (!p->isVisibleTo(&form) || p->fileName().isEmpty()) {
            continue;
        }
        const QRect area = drawable(p, form);
        PictureRoom room{p->fileName(), p->geometry(), area.size(), {}};
        const auto keepCalm = [&](const QRect &over) {
            const QRect part = over & area;
            if (!part.isEmpty()) {
                room.calm.append(part.translated(-p->pos()));
            }
        };
        for (const toolkit::Label *l : links) {
            if (l->isVisibleTo(&form)) {
                keepCalm(
                    l->geometry().adjusted(-kLinkMargin, -kLinkMargin, kLinkMargin, kLinkMargin));
            }
        }
        for (int j = i + 1; j < 2; ++j) {
            if (pictures[j]->isVisibleTo(&form)) {
                keepCalm(drawable(pictures[j], form));
            }
        }
        rooms.append(room);
    }
    return rooms;
}

QList<PictureRoom> allPictureRooms(TForm1 &form)
{
    QList<PictureRoom> merged;
    for (int from = 1; from <= 6; ++from) {
        for (int to = 1; to <= 6; ++to) {
            form.PageNumber = from;
            form.ShowPage();
            form.PageNumber = to;
            form.ShowPage();
            for (const PictureRoom &room : pictureRooms(form)) {
                auto same = std::find_if(merged.begin(), merged.end(),
                                         [&](const PictureRoom &r) { return r.file == room.file; });
                if (same == merged.end()) {
                    merged.append(room);
                    continue;
                }
                same->room = same->room.boundedTo(room.room);
                for (const QRect &c : room.calm) {
                    if (!same->calm.contains(c)) {
                        same->calm.append(c);
                    }
                }
            }
        }
    }
    return merged;
}
