#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# quelvaro under a window manager (openbox), at a display scale of 2 on a 1920 x 1080 screen,
# where the main window is taller than the screen: it starts with its frame's top-left corner,
# title bar and all, on the screen. The deep-dive and retrogradation windows are the main
# window's own to the window manager; a click on the main window's menu bar opens the menu there
# (the main window still takes input) and leaves the deep-dive window above it.
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(dirname "$program")
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

xs_need_content "$folder"
xs_screen=1920x1080x24
xs_scale=2
xs_start_server
xs_start_window_manager
xs_start_program "$program" "$folder"
xs_step="start-up"
xs_wait "the main window" 30 xs_find_main

# Where window $1's frame lies: sets fx, fy (its top-left corner on the screen) once the
# window manager has framed it.
frame_corner() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [ -n "$extents" ] && xs_geometry "$1" || return 1
  IFS=, read -r left _ top _ <<<"$extents"
  fx=$((xs_x - left)) fy=$((xs_y - top)) ftop=$top
}
# The main window framed, where it stays for half a second, its credits closed.
placed=""
settled_frame() {
  frame_corner "$main" || return 1
  [ "$placed" = "$fx,$fy" ] && [ -z "$(xdotool search --onlyvisible --name '^Informazioni$' 2>/dev/null)" ] &&
    return 0
  placed="$fx,$fy"
  sleep 0.5
  return 1
}
xs_wait "the main window framed and settled" 30 settled_frame
[ "$ftop" -gt 0 ] || xs_fail "openbox gave the main window no title bar (extents top $ftop)"
[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] ||
  xs_fail "the main window's frame starts at $fx,$fy, off the screen: its title bar is out of reach"
main_place="frame at $fx,$fy, window ${xs_width}x$xs_height at $xs_x,$xs_y"

# The client area lies below the menu bar, 790 x 545 at a scale of 1.
menu_height=$((xs_height - 545 * xs_scale))

# A click at $2,$3 of window $1 and nothing else: the window manager raises and focuses the
# window it lands in, as it does for a user's.
click_at() {
  xs_geometry "$1" && xs_point $((xs_x + $2)) $((xs_y + $3)) && xdotool click 1
}

xs_step="the deep-dive window"
# "Aristotele" lies at 336,336 of the client area, 77 x 24.
click_at "$main" $((374 * xs_scale)) $((menu_height + 348 * xs_scale)) ||
  xs_fail "no click on 'Aristotele'"
deep_dive_up() {
  deep_dive=$(xs_windows_named "^Approfondimenti$" | head -n 1)
  [ -n "$deep_dive" ] && frame_corner "$deep_dive"
}
xs_wait "the deep-dive window" 20 deep_dive_up

main_active() { [ $(($(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # *//p'))) = "$main" ]; }

# Window $2 ($1 by name) is the main window's to the window manager.
owned() {
  [ "$(xs_transient_for "$2")" = "$main" ] ||
    xs_fail "the $1 window is not the main window's (WM_TRANSIENT_FOR: '$(xs_transient_for "$2")')"
}
owned deep-dive "$deep_dive"

xs_step="a click on the main window's menu bar"
# A menu is a popup of the program's, mapped straight on the root, past the window manager:
# one that was not on the screen before the click (its window may be older). Sets menu to it.
popups_shown() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
    if xs_popup "$w" && xs_viewable "$w"; then echo "$w"; fi
  done
}
popups_before=$(popups_shown)
menu_open() {
  local w
  for w in $(popups_shown); do
    grep -qx "$w" <<<"$popups_before" || { menu=$w && return 0; }
  done
  return 1
}
# "File", the first menu, at the bar's left end.
click_at "$main" $((15 * xs_scale)) $((menu_height / 2)) || xs_fail "no click on the menu bar"
xs_wait "the main window's menu, open" 10 menu_open
main_active || xs_fail "the main window is not the active one after the click"
xs_above "$deep_dive" "$main" || xs_fail "the click on the main window buried the deep-dive window"
xdotool key Escape
xs_until 10 eval '! xs_viewable "$menu"' || xs_fail "the menu did not close on Escape"
xs_above "$deep_dive" "$main" || xs_fail "the deep-dive window went below the main window"

# The retrogradation window by the "Approfondimenti" menu's keys: the menu opens with its first
# command chosen, and "La retrogradazione" lies seven below it. (The Kepler window is made the
# main window's in the same way: tst_windows checks all three.)
xs_step="the retrogradation window"
open_reference() {
  # shellcheck disable=SC2046  # one key a word
  xdotool key alt+a && sleep 0.5 && xdotool key --delay 100 $(printf 'Down %.0s' $(seq "$1")) Return
}
open_reference 7
retro_up() { retro=$(xs_windows_named "^Retrogradazione di Marte$" | head -n 1) && [ -n "$retro" ]; }
xs_wait "the retrogradation window" 20 retro_up
owned retrogradation "$retro"

[ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/managed.png"
echo "e2e managed: at scale 2 on 1920x1080 the main window's $main_place;" \
  "the deep-dive and retrogradation windows are the main window's, and the deep-dive" \
  "stays above it when its menu is clicked"
