# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the whole-program tests: a scratch folder, an X server of the test's own, the
# program started in it, the windows it may put up answered, and on any failure the X server's
# and the program's messages printed.
#
#   source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
#   ... make the content folder in "$work" ...
#   xs_start_server
#   xs_start_program "$program" [FOLDER [ARG...]]   # FOLDER: its working directory, else "$work"
#   xs_wait "the main window" 30 xs_find_main      # polls, answering windows meanwhile
#   xs_fail "what went wrong"                       # prints both logs, exits 1
#
# A test that must see every window the program puts up, instead of having them answered,
# sets xs_poll to a function of its own; xs_until runs it before each try.
#
# The server runs with -noreset. Without it, Xvfb resets each time its last fully connected
# client leaves (an xdpyinfo or xdotool of ours, for instance), and the reset drops every
# connection still in its set-up handshake: a program starting at that moment gets
# "could not connect to display" although the server had just answered. The server's log has
# "client N disconnected" with no "client N connected" before it when that happens.

set -euo pipefail

work=$(mktemp -d)
xs_server_log="$work/xvfb.log"
xs_program_log="$work/program.log"
xs_server_pid=""
xs_wm_pid=""
xs_program_pid=""
xs_sound_pid=""
# How many times the program's own windows had to be answered.
xs_answered=0
xs_reported=""
# Run before each try of xs_until.
xs_poll=xs_answer_windows
# Where the test stands, named in the failure report.
xs_step=""
# How many times longer than usual the program may take to answer (a sanitized build runs
# several times slower: XS_PATIENCE=3).
xs_patience=${XS_PATIENCE:-1}
# The screen of the server, and the display scale the program is started at.
xs_screen=1280x1024x24
xs_scale=1
# More logs for the failure report, and a command that says more of the screen there.
xs_more_logs=()
xs_more_screen=""

xs_cleanup() {
  local status=$?
  if [ "$status" != 0 ] && [ -z "$xs_reported" ]; then
    echo "FAIL${xs_step:+ at $xs_step}: the test ended with status $status"
    xs_print_screen
    xs_print_logs
  fi
  xs_stop "$xs_program_pid"
  # In a build with the sanitizers, a report in the program's messages fails the test, whenever
  # the program made it.
  if [ "$status" = 0 ] && grep -qE '^==[0-9]+==ERROR: |: runtime error: ' "$xs_program_log" 2>/dev/null; then
    echo "FAIL: the program's messages hold a sanitizer's report"
    xs_print_logs
    status=1
  fi
  xs_stop "$xs_sound_pid"
  xs_stop "$xs_wm_pid"
  xs_stop "$xs_server_pid"
  rm -rf "$work"
  exit "$status"
}
trap xs_cleanup EXIT

# Ends process $1 of ours, killing it if it has not gone within five seconds.
xs_stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

xs_print_logs() {
  local log
  for log in "$xs_server_log" "$xs_program_log" "${xs_more_logs[@]}"; do
    [ -f "$log" ] || continue
    echo "----- $(basename "$log") -----"
    cat "$log"
  done
  echo "-----"
}

# What the screen shows, for the failure report: the windows on it, the one with the input
# focus, and a screenshot (at-failure.png, kept in E2E_KEEP or a folder of its own in TMPDIR).
xs_print_screen() {
  local w
  [ -n "${DISPLAY:-}" ] || return 0
  echo "----- the screen -----"
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
    xs_geometry "$w" || continue
    echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)' ${xs_width}x${xs_height}+$xs_x+$xs_y"
  done
  w=$(xdotool getwindowfocus 2>/dev/null) || w="none"
  echo "input focus: $w"
  import -window root "$work/at-failure.png" 2>/dev/null || true
  # The scratch folder goes with the test: the screenshot is kept where it can be looked at.
  local kept=${E2E_KEEP:-$(mktemp -d "${TMPDIR:-/tmp}/e2e-failure.XXXXXX")}
  cp "$work/at-failure.png" "$kept/" 2>/dev/null && echo "screenshot: $kept/at-failure.png"
  [ -z "$xs_more_screen" ] || "$xs_more_screen" || true
  if [ -n "$xs_program_pid" ] && kill -0 "$xs_program_pid" 2>/dev/null; then
    echo "the program is still running"
    # Where its threads stand, when asked for and gdb is at hand: for a program that hangs.
    if [ -n "${E2E_BACKTRACE:-}" ] && command -v gdb >/dev/null; then
      gdb -p "$xs_program_pid" -batch -ex 'thread apply all bt' 2>&1 | grep -v '^\[New LWP' || true
    fi
  fi
}

# Says what failed, shows the X server's and the program's messages, and ends the test.
xs_fail() {
  xs_reported=1
  echo "FAIL${xs_step:+ at $xs_step}: $*"
  xs_print_screen
  xs_print_logs
  if [ -n "${E2E_KEEP:-}" ]; then
    cp "$work"/*.log "$work"/*.png "$E2E_KEEP/" 2>/dev/null || true
  fi
  exit 1
}

# How much two pictures of one size look alike, both as grey: their normalized
# cross-correlation, 1 for the same picture, 0 or less for none. Computed here, for
# ImageMagick's own "compare -metric NCC" answers a likeness in 6 and a distortion in 7.
xs_likeness() {
  paste <(convert "$1" -colorspace gray -depth 8 gray:- | od -An -v -tu1 -w1) \
    <(convert "$2" -colorspace gray -depth 8 gray:- | od -An -v -tu1 -w1) |
    awk 'NF != 2 { unequal = 1; exit }
      { n++; sa += $1; sb += $2; saa += $1 * $1; sbb += $2 * $2; sab += $1 * $2 }
      END {
        if (unequal || n == 0) { print "xs_likeness: pictures of two sizes" > "/dev/stderr"; exit 1 }
        va = saa - sa * sa / n; vb = sbb - sb * sb / n
        if (va <= 0 || vb <= 0) { print 0; exit }
        printf "%.4f\n", (sab - sa * sb / n) / sqrt(va * vb)
      }'
}

# An X server of our own on the first free display. It writes the display's number to fd 5
# once it accepts clients; its log tells each client's coming (once past its handshake) and
# going.
xs_start_server() {
  export QT_QPA_PLATFORM=xcb
  Xvfb -displayfd 5 -noreset -audit 2 -nolisten tcp -screen 0 "$xs_screen" \
    5>"$work/display" 2>"$xs_server_log" &
  xs_server_pid=$!
  local display=""
  for _ in $(seq 200); do
    # The number is complete once its line is.
    if [ -s "$work/display" ] && [ -z "$(tail -c 1 "$work/display")" ]; then
      display=$(tr -dc '0-9' <"$work/display")
      break
    fi
    kill -0 "$xs_server_pid" 2>/dev/null || xs_fail "Xvfb ended before it accepted clients"
    sleep 0.1
  done
  [ -n "$display" ] || xs_fail "Xvfb gave no display number within 20 s"
  export DISPLAY=":$display"
  xdpyinfo >/dev/null 2>&1 || xs_fail "no X server answers on $DISPLAY"
}

# A window manager on the server, for a test of what one does: frames with title bars, windows
# stacked by their owners. Openbox, with its own settings (it reads none of the user's, and
# writes none); ready once it has named itself on the root window.
xs_start_window_manager() {
  mkdir -p "$work/wm/openbox"
  printf '%s\n' '<?xml version="1.0"?>' '<openbox_config xmlns="http://openbox.org/3.4/rc">' \
    '<focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>' \
    '<desktops><number>1</number></desktops>' '</openbox_config>' >"$work/wm/openbox/rc.xml"
  XDG_CONFIG_HOME="$work/wm" XDG_CONFIG_DIRS="$work/wm" XDG_CACHE_HOME="$work/wm" \
    openbox --sm-disable --config-file "$work/wm/openbox/rc.xml" >"$work/openbox.log" 2>&1 &
  xs_wm_pid=$!
  xs_more_logs+=("$work/openbox.log")
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$xs_wm_pid" 2>/dev/null || xs_fail "openbox ended: $(cat "$work/openbox.log")"
    sleep 0.1
  done
  xs_fail "openbox did not start within 10 s"
}

# A sound server of our own, PulseAudio with a null sink, for the programs started after it:
# they play into it as into a desktop's, and `pactl list sink-inputs` shows each stream with its
# process and whether it is corked. Its socket goes in a runtime folder of the test's own.
xs_start_sound() {
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    --load=module-null-sink --load=module-native-protocol-unix 2>"$work/pulseaudio.log" &
  xs_sound_pid=$!
  xs_more_logs+=("$work/pulseaudio.log")
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$xs_sound_pid" 2>/dev/null ||
      xs_fail "the sound server ended: $(cat "$work/pulseaudio.log")"
    sleep 0.1
  done
  xs_fail "the sound server did not answer within 10 s: $(cat "$work/pulseaudio.log")"
}

# Starts program $1 in folder $2 (the scratch folder if none is given), its output kept for
# the failure report.
xs_start_program() {
  local program folder
  program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  folder=${2:-$work}
  shift $(($# < 2 ? $# : 2))
  (cd "$folder" && QT_SCALE_FACTOR=$xs_scale exec "$program" "$@") >"$xs_program_log" 2>&1 &
  xs_program_pid=$!
}

# Fails the test unless folder $1 holds the four content folders the program reads.
xs_need_content() {
  local content
  for content in testi Pic moovie Audio; do
    [ -d "$1/$content" ] || xs_fail "no folder '$content' in $1"
  done
}

# The program's main window once it is on the screen; sets main.
xs_find_main() {
  main=$(xdotool search --onlyvisible --name "^Quelvaro - Programma" 2>/dev/null | head -n 1) &&
    [ -n "$main" ]
}

# Whether window $1 is mapped and on the screen.
xs_viewable() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Whether window $1 is a popup (a menu, a tooltip): it places itself, past any window manager.
xs_popup() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'
}

# The program's windows on the screen that are not popups, whose names match the extended
# regular expression $1, one id a line.
xs_windows_named() {
  local w
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
    xs_popup "$w" || echo "$w"
  done
}

# Sets xs_x, xs_y, xs_width, xs_height to where window $1 lies on the screen: its own area,
# without the frame a window manager puts round it. (xdotool's geometry of a framed window
# counts the frame's edges in once more.)
xs_geometry() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  # shellcheck disable=SC2034  # read by the tests
  read -r xs_x xs_y xs_width xs_height < <(awk -F: '/Absolute upper-left X/ { x = $2 }
    /Absolute upper-left Y/ { y = $2 } /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
    END { print x + 0, y + 0, w + 0, h + 0 }' <<<"$info")
  [ "$xs_width" -gt 0 ]
}

# The frame a window manager has put round window $1 (the root's child that holds it), or the
# window itself where nothing frames it; as a number.
xs_frame() {
  local w=$1 root parent
  root=$(xwininfo -root 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  for _ in 1 2 3 4 5; do
    parent=$(xwininfo -children -id "$w" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$parent" ] || return 1
    [ $((parent)) != $((root)) ] || break
    w=$parent
  done
  echo $((w))
}

# Whether window $1 lies above window $2 on the screen, frames and all (the root's children are
# listed from the top down).
xs_above() {
  local a b
  a=$(xs_frame "$1") && b=$(xs_frame "$2") || return 1
  xwininfo -root -children 2>/dev/null | awk -v a="$(printf '0x%x' "$a")" \
    -v b="$(printf '0x%x' "$b")" '$1 == a { a_at = NR } $1 == b { b_at = NR }
      END { exit !(a_at && b_at && a_at < b_at) }'
}

# The window that window $1 is a dialog of to a window manager (its WM_TRANSIENT_FOR), as a
# number; nothing if it is no one's.
xs_transient_for() {
  local id
  id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # *//p')
  [ -z "$id" ] || echo $((id))
}

# A click at $2,$3 of window $1 the way a click-to-focus window manager passes it on: a window
# that does not have the input focus is raised and given it first. Without a window manager
# nothing else would move the focus, and the program would never see a window activated.
xs_click_into() {
  if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$1" ]; then
    xdotool windowraise "$1" windowfocus --sync "$1" 2>/dev/null || return 1
  fi
  xs_geometry "$1" || return 1
  xs_point $((xs_x + $2)) $((xs_y + $3)) && xdotool click 1 2>/dev/null
}

# The pointer onto $1,$2 of the screen, once it is there. (Waiting for a move with --sync when
# the pointer is there already would wait for a move that never comes.)
xs_point() {
  # shellcheck disable=SC2034  # all set by the eval
  local location X Y SCREEN WINDOW
  location=$(xdotool getmouselocation --shell 2>/dev/null) || return 1
  eval "$location"
  [ "$X,$Y" = "$1,$2" ] || xdotool mousemove --sync "$1" "$2" 2>/dev/null
}

# Answers window $1 by running the rest, then waits until it has gone, answering again after a
# while if it stays (an answer sent before the program could take it).
xs_answer() {
  local w=$1 tries
  shift
  for tries in 1 2 3; do
    "$@" || true
    for _ in $(seq $((30 * xs_patience))); do
      xs_viewable "$w" || return 0
      sleep 0.1
    done
  done
  xs_fail "window '$(xdotool getwindowname "$w" 2>/dev/null)' stayed after $tries answers"
}

# Closes window $1 as its title bar's close button does, which a window manager turns into the
# WM_DELETE_WINDOW message to the window; there is no window manager here to do it.
xs_close() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
w = d.create_resource_object("window", int(sys.argv[1], 0))
protocols, delete = d.intern_atom("WM_PROTOCOLS"), d.intern_atom("WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(window=w, client_type=protocols,
                                     data=(32, [delete, X.CurrentTime, 0, 0, 0]))
w.send_event(event, event_mask=X.NoEventMask)
d.sync()
PY
}

xs_press_return() {
  xdotool windowfocus --sync "$1" key Return 2>/dev/null
}

# "Chiudi" lies at 448,313 in the credits' 509 x 351 window, 54 x 24 (at a display scale of 1).
# The click waits until "Chiudi" has lit blue under the pointer (at most two seconds): then the
# window is taking the pointer's events, and the click is not lost to a window still coming up.
# The credits are raised first, as a window manager keeps a modal window above the one it
# blocks: here nothing does, and a click into the main window raised just as the credits came
# up would leave "Chiudi" beneath it, out of the pointer's reach.
xs_click_chiudi() {
  local blue X Y
  xdotool windowraise "$1" 2>/dev/null || return 1
  xs_geometry "$1" || return 1
  X=$xs_x Y=$xs_y
  local s=$xs_scale
  xs_point $((X + 475 * s)) $((Y + 325 * s)) || return 1
  for _ in $(seq $((20 * xs_patience))); do
    blue=$(import -window root -crop "$((54 * s))x$((24 * s))+$((X + 448 * s))+$((Y + 313 * s))" \
      +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
      awk '$3 >= 180 && $1 <= 80 && $2 <= 80 { n++ } END { print n + 0 }')
    [ "$blue" -ge $((30 * s * s)) ] && break
    sleep 0.1
  done
  xdotool click 1 2>/dev/null
}

# Answers what the program may put up by itself (a missing motif, an error, the credits) as a
# person would: Return on a message box, a click on the credits' "Chiudi" link. Succeeds if it
# answered anything.
xs_answer_windows() {
  local answered=1 w
  # A menu's popup carries the program's name too.
  for w in $(xs_windows_named "^(quelvaro|Warning)$"); do
    xs_answer "$w" xs_press_return "$w"
    answered=0
  done
  for w in $(xdotool search --onlyvisible --name "^Informazioni$" 2>/dev/null || true); do
    xs_answer "$w" xs_click_chiudi "$w"
    answered=0
  done
  [ "$answered" = 1 ] || xs_answered=$((xs_answered + 1))
  return "$answered"
}

# xs_until SECONDS COMMAND...: runs COMMAND every tenth of a second, answering the program's
# windows before each try, until it succeeds; fails if it does not within SECONDS. Ends the
# test if the program ends meanwhile.
xs_until() {
  local deadline=$((SECONDS + $1))
  shift
  while :; do
    "$xs_poll" || true
    "$@" && return 0
    if [ -n "$xs_program_pid" ] && ! kill -0 "$xs_program_pid" 2>/dev/null; then
      local status=0
      wait "$xs_program_pid" || status=$?
      xs_program_pid=""
      xs_fail "the program ended (status $status)"
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# xs_wait WHAT SECONDS COMMAND...: as xs_until, and fails the test naming WHAT on time-out.
xs_wait() {
  local what=$1
  shift
  xs_until "$@" || xs_fail "$what: not within $1 s"
}
