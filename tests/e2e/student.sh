#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A student's path through quelvaro, run with the content the build makes beside it, in an X
# server of its own and with real X pointer events; every step is checked from the screen:
#   1. the credits "Informazioni" are up at start-up, in front of the main window; "Chiudi"
#      lights blue under the pointer and closes them, and they stay away;
#   2. ">>" shows page 2;
#   3. "L'Almagesto" lights red under the pointer and opens the deep-dive window with the title
#      "Tolomeo e l'Almagesto" in its status bar;
#   4. "&Filmati" -> "Il Sistema &copernicano" on the menu bar opens the modal film window
#      "Filmato: Il sistema copernicano"; its Play button plays the film in its panel, and
#      Escape closes it;
#   5. ">>" three more times to page 5, where "Le tre leggi di Keplero" opens the Kepler
#      window, whose two animations move.
# Texts are read by comparing the screen with a render of each text the place could show, in
# the face the program draws with; the one expected must look most like it.
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(dirname "$program")
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

xs_need_content "$folder"
# The face the program draws its texts in.
regular=$(fc-match -f '%{file}' 'Liberation Sans:regular')
bold=$(fc-match -f '%{file}' 'Liberation Sans:bold')
case "$regular $bold" in
  *LiberationSans-Regular.ttf*LiberationSans-Bold.ttf) ;;
  *) xs_fail "Liberation Sans is not installed (found '$regular', '$bold')" ;;
esac

# ----- reading the screen -----

# A screenshot of the whole screen as $work/$1.png.
shoot() {
  import -window root "$work/$1.png"
}

# The pixels of rectangle $2 (WxH+X+Y) in picture $1 for which the awk condition $3 on r, g, b
# (0 to 255) holds.
count() {
  convert "$1" -crop "$2" +repage -depth 8 rgb:- | od -An -v -tu1 -w3 |
    awk '{ r = $1; g = $2; b = $3; if ('"$3"') n++ } END { print n + 0 }'
}

# A fingerprint of rectangle $2 in picture $1.
fingerprint() {
  convert "$1" -crop "$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# Text is taken as its ink: white where the -fx condition $4 holds in rectangle $2 of picture
# $1, black elsewhere, cut to the ink's bounding box, written to $3. Fails if there is no ink.
ink() {
  convert "$1" -crop "$2" +repage -fx "$4 ? 1 : 0" -colorspace gray -depth 8 "$3"
  [ "$(convert "$3" -format '%[fx:maxima]' info:)" != 0 ] || return 1
  convert "$3" -trim +repage "$3"
}
dark_ink='intensity < 0.55'
olive_ink='r > 0.3 && r < 0.65 && g > 0.3 && g < 0.65 && b < 0.3'

# How much the ink in $1 looks like text $2 drawn in face $4 at $3 pixels: the text's ink,
# brought to the same box, both blurred a little so that the hinting of single strokes does not
# count; 1 is alike. Both are flattened onto black and compared as grey pictures without
# alpha, whatever channels the ImageMagick at hand draws with (7 keeps an alpha channel, 6
# none).
likeness() {
  convert -size 1600x80 xc:black -font "$4" -pointsize "$3" -fill white \
    -annotate +8+$((2 * $3)) "$2" -background black -alpha remove -alpha off \
    -threshold 45% -trim +repage -resize "$(identify -format '%wx%h!' "$1")" -blur 0x1.5 \
    -colorspace gray -depth 8 "$work/render.png"
  convert "$1" -background black -alpha remove -alpha off -blur 0x1.5 -colorspace gray \
    -depth 8 "$work/seen.png"
  xs_likeness "$work/seen.png" "$work/render.png"
}

# reads PICTURE RECT INK PIXELS FACE TEXT OTHER...: whether the text in the rectangle is TEXT
# and none of the OTHER texts the place could show: TEXT looks like it (0.7 at least) and more
# so, by 0.05, than any other. Leaves the likenesses in $heard.
reads() {
  local picture=$1 rect=$2 colour=$3 pixels=$4 face=$5 text=$6 own other best
  shift 6
  heard="no text"
  ink "$picture" "$rect" "$work/ink.png" "$colour" || return 1
  own=$(likeness "$work/ink.png" "$text" "$pixels" "$face")
  heard="'$text' $own"
  best=0
  for other in "$@"; do
    [ "$other" != "$text" ] || continue
    best=$(likeness "$work/ink.png" "$other" "$pixels" "$face")
    heard="$heard, '$other' $best"
    awk -v a="$own" -v b="$best" 'BEGIN { exit !(a >= b + 0.05) }' || return 1
  done
  awk -v a="$own" 'BEGIN { exit !(a >= 0.7) }'
}

# ----- the program's windows -----

# What the main window's status bar can show: the six pages' texts.
page_texts=(
  "1. L'universo degli antichi e dei medioevali."
  "2. Inadeguatezza dell'astronomia e della fìsica tradizionali"
  "3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica"
  "4. Né Tolomeo né Copernico"
  "5. Keplero e la ricerca di un sistema per salvare i fenomeni"
  "6. L'autonomia della scienza e il rifiuto del principio di autorità."
)
# What the deep-dive window's status bar can show.
deep_dive_titles=(
  "Aristotele" "Tolomeo e l'Almagesto" "Niccolò Copernico" "Tyco Brahe" "Johannes Kepler"
  "Galileo Galilei" "Tolomeo" "Tolomeo: gli epicicli" "Galileo e il canocchiale"
  "Copernico: De revolutionibus orbium coelesti" "Galileo: il processo"
  "Galileo: metodo e filosofia"
)

# The main window's client area (790 x 545) lies below its menu bar: sets cx, cy to its
# top-left corner on the screen and menu to the menu bar's height. Read at each look.
locate_main() {
  xs_geometry "$main" || return 1
  cx=$xs_x
  cy=$((xs_y + xs_height - 545))
  menu=$((xs_height - 545))
}
# Rectangle $1 x $2 at $3,$4 of the main window's client area, on the screen.
main_rect() {
  echo "$1x$2+$((cx + $3))+$((cy + $4))"
}
# A click at $1,$2 of the main window's client area.
click_main() {
  xs_click_into "$main" "$1" $(($2 + menu))
}
# The pointer onto $1,$2 of the main window's client area.
point_main() {
  locate_main && xs_point $((cx + $1)) $((cy + $2))
}

# The status bar's text, 3 pixels in from its sunken edge.
main_status_reads() {
  reads "$1" "$(main_rect 784 14 3 529)" "$dark_ink" 11 "$regular" "$2" "${page_texts[@]}"
}
# Pure red in the cores of the glyphs of the label in rectangle $2 of picture $1; their edges
# are blended with what lies behind.
lit_red() {
  [ "$(count "$1" "$2" 'r >= 240 && g <= 30 && b <= 30')" -ge 10 ]
}
link_blue() {
  [ "$(count "$1" "$2" 'b >= 240 && r <= 30 && g <= 30')" -ge 10 ] && ! lit_red "$1" "$2"
}

# The program's windows, as find_window finds them.
main="" info="" deep_dive="" films_menu="" film="" kepler=""
# Sets $1 to the one window on the screen named by regular expression $2; fails while there is
# none.
find_window() {
  local found
  found=$(xs_windows_named "$2" | head -n 1)
  [ -n "$found" ] || return 1
  printf -v "$1" %s "$found"
}

# Checked before each try of every wait: no message box (an error of the program's), and the
# credits, once closed with "Chiudi", never again.
credits_closed=""
watch_windows() {
  local w
  for w in $(xs_windows_named "^(quelvaro|Warning)$"); do
    shoot box
    xs_fail "a message box '$(xdotool getwindowname "$w")' came up (box.png)"
  done
  if [ -n "$credits_closed" ] && [ -n "$(xs_windows_named "^Informazioni$")" ]; then
    shoot credits-again
    xs_fail "the credits 'Informazioni' came back (credits-again.png)"
  fi
  return 1
}
xs_poll=watch_windows

keep_shots() {
  [ -z "${E2E_KEEP:-}" ] || cp "$work"/*.png "$E2E_KEEP/"
}

xs_start_server
xs_start_program "$program" "$folder"

# ----- 1. the credits -----
xs_step="step 1 (the credits)"
xs_wait "the main window" 30 xs_find_main
xs_wait "the credits 'Informazioni'" 30 find_window info "^Informazioni$"

# The credits' client area is 509 x 351; their "Chiudi" link lies at 448,313, 54 x 24.
chiudi_rect() {
  echo "54x24+$((xs_x + 448))+$((xs_y + 313))"
}
credits_in_front() {
  locate_main && xs_geometry "$info" || return 1
  why="the credits are ${xs_width}x${xs_height}, not 509x351"
  [ "$xs_width" = 509 ] && [ "$xs_height" = 351 ] || return 1
  why="the credits do not lie over the main window"
  [ "$xs_x" -ge "$cx" ] && [ "$((xs_x + 509))" -le "$((cx + 790))" ] &&
    [ "$xs_y" -ge "$cy" ] && [ "$((xs_y + 351))" -le "$((cy + 545))" ] || return 1
  why="the credits are not above the main window"
  xs_above "$info" "$main" || return 1
  why="the credits are not a dialog of the main window: a window manager would let it cover them"
  [ "$(xs_transient_for "$info")" = "$main" ] || return 1
  why="'Chiudi' is not drawn in maroon on the credits' picture (credits.png)"
  shoot credits
  credits_rect="509x351+$xs_x+$xs_y"
  [ "$(count "$work/credits.png" "$(chiudi_rect)" 'r >= 100 && r <= 200 && g <= 80 && b <= 80')" -ge 30 ]
}
xs_until 15 credits_in_front || xs_fail "$why"
credits_seen=$(fingerprint "$work/credits.png" "$credits_rect")

# "Chiudi" lights blue under the pointer, and a click on it closes the credits.
xs_point $((xs_x + 470)) $((xs_y + 325))
chiudi_lit() {
  shoot chiudi && xs_geometry "$info" &&
    [ "$(count "$work/chiudi.png" "$(chiudi_rect)" 'b >= 180 && r <= 80 && g <= 80')" -ge 30 ]
}
xs_wait "'Chiudi' lit blue under the pointer (chiudi.png)" 10 chiudi_lit
xdotool click 1
credits_gone() {
  ! xs_viewable "$info"
}
xs_wait "the credits closed by a click on 'Chiudi'" 10 credits_gone
credits_closed=1
# The main window shows where they were: its page 1.
main_uncovered() {
  shoot uncovered && locate_main &&
    [ "$(fingerprint "$work/uncovered.png" "$credits_rect")" != "$credits_seen" ] &&
    main_status_reads "$work/uncovered.png" "${page_texts[0]}"
}
xs_until 10 main_uncovered ||
  xs_fail "the main window does not show page 1 where the credits were (uncovered.png; status bar: $heard)"

# A click on the main window's background; then the main window takes the pointer (">>" lights
# under it), which it would not while the credits were up again.
click_main 600 60
point_main 570 511
next_lit() {
  shoot lit && locate_main && lit_red "$work/lit.png" "$(main_rect 41 34 550 494)"
}
xs_wait "'>>' lit under the pointer after a click on the main window (lit.png)" 10 next_lit

# ----- 2. page 2 -----
xs_step="step 2 (page 2)"
number_rect() {
  main_rect 15 29 512 493
}
page1_number=$(fingerprint "$work/lit.png" "$(number_rect)")
click_main 570 511
page2_shown() {
  shoot page2 && locate_main || return 1
  why="the page number did not change (page2.png)"
  [ "$(fingerprint "$work/page2.png" "$(number_rect)")" != "$page1_number" ] || return 1
  reads "$work/page2.png" "$(number_rect)" "$olive_ink" 24 "$bold" 2 1 3 4 5 6 ||
    { why="the page number does not read 2 (page2.png; $heard)"; return 1; }
  main_status_reads "$work/page2.png" "${page_texts[1]}" ||
    { why="the status bar does not read page 2's text (page2.png; $heard)"; return 1; }
}
why="nothing changed"
xs_until 15 page2_shown || xs_fail "$why"

# ----- 3. the deep-dive of "L'Almagesto" -----
xs_step="step 3 (L'Almagesto)"
# Label6, at 336,336, sized to its caption.
almagesto_rect() {
  main_rect 120 24 336 336
}
link_blue "$work/page2.png" "$(almagesto_rect)" ||
  xs_fail "'L'Almagesto' is not a blue link at 336,336 (page2.png)"
point_main 360 348
almagesto_lit() {
  shoot almagesto && locate_main && lit_red "$work/almagesto.png" "$(almagesto_rect)"
}
xs_wait "'L'Almagesto' lit red under the pointer (almagesto.png)" 10 almagesto_lit
click_main 360 348
xs_wait "the deep-dive window 'Approfondimenti'" 15 find_window deep_dive "^Approfondimenti$"
deep_dive_shown() {
  xs_geometry "$deep_dive" || return 1
  why="the deep-dive window is ${xs_width}x${xs_height}, not 538x273"
  [ "$xs_width" = 538 ] && [ "$xs_height" = 273 ] || return 1
  why="the deep-dive window is not above the main window"
  xs_above "$deep_dive" "$main" || return 1
  shoot deep-dive
  why="the deep-dive window shows no text on its #DCEAF5 (deep-dive.png)"
  local view="538x254+$xs_x+$xs_y"
  [ "$(count "$work/deep-dive.png" "$view" 'r == 220 && g == 234 && b == 245')" -ge 50000 ] &&
    [ "$(count "$work/deep-dive.png" "$view" 'r + g + b < 200')" -ge 500 ] || return 1
  reads "$work/deep-dive.png" "530x14+$((xs_x + 3))+$((xs_y + 257))" "$dark_ink" 12 "$regular" \
    "Tolomeo e l'Almagesto" "${deep_dive_titles[@]}" || {
    why="the status bar at 0,254 does not read 'Tolomeo e l'Almagesto' (deep-dive.png; $heard)"
    return 1
  }
}
why="nothing shown"
xs_until 15 deep_dive_shown || xs_fail "$why"

# ----- 4. a film from the menu bar -----
xs_step="step 4 (the film window)"
# "&Filmati" lies at 180-209 of the menu bar, the fourth of its titles. The deep-dive window
# has the focus: the click hands it back to the main window, whose activation would bring the
# credits up again had "Chiudi" not put them away.
xs_click_into "$main" 195 9
films_menu_open() {
  local w
  locate_main || return 1
  # A popup is named by its class alone.
  for w in $(xdotool search --onlyvisible --class "^quelvaro$" 2>/dev/null || true); do
    if ! xs_popup "$w" || ! xs_geometry "$w"; then
      continue
    fi
    # Just below its title.
    if [ "$xs_y" = "$cy" ] && [ "$xs_x" -ge $((cx + 160)) ] && [ "$xs_x" -le $((cx + 200)) ]; then
      films_menu=$w
      return 0
    fi
  done
  return 1
}
xs_wait "the 'Filmati' menu below its title" 10 films_menu_open
shoot films-menu
# Its five commands share its height; "Il Sistema &copernicano" is the second.
xs_geometry "$films_menu"
xs_click_into "$films_menu" 60 $((xs_height * 3 / 10))
xs_wait "the film window 'Filmato: Il sistema copernicano' (films-menu.png)" 15 \
  find_window film "^Filmato: Il sistema copernicano$"
# Panel1 fills the client area above the player's button bar, 431 x 353 at 0,0.
film_panel() {
  echo "431x353+$xs_x+$xs_y"
}
film_waiting() {
  xs_geometry "$film" || return 1
  why="the film window is ${xs_width}x${xs_height}, not 431x387"
  [ "$xs_width" = 431 ] && [ "$xs_height" = 387 ] || return 1
  why="the film window is not above the main window"
  xs_above "$film" "$main" || return 1
  why="the film window is not a dialog of the main window: a window manager would let it cover it"
  [ "$(xs_transient_for "$film")" = "$main" ] || return 1
  why="the film window, modal, does not have the focus"
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$film" ] || return 1
  why="the panel is not silver with its caption before Play (film-waiting.png)"
  shoot film-waiting
  [ "$(count "$work/film-waiting.png" "$(film_panel)" 'r == 192 && g == 192 && b == 192')" -ge 120000 ] &&
    [ "$(count "$work/film-waiting.png" "$(film_panel)" 'r + g + b < 200')" -ge 300 ]
}
why="nothing shown"
xs_until 15 film_waiting || xs_fail "$why"
# Play, the first of the seven buttons that share the bar's 400 pixels from 16,352.
xs_click_into "$film" $((16 + 400 / 14)) $((352 + 33 / 2))
# The film, 430 x 352, is drawn over the panel from its top-left corner: the silver goes, and
# the picture changes from one screenshot to the next.
film_plays() {
  xs_geometry "$film" && shoot film-a && shoot film-b || return 1
  [ "$(count "$work/film-a.png" "$(film_panel)" 'r == 192 && g == 192 && b == 192')" -lt 15000 ] &&
    [ "$(count "$work/film-b.png" "$(film_panel)" 'r == 192 && g == 192 && b == 192')" -lt 15000 ] &&
    [ "$(fingerprint "$work/film-a.png" "$(film_panel)")" != "$(fingerprint "$work/film-b.png" "$(film_panel)")" ]
}
xs_wait "the film playing in the panel after a click on Play (film-a.png, film-b.png)" 15 film_plays
# Escape closes the film window, as it closes a dialog; the main window has the focus again.
xdotool key Escape
film_closed() {
  ! xs_viewable "$film" && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]
}
xs_wait "the film window closed by Escape, the main window given the focus back" 10 film_closed

# ----- 5. page 5 and the Kepler window -----
xs_step="step 5 (the Kepler window)"
for page in 3 4 5; do
  click_main 570 511
  page_shown() {
    shoot "page$page" && locate_main && main_status_reads "$work/page$page.png" "${page_texts[page - 1]}"
  }
  xs_until 15 page_shown ||
    xs_fail "'>>' did not bring page $page: its status text is not there (page$page.png; $heard)"
done
# Label9, at 580,100 on page 5.
kepler_link_rect() {
  main_rect 210 24 580 100
}
link_blue "$work/page5.png" "$(kepler_link_rect)" ||
  xs_fail "'Le tre leggi di Keplero' is not a blue link at 580,100 (page5.png)"
point_main 620 112
kepler_link_lit() {
  shoot kepler-link && locate_main && lit_red "$work/kepler-link.png" "$(kepler_link_rect)"
}
xs_wait "'Le tre leggi di Keplero' lit red under the pointer (kepler-link.png)" 10 kepler_link_lit
click_main 620 112
xs_wait "the Kepler window 'Le tre Leggi di Keplero'" 15 find_window kepler "^Le tre Leggi di Keplero$"
kepler_shown() {
  xs_geometry "$kepler" || return 1
  why="the Kepler window is ${xs_width}x${xs_height}, not 800x574"
  [ "$xs_width" = 800 ] && [ "$xs_height" = 574 ] || return 1
  why="the Kepler window is not above the main window"
  xs_above "$kepler" "$main" || return 1
  why="the first law's heading is not drawn in red at 19,8 (kepler.png)"
  shoot kepler
  lit_red "$work/kepler.png" "203x24+$((xs_x + 19))+$((xs_y + 8))"
}
why="nothing shown"
xs_until 15 kepler_shown || xs_fail "$why"
# Each animation is drawn from its panel's top-left corner: the first, 496 x 160, in Panel1 at
# 0,280; the second, 304 x 184, in Panel2 at 496,376. One moves if it is not black and has
# changed from one screenshot to the next.
moved() {
  [ "$(count "$work/frame-b.png" "$1" 'r + g + b > 60')" -ge 500 ] &&
    [ "$(fingerprint "$work/frame-a.png" "$1")" != "$(fingerprint "$work/frame-b.png" "$1")" ]
}
first_moved=""
second_moved=""
animations_move() {
  shoot frame-a && shoot frame-b || return 1
  moved "496x160+$xs_x+$((xs_y + 280))" && first_moved=1
  moved "304x184+$((xs_x + 496))+$((xs_y + 376))" && second_moved=1
  [ -n "$first_moved" ] && [ -n "$second_moved" ]
}
xs_until 10 animations_move || {
  [ -n "$first_moved" ] || xs_fail "the first animation (496x160 at 0,280) does not move (frame-a.png, frame-b.png)"
  xs_fail "the second animation (304x184 at 496,376) does not move (frame-a.png, frame-b.png)"
}

keep_shots
echo "e2e student: credits closed with 'Chiudi'; page 2 by '>>'; 'L'Almagesto' lit and its" \
  "deep-dive titled; the Copernican film played from the menu bar and closed; page 5;" \
  "'Le tre leggi di Keplero' opens the Kepler window, its animations moving"
