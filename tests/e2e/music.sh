#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up motif heard to repeat: the program's own content beside a start-up motif of
# 2.5 s (a tone), on a sound server of the test's own whose output is recorded. The motif must
# sound at least five times in a row, each time whole, each restart within 1.5 s of its end.
#   music.sh PROGRAM
program=$1
# shellcheck source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

content=$(cd "$(dirname "$program")" && pwd)
xs_need_content "$content"
mkdir -p "$work/run/Audio"
for folder in testi Pic moovie; do ln -s "$content/$folder" "$work/run/$folder"; done
python3 - "$work/run/Audio/a038.wav" <<'EOF'
import math, struct, sys, wave
rate, seconds = 44100, 2.5
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / rate)))
                           for i in range(int(rate * seconds))))
EOF

xs_start_sound
xs_start_server
# Everything the sink plays, as the listener would hear it: 8 kHz mono is plenty for a tone.
parec --device=null.monitor --raw --format=s16le --rate=8000 --channels=1 >"$work/heard.raw" &
recorder=$!
xs_step="the main window"
xs_start_program "$program" "$work/run"
xs_wait "the main window" 30 xs_find_main
xs_step="the motif repeating"
# Five plays and their pauses, and room for the first tick.
sleep $((20 * xs_patience))
kill "$recorder"
wait "$recorder" 2>/dev/null || true

report=$(python3 - "$work/heard.raw" "$xs_patience" <<'EOF'
import array, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as f:
    data = f.read()
samples.frombytes(data[: len(data) // 2 * 2])
patience = float(sys.argv[2])
window = 80  # 10 ms at 8 kHz
loud = [max(abs(s) for s in samples[i : i + window]) > 2000
        for i in range(0, len(samples) - window, window)]
# Runs of sound, in seconds: (start, end).
runs, start = [], None
for i, on in enumerate(loud + [False]):
    if on and start is None:
        start = i
    elif not on and start is not None:
        runs.append((start / 100, i / 100))
        start = None
# Short drop-outs inside one play (the sink's buffering) are not a pause between plays; a
# restart that follows an end at once makes one run of two plays or more.
runs_ = []
for r in runs:
    if runs_ and r[0] - runs_[-1][1] < 0.2:
        runs_[-1] = (runs_[-1][0], r[1])
    else:
        runs_.append(r)
print("sounding:", " ".join(f"{a:.2f}-{b:.2f}" for a, b in runs_))
plays, whole = 0, True
for i, (a, b) in enumerate(runs_):
    n = max(1, round((b - a) / 2.5))
    plays += n
    # The last run may be cut by the end of the recording.
    if i < len(runs_) - 1 and abs((b - a) - 2.5 * n) > 0.25 * n:
        whole = False
gaps = [b[0] - a[1] for a, b in zip(runs_, runs_[1:])]
print("plays:", plays, "pauses:", " ".join(f"{g:.2f}" for g in gaps))
ok = plays >= 5 and whole and all(g <= 1.5 * patience for g in gaps)
sys.exit(0 if ok else 1)
EOF
) || xs_fail "the motif did not repeat as it should: $report"
echo "$report"
echo "PASS: the start-up motif sounds whole again and again, each restart within 1.5 s of its end"
