#!/usr/bin/env python3
"""CPU time of the program while its media play, beside gst-launch-1.0 doing the same work.

Usage: side_by_side.py BIN_DIR PULSE_PID   (run by bench/media/run, which provides the X and
sound servers). Each case is measured in pairs, the yardstick and the program in turn, so
that the machine's load falls on both alike; the figures are medians over the pairs.

CPU time is utime + stime from /proc/PID/stat over one window of wall time, summed over the
process and every descendant, children already waited for included (cutime + cstime).
"""
import os
import statistics
import subprocess
import sys
import time

HZ = os.sysconf("SC_CLK_TCK")
WINDOW = float(os.environ.get("MEDIA_BENCH_SECONDS", "30"))
PAIRS = int(os.environ.get("MEDIA_BENCH_PAIRS", "5"))
SETTLE = 3.0  # seconds between the stream's first data and the window's start

BIN = sys.argv[1]
PULSE_PID = int(sys.argv[2])


# ---- processes -------------------------------------------------------------------------

def proc_table():
    """pid -> (ppid, own ticks, waited-for children's ticks) for every live process."""
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the command: state ppid ... utime(14) stime(15) cutime(16) cstime(17).
        table[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]),
                             int(fields[13]) + int(fields[14]))
    return table


def tree(root, table):
    children = {}
    for pid, (ppid, _, _) in table.items():
        children.setdefault(ppid, []).append(pid)
    out, stack = [], [root]
    while stack:
        pid = stack.pop()
        if pid in table:
            out.append(pid)
            stack.extend(children.get(pid, []))
    return out


def tree_ticks(root):
    table = proc_table()
    return sum(table[p][1] + table[p][2] for p in tree(root, table))


def own_ticks(pid):
    return proc_table()[pid][1]


def start(argv, cwd):
    return subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)


def stop(proc):
    try:
        os.killpg(proc.pid, 15)
    except ProcessLookupError:
        pass
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, 9)
        proc.wait()


def wait_for(predicate, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise SystemExit(f"side_by_side: timed out waiting for {what}")


# ---- X windows and the sound server ---------------------------------------------------

def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def windows(name):
    return xdotool("search", "--onlyvisible", "--name", name).split()


def geometry(window):
    g = {}
    for line in xdotool("getwindowgeometry", "--shell", window).splitlines():
        key, _, value = line.partition("=")
        g[key] = int(value)
    return g


def click(window, x, y):
    g = geometry(window)
    xdotool("mousemove", str(g["X"] + x), str(g["Y"] + y), "click", "1")


def playing_streams():
    """Process ids of the sound server's sink inputs that are not corked."""
    out = subprocess.run(["pactl", "list", "sink-inputs"], capture_output=True, text=True).stdout
    pids, corked = [], None
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("Sink Input #"):
            corked = None
        elif line.startswith("Corked:"):
            corked = line.endswith("yes")
        elif line.startswith("application.process.id") and corked is False:
            pids.append(int(line.split('"')[1]))
    return pids


def streams_of(root):
    members = set(tree(root, proc_table()))
    return [p for p in playing_streams() if p in members]


# ---- one measured run ------------------------------------------------------------------

def measure(proc, streams):
    """Waits until `streams` streams of proc's tree play, settles, and measures one window.
    Returns (proc's CPU seconds, the sound server's CPU seconds) over the window."""
    wait_for(lambda: len(streams_of(proc.pid)) >= streams, 20, "the stream to play")
    time.sleep(SETTLE)
    t0, s0, w0 = tree_ticks(proc.pid), own_ticks(PULSE_PID), time.monotonic()
    time.sleep(WINDOW)
    t1, s1, w1 = tree_ticks(proc.pid), own_ticks(PULSE_PID), time.monotonic()
    if len(streams_of(proc.pid)) < streams:
        raise SystemExit("side_by_side: the stream stopped within the window")
    scale = WINDOW / (w1 - w0)  # the sleep may overrun a little on a loaded machine
    return (t1 - t0) / HZ * scale, (s1 - s0) / HZ * scale


def start_program():
    proc = start([f"{BIN}/quelvaro"], BIN)
    main = wait_for(lambda: windows("^Quelvaro - Programma"), 30, "the main window")[0]
    # There is no window manager: focusing the window is what a click into it would do, and
    # the credits come up on that first activation. They are closed by their link, as a
    # user would, so that the window measured is the main window alone.
    xdotool("windowfocus", "--sync", main)
    info = wait_for(lambda: windows("^Informazioni$"), 10, "the credits")[0]
    click(info, 448 + 27, 313 + 12)
    wait_for(lambda: not windows("^Informazioni$"), 10, "the credits to close")
    return proc


def music_yardstick():
    # The motif as the program plays it, restarted at its end as the program's timer does.
    loop = ('while gst-launch-1.0 -q filesrc location="$0" ! wavparse ! audioconvert '
            '! audioresample ! pulsesink; do :; done')
    return start(["sh", "-c", loop, "Audio/a038.wav"], BIN)


def side_by_side(title, yardstick_name, start_yardstick, program_name, start_prog, streams,
                 target):
    print(f"-- {title} ({PAIRS} pairs of {WINDOW:.0f} s windows, yardstick first)")
    ours, theirs, ours_srv, theirs_srv = [], [], [], []
    for i in range(PAIRS):
        for runs, servers, starter in ((theirs, theirs_srv, start_yardstick),
                                       (ours, ours_srv, start_prog)):
            proc = starter()
            try:
                cpu, server = measure(proc, streams)
            finally:
                stop(proc)
            runs.append(cpu)
            servers.append(server)
            time.sleep(1)
        print(f"   pair {i + 1}: yardstick {theirs[-1] * 1000:6.0f} ms   "
              f"program {ours[-1] * 1000:6.0f} ms   ratio {ours[-1] / theirs[-1]:.2f}")
    y, p = statistics.median(theirs), statistics.median(ours)
    ratios = [o / t for o, t in zip(ours, theirs)]
    share = lambda s: s / WINDOW * 100
    print(f"{yardstick_name:<34} median {y * 1000:6.0f} ms CPU  ({share(y):.2f} % of a core)")
    print(f"{program_name:<34} median {p * 1000:6.0f} ms CPU  ({share(p):.2f} % of a core)")
    print(f"ratio of medians {p / y:.2f}  (median of paired ratios "
          f"{statistics.median(ratios):.2f}; {target})")
    print(f"sound server meanwhile: {statistics.median(theirs_srv) * 1000:.0f} ms beside the "
          f"yardstick, {statistics.median(ours_srv) * 1000:.0f} ms beside the program")
    return p, y


def main():
    # Warm the files the runs read, so that the first run does not pay for the disk.
    for name in ("Audio/a038.wav",):
        with open(os.path.join(BIN, name), "rb") as f:
            while f.read(1 << 20):
                pass
    p, _ = side_by_side("CPU while the music plays and nothing else happens",
                        "gst-launch-1.0, the same WAV", music_yardstick,
                        "quelvaro, main window, music", start_program, 1,
                        "target <= 1.2")
    print(f"quelvaro's share of one core {p / WINDOW * 100:.2f} %  (target < 1 %)")


main()
