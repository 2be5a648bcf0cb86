#!/usr/bin/env python3
"""What the program costs a player, beside a reference program measured in the same run on the
same X server ($DISPLAY; run it under tests/support/ownDisplay.sh):

- start: from the start of the process to its named window, the median of N runs, the program
  and the reference alternating; and, for the program, from the start to its first menu frame on
  the screen (its log line "the first frame is on the screen"), beside the reference's named
  window (a desktop program draws as soon as its window is mapped);
- idle CPU: the share of one core the process uses in T seconds while nothing on the screen
  moves (the menu, and a game waiting for a click), in a 1280 x 720 window;
- brk calls: the heap's brk calls in T seconds of idle menu (strace -c);
- memory: the resident set (VmRSS) in the menu, in a game waiting for a click (also in decimal MB,
  beside the goal) and at the end of the game, each beside the reference's, idle in its window;
- game frames: the longest frame the program reports ("a frame took N ms", frames above its
  bound) from the click on Start to the game waiting for a click, and then through a whole game
  (seven coins, a win, the losing coins fade), with the frames that made driver resources;
- end: from a click on "Quit" in the menu to the end of the process, beside a window manager's
  close request (WM_DELETE_WINDOW) at the same moment of a start, the median of --end-runs of
  each, alternating.

The reference is Debian's "four-in-a-row" where it is installed, otherwise another desktop
board game of the same toolkit that is (iagno, gnome-mines), otherwise a plain desktop X program
(xmessage, xclock, xeyes); the output names it. Figures are printed as ratios to
the reference; nothing is asserted (a benchmark, not a test).

With --bare-glx the start figures have a third program in the same alternation: a bare named
OpenGL window (bareGlxWindow.cpp: the X connection, the engine's glXChooseFBConfig, which loads
the OpenGL driver, and a window of its visual), the part of a start that no program using the
driver can go below.

usage: bench_costs.py --exe <drozzle> [--bare-glx <bareGlxWindow>] [--runs 10] [--seconds 10] [--end-runs 5]
                      [--out <folder>]
"""
import argparse
import ctypes
import ctypes.util
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_play"))
import play_e2e as game  # noqa: E402

WINDOW = (1280, 720)
TITLE = "Drozzle_Shader"
REFERENCE_TITLE = "DrozzleBenchReference"


# Debian installs its games in /usr/games, which a non-login PATH may lack.
GAMES_PATH = os.pathsep.join([os.environ.get("PATH", ""), "/usr/games"])

# Desktop board games, each with the title of its window, in the order they are preferred.
DESKTOP_GAMES = [("four-in-a-row", "Four-in-a-row"), ("iagno", "Reversi"), ("gnome-mines", "Mines")]


def reference_command():
    """The reference program and its window title; None when none is installed."""
    for name, title in DESKTOP_GAMES:
        path = shutil.which(name, path=GAMES_PATH)
        if path:
            return name, [path], title
    if shutil.which("xmessage"):
        return "xmessage", ["xmessage", "-title", REFERENCE_TITLE, "-buttons", "", "a reference window"], \
            REFERENCE_TITLE
    if shutil.which("xclock"):
        return "xclock", ["xclock", "-title", REFERENCE_TITLE], REFERENCE_TITLE
    if shutil.which("xeyes"):
        return "xeyes", ["xeyes", "-title", REFERENCE_TITLE], REFERENCE_TITLE
    return None


def window_of(title):
    r = subprocess.run(["xdotool", "search", "--name", "^%s" % title], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    ids = r.stdout.split()
    return ids[0] if r.returncode == 0 and ids else None


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def start(cmd, title, env, cwd=None, log=None):
    """Starts cmd; returns (process, seconds to its named window), or (process, None) when no
    window came within a minute."""
    begin = time.monotonic()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=log or subprocess.DEVNULL, stderr=subprocess.STDOUT)
    while time.monotonic() - begin < 60 and proc.poll() is None:
        if window_of(title):
            return proc, time.monotonic() - begin
        time.sleep(0.01)
    return proc, None


FIRST_FRAME = "CMainClass: the first frame is on the screen"


def start_program(exe, env):
    """Starts the program; returns (process, seconds to its named window, seconds to its first
    frame on the screen); a time is None when it did not come within a minute."""
    begin = time.monotonic()
    proc = subprocess.Popen([exe], cwd=os.path.dirname(exe), env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, errors="replace")
    first_frame = []

    def read_log():
        for line in proc.stdout:
            if not first_frame and FIRST_FRAME in line:
                first_frame.append(time.monotonic() - begin)

    reader = threading.Thread(target=read_log, daemon=True)
    reader.start()
    named = None
    while time.monotonic() - begin < 60 and proc.poll() is None and (named is None or not first_frame):
        if named is None and window_of(TITLE):
            named = time.monotonic() - begin
        time.sleep(0.01)
    stop(proc)
    reader.join(timeout=10)
    return proc, named, first_frame[0] if first_frame else None


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu(pid, seconds):
    """Percent of one core used over `seconds`."""
    before, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - before) / (time.monotonic() - t0)


MIB = 1024.0 * 1024.0
# The resident set a game may take, in decimal megabytes.
GAME_MEMORY_GOAL_MB = 160


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def brk_calls(pid, seconds):
    """brk calls of every thread of pid in `seconds` (strace -c); None without strace."""
    if not shutil.which("strace"):
        return None
    out = tempfile.NamedTemporaryFile(delete=False)
    out.close()
    tracer = subprocess.Popen(["strace", "-f", "-c", "-e", "trace=brk", "-o", out.name, "-p", str(pid)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    tracer.send_signal(2)
    tracer.wait()
    with open(out.name) as f:
        text = f.read()
    os.unlink(out.name)
    m = re.search(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?brk\s*$", text, re.M)
    return int(m.group(1)) if m else 0


def ratio(a, b):
    if a is None or b is None:
        return "n/a"
    if b == 0:
        return "inf" if a > 0 else "1.00"
    return "%.2f" % (a / b)


def program_env(home):
    env = dict(os.environ)
    env["XDG_DATA_HOME"] = home
    env["TZ"] = game.tz_for_local_time(0.0)
    return env


def write_setup(home):
    game.write_setup(home, [("dimension2d", "resolution", "%d, %d" % WINDOW), ("bool", "fullscreen", "false")])


def load():
    return os.getloadavg()[0]


class _XClientMessage(ctypes.Structure):
    """Xlib's XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def send_close_request(window):
    """Asks the window to close as a window manager does (a WM_DELETE_WINDOW client message);
    False when Xlib or the display cannot be had."""
    name = ctypes.util.find_library("X11")
    if name is None:
        return False
    xlib = ctypes.cdll.LoadLibrary(name)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        return False
    message = _XClientMessage()
    message.type = 33  # ClientMessage
    message.window = int(window)
    message.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    message.format = 32
    message.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(display, int(window), 0, 0, ctypes.byref(message))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)
    return True


def end_times(exe, home, out, runs):
    """The time from a click on "Quit" to the end of the process, beside the time from a window
    manager's close request to it, the two alternating in `runs` pairs of starts; each comes half
    a second after the menu is on the screen (the renderer may still be making what a game needs).
    Prints the medians and their ratio (Quit / close)."""
    quits, closes = [], []
    for i in range(runs):
        for way in ("quit", "close"):
            prog = game.Program(exe, home, out, "bench_costs_%s%d" % (way, i))
            try:
                time.sleep(0.5)
                if way == "quit":
                    # The pointer over the button first, as a player's.
                    prog.move(prog.scaled(game.QUIT))
                    time.sleep(0.1)
                    begin = time.monotonic()
                    game.run(["xdotool", "click", "1"])
                else:
                    time.sleep(0.1)
                    begin = time.monotonic()
                    if not send_close_request(prog.window):
                        print("end times: no close request could be sent")
                        return
                try:
                    prog.proc.wait(timeout=30 * game.LOAD_MARGIN)
                except subprocess.TimeoutExpired:
                    print("end times: the program did not end after %s" % way)
                    continue
                (quits if way == "quit" else closes).append(time.monotonic() - begin)
            finally:
                prog.kill()
    if quits and closes:
        q, c = statistics.median(quits), statistics.median(closes)
        print("end: Quit to the process's end (median of %d) %.3f s, a window close %.3f s (median of %d), "
              "ratio %s (load %.2f)" % (len(quits), q, c, len(closes), ratio(q, c), load()))
        print("end: every Quit %s s; every close %s s" % (" ".join("%.3f" % t for t in quits),
                                                        " ".join("%.3f" % t for t in closes)))

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--bare-glx", default=None)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--out", default=tempfile.gettempdir())
    # Pairs of starts ended by Quit and by a window close (0: none).
    parser.add_argument("--end-runs", type=int, default=5)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("bench_costs: no X display")
        return 77
    ref = reference_command()
    if ref is None:
        print("bench_costs: no reference program installed (four-in-a-row, xmessage, xclock, xeyes)")
        return 77
    ref_name, ref_cmd, ref_title = ref
    exe = os.path.abspath(args.exe)
    os.makedirs(args.out, exist_ok=True)
    home = tempfile.mkdtemp(prefix="bench_costs_")
    if ref_name == "four-in-a-row":
        kind = "Debian's four-in-a-row"
    elif ref_name in [name for name, _ in DESKTOP_GAMES]:
        kind = "no four-in-a-row installed; another desktop board game"
    else:
        kind = "no desktop board game installed; a plain desktop X program"
    print("reference: %s (%s)" % (ref_name, kind))
    print("load at the start: %.2f" % load())
    try:
        write_setup(home)
        env = program_env(home)
        # Start to a named window, alternating.
        ours, frames, theirs, bare = [], [], [], []
        bare_title = "DrozzleBenchBareGlx"
        for i in range(args.runs):
            if args.bare_glx:
                proc, t = start([os.path.abspath(args.bare_glx), bare_title], bare_title, env)
                stop(proc)
                if t is not None:
                    bare.append(t)
            _, t, frame = start_program(exe, env)
            if t is not None:
                ours.append(t)
            if frame is not None:
                frames.append(frame)
            proc, t = start(ref_cmd, ref_title, env)
            stop(proc)
            if t is not None:
                theirs.append(t)
        s_ours = statistics.median(ours) if ours else None
        s_ref = statistics.median(theirs) if theirs else None
        print("start to a named window (median of %d): drozzle %s s, %s %s s, ratio %s (load %.2f)"
              % (args.runs, "%.3f" % s_ours if s_ours else "n/a", ref_name, "%.3f" % s_ref if s_ref else "n/a",
                 ratio(s_ours, s_ref), load()))
        if args.bare_glx:
            s_bare = statistics.median(bare) if bare else None
            print("start to a named window of a bare OpenGL program (median of %d): %s s, ratio to %s %s (load %.2f)"
                  % (len(bare), "%.3f" % s_bare if s_bare else "n/a", ref_name, ratio(s_bare, s_ref), load()))
        s_frame = statistics.median(frames) if frames else None
        print("start to the first menu frame (median of %d): drozzle %s s, ratio to %s's named window %s (load %.2f)"
              % (len(frames), "%.3f" % s_frame if s_frame else "n/a", ref_name, ratio(s_frame, s_ref), load()))

        # The reference, idle in its window.
        refproc, _ = start(ref_cmd, ref_title, env)
        time.sleep(2)
        ref_cpu = idle_cpu(refproc.pid, args.seconds)
        ref_brk = brk_calls(refproc.pid, args.seconds)
        ref_rss = rss_mib(refproc.pid)
        stop(refproc)

        # The program: the menu, then a game waiting for a click.
        prog = game.Program(exe, home, args.out, "bench_costs")
        try:
            prog.wait_log(r"CVostrelSkyBox: the sky shows its first faces", timeout=30)
            # Away from every button, then still: the frames of the start and the hover are over.
            prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
            time.sleep(3)
            menu_cpu = idle_cpu(prog.proc.pid, args.seconds)
            menu_load = load()
            menu_brk = brk_calls(prog.proc.pid, args.seconds)
            menu_rss = rss_mib(prog.proc.pid)
            print("idle CPU, menu (%.0f s): drozzle %.2f %% of a core, %s %.2f %%, ratio %s (load %.2f)"
                  % (args.seconds, menu_cpu, ref_name, ref_cpu, ratio(menu_cpu, ref_cpu), menu_load))
            print("brk calls, idle menu (%.0f s): drozzle %s, %s %s, ratio %s (load %.2f)"
                  % (args.seconds, menu_brk, ref_name, ref_brk, ratio(menu_brk, ref_brk), load()))
            before = len(prog.lines())
            prog.click(game.START_GAME, settle=0)
            prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player", since=before)
            prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
            time.sleep(3)
            game_cpu = idle_cpu(prog.proc.pid, args.seconds)
            game_load = load()
            game_rss = rss_mib(prog.proc.pid)
            slow = [int(m.group(1)) for m in (re.search(r"a frame took (\d+) ms", l) for l in prog.lines()[before:])
                    if m]
            print("idle CPU, game waiting for a click (%.0f s): drozzle %.2f %% of a core, %s %.2f %%, ratio %s "
                  "(load %.2f)" % (args.seconds, game_cpu, ref_name, ref_cpu, ratio(game_cpu, ref_cpu), game_load))
            print("memory (RSS): menu %.0f MiB, game %.0f MiB (%.0f MB; goal %d MB), %s %.0f MiB, ratio game/reference "
                  "%s (load %.2f)" % (menu_rss, game_rss, game_rss * MIB / 1e6, GAME_MEMORY_GOAL_MB, ref_name, ref_rss,
                                      ratio(game_rss, ref_rss), load()))
            print("game start: longest frame reported %s (frames above the program's bound: %d; load %.2f)"
                  % ("%d ms" % max(slow) if slow else "none above the bound", len(slow), load()))
            # The game to its end: seven coins, a win, the losing coins fade.
            for player, column in [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]:
                game.play_move(prog, player, column)
            prog.wait_log(game.RESULT_DRAWN, since=before)
            time.sleep(1)
            lines = prog.lines()[before:]
            slow = [int(m.group(1)) for m in (re.search(r"a frame took (\d+) ms", l) for l in lines) if m]
            made = [l for l in lines if "CMainClass: a game frame made" in l]
            over_rss = rss_mib(prog.proc.pid)
            print("whole game, first frame to game over: longest frame reported %s (frames above the program's "
                  "bound: %d), frames that made driver resources: %d, RSS at game over %.0f MiB, ratio to %s %s "
                  "(load %.2f)" % ("%d ms" % max(slow) if slow else "none above the bound", len(slow), len(made),
                                   over_rss, ref_name, ratio(over_rss, ref_rss), load()))
        finally:
            prog.kill()
        if args.end_runs > 0:
            end_times(exe, home, args.out, args.end_runs)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
