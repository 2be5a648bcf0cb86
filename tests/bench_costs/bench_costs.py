#!/usr/bin/env python3
"""What the program costs a player, beside a reference program measured in the same run on the
same X server ($DISPLAY; run it under tests/support/ownDisplay.sh):

- start: each program, the references included, timed the same way by windowWatch.cpp (--watch):
  from the start of the process to its first mapped, viewable top-level window (a MapNotify of a
  window of that program's X client, which the server names through X-Resource), and to its first
  drawn frame on the screen (the first time the screen's pixels in that window show a picture);
  the median of N runs, the programs alternating; with --run-sh, also a second start of run.sh
  (everything installed and built) to its window and first frame;
- idle CPU and wake-ups: the share of one core the process uses in T seconds while nothing on the
  screen moves, and how often its main thread woke (voluntary context switches a second): the
  menu, a game waiting for a click, the result, and a replay's pause (a long recorded wait
  between two moves), in a 1280 x 720 window, beside each reference idle in its window;
- brk calls: the heap's brk calls in T seconds of idle menu (strace -c);
- memory: the resident set (VmRSS) in the menu, in a game waiting for a click (also in decimal MB,
  beside the goal) and at the end of the game, each beside the reference's, idle in its window;
- game frames: the longest frame the program reports ("a frame took N ms", frames above its
  bound) from the click on Start to the game waiting for a click, and then through a whole game
  (seven coins, a win, the losing coins fade), with the frames that made driver resources;
- end: from a click on "Quit" in the menu to the end of the process, beside a window manager's
  close request (WM_DELETE_WINDOW) at the same moment of a start, the median of --end-runs of
  each, alternating.

The references are the desktop board games installed of iagno and gnome-mines (the first of them
is the reference of the figures below the start), otherwise a plain desktop X program (xmessage,
xclock, xeyes); the output names them. No other program that plays this game is run beside it. With --base-exe another build
of the program (an older one) takes part in the start series and the still states, beside it. Figures are printed as ratios to
the reference; nothing is asserted (a benchmark, not a test).

With --bare-glx the start figures have a third program in the same alternation: a bare named
OpenGL window (bareGlxWindow.cpp: the X connection, the engine's glXChooseFBConfig, which loads
the OpenGL driver, and a window of its visual), the part of a start that no program using the
driver can go below.

usage: bench_costs.py --exe <drozzle> --watch <windowWatch> [--base-exe <drozzle>] [--bare-glx <bareGlxWindow>]
       [--run-sh <label>=<run.sh> ...] [--runs 10] [--seconds 10] [--end-runs 5] [--out <folder>]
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
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_play"))
import play_e2e as game  # noqa: E402

WINDOW = (1280, 720)
REFERENCE_TITLE = "DrozzleBenchReference"


# Debian installs its games in /usr/games, which a non-login PATH may lack.
GAMES_PATH = os.pathsep.join([os.environ.get("PATH", ""), "/usr/games"])

# Desktop board games, each with the title of its window, in the order they are preferred.
DESKTOP_GAMES = [("iagno", "Reversi"), ("gnome-mines", "Mines")]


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


def desktop_games():
    """Every installed desktop game of DESKTOP_GAMES: (name, command)."""
    found = []
    for name, _ in DESKTOP_GAMES:
        path = shutil.which(name, path=GAMES_PATH)
        if path:
            found.append((name, [path]))
    return found


def start_seen(watcher, cmd, env, cwd=None, deadline=60, mapped_only=False):
    """Starts cmd under windowWatch and ends it once its window is drawn (mapped, for a program
    that draws nothing); returns (seconds to the first mapped, viewable window, seconds to its
    first drawn frame), None for what did not come within the deadline."""
    # The watcher ends the program at its deadline; the step itself is bounded beyond that.
    watch_cmd = [watcher] + (["--mapped-only"] if mapped_only else []) + [str(deadline), "--"] + cmd
    try:
        r = subprocess.run(watch_cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                           errors="replace", timeout=deadline + 30 * game.LOAD_MARGIN)
    except subprocess.TimeoutExpired:
        game.fail("the step `%s` did not end within %.0f s" % (" ".join(watch_cmd), deadline + 30 * game.LOAD_MARGIN))
    mapped = re.search(r"^mapped ([\d.]+) ", r.stdout, re.M)
    drawn = re.search(r"^drawn ([\d.]+)$", r.stdout, re.M)
    return (float(mapped.group(1)) if mapped else None, float(drawn.group(1)) if drawn else None)


class Seen:
    """A program started under windowWatch --stay and left running once its window is drawn."""

    def __init__(self, watcher, cmd, env, cwd=None, deadline=60):
        self.proc = subprocess.Popen([watcher, "--stay", str(deadline), "--"] + cmd, cwd=cwd, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors="replace")
        self.pid = None
        self.drawn = None
        for line in self.proc.stdout:
            m = re.match(r"pid (\d+)", line)
            if m:
                self.pid = int(m.group(1))
            if line.startswith("drawn ") or line.startswith("timeout"):
                self.drawn = line.startswith("drawn ")
                break

    def stop(self):
        stop(self.proc)


def wakes(pid):
    """The voluntary context switches of the process's main thread so far (each a wake-up from a
    wait)."""
    with open("/proc/%d/task/%d/status" % (pid, pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def idle_figures(pid, seconds):
    """(percent of one core, main-thread wake-ups a second) over `seconds`. The CPU time is the
    scheduler's of every thread (a thread that ended meanwhile counts nothing; one that began
    counts its whole time), or the clock ticks without it."""
    before_threads, before_cpu, before_wakes = thread_cpu(pid), cpu_seconds(pid), wakes(pid)
    t0 = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    after_threads = thread_cpu(pid)
    if before_threads is not None and after_threads is not None:
        used = sum(t - before_threads.get(task, 0.0) for task, t in after_threads.items())
    else:
        used = cpu_seconds(pid) - before_cpu
    return 100.0 * max(used, 0.0) / elapsed, (wakes(pid) - before_wakes) / elapsed


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def seconds_text(value):
    return "%.3f s" % value if value is not None else "n/a"


def still_states(exe, home, out, tag, seconds):
    """The program's idle figures in each still state: the menu, a game waiting for a click, the
    result, a replay's pause. Returns [(state, (cpu, wakes))]."""
    figures = []
    prog = game.Program(exe, home, out, tag)
    try:
        prog.wait_log(r"CVostrelSkyBox: the sky shows its first faces", timeout=30)
        # Away from every button, then still: the frames of the start and the hover are over.
        prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
        time.sleep(3)
        figures.append(("menu", idle_figures(prog.proc.pid, seconds)))
        before = len(prog.lines())
        prog.click(game.START_GAME, settle=0)
        prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player", since=before)
        prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
        # The wait before the first move is recorded: the replay waits as long there.
        time.sleep(3)
        figures.append(("game waiting for a click", idle_figures(prog.proc.pid, seconds)))
        for player, column in [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]:
            game.play_move(prog, player, column)
        prog.wait_log(game.RESULT_DRAWN, since=before)
        prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
        time.sleep(3)
        figures.append(("result", idle_figures(prog.proc.pid, seconds)))
        before = len(prog.lines())
        prog.click(game.RESULT_MENU, settle=0)
        prog.menu_becomes(True, "the menu after the result")
        prog.click(game.REPLAY, settle=0)
        prog.wait_log(r"CCommandGameScene: active player 1", since=before)
        prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
        # Inside the recorded wait before the first move (at least `seconds` + 3 s long).
        time.sleep(2)
        pause = idle_figures(prog.proc.pid, max(1.0, seconds - 2))
        moved = any("dropped a coin" in l for l in prog.lines()[before:])
        figures.append(("replay's pause" + (" (a move came within it)" if moved else ""), pause))
    finally:
        prog.kill()
    return figures


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def thread_cpu(pid):
    """The CPU time of each thread of the process so far, in seconds, from the scheduler's own
    count (nanoseconds: an idle process uses far less than a clock tick a second); None where
    the scheduler's count is missing."""
    times = {}
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    times[task] = int(f.read().split()[0]) / 1e9
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        return None
    return times or None


def cpu_seconds(pid):
    """The CPU time of the process so far (clock ticks of /proc/<pid>/stat)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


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
    try:
        tracer.wait(timeout=10 * game.LOAD_MARGIN)
    except subprocess.TimeoutExpired:
        tracer.kill()
        tracer.wait()
        game.fail("strace did not end within %.0f s of its interrupt" % (10 * game.LOAD_MARGIN))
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
    parser.add_argument("--watch", required=True, help="windowWatch: times a start to its mapped and drawn window")
    parser.add_argument("--base-exe", default=None, help="another build of the program, beside it")
    parser.add_argument("--run-sh", action="append", default=[], help="<label>=<run.sh>: its second start")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--out", default=tempfile.gettempdir())
    # Pairs of starts ended by Quit and by a window close (0: none).
    parser.add_argument("--end-runs", type=int, default=5)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("bench_costs: no X display")
        return 77
    references = desktop_games()
    if not references:
        ref = reference_command()
        if ref is None:
            print("bench_costs: no reference program installed (iagno, gnome-mines, xmessage, xclock, xeyes)")
            return 77
        references = [(ref[0], ref[1])]
        kind = "no desktop board game installed; a plain desktop X program"
    else:
        kind = "a desktop board game"
    ref_name, ref_cmd = references[0]
    exe = os.path.abspath(args.exe)
    args.watch = os.path.abspath(args.watch)
    os.makedirs(args.out, exist_ok=True)
    game.start_case(args.out)
    home = tempfile.mkdtemp(prefix="bench_costs_")
    print("references: %s (the first: %s)" % (", ".join(name for name, _ in references), kind))
    print("load at the start: %.2f" % load())
    try:
        write_setup(home)
        env = program_env(home)
        # The start of every program, the same way, alternating.
        programs = [("drozzle", [exe], os.path.dirname(exe))]
        if args.base_exe:
            base = os.path.abspath(args.base_exe)
            programs.append(("drozzle (base)", [base], os.path.dirname(base)))
        if args.bare_glx:
            programs.append(("bare OpenGL window", [os.path.abspath(args.bare_glx), "DrozzleBenchBareGlx"], None))
        for name, cmd in references:
            programs.append((name, cmd, None))
        scripts = []
        for item in args.run_sh:
            label, _, path = item.partition("=")
            path = os.path.abspath(path)
            scripts.append(("%s run.sh" % label, [path], os.path.dirname(path)))
            # The first start installs and builds what is missing: the timed ones are second starts.
            start_seen(args.watch, [path], env, cwd=os.path.dirname(path), deadline=1800)
        series = {name: ([], []) for name, _, _ in programs + scripts}
        for _ in range(args.runs):
            for name, cmd, cwd in programs + scripts:
                mapped, drawn = start_seen(args.watch, cmd, env, cwd=cwd, mapped_only=name == "bare OpenGL window")
                series[name][0].append(mapped)
                series[name][1].append(drawn)
        print("start, to the first mapped viewable window and to the first drawn frame on the screen "
              "(medians of %d runs, alternating; load %.2f):" % (args.runs, load()))
        desktop = [name for name, _ in references if name in [n for n, _ in DESKTOP_GAMES]]
        for name, _, _ in programs + scripts:
            mapped, drawn = median(series[name][0]), median(series[name][1])
            ratios = "".join(", to %s's: window %s, frame %s" % (ref, ratio(mapped, median(series[ref][0])),
                                                                 ratio(drawn, median(series[ref][1])))
                             for ref in desktop if ref != name)
            print("  %-22s window %s, first frame %s (window to frame %s)%s"
                  % (name, seconds_text(mapped), seconds_text(drawn),
                     seconds_text(drawn - mapped if mapped is not None and drawn is not None else None), ratios))

        # Each reference idle in its window, then the program in each still state.
        print("idle in each still state (%.0f s each): percent of one core (every thread), main-thread wake-ups a second"
              % args.seconds)
        ref_idle = {}
        for name, cmd in references:
            seen = Seen(args.watch, cmd, env)
            try:
                time.sleep(2)
                ref_idle[name] = idle_figures(seen.pid, args.seconds)
            finally:
                seen.stop()
            print("  %-22s idle in its window: %.3f %%, %.1f wake-ups/s (load %.2f)"
                  % (name, ref_idle[name][0], ref_idle[name][1], load()))
        for name, cmd, _ in programs:
            if not name.startswith("drozzle"):
                continue
            for state, (cpu, woke) in still_states(cmd[0], home, args.out, "bench_costs_still", args.seconds):
                ratios = "".join(", ratio to %s %s" % (ref, ratio(cpu, ref_idle[ref][0])) for ref in ref_idle)
                print("  %-22s %s: %.3f %%, %.1f wake-ups/s%s (load %.2f)" % (name, state, cpu, woke, ratios, load()))

        # The reference, idle in its window.
        seen = Seen(args.watch, ref_cmd, env)
        try:
            time.sleep(2)
            ref_brk = brk_calls(seen.pid, args.seconds)
            ref_rss = rss_mib(seen.pid)
        finally:
            seen.stop()

        # The program: the menu, then a game waiting for a click.
        # The frames above the program's bound are read from its "a frame took N ms" lines:
        # debug lines.
        prog = game.Program(exe, home, args.out, "bench_costs", env_extra={"DROZZLE_LOG_LEVEL": "debug"})
        try:
            prog.wait_log(r"CVostrelSkyBox: the sky shows its first faces", timeout=30)
            # Away from every button, then still: the frames of the start and the hover are over.
            prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
            time.sleep(3)
            menu_brk = brk_calls(prog.proc.pid, args.seconds)
            menu_rss = rss_mib(prog.proc.pid)
            print("brk calls, idle menu (%.0f s): drozzle %s, %s %s, ratio %s (load %.2f)"
                  % (args.seconds, menu_brk, ref_name, ref_brk, ratio(menu_brk, ref_brk), load()))
            before = len(prog.lines())
            prog.click(game.START_GAME, settle=0)
            prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player", since=before)
            prog.move((WINDOW[0] - 5, WINDOW[1] - 5))
            time.sleep(3)
            game_rss = rss_mib(prog.proc.pid)
            slow = [int(m.group(1)) for m in (re.search(r"a frame took (\d+) ms", l) for l in prog.lines()[before:])
                    if m]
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
