#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quelvaro at a display scale of 2 beside the same at 1, with the content the build makes beside
# it, each in the same X server: at 2 the main window and the deep-dive window its link
# "Aristotele" opens are twice as large each way and lie wholly on the screen; they show what
# they show at 1, in the same places, nothing cut off; and the page text is drawn anew at the
# larger size, not enlarged from the small one.
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(dirname "$program")
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

xs_need_content "$folder"

# 1580 x 1130 and more fit on it.
xs_screen=1800x1300x24
xs_start_server

# The main window's client area below the menu bar, 790 x 545 at a scale of 1: sets cx, cy,
# the window's own geometry in xs_x, xs_y, xs_width, xs_height.
client() {
  xs_geometry "$main" || return 1
  cx=$xs_x
  cy=$((xs_y + xs_height - 545 * xs_scale))
}

# Rectangle $2 of the screen as $1.png once it stays the same for half a second with no
# credits in front of it (they come up at start-up and are closed).
settled() {
  import -window root -crop "$2" +repage "$work/$1.png" || return 1
  local now
  now=$(convert "$work/$1.png" -depth 8 rgb:- | md5sum)
  [ "$now" = "${last:-}" ] && [ -z "$(xdotool search --onlyvisible --name '^Informazioni$' 2>/dev/null)" ] &&
    return 0
  last=$now
  sleep 0.4
  return 1
}

main_settled() {
  client && settled "$1" "$((790 * xs_scale))x$((545 * xs_scale))+$cx+$cy"
}
deep_dive_settled() {
  deep_dive=$(xs_windows_named "^Approfondimenti$" | head -n 1)
  [ -n "$deep_dive" ] && xs_geometry "$deep_dive" &&
    settled "$1" "${xs_width}x${xs_height}+$xs_x+$xs_y"
}

# Runs the program at scale $1 and keeps its main window's client area as scale$1.png, the
# deep-dive window of "Aristotele" as deep$1.png, and the windows' sizes and places in
# size$1, place$1, deepsize$1, deepplace$1.
capture() {
  xs_scale=$1
  xs_step="scale $1"
  last=""
  xs_start_program "$program" "$folder"
  xs_wait "the main window" 30 xs_find_main
  xs_wait "a settled main window" 30 main_settled "scale$1"
  eval "size$1='${xs_width}x${xs_height}'"
  eval "place$1='$xs_x,$xs_y'"
  # "Aristotele" lies at 336,336 of the client area, 77 x 24.
  xs_click_into "$main" $((374 * $1)) $((xs_height - 545 * $1 + 348 * $1)) ||
    xs_fail "no click on 'Aristotele'"
  last=""
  xs_wait "the deep-dive window, settled" 30 deep_dive_settled "deep$1"
  eval "deepsize$1='${xs_width}x${xs_height}'"
  eval "deepplace$1='$xs_x,$xs_y'"
  xs_stop "$xs_program_pid"
  xs_program_pid=""
}

capture 1
capture 2

read -r sw sh < <(xdotool getdisplaygeometry)
# Window $1 ($2 at 1, $3 at 2, placed at $4 at 2) is twice as large and wholly on the screen,
# and its picture at 2 ($5) brought down to the size of the one at 1 ($6) looks like it.
scaled() {
  local w1=${2%x*} h1=${2#*x} w2=${3%x*} h2=${3#*x} x2=${4%,*} y2=${4#*,}
  [ "$w2" = $((2 * w1)) ] && [ "$h2" = $((2 * h1)) ] ||
    xs_fail "at scale 2 the $1 is $3, at 1 it is $2"
  [ "$x2" -ge 0 ] && [ "$y2" -ge 0 ] && [ $((x2 + w2)) -le "$sw" ] && [ $((y2 + h2)) -le "$sh" ] ||
    xs_fail "at scale 2 the $1 ($3 at $4) is not wholly on the ${sw}x$sh screen"
  # Both a little blurred, so that glyphs hinted at two sizes do not count: a picture moved by
  # a few pixels or cut short does.
  convert "$work/$5.png" -filter box -resize 50% -blur 0x2 "$work/down.png"
  convert "$work/$6.png" -blur 0x2 "$work/small.png"
  alike=$(xs_likeness "$work/small.png" "$work/down.png")
  awk -v a="$alike" 'BEGIN { exit !(a >= 0.95) }' ||
    xs_fail "at scale 2 the $1 does not show what it shows at 1 (likeness $alike; $5.png, $6.png)"
}
scaled "main window" "$size1" "$size2" "$place2" scale2 scale1
main_alike=$alike
scaled "deep-dive window" "$deepsize1" "$deepsize2" "$deepplace2" deep2 deep1

# Sharp text: a picture enlarged from one half its size is the same again once brought down
# and enlarged by whole pixels; one drawn at the larger size is not. The page text lies at
# 0,0 to 333,525 of the client area.
detail() {
  convert "$1" -crop "$((333 * $2))x$((525 * $2))+0+0" +repage -colorspace gray "$work/text.png"
  convert "$work/text.png" -filter box -resize 50% -filter point -resize 200% "$work/blocky.png"
  compare -metric RMSE "$work/text.png" "$work/blocky.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true
}
convert "$work/scale1.png" -filter point -resize 200% "$work/enlarged.png"
enlarged=$(detail "$work/enlarged.png" 2)
drawn=$(detail "$work/scale2.png" 2)
awk -v e="$enlarged" -v d="$drawn" 'BEGIN { exit !(e < 0.001 && d > 0.02) }' ||
  xs_fail "the page text at scale 2 is not drawn at its size (detail $drawn; enlarged from scale 1: $enlarged)"

[ -z "${E2E_KEEP:-}" ] || cp "$work"/scale?.png "$work"/deep?.png "$E2E_KEEP/"
echo "e2e scale: at 2 the main window is $size2 (at 1 $size1), likeness $main_alike;" \
  "the deep-dive window $deepsize2 ($deepsize1), likeness $alike;" \
  "text detail $drawn (enlarged $enlarged)"
