#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program writes nothing the user did not ask for, and starts no other program: it runs
# under strace with the content the build makes while a reader turns a page and opens a
# deep-dive, and every file it creates, writes, renames, removes or makes a folder of is one
# the platform needs to work at all (named in writes-check.sh, with why).
#   writes.sh PROGRAM RUNDIR
program=$1
rundir=$2
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
# shellcheck source=writes-check.sh
source "$(dirname "${BASH_SOURCE[0]}")/writes-check.sh"
command -v strace >/dev/null || xs_fail "strace is not installed"

xs_start_server
xs_start_program "$(command -v strace)" "$rundir" "${wc_strace[@]}" "$work/trace.log" "$program"
xs_wait "the main window" 60 xs_find_main
locate() {
  # shellcheck disable=SC2034  # all set by the eval
  local geometry X Y WIDTH HEIGHT SCREEN WINDOW
  geometry=$(xdotool getwindowgeometry --shell "$main" 2>/dev/null) || return 1
  eval "$geometry"
  menu=$((HEIGHT - 545)) # the menu bar's height: the client area lies below it
}
xs_step="turning to page 2"
deep=""
deep_dive_shown() {
  deep=$(xs_windows_named "^Approfondimenti$" | head -n 1)
  [ -n "$deep" ]
}
clicked_next=""
click_then_wait() {
  locate || return 1
  if [ -z "$clicked_next" ]; then
    xs_click_into "$main" 570 $((menu + 511)) && clicked_next=1
    return 1
  fi
  # "L'Almagesto", page 2's first link, at 336,336 of the client.
  xs_click_into "$main" 350 $((menu + 346))
  deep_dive_shown
}
xs_until 30 click_then_wait || xs_fail "no deep-dive window after '>>' and 'L'Almagesto'"
sleep 2
xs_stop "$xs_program_pid"
xs_program_pid=""

xs_step="reading the trace"
wc_check "$work/trace.log"
echo "e2e writes: nothing written beyond what the platform needs, no program started"
