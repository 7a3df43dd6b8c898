#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each of quelvaro's 41 content files in turn missing, empty, cut to half and replaced by
# random bytes of its size, the rest of the content the build's own: the program is started on
# that content in an X server of its own, the reader goes where the file is used with real X
# input (the "Schede" menu, a link, the "Opzioni" menu), and the error box its kind of file
# gets must come up, read as a screen reader reads it (over AT-SPI): "Cannot open file" and
# the file for a text or a picture, the media service's own text for a film or a motif,
# "File access error" for the motif opened at start-up. Once it is answered, the program must
# still show another page whole, with no further box. One program a case, so that nothing of
# one case (a film's silenced music, a player left closed) reaches the next.
#   faultwalk.sh PROGRAM
# A film or a motif is also replaced by what no file of its kind should be: a named pipe, a link
# to a device, 1 GB of nothing after its RIFF header, and for a film 2 million empty chunks and
# frames claiming 8000 x 8000, and frames claiming 30000 x 30000 behind three stray bytes before
# their frame header, from the first frame or from the fourth; each must get its box within the
# media's bound of 2 s (and two seconds for a loaded machine) from the reader's action: the
# window frozen no longer. A film whose frames claim a size beyond the budget must also leave
# the program's peak memory within what a picture of the budget takes (150 MB over the same
# path with the film whole).
# FAULTWALK_ONLY, an extended regular expression, runs the cases whose "FILE DAMAGE" it matches;
# FAULTWALK_SHARD=I/N runs every Nth case from the Ith (from 0), so that shards run side by side.
set -euo pipefail
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
folder=$(dirname "$program")
# shellcheck source=reader.sh
source "$(dirname "${BASH_SOURCE[0]}")/reader.sh"
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
# shellcheck source=pages.sh
source "$(dirname "${BASH_SOURCE[0]}")/pages.sh"
reader_logs

main_title="Quelvaro - Programma di Dalvenno  Lorsenna"

# Each file where the reader meets it ("FILE|KIND|PAGE|ACTION"): its kind, the page it is used
# on or reached from, and what the reader does there ("-": showing the page is the use; at start-up for page 1).
uses=(
  "testi/1.rtf|text|1|-" "testi/Inadeguatezza.rtf|text|2|-" "testi/copernico.rtf|text|3|-"
  "testi/brahe.rtf|text|4|-" "testi/keplero.rtf|text|5|-" "testi/fedescienza.rtf|text|6|-"
  "testi/aristotele.rtf|text|1|link:Aristotele" "testi/tolomeo.rtf|text|1|link:Tolomeo"
  "testi/almagesto.rtf|text|2|link:L'Almagesto" "testi/epicicli.rtf|text|2|link:Gli Epicicli"
  "testi/nCopernico.rtf|text|3|link:Niccolò Copernico"
  "testi/teoriacopernico.rtf|text|3|link:De revolutionibus orbium coelesti"
  "testi/TBrahe.rtf|text|4|link:Tyco Brahe" "testi/Kepler.rtf|text|5|link:Keplero"
  "testi/GalileoGalilei.rtf|text|6|link:Galilei"
  "testi/canocchiale.rtf|text|6|link:Galileo e il canocchiale"
  "testi/processi.rtf|text|6|link:I processi" "testi/metodo.rtf|text|6|link:Metodo e filosofia"
  "testi/retro.rtf|text|2|link: Il problema della retrogradazione dei pianeti"
  "Pic/tolomem.bmp|picture|1|-" "Pic/Aristotele.bmp|picture|1|-" "Pic/soltolo.bmp|picture|2|-"
  "Pic/1tolom.bmp|picture|2|-" "Pic/siscop.bmp|picture|3|-" "Pic/Copernicov.bmp|picture|3|-"
  "Pic/brahesis.bmp|picture|4|-" "Pic/tbrahe.bmp|picture|4|-" "Pic/kepsis.bmp|picture|5|-"
  "Pic/kep2 .bmp|picture|5|-" "Pic/5galilei.bmp|picture|6|-" "Pic/galilei.bmp|picture|6|-"
  "moovie/sisArTol.avi|film|2|link:Il sistema aristotelico-tolemaico"
  "moovie/siscop.avi|film|3|link:Il sistema copernicano"
  "moovie/brahe.avi|film|4|link:Il sistema tyconico"
  "moovie/siskepl.avi|film|5|link:Il cosmo di Keplero"
  "moovie/tele.avi|film|6|link:Il canocchiale"
  "moovie/2Legge.avi|film|5|link:Le tre leggi di Keplero"
  "moovie/3Legge.avi|film|5|link:Le tre leggi di Keplero"
  "Audio/valfior.wav|motif|1|motif:1" "Audio/a026.wav|motif|1|motif:2"
  "Audio/a038.wav|motif|1|-"
)
damages=(missing empty "cut to half" garbage)
hostile=("named pipe" "link to a device" "1 GB of nothing")
hostile_films=("2 million empty chunks" "frames of 8000 x 8000" "stray bytes, first frame on"
  "stray bytes, fourth frame on")
shard=${FAULTWALK_SHARD:-0/1}

[ "${#uses[@]}" = 41 ] || xs_fail "the table lists ${#uses[@]} files, not 41"
xs_need_content "$folder"
pages_read_texts "$folder"

# ----- the screen -----

# Every message box that comes up is read and answered with Enter, the one in front first (a
# box put up while another is open comes up over it and takes the input); the credits are
# closed with "Chiudi".
boxes=() boxes_seen=()
# Which of windows $@ lies on top.
on_top() {
  local w top=$1
  for w in "$@"; do
    xs_above "$w" "$top" && top=$w
  done
  echo "$top"
}
# Enter on box $1, until it has gone or another has come up over it.
answer_box() {
  local shown
  for _ in $(seq 3); do
    xs_press_return "$1" || true
    for _ in $(seq 30); do
      xs_viewable "$1" || return 0
      # shellcheck disable=SC2086  # one id a word
      shown=$(xs_windows_named "^(quelvaro|Warning)$") && [ "$(on_top $shown)" != "$1" ] && return 0
      sleep 0.1
    done
  done
  xs_fail "the box '$(reader box 2>&1 | paste -sd '|')' stayed after 3 answers"
}
collect_boxes() {
  local w said shown
  while shown=$(xs_windows_named "^(quelvaro|Warning)$") && [ -n "$shown" ]; do
    # shellcheck disable=SC2086  # one id a word
    w=$(on_top $shown)
    # A box left under one that came up over it is answered again, but told once.
    if [[ " ${boxes_seen[*]} " == *" $w "* ]]; then
      answer_box "$w"
      continue
    fi
    boxes_seen+=("$w")
    [ -n "$first_box_at" ] || first_box_at=$(date +%s%N)
    # Read once the box tells its text.
    box_read() {
      xs_geometry "$w" && said=$(reader box "$xs_x" "$xs_y" 2>/dev/null) &&
        [ "$(wc -l <<<"$said")" -ge 2 ]
    }
    for _ in $(seq 100); do
      box_read && break
      sleep 0.1
    done
    box_read || said="(not read over AT-SPI: $(reader box 2>&1))"
    boxes+=("$(paste -sd '|' <<<"$said")")
    import -window root "$work/box-${#boxes[@]}.png" 2>/dev/null || true
    answer_box "$w"
  done
  for w in $(xdotool search --onlyvisible --name "^Informazioni$" 2>/dev/null || true); do
    xs_answer "$w" xs_click_chiudi "$w"
    credits_closed=1
  done
  return 1
}
xs_poll=collect_boxes

credits_closed=""
credits_gone() {
  [ -n "$credits_closed" ] && [ -z "$(xs_windows_named "^Informazioni$")" ]
}
keys_to_main() {
  xdotool windowraise "$main" windowfocus --sync "$main" key --delay 60 "$@"
}
locate() {
  local at
  at=$(reader where "$1" "$2" 2>/dev/null) || return 1
  read -r x y <<<"$at"
}
# Page $1 by its "Schede" command, from the keyboard.
choose_page() {
  local downs=()
  for _ in $(seq $(($1 - 1))); do downs+=(Down); done
  keys_to_main alt+s "${downs[@]}" Return
}
# Whether the main window shows page $1 whole: its number, its links, its text.
page_is() {
  local seen links
  seen=$(reader page "$main_title" "$work/texts/${page_texts[$1]}.txt" 2>&1) || return 1
  grep -qFx "label	$1" <<<"$seen" || return 1
  links=$(sed -n 's/^link\t//p' <<<"$seen" | sort)
  [ "$links" = "$(tr '|' '\n' <<<"${page_links[$1]}" | sort)" ]
}
one_box_answered() {
  [ "${#boxes[@]}" -ge 1 ] && [ -z "$(xs_windows_named "^(quelvaro|Warning)$")" ]
}

# The box a file of kind $2 written as $1 must get, for box "TITLE|TEXT" $3.
box_is_right() {
  local file=$1 kind=$2 title=${3%%|*} text=${3#*|}
  case "$kind" in
    text | picture)
      [ "$title" = quelvaro ] && [ "$text" = "Cannot open file $file." ]
      ;;
    motif | film)
      if [ "$file" = 'Audio\a038.wav' ]; then
        # The motif opened at start-up: the one failure told in the program's own words.
        [ "$title" = Warning ] && [ "$text" = "File access error" ]
      else
        # The media service's own text, with the rule's full stop.
        [ "$title" = quelvaro ] && [ "${#text}" -gt 1 ] && [[ "$text" == *. ]] &&
          [[ "$text" != "Cannot open file"* ]] && [ "$text" != "No MCI device open." ]
      fi
      ;;
  esac
}

# The film window, when it is up: its id in film.
film_window_up() {
  film=$(xs_windows_named "^Filmato" | head -n 1)
  [ -n "$film" ]
}
film_window_gone() { ! film_window_up; }

# ----- the content -----

# The build's content, linked file by file; a case's copy has its one damaged file of its own.
mkdir -p "$work/base"
for content in testi Pic moovie Audio; do
  mkdir "$work/base/$content"
  for f in "$folder/$content"/*; do
    ln -s "$f" "$work/base/$content/"
  done
done
# Damages file $1 of the case's content, written as the content folder names it, in way $2.
damage() {
  local name=$1 how=$2 path="$case_folder/$1" size
  size=$(stat -L -c %s "$path")
  rm "$path"
  case "$how" in
    missing) ;;
    empty) : >"$path" ;;
    "cut to half") head -c $((size / 2)) "$folder/$name" >"$path" ;;
    "named pipe") mkfifo "$path" ;;
    "link to a device") ln -s /dev/zero "$path" ;;
    "1 GB of nothing")
      if [ "${name##*.}" = avi ]; then printf 'RIFF\xf8\xff\xff\x3fAVI ' >"$path"
      else printf 'RIFF\xf8\xff\xff\x3fWAVE' >"$path"; fi
      truncate -s 1G "$path"
      ;;
    "2 million empty chunks" | "frames of 8000 x 8000" | "stray bytes, "*)
      /usr/bin/python3 -c 'import struct, sys
film = bytearray(open(sys.argv[1], "rb").read())

def chunks(data, begin):
    at = begin
    while at + 8 <= len(data):
        size = struct.unpack_from("<I", data, at + 4)[0]
        yield bytes(data[at : at + 4]), data[at + 8 : at + 8 + size]
        at += 8 + size + (size & 1)

def chunk(name, data):
    return name + struct.pack("<I", len(data)) + data + b"\0" * (len(data) & 1)

# Three stray bytes before the frame header, which claims 30000 x 30000, in each frame from the
# first (or the fourth): the chunks, the lists and the index laid out again for their lengths.
def stray(frame, number, first):
    if number < first:
        return frame
    at = frame.find(b"\xff\xc0")
    struct.pack_into(">HH", frame, at + 5, 30000, 30000)
    return frame[:at] + b"\x01\x02\x03" + frame[at:]

if sys.argv[2].startswith("stray"):
    first = 0 if "first" in sys.argv[2] else 3
    body, index, number = b"", b"", 0
    for name, data in chunks(film, 12):
        if name == b"LIST" and data[:4] == b"movi":
            movi = b"movi"
            for inner, frame in chunks(data, 4):
                if inner in (b"00dc", b"00db"):
                    frame = stray(bytearray(frame), number, first)
                    number += 1
                index += inner + struct.pack("<III", 0x10, len(movi), len(frame))
                movi += chunk(inner, bytes(frame))
            body += chunk(b"LIST", movi)
        elif name == b"idx1":
            body += chunk(b"idx1", index)
        else:
            body += chunk(name, bytes(data))
    film = b"RIFF" + struct.pack("<I", len(body) + 4) + b"AVI " + body
elif sys.argv[2].startswith("2 million"):
    movi = film.index(b"movi")
    film = film[: movi + 4] + b"JUNK\0\0\0\0" * 2_000_000
    struct.pack_into("<I", film, 4, len(film) - 8)
    struct.pack_into("<I", film, movi - 4, len(film) - movi + 4)
else:
    at = film.find(b"\xff\xc0")
    while at >= 0:
        struct.pack_into(">HH", film, at + 5, 8000, 8000)
        at = film.find(b"\xff\xc0", at + 2)
sys.stdout.buffer.write(film)' "$folder/$name" "$how" >"$path"
      ;;
    # The same bytes at every run.
    garbage)
      /usr/bin/python3 -c 'import random, sys
sys.stdout.buffer.write(random.Random(sys.argv[1]).randbytes(int(sys.argv[2])))' "$name" "$size" \
        >"$path"
      ;;
  esac
}

# ----- the cases -----

# Notes a case that went wrong, with a screenshot and the program's messages kept beside it.
kept=${E2E_KEEP:-}
case_failed() {
  [ -n "$kept" ] || kept=$(mktemp -d "${TMPDIR:-/tmp}/e2e-faults.XXXXXX")
  local name="case-$cases" shot
  import -window root "$kept/$name.png" 2>/dev/null || true
  for shot in "$work"/box-*.png; do
    [ -f "$shot" ] && cp "$shot" "$kept/$name-$(basename "$shot")"
  done
  cp "$xs_program_log" "$kept/$name.log"
  local where="the screen: $kept/$name.png, each box as it came up beside it"
  failures+=("$file $how: $* ($where; the program: $kept/$name.log)")
}

xs_start_server
start=$SECONDS
cases=0 index=0 longest=0
failures=()
for use in "${uses[@]}"; do
  IFS='|' read -r file kind page action <<<"$use"
  written=${file//\//\\}
  ways=("${damages[@]}")
  case "$kind" in
    film) ways+=("${hostile[@]}" "${hostile_films[@]}") ;;
    motif) ways+=("${hostile[@]}") ;;
  esac
  for how in "${ways[@]}"; do
    [[ "$file $how" =~ ${FAULTWALK_ONLY:-.} ]] || continue
    index=$((index + 1))
    [ $(((index - 1) % ${shard#*/})) = "${shard%/*}" ] || continue
    cases=$((cases + 1))
    xs_step="$file $how"
    case_folder="$work/case"
    rm -rf "$case_folder"
    cp -a "$work/base" "$case_folder"
    damage "$file" "$how"
    boxes=() boxes_seen=() credits_closed="" first_box_at=""
    rm -f "$work"/box-*.png
    # The pointer away from where the last case left it: over "Chiudi" it would not move
    # when the credits came up under it, and "Chiudi" would not light.
    xdotool mousemove 0 0
    xs_start_program "$program" "$case_folder"
    xs_wait "the main window" 30 xs_find_main
    xs_wait "the credits closed" 30 credits_gone
    # Where the file is used.
    if [ "$action" != - ] || [ "$page" != 1 ]; then
      [ "${#boxes[@]}" = 0 ] || xs_fail "a box before the file was used: ${boxes[*]}"
      if [ "$page" != 1 ]; then
        choose_page "$page"
      fi
      case "$action" in
        link:*)
          # Found on the screen once the page shows it.
          xs_wait "the link '${action#link:}' on page $page" 15 locate link "${action#link:}"
          xs_geometry "$main"
          xs_click_into "$main" $((x - xs_x)) $((y - xs_y))
          ;;
        # "Motivo N" is command N + 1 of "Opzioni", after "Audio".
        motif:1) keys_to_main alt+o Down Return ;;
        motif:2) keys_to_main alt+o Down Down Return ;;
      esac
    fi
    acted_at=$(date +%s%N)
    later=""
    if [ "$how" = "stray bytes, fourth frame on" ]; then
      # The film opens whole and fails at its fourth picture, once it plays: in the film window
      # by its Play button, the first of the bar's seven from 16,352 (the Kepler window plays
      # its films by itself).
      later=1
      if [ "$action" != "link:Le tre leggi di Keplero" ]; then
        xs_wait "the film window" 15 film_window_up
        xs_geometry "$film"
        xs_click_into "$film" $((16 + 400 / 14)) $((352 + 33 / 2))
        acted_at=$(date +%s%N)
      fi
    fi
    xs_wait "the error box for $written" 15 one_box_answered
    if [ "$action" != - ] && [[ " ${hostile[*]} ${hostile_films[*]} " == *" $how "* ]]; then
      # From the reader's action to the box: how long the window could not answer.
      waited=$(((first_box_at - acted_at) / 1000000))
      [ "$waited" -le "$longest" ] || longest=$waited
      [ "$waited" -le $((4000 * xs_patience)) ] ||
        case_failed "the box came $waited ms after the reader's action"
    fi
    if [ -n "$later" ]; then
      # The film window stays, its film stopped; Escape closes it, as it closes a dialog.
      if film_window_up; then
        xdotool key Escape
        xs_until 5 film_window_gone || case_failed "the film window did not close on Escape"
      fi
    elif [ "$kind" = film ] && [ -n "$(xs_windows_named "^(Filmato|Le tre Leggi di Keplero)")" ]; then
      case_failed "a film window came up for a film that failed"
    fi
    # Still usable: another page, whole. A key pressed as a box comes up goes to the box, so
    # the page is asked for again, as a reader would, if it does not come.
    other=$([ "$page" = 6 ] && echo 1 || echo 6)
    shown=""
    for _ in 1 2 3; do
      choose_page "$other"
      xs_until 5 page_is "$other" && shown=1 && break
    done
    [ -n "$shown" ] || case_failed "page $other is not shown whole after the box"
    # No other box: the one the file must get, once; for a motif also, once, the music's next
    # tick failing on the player that the failed command left closed, and for a Kepler film
    # that failed while it played, once, the window's next tick playing it again.
    right=0 ticks=0
    for box in "${boxes[@]}"; do
      if [ "$right" = 0 ] && box_is_right "$written" "$kind" "$box"; then
        right=1
      elif [ "$kind" = motif ] && [ "$ticks" = 0 ] && [ "$box" = "quelvaro|No MCI device open." ]
      then
        ticks=1
      elif [ -n "$later" ] && [ "$action" = "link:Le tre leggi di Keplero" ] && [ "$ticks" = 0 ] &&
        box_is_right "$written" "$kind" "$box"; then
        # The Kepler window's next tick playing the film its error stopped: it fails the same way.
        ticks=1
      else
        right=wrong
      fi
    done
    [ "$right" = 1 ] || case_failed "the boxes say: ${boxes[*]}"
    kill -0 "$xs_program_pid" 2>/dev/null || xs_fail "the program ended"
    if [ "$kind" = film ] && [[ "$how" =~ ^(frames of|stray bytes) ]]; then
      peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$xs_program_pid/status")
      echo "e2e faults: $file $how: the program's peak memory $peak MB"
      [ "$peak" -le 150 ] ||
        case_failed "the program's peak memory was $peak MB, beyond 150 MB"
    fi
    xs_stop "$xs_program_pid"
    xs_program_pid=""
  done
done
rm -rf "$work/case" "$work/base"

xs_step=""
[ "$cases" -gt 0 ] || xs_fail "no case matches '$FAULTWALK_ONLY'"
if [ "${#failures[@]}" -gt 0 ]; then
  printf '%s\n' "${failures[@]}"
  xs_fail "${#failures[@]} of $cases cases went wrong"
fi
echo "e2e faults: $cases cases, each refused with its box and the program usable after it;" \
  "$((SECONDS - start)) s; the longest wait for a hostile medium's box: $longest ms"
