#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""CPU time of the program while its media play, beside gst-launch-1.0 doing the same work.

Usage: side_by_side.py BIN_DIR PULSE_PID XVFB_PID [music|kepler ...]   (run by bench/media/run,
which provides the X and sound servers). Each case is measured in pairs, the yardstick and
the program in turn, so that the machine's load falls on both alike; the figures are
medians over the pairs.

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
# With MEDIA_BENCH_THREADS set, each run's threads are listed with their CPU time.
THREADS = bool(os.environ.get("MEDIA_BENCH_THREADS"))
SETTLE = 3.0  # seconds between the stream's first data and the window's start

BIN = sys.argv[1]
SERVER_PIDS = [int(sys.argv[2]), int(sys.argv[3])]  # the sound server, the X server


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


def threads(root):
    """(pid, thread name) -> ticks, for the threads alive in root's tree."""
    out = {}
    for pid in tree(root, proc_table()):
        try:
            for tid in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{tid}/stat") as f:
                    head, rest = f.read().rsplit(")", 1)
                fields = rest.split()
                key = (int(tid), head.split("(", 1)[1])
                out[key] = int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return out


def own_ticks(pid):
    return proc_table()[pid][1]


def program_name(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return ""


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

def measure(proc, ready, alive):
    """Waits until ready(), settles, and measures one window, then checks alive().
    Returns proc's CPU seconds and the servers' (sound, X) over the window."""
    wait_for(ready, 30, "the media to play")
    time.sleep(SETTLE)
    servers = lambda: [own_ticks(p) for p in SERVER_PIDS]
    h0 = threads(proc.pid) if THREADS else {}
    t0, s0, w0 = tree_ticks(proc.pid), servers(), time.monotonic()
    time.sleep(WINDOW)
    t1, s1, w1 = tree_ticks(proc.pid), servers(), time.monotonic()
    if THREADS:
        h1 = threads(proc.pid)
        used = {k: v - h0.get(k, 0) for k, v in h1.items()}
        for (pid, name), ticks in sorted(used.items(), key=lambda kv: -kv[1]):
            if ticks:
                print(f"      {pid:>7} {name:<20} {ticks * 1000 // HZ:6d} ms")
    if not alive():
        raise SystemExit("side_by_side: the media stopped within the window")
    scale = WINDOW / (w1 - w0)  # the sleep may overrun a little on a loaded machine
    return (t1 - t0) / HZ * scale, [(b - a) / HZ * scale for a, b in zip(s0, s1)]


def start_program():
    proc = start([f"{BIN}/quelvaro"], BIN)
    main = wait_for(lambda: windows("^Quelvaro - Programma"), 30, "the main window")[0]
    # The credits come up over the main window at start-up; they are closed by their link,
    # as a user would, so that what is measured is the program without them.
    info = wait_for(lambda: windows("^Informazioni$"), 10, "the credits")[0]
    click(info, 448 + 27, 313 + 12)
    wait_for(lambda: not windows("^Informazioni$"), 10, "the credits to close")
    return proc, main


def client_click(window, x, y):
    # The client area is 790 x 545 below the menu bar; there is no frame.
    g = geometry(window)
    xdotool("mousemove", str(g["X"] + x), str(g["Y"] + g["HEIGHT"] - 545 + y), "click", "1")


def region_digest(window, rect):
    x, y, w, h = rect
    shot = subprocess.run(["import", "-window", window, "-crop", f"{w}x{h}+{x}+{y}",
                           "-depth", "8", "rgb:-"], capture_output=True).stdout
    return hash(shot)


def moving(window, rects):
    """Whether every region of the window changes within two seconds."""
    first = [region_digest(window, r) for r in rects]
    end = time.monotonic() + 2
    changed = [False] * len(rects)
    while time.monotonic() < end and not all(changed):
        time.sleep(0.2)
        changed = [c or region_digest(window, r) != f
                   for c, r, f in zip(changed, rects, first)]
    return all(changed)


# ---- the cases -------------------------------------------------------------------------

class Music:
    title = "CPU while the music plays and nothing else happens"
    yardstick = "gst-launch-1.0, the same WAV"
    program = "quelvaro, main window, music"
    files = ["Audio/a038.wav"]

    def start_yardstick(self):
        # The motif as the program plays it, restarted at its end as the program's timer does.
        loop = ('while gst-launch-1.0 -q filesrc location="$0" ! wavparse ! audioconvert '
                '! audioresample ! pulsesink; do :; done')
        proc = start(["sh", "-c", loop, "Audio/a038.wav"], BIN)
        playing = lambda: streams_of(proc.pid)
        return proc, playing, playing

    def start_program(self):
        proc, _ = start_program()
        playing = lambda: streams_of(proc.pid)
        return proc, playing, playing


class Kepler:
    title = "The Kepler window with both animations running"
    yardstick = "2 x gst-launch-1.0 to ximagesink"
    program = "quelvaro, Kepler window, no music"
    files = ["moovie/2Legge.avi", "moovie/3Legge.avi"]
    # Where the films are drawn in the window: each from its panel's top-left corner.
    films = [(0, 280, 496, 160), (496, 376, 304, 184)]

    def start_yardstick(self):
        # Each film decoded, converted and put into a window of its own on the same X server,
        # restarted at its end as the program's timer restarts its films.
        loop = ('play() { while gst-launch-1.0 -q filesrc location="$1" ! avidemux ! jpegdec '
                '! videoconvert ! ximagesink; do :; done; }; '
                'play "$0" & play "$1" & wait')
        proc = start(["sh", "-c", loop, *self.files], BIN)

        def both():
            return sum(1 for p in tree(proc.pid, proc_table())
                       if program_name(p) == "gst-launch-1.0") == 2
        return proc, both, both

    def start_program(self):
        proc, main = start_program()
        # The music off (Opzioni, its first command "Audio"), so that only the films play.
        xdotool("windowfocus", "--sync", main)
        xdotool("key", "alt+o")
        time.sleep(0.5)
        xdotool("key", "Return")
        wait_for(lambda: not streams_of(proc.pid), 10, "the music to stop")
        # Page 5 by ">>" four times, then its link "Le tre leggi di Keplero".
        for _ in range(4):
            client_click(main, 570, 511)
            time.sleep(0.3)
        client_click(main, 580 + 40, 100 + 12)
        kepler = wait_for(lambda: windows("^Le tre Leggi di Keplero$"), 10, "the Kepler window")[0]
        both = lambda: moving(kepler, self.films)
        return proc, both, both


def side_by_side(case):
    print(f"-- {case.title} ({PAIRS} pairs of {WINDOW:.0f} s windows, yardstick first)")
    ours, theirs, ours_srv, theirs_srv = [], [], [], []
    for i in range(PAIRS):
        for runs, servers, starter in ((theirs, theirs_srv, case.start_yardstick),
                                       (ours, ours_srv, case.start_program)):
            proc, ready, alive = starter()
            try:
                cpu, server = measure(proc, ready, alive)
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
    print(f"{case.yardstick:<34} median {y * 1000:6.0f} ms CPU  ({share(y):.2f} % of a core)")
    print(f"{case.program:<34} median {p * 1000:6.0f} ms CPU  ({share(p):.2f} % of a core)")
    print(f"ratio of medians {p / y:.2f}  (median of paired ratios "
          f"{statistics.median(ratios):.2f}; target <= 1.2)")
    for k, name in enumerate(("sound server", "X server")):
        a = statistics.median(s[k] for s in theirs_srv)
        b = statistics.median(s[k] for s in ours_srv)
        print(f"{name} meanwhile: {a * 1000:.0f} ms beside the yardstick, "
              f"{b * 1000:.0f} ms beside the program")
    return p, y


def warm(files):
    # The files the runs read, read once, so that the first run does not pay for the disk.
    for name in files:
        with open(os.path.join(BIN, name), "rb") as f:
            while f.read(1 << 20):
                pass


def main():
    cases = {"music": Music(), "kepler": Kepler()}
    chosen = sys.argv[4:] or list(cases)
    for name in chosen:
        case = cases[name]
        warm(case.files)
        p, _ = side_by_side(case)
        if name == "music":
            print(f"quelvaro's share of one core {p / WINDOW * 100:.2f} %  (target < 1 %)")


if __name__ == "__main__":
    main()
