#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The trace check itself, on small traces: a call whose start and end another thread split into
# two lines is judged by its start, and passes only when its end shows that it failed.
set -euo pipefail
xs_fail() { printf '%s\n' "$*"; return 1; }
# shellcheck source=writes-check.sh
source "$(dirname "${BASH_SOURCE[0]}")/writes-check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# expect NAME PASS|FAIL TRACE-LINES...
expect() {
  local name=$1 want=$2 got out
  shift 2
  printf '%s\n' '100 execve("/usr/bin/quelvaro", ["quelvaro"], 0x1 /* 1 vars */) = 0' "$@" \
    >"$work/trace"
  if out=$(wc_check "$work/trace" 2>&1); then got=PASS; else got=FAIL; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: expected $want, got $got: $out"
    status=1
  fi
}

expect "a failed open split in two" PASS \
  '101 openat(AT_FDCWD, "/dev/dsp", O_WRONLY|O_NONBLOCK <unfinished ...>' \
  '102 openat(AT_FDCWD, "/etc/hosts", O_RDONLY) = 3' \
  '101 <... openat resumed>) = -1 ENOENT (No such file or directory)'
expect "a written file split in two" FAIL \
  '101 openat(AT_FDCWD, "/tmp/quelvaro-out", O_WRONLY|O_CREAT <unfinished ...>' \
  '102 openat(AT_FDCWD, "/dev/null", O_WRONLY) = 4' \
  '101 <... openat resumed>) = 7'
expect "a removal never seen to end" FAIL \
  '101 unlink("/home/someone/notes" <unfinished ...>'
expect "a failed write in one line" PASS \
  '101 openat(AT_FDCWD, "/dev/dsp", O_WRONLY) = -1 ENOENT (No such file or directory)'
expect "a write to the null device" PASS \
  '101 openat(AT_FDCWD, "/dev/null", O_WRONLY) = 4'
expect "another program started" FAIL \
  '101 execve("/bin/sh", ["sh"], 0x1 /* 1 vars */) = 0'
exit $status
