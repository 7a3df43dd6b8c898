# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced, before xsession.sh, by the whole-program tests that read the program as a screen
# reader does, over AT-SPI: the test runs again on a session bus of its own, where the
# accessibility bus starts as on a desktop, with the program's accessibility on.
#
#   source "$(dirname "${BASH_SOURCE[0]}")/reader.sh"
#   source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
#   reader_logs                      # the buses' messages and the program's tree, on failure
#   reader box                       # atspi.py's commands, on the program
#
# The buses write their messages to a log of their own, printed with the test's on failure. The
# accessibility bus puts its socket in the runtime folder (else in the home's cache, where
# every other test's bus would take its place): a folder of the test's own.
if [ -z "${READER_BUS_LOG:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  READER_BUS_LOG="$XDG_RUNTIME_DIR/bus.log"
  export XDG_RUNTIME_DIR READER_BUS_LOG
  reader_status=0
  dbus-run-session -- bash -c 'exec 1>&3 2>&4 3>&- 4>&-; exec bash "$@"' bash "$0" "$@" \
    3>&1 4>&2 >"$READER_BUS_LOG" 2>&1 || reader_status=$?
  rm -rf "$XDG_RUNTIME_DIR"
  exit "$reader_status"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
reader_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The program started last, not one that has just ended and may still be listed; a test that
# starts it through another program (strace) names its process in reader_pid.
reader_pid=""
reader() {
  READER_PID=${reader_pid:-${xs_program_pid:-}} "$reader_dir/atspi.py" quelvaro "$@"
}

# What the screen reader finds of the program, for the failure report.
reader_tree() {
  echo "----- the program over AT-SPI -----"
  READER_PID=${reader_pid:-${xs_program_pid:-}} timeout 30 "$reader_dir/atspi.py" quelvaro tree 2>&1 ||
    true
}

# Hands the buses' log and the tree to xsession.sh's failure report; call once it is sourced.
# shellcheck disable=SC2034  # xsession.sh's
reader_logs() {
  xs_more_logs+=("$READER_BUS_LOG")
  xs_more_screen=reader_tree
}
