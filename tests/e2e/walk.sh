#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every reading path of quelvaro, with the content the build makes beside it, in an X server of
# its own and with real X input, read back the way a screen reader reads it (over AT-SPI):
#   - the credits: closed by their title bar's button they come back at the main window's next
#     activation; "Chiudi" puts them away for good; "Informazioni" shows them again;
#   - every page by ">>" and "<<" (and past both ends), and by each "Schede" command;
#   - every link of every page, each opening its deep-dive, film, Kepler or retrogradation
#     window, checked by its title and its text, and closed as a user closes it;
#   - every "Approfondimenti" and "Filmati" command;
#   - the music: "Audio" off and on, each motif, heard on a sound server of the test's own;
#   - the page and the deep-dive printed to PDF files through the print dialog;
#   - the keyboard: menus by their access keys, a link by Tab and Enter;
#   - a link followed by the screen reader's action, as the links are listed to it.
# No message box may come up anywhere, and the program still turns a page at the end.
#   walk.sh PROGRAM [PART...]
# The parts between the credits and the end: pages, links, menus, keys, music and print (the
# print takes the page and the deep-dive the keys leave). All of them by default; the tests
# run them in three walks side by side, each on an X server and program of its own.
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
parts=" ${*:2} "
[ "$parts" != "  " ] || parts=" pages links menus keys music print "
part() {
  [[ "$parts" == *" $1 "* ]]
}
folder=$(dirname "$program")
# shellcheck source=reader.sh
source "$(dirname "${BASH_SOURCE[0]}")/reader.sh"
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
# shellcheck source=pages.sh
source "$(dirname "${BASH_SOURCE[0]}")/pages.sh"
reader_logs
# The print dialog offers its file in the home folder: a scratch one.
export HOME="$work/home"
mkdir -p "$HOME"
# The whole walk runs under strace: the program writes nothing but the two prints asked for
# and what the platform needs (writes-check.sh), and starts no program of its own.
# shellcheck source=writes-check.sh
source "$(dirname "${BASH_SOURCE[0]}")/writes-check.sh"
command -v strace >/dev/null || xs_fail "strace is not installed"

xs_need_content "$folder"

main_title="Quelvaro - Programma di Dalvenno  Lorsenna"

# ----- the tables -----

page_commands=(""
  "1. L'universo degli antichi e dei medioevali."
  "2. Inadeguatezza dell'astronomia e della fìsica tradizionali"
  "3. Il compromesso copernicano tra la nuova astronomia e la vecchia fìsica"
  "4. Né Tolomeo né Copernico"
  "5. Keplero e la ricerca di un sistema per salvare i fenomeni"
  "6. L'autonomia della scienza e il rifiuto del principio di autorità"
)
# What each link opens: "text FILE" (a deep-dive), "film", "kepler" or "retro".
declare -A opens=(
  ["Aristotele"]="text aristotele" ["Tolomeo"]="text tolomeo" ["L'Almagesto"]="text almagesto"
  ["Gli Epicicli"]="text epicicli" ["Niccolò Copernico"]="text nCopernico"
  ["De revolutionibus orbium coelesti"]="text teoriacopernico" ["Tyco Brahe"]="text TBrahe"
  ["Keplero"]="text Kepler" ["Galilei"]="text GalileoGalilei"
  ["Galileo e il canocchiale"]="text canocchiale" ["I processi"]="text processi"
  ["Metodo e filosofia"]="text metodo"
  ["Il sistema aristotelico-tolemaico"]=film ["Il sistema copernicano"]=film
  ["Il sistema tyconico"]=film ["Il cosmo di Keplero"]=film ["Il canocchiale"]=film
  [" Il problema della retrogradazione dei pianeti"]=retro ["Le tre leggi di Keplero"]=kepler
)
# The reference commands and the link caption each stands for.
reference_commands=(
  "Aristotele=Aristotele" "Tolomeo=Tolomeo" "Copernico=Niccolò Copernico"
  "Tyco Brahe=Tyco Brahe" "Johannes Kepler=Keplero" "Galileo Galilei=Galilei"
  "L'Almagesto=L'Almagesto" "La retrogradazione= Il problema della retrogradazione dei pianeti"
  "De revolutionibus orbium coelesti=De revolutionibus orbium coelesti"
  "Le tre Leggi di Keplero=Le tre leggi di Keplero"
  "Galileo e il canocchiale=Galileo e il canocchiale" "I processi a Galileo Galilei=I processi"
  "Metodo e filosofia=Metodo e filosofia"
)
film_commands=(
  "Il Sistema aristotelico-tolemaico=Il sistema aristotelico-tolemaico"
  "Il Sistema copernicano=Il sistema copernicano" "Il Sistema Tyconico=Il sistema tyconico"
  "Il cosmo di Keplero=Il cosmo di Keplero" "Il canocchiale=Il canocchiale"
)
# The words that open each film's description, as a screen reader reads it on the film's panel.
declare -A film_told=(
  ["Il sistema aristotelico-tolemaico"]="Il moto di Marte secondo Tolomeo."
  ["Il sistema copernicano"]="Il sistema di Copernico."
  ["Il sistema tyconico"]="Il sistema di Tycho Brahe."
  ["Il cosmo di Keplero"]="Il cosmo di Keplero, in due parti."
  ["Il canocchiale"]="Giove e i suoi satelliti nelle notti di gennaio 1610"
)

pages_read_texts "$folder"

# ----- watching the screen -----

# Checked before each try of every wait: no message box, and no credits where none may be.
credits_allowed=1
watch_windows() {
  local w
  for w in $(xs_windows_named "^(quelvaro|Warning)$"); do
    xs_fail "a message box came up: $(reader box 2>&1 | tr '\n' '|')"
  done
  if [ -z "$credits_allowed" ] && [ -n "$(xs_windows_named "^Informazioni$")" ]; then
    xs_fail "the credits 'Informazioni' came back"
  fi
  return 1
}
xs_poll=watch_windows

# Sets $1 to the one window on the screen named by regular expression $2.
find_window() {
  local found
  found=$(xs_windows_named "$2" | head -n 1)
  [ -n "$found" ] || return 1
  printf -v "$1" %s "$found"
}
gone() {
  ! xs_viewable "$1"
}
# Sets x, y to the middle of the accessible of role $1 named $2 on the screen.
locate() {
  local at
  at=$(reader where "$1" "$2" 2>/dev/null) || return 1
  read -r x y <<<"$at"
}
# A click on the accessible of role $2 named $3 in window $1, which gets the focus first.
click_on() {
  xs_wait "the $2 '$3' on the screen" 10 locate "$2" "$3"
  xs_geometry "$1" || xs_fail "window $1 has gone"
  xs_click_into "$1" $((x - xs_x)) $((y - xs_y))
}
# A command of the main window's menu bar, chosen with the pointer.
menu_command() {
  click_on "$main" "menu item" "$1"
  xs_wait "the command '$2' in the menu '$1'" 10 locate "menu item" "$2"
  xs_point "$x" "$y"
  xdotool click 1
}
# Keys to the main window, which gets the focus first.
keys_to_main() {
  xdotool windowraise "$main" windowfocus --sync "$main" key --delay 60 "$@"
}

# ----- reading the windows -----

# Whether the main window shows page $1: its number, its chapter (its command's text) in the
# status bar, its links and nothing else, two pictures told apart by their descriptions, and
# its text from its file.
page_is() {
  local page=$1 seen links want
  seen=$(reader page "$main_title" 2>&1) || { why=$seen; return 1; }
  why="the page number is not $page: $(tr '\n\t' '| ' <<<"$seen")"
  grep -qFx "label	$page" <<<"$seen" || return 1
  why="the status bar does not read '${page_commands[page]}': $(tr '\n\t' '| ' <<<"$seen")"
  grep -qF "status bar	${page_commands[page]}" <<<"$seen" || return 1
  links=$(sed -n 's/^link\t//p' <<<"$seen" | sort)
  want=$(tr '|' '\n' <<<"${page_links[page]}" | sort)
  why="page $page shows the links '$(tr '\n' '|' <<<"$links")', not '${page_links[page]}'"
  [ "$links" = "$want" ] || return 1
  why="page $page's pictures are not both described: $(grep '^image' <<<"$seen" | tr '\n\t' '| ')"
  [ "$(grep -c '^image	' <<<"$seen")" = 2 ] || return 1
  reader text-is "$main_title" "$work/texts/${page_texts[page]}.txt" 2>"$work/why" ||
    { why="page $page's text: $(cat "$work/why")"; return 1; }
}
wait_page() {
  why="nothing read"
  xs_until 15 page_is "$1" || xs_fail "page $1 is not shown: $why"
}

deep_dive=""
# Whether the deep-dive window is on the screen with text $1.
deep_dive_is() {
  find_window deep_dive "^Approfondimenti$" || { why="no window 'Approfondimenti'"; return 1; }
  reader text-is Approfondimenti "$work/texts/$1.txt" 2>"$work/why" ||
    { why="the deep-dive does not show testi/$1.rtf: $(cat "$work/why")"; return 1; }
}
# Whether window $1 describes one of its panels to a screen reader in words holding $2.
tells() {
  local told
  [ -n "$2" ] || { why="no words to look for in window '$1'"; return 1; }
  told=$(reader described "$1" 2>&1) || { why=$told; return 1; }
  why="window '$1' describes '$(tr '\n\t' '| ' <<<"$told")', not '$2...'"
  grep -qF -- "$2" <<<"$(cut -f2- <<<"$told")"
}
film=""
kepler=""
retro=""
# Checks that what caption $1 opens is open, and closes it as a user does: a deep-dive, the
# Kepler and the retrogradation window with their title bar's button, a film with its Play
# button first and then Escape or the title bar's button, by turns.
film_closes=0
check_opened() {
  local caption=$1 what=${opens[$1]}
  why="nothing opened"
  case "$what" in
    text\ *)
      xs_until 15 deep_dive_is "${what#text }" || xs_fail "'$caption': $why"
      xs_close "$deep_dive"
      xs_wait "the deep-dive window closed" 10 gone "$deep_dive"
      ;;
    film)
      xs_wait "the film window 'Filmato: $caption'" 15 find_window film "^Filmato: $caption\$"
      xs_until 15 tells "Filmato: $caption" "${film_told[$caption]}" || xs_fail "'$caption': $why"
      # The music is off while a film is shown.
      xs_wait "'Audio' unchecked while the film is shown" 10 audio_is off
      film_closes=$((film_closes + 1))
      if [ $((film_closes % 2)) = 1 ]; then
        xdotool windowfocus --sync "$film" key Escape
      else
        xs_close "$film"
      fi
      xs_wait "the film window closed" 10 gone "$film"
      xs_wait "'Audio' checked again once the film is closed" 10 audio_is on
      ;;
    kepler)
      xs_wait "the Kepler window" 15 find_window kepler "^Le tre Leggi di Keplero$"
      for law in "La seconda legge di Keplero." "La terza legge di Keplero."; do
        xs_until 15 tells "Le tre Leggi di Keplero" "$law" || xs_fail "the Kepler window: $why"
      done
      xs_close "$kepler"
      xs_wait "the Kepler window closed" 10 gone "$kepler"
      ;;
    retro)
      xs_wait "the retrogradation window" 15 find_window retro "^Retrogradazione di Marte$"
      retro_text() {
        reader text-is "Retrogradazione di Marte" "$work/texts/retro.txt" 2>"$work/why"
      }
      xs_until 15 retro_text || xs_fail "the retrogradation window's text: $(cat "$work/why")"
      xs_close "$retro"
      xs_wait "the retrogradation window closed" 10 gone "$retro"
      ;;
    *) xs_fail "no table row for '$caption'" ;;
  esac
}

# Whether menu item $1 has state $2 ("checked", "enabled") or, with $3 "not", has not.
has_state() {
  local states
  states=$(reader states "menu item" "$1") || return 1
  if grep -qx "$2" <<<"$states"; then [ "${3:-}" != not ]; else [ "${3:-}" = not ]; fi
}
audio_is() {
  if [ "$1" = on ]; then has_state Audio checked; else has_state Audio checked not; fi
}

# ----- 1. the credits -----
xs_step="the credits"
xs_start_server
xs_start_sound
start=$SECONDS
xs_start_program "$(command -v strace)" "$folder" "${wc_strace[@]}" "$work/trace.log" "$program"
# The screen reader asks the program, not strace.
traced() {
  reader_pid=$(pgrep -o -P "$xs_program_pid" 2>/dev/null) && [ -n "$reader_pid" ]
}
xs_wait "the program under strace" 30 traced
xs_wait "the main window" 30 xs_find_main
xs_wait "the credits 'Informazioni'" 30 find_window info "^Informazioni$"
# Closed by the title bar's button they stay pending: they come back when the main window is
# next activated, after the deep-dive window had the focus.
xs_close "$info"
xs_wait "the credits closed by their title bar's button" 10 gone "$info"
credits_back() {
  find_window info "^Informazioni$" && xs_viewable "$info"
}
# Whether they come back at once, as the main window gets the activation back from them, or
# at its next activation is the program's choice: "Chiudi" is clicked wherever they come back.
click_on "$main" link Aristotele
opened_or_credits() {
  find_window deep_dive "^Approfondimenti$" || credits_back
}
xs_wait "the deep-dive 'Aristotele' or the credits again" 15 opened_or_credits
if ! credits_back; then
  xs_click_into "$main" 600 60
  xs_wait "the credits again at the main window's activation" 15 credits_back
fi
xs_answer "$info" xs_click_chiudi "$info"
credits_allowed=""
# The link's deep-dive, where the click reached it.
if find_window deep_dive "^Approfondimenti$"; then
  check_opened Aristotele
fi

# ----- 2. the pages -----
if part pages; then
  xs_step="the pages by the arrows"
  wait_page 1
  for page in 2 3 4 5 6 6; do
    click_on "$main" "push button" "Pagina successiva"
    wait_page "$page"
  done
  for page in 5 4 3 2 1 1; do
    click_on "$main" "push button" "Pagina precedente"
    wait_page "$page"
  done
  xs_step="the pages by the menu"
  for page in 6 5 4 3 2 1; do
    menu_command Schede "${page_commands[page]}"
    wait_page "$page"
  done
  # By its access key, and the arrow keys: page 3 is the third command.
  keys_to_main alt+s Down Down Return
  wait_page 3

fi

# ----- 3. every link of every page -----
if part links; then
  for page in 1 2 3 4 5 6; do
    xs_step="the links of page $page"
    menu_command Schede "${page_commands[page]}"
    wait_page "$page"
    IFS='|' read -r -a links <<<"${page_links[page]}"
    for link in "${links[@]}"; do
      xs_step="the link '$link' of page $page"
      click_on "$main" link "$link"
      check_opened "$link"
    done
  done

fi

# ----- 4. the reference menus -----
if part menus; then
  for command in "${reference_commands[@]}"; do
    xs_step="Approfondimenti, '${command%%=*}'"
    menu_command Approfondimenti "${command%%=*}"
    check_opened "${command#*=}"
  done
  for command in "${film_commands[@]}"; do
    xs_step="Filmati, '${command%%=*}'"
    menu_command Filmati "${command%%=*}"
    check_opened "${command#*=}"
  done
  # Its access key: "L'Al&magesto".
  xs_step="Approfondimenti by the keyboard"
  keys_to_main alt+a m
  check_opened "L'Almagesto"

fi

# ----- 5. a link by the keyboard, and by the screen reader -----
if part keys; then
  xs_step="a link by Tab and Enter"
  menu_command Schede "${page_commands[2]}"
  wait_page 2
  focus_on() {
    [ "$(reader focused 2>/dev/null)" = "link	Gli Epicicli" ]
  }
  before=""
  for _ in $(seq 12); do
    focus_on && break
    keys_to_main Tab
    focus_moved() {
      local now
      now=$(reader focused 2>/dev/null) && [ "$now" != "$before" ] && before=$now
    }
    xs_until 5 focus_moved || true
  done
  focus_on || xs_fail "Tab does not reach the link 'Gli Epicicli' (the focus is on '$before')"
  keys_to_main Return
  check_opened "Gli Epicicli"

  xs_step="the links as a screen reader lists them"
  listed=$(reader page "$main_title" | sed -n 's/^link\t//p' | sort)
  [ "$listed" = "$(tr '|' '\n' <<<"${page_links[2]}" | sort)" ] ||
    xs_fail "the screen reader finds the links '$(tr '\n' '|' <<<"$listed")' on page 2"
  reader follow "$main_title" "L'Almagesto" || xs_fail "the link 'L'Almagesto' cannot be followed"
  check_opened "L'Almagesto"

fi

# ----- 6. the music -----
if part music; then
  xs_step="the music"
  # The program's streams on the sound server, "INDEX CORKED" a line ("no" while it sounds).
  streams() {
    pactl list sink-inputs 2>/dev/null | awk -v pid="$reader_pid" '
      /^Sink Input #/ { index_ = substr($3, 2) }
      /^\tCorked:/ { corked = $2 }
      /application.process.id = / { gsub(/"/, "", $3); if ($3 == pid) print index_, corked }'
  }
  # Whether the music sounds, in a stream other than $1 when given.
  sounding() {
    local sounding
    sounding=$(streams | awk '$2 == "no" { print $1 }')
    [ -n "$sounding" ] && { [ -z "${1:-}" ] || ! grep -qx "$1" <<<"$sounding"; }
  }
  silent() {
    [ -z "$(streams)" ]
  }
  motif_is() {
    local n
    for n in 1 2 3; do
      if [ "$n" = "$1" ]; then has_state "Motivo $n" checked; else has_state "Motivo $n" checked not; fi ||
        return 1
    done
  }
  motifs_enabled() {
    local n
    for n in 1 2 3; do has_state "Motivo $n" enabled "${1:-}" || return 1; done
  }
  audio_off() { audio_is off && motifs_enabled not; }
  audio_on() { audio_is on && motifs_enabled; }
  xs_wait "'Audio' checked with 'Motivo 3' at start-up" 10 eval 'audio_on && motif_is 3'
  xs_wait "the music sounding" 10 sounding
  menu_command Opzioni Audio
  xs_wait "'Audio' unchecked and the motifs disabled" 10 audio_off
  xs_wait "the music's stream gone with 'Audio' off" 10 silent
  # "Audio" is the first command of "Opzioni".
  keys_to_main alt+o Return
  xs_wait "'Audio' checked and the motifs enabled again" 10 audio_on
  xs_wait "the music sounding again within a tick" 10 sounding
  # Each motif starts anew, in a stream of its own.
  for n in 1 2 3; do
    before=$(streams | awk '$2 == "no" { print $1 }' | tail -n 1)
    menu_command Opzioni "Motivo $n"
    xs_wait "'Motivo $n' chosen" 10 motif_is "$n"
    xs_wait "'Motivo $n' sounding in a new stream" 10 sounding "$before"
  done
  keys_to_main alt+o Down Down Return
  xs_wait "'Motivo 2' chosen from the keyboard" 10 motif_is 2

fi

# ----- 7. printing -----
if part print; then
  # The print dialog "Stampa" prints to a PDF file: its printer "Stampa su file (PDF)" (chosen
  # if another is), the file typed into its "File di output", confirmed with Enter.
  print_to() {
    local pdf=$1 dialog
    xs_wait "the print dialog 'Stampa'" 15 find_window dialog "^Stampa$"
    if ! locate "combo box" "Stampa su file (PDF)"; then
      xdotool windowfocus --sync "$dialog" key alt+n End
      xs_wait "the printer 'Stampa su file (PDF)' chosen" 10 locate "combo box" "Stampa su file (PDF)"
    fi
    # Each key once the dialog has taken the one before.
    output_focused() {
      [ "$(reader focused 2>/dev/null)" = "text	File di output:" ]
    }
    xdotool windowfocus --sync "$dialog" key alt+f
    xs_wait "the focus on 'File di output'" 10 output_focused
    printf '%s\n' "$pdf" >"$work/typed"
    xdotool key ctrl+a
    xdotool type --delay 20 "$pdf"
    output_typed() {
      reader text-is Stampa "$work/typed" 2>/dev/null
    }
    xs_wait "'$pdf' in 'File di output'" 10 output_typed
    xdotool key Return
    xs_wait "the print dialog closed" 15 gone "$dialog"
  }
  # Whether PDF $1 is complete, with title $2 and the whole of text $3: its first and its last
  # line (the PDF's text with its lines joined).
  printed() {
    local info text line
    why="no complete PDF $1"
    info=$(pdfinfo "$1" 2>/dev/null) || return 1
    why="$1 has no pages"
    grep -q "^Pages: *[1-9]" <<<"$info" || return 1
    why="$1 is titled '$(sed -n 's/^Title: *//p' <<<"$info")'"
    [ "$(sed -n 's/^Title: *//p' <<<"$info")" = "$2" ] || return 1
    text=$(pdftotext "$1" - | tr -s ' \n' '  ')
    for line in "$(head -n 1 "$work/texts/$3.txt")" "$(tail -n 1 "$work/texts/$3.txt")"; do
      why="$1 lacks the text '$line'"
      [[ "$text" == *"$(tr -s ' \n' '  ' <<<"$line" | sed 's/ $//')"* ]] || return 1
    done
  }
  xs_step="printing the page"
  keys_to_main alt+f s
  print_to "$work/scheda.pdf"
  xs_until 20 printed "$work/scheda.pdf" "$main_title" Inadeguatezza || xs_fail "$why"

  xs_step="printing the deep-dive"
  xs_wait "'Stampa approfondimento' enabled, the deep-dive window having been active" 10 \
    has_state "Stampa approfondimento" enabled
  menu_command Approfondimenti "Galileo Galilei"
  xs_wait "the deep-dive 'Galileo Galilei'" 15 deep_dive_is GalileoGalilei
  keys_to_main alt+f f
  print_to "$work/approfondimento.pdf"
  xs_until 20 printed "$work/approfondimento.pdf" Approfondimenti GalileoGalilei || xs_fail "$why"
  xs_wait "'Stampa approfondimento' disabled after printing" 10 \
    has_state "Stampa approfondimento" enabled not
  xs_close "$deep_dive"
  xs_wait "the deep-dive window closed" 10 gone "$deep_dive"

fi

# ----- 8. the credits again, and the program still answering -----
xs_step="Informazioni"
credits_allowed=1
menu_command Aiuto Informazioni
xs_wait "the credits from 'Informazioni'" 15 credits_back
xs_close "$info"
xs_wait "the credits closed by their title bar's button" 10 gone "$info"
credits_allowed=""
xs_step="the end"
menu_command Schede "${page_commands[2]}"
wait_page 2
click_on "$main" "push button" "Pagina successiva"
wait_page 3
[ -z "${E2E_KEEP:-}" ] || import -window root "$E2E_KEEP/walk-end.png"
xs_step="reading the trace"
xs_stop "$xs_program_pid"
xs_program_pid=""
printed=()
if part print; then
  printed=("$work/scheda.pdf" "$work/approfondimento.pdf")
fi
wc_check "$work/trace.log" "${printed[@]}"
done_parts=("the credits' cycle")
! part pages || done_parts+=("6 pages by the arrows, the menu and its keys")
! part links || done_parts+=("19 links, each window checked and closed and each film's description read")
! part menus || done_parts+=("13 reference and 5 film commands, each window checked and closed")
! part keys || done_parts+=("Tab and Enter, and the screen reader's action, on a link")
! part music || done_parts+=("the music off, on and its motifs")
! part print || done_parts+=("the page and a deep-dive printed to PDF")
echo "e2e walk: $(printf '%s; ' "${done_parts[@]}")no message box; nothing else written;" \
  "$((SECONDS - start)) s"
