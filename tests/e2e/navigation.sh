#!/usr/bin/env bash
# Starts quelvaro under Xvfb beside a small content folder made here, clicks ">>" with a real
# X pointer event and checks from screenshots that page 2 took the place of page 1.
set -euo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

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

# A display of our own: Xvfb writes its number once it accepts clients.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
display=$(tr -dc '0-9' <"$work/display")
[ -n "$display" ] || fail "Xvfb did not start"
export DISPLAY=":$display"
for _ in $(seq 1 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "no X server answers on $DISPLAY"

(cd "$work" && exec "$program") >"$work/log" 2>&1 &
app_pid=$!

main=""
for _ in $(seq 1 100); do
  main=$(xdotool search --name "^Quelvaro - Programma" 2>/dev/null | head -n 1 || true)
  [ -n "$main" ] && break
  # Anything the program reports at start-up (a missing motif, the credits) is answered.
  for w in $(xdotool search --onlyvisible --name "^(quelvaro|Warning)$" 2>/dev/null || true); do
    xdotool windowfocus --sync "$w" key Return 2>/dev/null || true
  done
  sleep 0.2
done
[ -n "$main" ] || { cat "$work/log"; fail "the main window did not appear"; }
sleep 1
for w in $(xdotool search --onlyvisible --name "^(quelvaro|Warning|Informazioni)$" 2>/dev/null || true); do
  xdotool windowfocus --sync "$w" key Escape 2>/dev/null || true
done
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$main")"
# The client area is 790 x 545 below the menu bar.
cx=$X
cy=$((Y + HEIGHT - 545))

pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
region() { convert "$1" -crop "$2" -depth 8 rgb:- | md5sum | cut -d' ' -f1; }

import -window root "$work/before.png"
before_picture=$(pixel "$work/before.png" $((cx + 540)) $((cy + 300)))
before_number=$(region "$work/before.png" "24x29+$((cx + 510))+$((cy + 493))")
[ "$(pixel "$work/before.png" $((cx + 600)) $((cy + 300)))" = "00A000" ] ||
  fail "page 1 does not show its picture at Image2's place"

xdotool mousemove $((cx + 570)) $((cy + 511))
sleep 0.3
xdotool click 1
sleep 1
import -window root "$work/after.png"
after_picture=$(pixel "$work/after.png" $((cx + 540)) $((cy + 300)))
after_number=$(region "$work/after.png" "24x29+$((cx + 510))+$((cy + 493))")

[ "$after_picture" = "0000C8" ] || fail "page 2's picture is not at 530,144 (saw $after_picture, before $before_picture)"
[ "$before_number" != "$after_number" ] || fail "the page number did not change"
[ -z "${E2E_KEEP:-}" ] || cp "$work/before.png" "$work/after.png" "$E2E_KEEP/"
# ">>" lit red under the pointer.
# Glyph edges are blended with the maroon background; their cores are pure red.
convert "$work/after.png" -crop "41x34+$((cx + 550))+$((cy + 494))" -depth 8 txt:- |
  awk -F'[(),]' 'NR > 1 && $3 >= 240 && $4 <= 30 && $5 <= 30 { found = 1 } END { exit !found }' ||
  fail "the '>>' arrow did not light up red"

echo "e2e navigation: page 1 -> 2 by a real click, arrow lit"
