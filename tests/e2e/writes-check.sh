# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the whole-program tests that run the program under strace, after xsession.sh:
# which files the program may create, write, rename, remove or make a folder of (those the
# platform needs to work at all, each with why), and the check of a trace against them. Any
# program it starts is reported too.
#
#   xs_start_program "$(command -v strace)" FOLDER "${wc_strace[@]}" "$work/trace.log" PROGRAM
#   ... the reader's path ...
#   wc_check "$work/trace.log" "FILE WRITTEN ON THE USER'S ASKING"...  # fails the test if not

wc_strace=(-f -qq --seccomp-bpf
  -e trace=openat,open,creat,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,execve
  -o)

# The files the platform may write, for the home and runtime folders the program was started
# with (those the test has when it checks).
wc_allowed() {
  local home=${HOME:-/root} runtime=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -un)}
  wc_allowed=(
    # the terminal and the null device
    '^/dev/(null|tty|pts/)'
    # the sound server's shared memory and its client cookie, to play at all
    '^/dev/shm/pulse-shm-' "^$home/\\.config/pulse(/|$)"
    # GStreamer's registry of its plugins, written when it is first built or out of date
    "^$home/\\.cache/gstreamer-1\\.0(/|$)" "^$home/\\.cache$"
    # Qt's runtime folder, which it makes when the session gives none, and in it the file that
    # GStreamer's code generator (ORC) maps its compiled sound conversions from, removed at once
    "^$runtime(/|$)"
    # the same file of ORC's where the session names no runtime folder: in the home folder, or
    # the temporary one, where it looks next (seen on Debian 13)
    "^$home/orcexec\\.[^/]*$" "^${TMPDIR:-/tmp}/orcexec\\.[^/]*$"
  )
}

# The programs the platform may start: GStreamer's scanner of its plugins, which builds its
# registry (above) where there is none or it is out of date.
wc_started=('/gst-plugin-scanner"')

# wc_check TRACE [PATH...]: fails the test if the trace shows a file written that is neither
# allowed above nor one of the PATHs (what the user chose to write, a print to a file), or
# any other program started.
wc_check() {
  local trace=$1 bad
  shift
  local extra=("$@")
  wc_allowed
  bad=$(awk -v started="$(printf '%s\n' "${wc_started[@]}")" '
    function judge(l,   i) {
      if (l ~ /execve\(/) {
        if (++execs == 1) return
        for (i = 1; i <= n; i++) if (may[i] != "" && index(l, may[i])) return
        print "started: " l
        return
      }
      if (l ~ /(openat|open)\(/ && l !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/) return
      if (match(l, /"[^"]*"/)) print substr(l, RSTART + 1, RLENGTH - 2) "\t" l
    }
    BEGIN { n = split(started, may, "\n") }
    # A call another thread interrupted is written in two lines, its start and its end: it is
    # judged by its start, and not at all when its end shows that it failed.
    / <unfinished \.\.\.>$/ { pending[$1] = $0; next }
    /resumed>/ {
      if ($1 in pending) {
        l = pending[$1]
        delete pending[$1]
        if ($0 !~ / = -1 /) judge(l)
      } else if ($0 !~ / = -1 /) judge($0)
      next
    }
    / = -1 / { next }
    { judge($0) }
    END { for (p in pending) judge(pending[p]) }
  ' "$trace" | while IFS= read -r line; do
    local path=${line%%$'\t'*} ok="" a
    for a in "${wc_allowed[@]}"; do
      if [[ $path =~ $a ]]; then ok=1; break; fi
    done
    for a in "${extra[@]}"; do
      if [ "$path" = "$a" ]; then ok=1; break; fi
    done
    [ -n "$ok" ] || echo "$line"
  done)
  [ -z "$bad" ] || xs_fail "the program wrote or started what it should not:
$bad"
}
