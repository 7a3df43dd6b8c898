#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In a Wayland session (a headless compositor of the test's own, with XWayland), the program
# started with no platform chosen runs through XWayland: its main window is an X window there,
# centred on the X screen.
#   wayland.sh PROGRAM RUNDIR
set -euo pipefail
program=$1
rundir=$2
work=$(mktemp -d)
compositor=""
pid=""
cleanup() {
  local status=$?
  if [ "$status" != 0 ]; then
    echo "----- weston.log -----"; cat "$work/weston.log" 2>/dev/null || true
    echo "----- program.log -----"; cat "$work/program.log" 2>/dev/null || true
  fi
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$compositor" ] || kill "$compositor" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
  return "$status"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM
weston --backend=headless-backend.so --xwayland --socket=wl-quelvaro --width=1280 \
  --height=1024 --no-config >"$work/weston.log" 2>&1 &
compositor=$!
display=""
for _ in $(seq 100); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
  [ -n "$display" ] && break
  kill -0 "$compositor" 2>/dev/null || fail "the compositor ended"
  sleep 0.1
done
[ -n "$display" ] || fail "the compositor started no XWayland within 10 s"

export WAYLAND_DISPLAY=wl-quelvaro XDG_SESSION_TYPE=wayland DISPLAY=$display
(cd "$rundir" && exec "$program") >"$work/program.log" 2>&1 &
pid=$!
main=""
for _ in $(seq 300); do
  main=$(xdotool search --name "^Quelvaro - Programma" 2>/dev/null | head -n 1) || true
  [ -n "$main" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
  sleep 0.1
done
[ -n "$main" ] || fail "no main window on XWayland's screen within 30 s: the program did not go through XWayland"
echo "e2e wayland: the main window is an X window on XWayland ($display)"
