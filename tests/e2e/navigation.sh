#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts quelvaro under Xvfb beside a small content folder made here, clicks ">>" with a real
# X pointer event and checks from screenshots that page 2 took the place of page 1.
program=$1
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# A content folder: solid pictures of their own colours, short texts.
mkdir -p "$work/Pic" "$work/testi"
picture() { convert -size "$2" "xc:$3" "BMP3:$work/Pic/$1"; }
picture tolomem.bmp 214x301 '#00a000'
picture Aristotele.bmp 190x250 '#a0a000'
picture soltolo.bmp 251x302 '#0000c8'
picture 1tolom.bmp 190x251 '#c800c8'
# Half a second of silence as the start-up motif.
le() { local v=$1 n=$2; for _ in $(seq "$n"); do printf "\\x$(printf %02x $((v & 255)))"; v=$((v >> 8)); done; }
mkdir -p "$work/Audio"
{ printf RIFF; le $((36 + 44100)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 1 2; le 44100 4; le 88200 4
  le 2 2; le 16 2; printf data; le 44100 4; head -c 44100 /dev/zero; } > "$work/Audio/a038.wav"
for t in 1 Inadeguatezza; do
  printf '{\\rtf1\\ansi Testo %s\\par}' "$t" > "$work/testi/$t.rtf"
done

xs_start_server
# The program reads no command line: Qt's own options must not mirror, move or resize it.
xs_start_program "$program" "$work" -reverse -geometry 300x200+0+0
xs_wait "the main window" 30 xs_find_main
centred() {
  # shellcheck disable=SC2034  # all set by the eval
  local geometry X Y WIDTH HEIGHT SCREEN WINDOW sw sh
  geometry=$(xdotool getwindowgeometry --shell "$main" 2>/dev/null) || return 1
  eval "$geometry"
  read -r sw sh < <(xdotool getdisplaygeometry)
  [ "$WIDTH" = 790 ] && [ $((X - (sw - WIDTH) / 2)) -le 1 ] && [ $(((sw - WIDTH) / 2 - X)) -le 1 ] &&
    [ $((Y - (sh - HEIGHT) / 2)) -le 1 ] && [ $(((sh - HEIGHT) / 2 - Y)) -le 1 ]
}
xs_until 10 centred || xs_fail "the main window is not 790 wide and centred: $(xdotool getwindowgeometry "$main")"

pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
region() { convert "$1" -crop "$2" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
# Glyph edges are blended with the maroon background; their cores are pure red.
arrow_lit() {
  convert "$1" -crop "41x34+$((cx + 550))+$((cy + 494))" -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 && $3 >= 240 && $4 <= 30 && $5 <= 30 { found = 1 } END { exit !found }'
}

# The client area is 790 x 545 below the menu bar; read at each look, for the window may still
# be placed.
locate() {
  # shellcheck disable=SC2034  # all set by the eval
  local geometry X Y WIDTH HEIGHT SCREEN WINDOW
  geometry=$(xdotool getwindowgeometry --shell "$main" 2>/dev/null) || return 1
  eval "$geometry"
  cx=$X
  cy=$((Y + HEIGHT - 545))
}
# A screenshot, kept if nothing of the program's own came up in front meanwhile.
shoot() {
  locate && import -window root "$work/$1.png" && ! xs_answer_windows
}

page1_shown() {
  shoot before && [ "$(pixel "$work/before.png" $((cx + 600)) $((cy + 300)))" = "00A000" ]
}
xs_until 15 page1_shown || xs_fail "page 1 does not show its picture at Image2's place"
before_picture=$(pixel "$work/before.png" $((cx + 540)) $((cy + 300)))
before_number=$(region "$work/before.png" "24x29+$((cx + 510))+$((cy + 493))")

# A window of the program's own that comes up at the click may take it: then, once that window
# is answered and page 1 still shows two seconds on, the click is made again.
click_next() {
  xdotool mousemove --sync $((cx + 570)) $((cy + 511)) click 1
  clicks=$((clicks + 1))
  answered_then=$xs_answered
  again_at=""
}
page2_shown() {
  shoot after || return 1
  after_picture=$(pixel "$work/after.png" $((cx + 540)) $((cy + 300)))
  after_number=$(region "$work/after.png" "24x29+$((cx + 510))+$((cy + 493))")
  [ "$after_picture" = "0000C8" ] && [ "$before_number" != "$after_number" ] &&
    arrow_lit "$work/after.png" && return 0
  if [ "$xs_answered" != "$answered_then" ]; then
    answered_then=$xs_answered
    again_at=$((SECONDS + 2))
  elif [ -n "$again_at" ] && [ "$SECONDS" -ge "$again_at" ] && [ "$clicks" -lt 3 ] &&
    [ "$(pixel "$work/after.png" $((cx + 600)) $((cy + 300)))" = "00A000" ]; then
    click_next
  fi
  return 1
}
clicks=0
after_picture=""
after_number=""
click_next
xs_until 15 page2_shown || true

[ "$after_picture" = "0000C8" ] || xs_fail "page 2's picture is not at 530,144 (saw $after_picture, before $before_picture)"
[ "$before_number" != "$after_number" ] || xs_fail "the page number did not change"
[ -z "${E2E_KEEP:-}" ] || cp "$work/before.png" "$work/after.png" "$E2E_KEEP/"
# ">>" lit red under the pointer.
arrow_lit "$work/after.png" || xs_fail "the '>>' arrow did not light up red"

echo "e2e navigation: page 1 -> 2 by a real click, arrow lit"
