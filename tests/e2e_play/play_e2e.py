#!/usr/bin/env python3
"""End-to-end runs of the real program under the X server of $DISPLAY, driven with xdotool.

Every case starts "drozzle" in the build folder (which holds Drozzle.dat) with a fresh
$XDG_DATA_HOME, plays through the menu with the mouse and the keyboard, reads the program's log
(its standard output) and the files it writes (setup.xml, replay.xml), and keeps screenshots
of the X server in the output folder.

usage: play_e2e.py <case> --exe <drozzle> --oracle <searchOracle> --out <folder>
"""
import argparse
import ctypes
import ctypes.util
import faulthandler
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77

# The window's size where setup.xml gives none.
DEFAULT_WINDOW_SIZE = (960, 720)
# Window layout of data/dialogs/drozzle.xml (window coordinates).
START_GAME = (165, 111)
REPLAY = (165, 249)
QUIT = (165, 295)
LANGUAGE_COMBO = (165, 361)
NAME_FIELD = {1: (465, 127), 2: (465, 271)}
AI_CHECK = {1: (349, 159), 2: (349, 303)}
RESULT_MENU = (320, 403)
LEAVE = (575, 455)
# A point inside the menu's button panel that shows the scene's background during a game.
MENU_PROBE = (46, 280)


# Every deadline below is what a step takes at most on a quiet machine; a wait allows this many
# times as much, so that it holds on a machine loaded several times over (a sanitizer build under
# load). A deadline costs nothing when the condition comes in time. The build hands down its
# margin (DROZZLE_LOAD_MARGIN, the one the test time limits are made with: tests/CMakeLists.txt).
LOAD_MARGIN = float(os.environ.get("DROZZLE_LOAD_MARGIN", "4"))


# The programs of the running case that are still under test: (tag, output folder, log path).
# A failure keeps what each of them showed and said last (keep_evidence).
WATCHED = []
EVIDENCE_LINES = 40


# The process (a Popen, started in a session of its own) of each watched program, by tag: a
# failure while it still runs keeps the stacks of its threads too (program_stacks).
WATCHED_PROCESSES = {}
# What the stack of a thread shows at most in the case's output (the file keeps the whole stack).
STACK_LINES = 14


def watch(tag, out, log_path):
    WATCHED.append((tag, out, log_path))


def watch_process(tag, proc):
    """The process of a watched program, once it is started (it or a wrapper that starts it, in a
    session of its own)."""
    WATCHED_PROCESSES[tag] = proc


def unwatch(tag):
    WATCHED[:] = [w for w in WATCHED if w[0] != tag]
    WATCHED_PROCESSES.pop(tag, None)


def _session_programs(proc, name):
    """The processes called `name` in the session the process `proc` leads (a wrapper such as
    `ip netns exec` keeps its children in it)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # pid (comm) state ppid pgrp session ...: the name may hold spaces and brackets.
        comm = stat[stat.find("(") + 1:stat.rfind(")")]
        fields = stat[stat.rfind(")") + 2:].split()
        if len(fields) > 3 and int(fields[3]) == proc.pid and comm == name[:15]:
            found.append(int(entry))
    return sorted(found)


def program_stacks(tag, proc, out):
    """Keeps the stack of every thread of a watched program that still runs (gdb attached for a
    moment, bounded by the load margin) in `out`, and returns the lines to print: where its main
    thread is. A program that waits for ever and one that draws too slowly look alike on the
    screen; their stacks do not."""
    if proc is None or proc.poll() is not None:
        return []
    if not shutil.which("gdb"):
        return ["the stacks of %s: gdb is missing" % tag]
    pids = _session_programs(proc, "drozzle")
    if not pids:
        return ["the stacks of %s: no process called drozzle in its session" % tag]
    lines = []
    for pid in pids:
        kept = os.path.join(out, "%s_%d_stacks_at_failure.txt" % (tag, pid))
        try:
            status, text = call(["gdb", "-p", str(pid), "-batch", "-nx", "-ex", "set pagination off",
                                 "-ex", "thread apply all bt 40"], seconds=30)
        except (OSError, StepTimedOut) as e:
            lines.append("the stacks of %s (process %d): none (%s)" % (tag, pid, e))
            continue
        with open(kept, "w", encoding="utf-8") as f:
            f.write(text)
        # gdb prints the threads from the last to the first: the main thread's stack comes last.
        threads = re.split(r"\n(?=Thread \d+ )", text)
        main = [t for t in threads if re.match(r"Thread 1 ", t)]
        frames = [l for l in (main[0] if main else "").splitlines() if l.startswith(("Thread", "#"))]
        lines.append("the main thread of %s (process %d; gdb status %d; every thread in %s):"
                     % (tag, pid, status, kept))
        lines.extend("    " + l for l in frames[:STACK_LINES] or ["(no stack; see the file)"])
    return lines


def keep_evidence(out=None):
    """Keeps a screenshot of the X server of $DISPLAY and the last lines of the log of each
    program under test in the output folder, and prints their paths and those lines: what the
    screen showed and what the program said last when a wait ran out. With no program under
    test, the screenshot alone goes into `out` (if given)."""
    watched = list(WATCHED)
    del WATCHED[:]
    if not watched and out is None:
        return
    shot = os.path.join(watched[0][1] if watched else out,
                        "%s_at_failure.png" % ("_".join(w[0] for w in watched) or "case"))
    try:
        _, why = read_x("root", [shot])
        print("screen at the failure: %s" % (shot if why is None and os.path.exists(shot) else "none (%s)" % why))
    except (OSError, StepTimedOut) as e:
        print("screen at the failure: none (%s)" % e)
    for tag, out, log_path in watched:
        try:
            with open(log_path, encoding="utf-8", errors="replace") as f:
                last = f.read().splitlines()[-EVIDENCE_LINES:]
        except OSError as e:
            print("the log of %s cannot be read: %s" % (tag, e))
            continue
        kept = os.path.join(out, "%s_at_failure.log" % tag)
        with open(kept, "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in last))
        print("the last %d lines of the log of %s (kept in %s):" % (len(last), tag, kept))
        for line in last:
            print("    " + line)
        for line in program_stacks(tag, WATCHED_PROCESSES.pop(tag, None), out):
            print(line)


def fail(message):
    print("FAIL: " + message)
    keep_evidence()
    sys.exit(1)


def tz_for_local_time(hours):
    """A POSIX TZ value under which the local clock shows `hours` (0 to 24) now. The program's
    sky follows the local clock, so the tests choose its time of day this way."""
    now = time.gmtime()
    utc = now.tm_hour + now.tm_min / 60.0 + now.tm_sec / 3600.0
    offset = (utc - hours) % 24.0  # hours west of UTC
    if offset > 12:
        offset -= 24
    sign = "+" if offset >= 0 else "-"
    seconds = int(round(abs(offset) * 3600))
    return "SKY%s%02d:%02d:%02d" % (sign, seconds // 3600, seconds // 60 % 60, seconds % 60)
def wait_until(what, condition, timeout, step=0.2, stop=None, explain=None):
    """Polls condition() until it returns a true value and returns that value; fails saying what
    it was waiting for when timeout (times LOAD_MARGIN) seconds pass, or as soon as stop() says
    that waiting longer is useless (stop returns the reason; asked before each condition()). A
    time-out's message ends with what explain() says (what the last condition() saw)."""
    limit = timeout * LOAD_MARGIN
    deadline = time.time() + limit
    while True:
        # The program's end first: a screen read of a program that has ended is useless.
        reason = stop() if stop is not None else None
        if reason:
            fail("%s while waiting for %s" % (reason, what))
        value = condition()
        if value:
            return value
        if time.time() > deadline:
            fail("timed out after %.0f s waiting for %s%s" % (limit, what, "; the last look: " + explain() if explain else ""))
        time.sleep(step)


def wait_for_exit(proc, what, timeout):
    """Waits for a process to end (timeout times LOAD_MARGIN); False when it did not."""
    try:
        proc.wait(timeout=timeout * LOAD_MARGIN)
        return True
    except subprocess.TimeoutExpired:
        print("timed out after %.0f s waiting for %s" % (timeout * LOAD_MARGIN, what))
        return False


# What one call of an outside program takes at most on a quiet machine, in seconds, by program; a
# call may take LOAD_MARGIN times as long. One that has not ended by then is killed with what it
# started, and the case fails naming the call: a tool that never returns (an X server that does
# not answer, `import -window` on a window that is gone, which waits for a pointer's pick) must
# not hold the case silently until ctest stops it. The limits are generous: on a machine busier
# than the margin allows for (2 cores, 2 busy processes per core beside two tests), an X tool's
# call of a few milliseconds took over 3 s times the margin.
STEP_SECONDS = {"xdotool": 10, "xprop": 10, "xwininfo": 10, "setxkbmap": 10, "xkbcomp": 10,
                "xwd": 15, "convert": 15, "compare": 15}
# Every other program (the search oracle, the test LAN's script, the probes).
OTHER_STEP_SECONDS = 30


class StepTimedOut(Exception):
    """An outside call that did not end within its time (the message names it)."""


def _end_group(proc):
    """Kills a child started in a session of its own, with everything it started."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except OSError:
        pass
    proc.wait()


def _step_limit(cmd, seconds):
    return (seconds if seconds is not None else STEP_SECONDS.get(os.path.basename(cmd[0]), OTHER_STEP_SECONDS)) \
        * LOAD_MARGIN


def call(cmd, seconds=None, text=True, stderr=subprocess.STDOUT):
    """Runs an outside program to its end: (exit status, its standard output, with its standard
    error unless `stderr` sends that elsewhere: None, the case's own). Raises
    StepTimedOut (the program and what it started killed) when it takes longer than `seconds`
    (by default STEP_SECONDS of the program) times LOAD_MARGIN."""
    limit = _step_limit(cmd, seconds)
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=stderr, text=text, start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        _end_group(proc)
        raise StepTimedOut("the step `%s` did not end within %.0f s" % (" ".join(cmd), limit))
    except BaseException:
        _end_group(proc)
        raise
    return proc.returncode, out


def run(cmd, seconds=None, text=True, stderr=subprocess.STDOUT):
    """Runs an outside program to its end (see call) and returns it as a CompletedProcess
    (returncode, stdout with its standard error); fails the case naming the step when it does not
    end in time."""
    try:
        status, out = call(cmd, seconds, text, stderr)
    except StepTimedOut as e:
        fail(str(e))
    return subprocess.CompletedProcess(cmd, status, out)


def read_x(source, convert_args):
    """Reads the picture of an X window (a window id, or "root" for the whole screen) with xwd and
    hands it to ImageMagick's convert with convert_args (what to make of it: "txt:-", "ppm:-" or a
    file); returns (convert's standard output, None), or (None, why) when the picture cannot be
    read. xwd fails at once on a window that is gone, where `import -window` would wait for a
    pointer's pick; both exit statuses count. Raises StepTimedOut when the two take longer than
    STEP_SECONDS["xwd"] times LOAD_MARGIN. The pixels are those `import -window` reads: the
    window without its border, and no comment in a PPM header."""
    grab = ["xwd", "-silent"] + (["-root"] if source == "root" else ["-nobdrs", "-id", str(source)])
    convert = ["convert", "xwd:-", "+set", "comment"] + list(convert_args)
    limit = _step_limit(grab, None)
    deadline = time.time() + limit
    xwd = subprocess.Popen(grab, stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    try:
        conv = subprocess.Popen(convert, stdin=xwd.stdout, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True)
    except BaseException:
        _end_group(xwd)
        raise
    xwd.stdout.close()
    try:
        out, conv_err = conv.communicate(timeout=max(0.1, deadline - time.time()))
        _, xwd_err = xwd.communicate(timeout=max(0.1, deadline - time.time()))
    except subprocess.TimeoutExpired:
        _end_group(conv)
        _end_group(xwd)
        raise StepTimedOut("the step `%s | %s` did not end within %.0f s" % (" ".join(grab), " ".join(convert), limit))
    except BaseException:
        _end_group(conv)
        _end_group(xwd)
        raise
    if xwd.returncode != 0 or conv.returncode != 0:
        return None, "xwd: status %d %s; convert: status %d %s" % (
            xwd.returncode, xwd_err.decode(errors="replace").strip().splitlines()[:1],
            conv.returncode, conv_err.decode(errors="replace").strip().splitlines()[:1])
    return out, None


def parse_ppm(data):
    """A binary PPM of 8 bits a channel as (width, height, RGB bytes); None for anything else or
    a picture cut short."""
    # The header ends with one whitespace byte; the pixels may begin with bytes that look like
    # whitespace too (dark colours), so the header is not split off by whitespace.
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data or b"")
    if not m:
        return None
    w, h = int(m.group(1)), int(m.group(2))
    body = data[m.end():m.end() + w * h * 3]
    return (w, h, body) if len(body) == w * h * 3 else None


def x_picture(source, convert_args):
    """read_x, failing the case when the step does not end in time."""
    try:
        return read_x(source, convert_args)
    except StepTimedOut as e:
        fail(str(e))


# The watchdog: a case that ctest would stop at its time limit (DROZZLE_TEST_TIMEOUT, handed down by
# drozzle_test_time_limit in tests/CMakeLists.txt) is stopped a little before it by the case
# itself, which then prints where it waits, keeps a screenshot and the last log lines, and fails.
def start_case(out):
    """Begins a case: its output reaches ctest line by line, and when DROZZLE_TEST_TIMEOUT gives
    ctest's limit, a timer (SIGALRM) somewhat below it prints the stack of every thread, keeps the
    evidence in `out` and fails the case; should that not end the process (a call that no signal
    ends), faulthandler prints the stacks again and ends it 2 s before ctest would."""
    sys.stdout.reconfigure(line_buffering=True)
    try:
        limit = float(os.environ.get("DROZZLE_TEST_TIMEOUT", ""))
    except ValueError:
        return
    if limit <= 0:
        return
    spare = min(60.0, max(6.0, 0.1 * limit))
    fire = limit - spare

    def ran_out(signum, frame):
        signal.signal(signal.SIGALRM, signal.SIG_IGN)
        print("FAIL: the case still runs after %.0f s of ctest's limit of %.0f s; it waits here:" % (fire, limit))
        sys.stdout.flush()
        faulthandler.dump_traceback(file=sys.stdout, all_threads=True)
        keep_evidence(out)
        sys.exit(1)
    signal.signal(signal.SIGALRM, ran_out)
    signal.setitimer(signal.ITIMER_REAL, fire)
    # Should the case be stuck where no Python code runs, the stacks at least, and an end before ctest's.
    faulthandler.dump_traceback_later(limit - 2, exit=True, file=sys.stdout)


def layout_point(size, point):
    """A point of the GUI file's 640 x 480 layout in a window of that size: the layout is scaled
    evenly to fit the window and centred in it."""
    s = min(size[0] / 640.0, size[1] / 480.0)
    return (int((size[0] - 640 * s) / 2 + point[0] * s), int((size[1] - 480 * s) / 2 + point[1] * s))


class Program:
    """One run of the program with its log."""

    def __init__(self, exe, home, out, tag, tz=None, env_extra=None):
        self.exe = exe
        self.home = home
        self.out = out
        self.tag = tag
        self.log_path = os.path.join(out, tag + ".log")
        self.log_file = open(self.log_path, "w")
        watch(tag, out, self.log_path)
        env = dict(os.environ)
        env["XDG_DATA_HOME"] = home
        # The sky follows the local clock: at midnight (unless chosen) the pixel probes of the
        # tests read a dark sky around the board, whatever the time of the run.
        env["TZ"] = tz if tz is not None else tz_for_local_time(0.0)
        # The user's locale, where a case chooses one (LC_ALL and LC_CTYPE go, so LANG holds).
        if env_extra and any(name in env_extra for name in ("LC_ALL", "LC_CTYPE", "LANG")):
            for name in ("LC_ALL", "LC_CTYPE", "LANG"):
                env.pop(name, None)
        env.update(env_extra or {})
        # The program writes its log line by line itself (no stdbuf: under the sanitizers that
        # would put its preload library ahead of the sanitizer runtime).
        cmd = [exe]
        self.proc = subprocess.Popen(cmd, cwd=os.path.dirname(exe), env=env, stdout=self.log_file,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        watch_process(tag, self.proc)
        self.window = None
        self.shots = 0

        def found():
            r = run(["xdotool", "search", "--name", "Drozzle_Shader"])
            ids = r.stdout.split()
            return ids[0] if r.returncode == 0 and ids else None
        self.window = wait_until("a window titled \"Drozzle_Shader\"", found, 30, stop=self.ended)
        r = run(["xdotool", "getwindowgeometry", self.window])
        m = re.search(r"Geometry: (\d+)x(\d+)", r.stdout)
        self.size = (int(m.group(1)), int(m.group(2))) if m else (640, 480)
        self.wait_for_menu()

    def ended(self):
        """Why waiting for the program is useless: it has ended (None while it runs)."""
        if self.proc.poll() is None:
            return None
        return "the program ended with status %d (see %s)" % (self.proc.returncode, self.log_path)

    def why_unreadable(self):
        """What a failed read of the window says beside its own reason: that the program has ended."""
        reason = self.ended()
        return ": " + reason if reason else ""

    def wait_for_menu(self, timeout=15):
        """Waits until the window shows the menu (its first frames are drawn)."""
        def shown():
            colour = self.read_pixel(MENU_PROBE)
            return colour is not None and self.menu_colour(colour)
        wait_until("the menu to be drawn in the window", shown, timeout, stop=self.ended)

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def lines(self):
        return self.log().splitlines()

    def wait_log(self, pattern, timeout=10.0, count=1, optional=False, since=0):
        """Waits until the log holds `count` lines matching pattern (after line `since`); the
        deadline is timeout times LOAD_MARGIN."""
        limit = timeout * LOAD_MARGIN
        deadline = time.time() + limit
        regex = re.compile(pattern)
        while True:
            # The end first: the log read after it holds every line the program wrote.
            ended = self.ended()
            found = [l for l in self.lines()[since:] if regex.search(l)]
            if len(found) >= count:
                return found
            if time.time() > deadline or ended:
                if optional:
                    return found
                why = ended if ended else "timed out after %.0f s" % limit
                fail("%s waiting for %d x /%s/ in the log (found %d), see %s"
                     % (why, count, pattern, len(found), self.log_path))
            time.sleep(0.05)

    def scaled(self, point):
        """A point of the GUI file's 640 x 480 layout in this window (layout_point)."""
        return layout_point(self.size, point)

    def move(self, point):
        run(["xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1])])

    def click(self, point, settle=0.25, layout=True):
        if layout:
            point = self.scaled(point)
        # Pointer moves first: the game picks with the position of the last move.
        self.move((point[0] - 2, point[1] - 2))
        time.sleep(0.08)
        self.move(point)
        time.sleep(0.08)
        run(["xdotool", "click", "1"])
        time.sleep(settle)

    def key(self, *keys):
        for k in keys:
            run(["xdotool", "key", k])
            time.sleep(0.1)

    def type_text(self, text):
        run(["xdotool", "type", "--delay", "40", text])
        time.sleep(0.2)

    def set_name(self, player, name):
        self.click(NAME_FIELD[player])
        self.key("ctrl+a", "BackSpace")
        self.type_text(name)

    def screenshot(self, name):
        path = os.path.join(self.out, "%s_%s.png" % (self.tag, name))
        x_picture("root", [path])
        return path

    def read_pixel(self, point):
        """The colour at a window point (8 bits a channel), from the X server; None when it
        cannot be read."""
        out, _ = x_picture(self.window, ["-crop", "1x1+%d+%d" % self.scaled(point), "-depth", "8", "txt:-"])
        m = re.search(rb"\((\d+),(\d+),(\d+)", out or b"")
        return tuple(int(v) for v in m.groups()) if m else None

    def pixel(self, point):
        """The colour at a window point, from the X server."""
        colour = self.read_pixel(point)
        if colour is None:
            fail("cannot read a pixel of window %s%s" % (self.window, self.why_unreadable()))
        return colour

    def region(self, box):
        """The pixels of a box of the 640 x 480 layout in this window, as rows of (r, g, b)."""
        x0, y0 = self.scaled(box[:2])
        x1, y1 = self.scaled(box[2:])
        data, why = x_picture(self.window, ["-crop", "%dx%d+%d+%d" % (x1 - x0, y1 - y0, x0, y0), "-depth", "8",
                                            "ppm:-"])
        picture = parse_ppm(data)
        if picture is None:
            fail("cannot read a region of the window (%s)%s" % (why or "no whole PPM picture", self.why_unreadable()))
        w, h, body = picture
        return [[tuple(body[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]

    def menu_shown(self):
        # The menu's grey panel; during a game the point shows the night sky (see the TZ above).
        # (The channel depth of the pixel reading varies, so the blue cast is taken relative.)
        return self.menu_colour(self.pixel(MENU_PROBE))

    def menu_becomes(self, shown, what):
        """Waits until the menu is shown (or gone, shown False); fails with `what` after the
        deadline. The screen follows the program's log by a frame or more on a loaded machine."""
        wait_until(what, lambda: self.menu_shown() == shown, 5, stop=self.ended)

    def leave(self, what="Leave to bring the menu back"):
        """Clicks Leave and waits until the menu is back: the program says so (from that step on
        its buttons take clicks), and then the window shows it. The screen alone cannot tell: on
        a busy machine the game's first frame may not be drawn yet, so the menu of before still
        shows while the game runs; a click on Quit then reaches the program in the same step as
        the Leave, before the menu's buttons are shown again, and is lost."""
        before = len(self.lines())
        self.click(LEAVE, settle=0)
        self.wait_log(r"CMenuMain: the menu is back", since=before)
        self.menu_becomes(True, what)

    @staticmethod
    def menu_colour(colour):
        r, g, b = colour
        return r + g + b > 150 and (b - r) * 3 < 0.25 * (r + g + b)

    def quit(self):
        self.click(QUIT, settle=0)
        if not wait_for_exit(self.proc, "the program to end after Quit", 10):
            print("FAIL: the program did not end after Quit")
            keep_evidence()  # while the program still runs
            self.kill()
            sys.exit(1)
        unwatch(self.tag)
        self.log_file.close()

    def close_window(self):
        """Asks the window to close as a window manager does (WM_PROTOCOLS carrying
        WM_DELETE_WINDOW); the time of the request."""
        send_delete_window(int(self.window))
        return time.time()

    def kill(self):
        unwatch(self.tag)
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def xlib():
    """The X library through ctypes, with the types of the calls that open, flush and close a
    display and of the root window's lookup set."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def send_delete_window(window):
    """A WM_DELETE_WINDOW client message to the window on $DISPLAY, as a window manager sends it."""
    x11 = xlib()
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the X display to close the window")
    event = _XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def column_point(prog, column):
    """The window point of a column: the camera at (0,-1,-15) looks at (0,-1,0) with the
    engine's default field of view; the column strips lie at z 0.55."""
    w, h = prog.size
    x = (column - 3) * 1.35
    depth = 15.55
    t = math.tan(math.pi / 2.5 / 2)
    ndc_x = x / (depth * t * (w / h))
    # Half a unit below the view's centre line, inside the board.
    ndc_y = -0.5 / (depth * t)
    return (int(round(w / 2 + ndc_x * w / 2)), int(round(h / 2 - ndc_y * h / 2)))


def drop_line(player, column):
    return r"CCommandGameScene: player %d dropped a coin in column %d$" % (player, column)


def landed_line(column):
    """The scene's line once a frame with the coin of the column down has been drawn (column: a
    number, or a pattern)."""
    return r"CCommandGameScene: coin landed in column %s, row \d+ \(drawn\)$" % column


RESULT_DRAWN = r"CCommandGameScene: result drawn, \d+ losing coins faded$"


def play_move(prog, player, column):
    """Drops a coin with the mouse and waits until it is down on the screen (the columns come
    back then, for the next move)."""
    before = len(prog.lines())
    prog.click(column_point(prog, column), settle=0, layout=False)
    prog.wait_log(drop_line(player, column), timeout=5, since=before)
    prog.wait_log(landed_line(column), timeout=5, since=before)


def read_replay(home):
    """The replay file's records as lists of (type, value)."""
    path = os.path.join(home, "VostrelGames", "Drozzle", "Drozzle", "replay.xml")
    if not os.path.exists(path):
        fail("no replay.xml at " + path)
    raw = open(path, "rb").read()
    for enc in ("utf-32-le", "utf-16-le", "utf-8"):
        try:
            text = raw.decode(enc)
            if "Drozzle" in text:
                break
        except UnicodeDecodeError:
            continue
    else:
        fail("replay.xml cannot be decoded")
    if "<Drozzle>" not in text or "</Drozzle>" not in text:
        fail("replay.xml lacks its root element")
    records = []
    for body in re.findall(r"<message>(.*?)</message>", text, re.S):
        records.append(re.findall(r'<(\w+) value="([^"]*)"', body))
    return records


def replay_drops(records):
    return [(int(r[1][1]), int(r[2][1])) for r in records if r and r[0] == ("u16", "5")]


def setup_path(home):
    return os.path.join(home, "VostrelGames", "Drozzle", "Drozzle", "setup.xml")


def read_setup(home):
    raw = open(setup_path(home), "rb").read()
    for enc in ("utf-32-le", "utf-16-le", "utf-8"):
        try:
            text = raw.decode(enc)
            if "Drozzle_Shader" in text:
                return text
        except UnicodeDecodeError:
            continue
    fail("setup.xml cannot be decoded")


def setting(text, key):
    m = re.search(r'<(\w+) name="%s" value="([^"]*)"' % key, text)
    return (m.group(1), m.group(2)) if m else None


def write_setup(home, entries):
    folder = os.path.dirname(setup_path(home))
    os.makedirs(folder, exist_ok=True)
    body = "".join('\t<%s name="%s" value="%s" />\n' % e for e in entries)
    with open(setup_path(home), "w") as f:
        f.write('<?xml version="1.0"?>\n<Drozzle_Shader>\n' + body + "</Drozzle_Shader>\n")


# --- the cases ------------------------------------------------------------------------------

def case_two_people(args, home):
    """Two people play to a vertical win of player 1; the result names player 1; no frame of the
    game makes a texture or a shader material; the replay holds the moves in order; the replay from the menu shows them again; Leave brings the menu."""
    prog = Program(args.exe, home, args.out, "two_people")
    try:
        prog.set_name(1, "Ann")
        prog.set_name(2, "Bob")
        prog.screenshot("menu")
        prog.click(START_GAME)
        prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
        prog.menu_becomes(False, "the menu to go during the game")
        moves = [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]
        for player, column in moves:
            play_move(prog, player, column)
        prog.wait_log(r"CCommandGameScene: Game has finished with result 1")
        shown = prog.wait_log(r"CCommandGameScene: result shown: ")[-1]
        if not shown.endswith("Ann wins the game"):
            fail("result text: " + shown)
        prog.wait_log(RESULT_DRAWN)
        prog.screenshot("result")
        # From its first frame to the faded coins of its end, no frame of the game made a
        # texture or a shader material: all of it was made at the menu.
        made = [l for l in prog.lines() if "CMainClass: a game frame made" in l]
        if made:
            fail("frames of the game made driver resources: %s" % made)
        # The frame pacing's lines are debug lines: the log of a start and a game holds none.
        pacing = [l for l in prog.lines() if re.search(r"CMainClass: (still|moving), frames drawn", l)]
        if pacing:
            fail("the log holds the frame pacing's lines: %s" % pacing[:3])

        # Back to the menu: the recorder wrote the replay.
        prog.click(RESULT_MENU, settle=0.8)
        prog.menu_becomes(True, "the menu to come back")
        records = read_replay(home)
        if replay_drops(records) != moves:
            fail("replay.xml drops %s, expected %s" % (replay_drops(records), moves))
        ids = [int(r[0][1]) for r in records if r]
        if 12 not in ids or ids[-1] != 6:
            fail("replay.xml does not end with the win streak and the result: %s" % ids[-6:])
        # Every second record is a delay.
        if any(i != 13 for i in ids[0::2]):
            fail("replay.xml records do not alternate with delays")

        # The replay shows the same drops again, then Leave brings the menu back.
        before = len(prog.lines())
        prog.click(REPLAY)
        seen = prog.wait_log(r"CCommandGameScene: player \d dropped a coin", timeout=40, count=len(moves), since=before)
        shown_drops = [tuple(int(v) for v in re.search(r"player (\d) dropped a coin in column (\d)", l).groups())
                       for l in seen]
        if shown_drops != moves:
            fail("the replay showed %s" % shown_drops)
        prog.wait_log(r"result shown: Ann wins the game", since=before)
        prog.wait_log(RESULT_DRAWN, since=before)
        prog.screenshot("replay_end")
        prog.leave()
        prog.quit()
    finally:
        prog.kill()


def case_person_vs_computer(args, home):
    """A person against the computer at level 2: the computer answers within 1 to 3 s with a
    legal move (the depth-7 search's)."""
    write_setup(home, [("int", "AiLevelTwo", "2"), ("bool", "AiPlayerTwo", "false")])
    prog = Program(args.exe, home, args.out, "person_vs_computer")
    try:
        prog.click(AI_CHECK[2])
        prog.click(START_GAME)
        prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
        human = [3, 2]
        played = []
        for column in human:
            before = len(prog.lines())
            # Taken before the click: the time seen is never shorter than the computer's wait of
            # at least a second. It may be longer on a loaded machine (frames come late), so the
            # upper bound has the load margin.
            t0 = time.time()
            prog.click(column_point(prog, column), settle=0, layout=False)
            prog.wait_log(drop_line(1, column), timeout=5, since=before)
            answer = prog.wait_log(r"CCommandGameScene: player 2 dropped a coin in column \d$", timeout=6, since=before)[0]
            elapsed = time.time() - t0
            if not (0.9 <= elapsed <= 3.5 * LOAD_MARGIN):
                fail("the computer answered after %.2f s" % elapsed)
            reply = int(answer.rsplit(" ", 1)[1])
            played += [column, reply]
            # Both coins are down on the screen (the columns are back) before the next move.
            prog.wait_log(landed_line(r"\d"), timeout=5, count=2, since=before)
        r = run([args.oracle, "check"] + [str(c) for c in played])
        print(r.stdout)
        # Only the computer's moves must be the search's.
        for line in r.stdout.splitlines():
            m = re.match(r"move (\d+): .*expected", line)
            if m and int(m.group(1)) % 2 == 0:
                fail("the computer's move is not the depth-7 search's: " + line)
        prog.screenshot("board")
        prog.leave()
        prog.quit()
        if setting(read_setup(home), "AiPlayerTwo") != ("bool", "true"):
            fail("the computer flag was not stored")
    finally:
        prog.kill()


def case_two_computers(args, home):
    """Two computer players at level 2, set through setup.xml, play a whole game alone; every
    move in replay.xml is the depth-7 search's."""
    write_setup(home, [("bool", "AiPlayerOne", "true"), ("int", "AiLevelOne", "2"),
                       ("bool", "AiPlayerTwo", "true"), ("int", "AiLevelTwo", "2")])
    prog = Program(args.exe, home, args.out, "two_computers")
    try:
        prog.click(START_GAME)
        prog.move((5, 5))
        prog.wait_log(r"CCommandGameLogic: Let the game begin")
        prog.wait_log(r"CCommandGameScene: Game has finished with result", timeout=200)
        prog.wait_log(RESULT_DRAWN)
        prog.screenshot("end")
        prog.leave()
        prog.quit()
        drops = replay_drops(read_replay(home))
        if len(drops) < 7:
            fail("too few moves: %s" % drops)
        for i, (player, _) in enumerate(drops):
            if player != 1 + i % 2:
                fail("the players did not take turns: %s" % drops)
        r = run([args.oracle, "check"] + [str(c) for _, c in drops])
        print(r.stdout)
        if r.returncode != 0:
            fail("the moves are not those of the depth-7 search")
    finally:
        prog.kill()


def case_language(args, home):
    """German through the language combo; the choice is stored and restored at the next start."""
    prog = Program(args.exe, home, args.out, "language")
    try:
        prog.click(LANGUAGE_COMBO)
        prog.key("Down", "Return")
        time.sleep(0.5)
        prog.screenshot("german")
        prog.quit()
    finally:
        prog.kill()
    if setting(read_setup(home), "language") != ("string", "German") and \
            setting(read_setup(home), "language") != ("stringw", "German"):
        fail("language stored as %s" % (setting(read_setup(home), "language"),))
    # The next start comes up in German and keeps the choice.
    prog = Program(args.exe, home, args.out, "language_restart")
    try:
        time.sleep(0.5)
        prog.screenshot("menu")
        prog.quit()
    finally:
        prog.kill()
    if setting(read_setup(home), "language")[1] != "German":
        fail("the language was not kept")


def case_settings(args, home):
    """Player names, computer flags and levels typed in the menu survive a restart."""
    prog = Program(args.exe, home, args.out, "settings")
    try:
        prog.set_name(1, "Zoe")
        prog.set_name(2, "Max")
        prog.click(AI_CHECK[1])
        prog.quit()
    finally:
        prog.kill()
    text = read_setup(home)
    expected = {"NamePlayerOne": "Zoe", "NamePlayerTwo": "Max", "AiPlayerOne": "true", "AiPlayerTwo": "false",
                "AiLevelOne": "0"}
    for key, value in expected.items():
        if (setting(text, key) or ("", ""))[1] != value:
            fail("%s stored as %s" % (key, setting(text, key)))
    # A second run that changes nothing writes back what it read into the menu.
    prog = Program(args.exe, home, args.out, "settings_restart")
    try:
        prog.quit()
    finally:
        prog.kill()
    text = read_setup(home)
    for key, value in expected.items():
        if (setting(text, key) or ("", ""))[1] != value:
            fail("after a restart %s is %s" % (key, setting(text, key)))


def case_keyboard_layouts(args, home):
    """Names typed with keyboard layouts of other scripts reach the name boxes. The X server's
    keyboard is switched (setxkbmap) before each run, and the keys are pressed by their key
    symbols, so each comes from the layout's own key; the box is emptied with End and BackSpace,
    which every layout has. The names are read back from setup.xml after Quit, and the engine's
    line for a key it has no code for does not fill the log."""
    if not shutil.which("setxkbmap"):
        print("SKIP: setxkbmap is missing")
        sys.exit(SKIP)
    # (layout, player, the key symbols typed, the name they give)
    cases = [
        ("ru", 1, ["Cyrillic_DE", "Cyrillic_i", "Cyrillic_em", "Cyrillic_a"], "Дима"),
        ("gr", 2, ["Greek_NU", "Greek_iota", "Greek_kappa", "Greek_omicron", "Greek_finalsmallsigma"], "Νικος"),
    ]
    noise = []
    try:
        for layout, player, symbols, name in cases:
            # The layout stays the same through the run: the program looks a key up when it
            # reads the key's event.
            if run(["setxkbmap", "-layout", layout]).returncode != 0:
                fail("setxkbmap -layout %s failed" % layout)
            prog = Program(args.exe, home, args.out, "keyboard_layout_" + layout)
            try:
                prog.click(NAME_FIELD[player])
                prog.key("End", *(["BackSpace"] * 40))
                prog.key(*symbols)
                prog.quit()
            finally:
                prog.kill()
            noise += ["%s: %s" % (layout, l) for l in prog.lines() if "Could not find EKEY_CODE" in l]
    finally:
        run(["setxkbmap", "-layout", "us"])
    text = read_setup(home)
    for layout, player, symbols, name in cases:
        key = "NamePlayerOne" if player == 1 else "NamePlayerTwo"
        stored = (setting(text, key) or ("", ""))[1]
        if stored != name:
            fail("typed with the %s layout: %s stored as %r, expected %r" % (layout, key, stored, name))
    if noise:
        fail("the log holds %d lines like %r" % (len(noise), noise[0]))


def code_points(text):
    return " ".join("U+%04X" % ord(c) for c in text)


def case_dead_keys(args, home):
    """Names typed with the dead keys of a layout compose as the user's locale defines: the German
    layout's dead acute, then "e", gives "é"; the Greek layout's accent key, then "ε", gives "έ";
    a sequence that composes nothing gives its keys as typed; the French "è" (whose raw key code
    is the engine's Shift key) reaches the box.
    The keys are pressed by their key symbols, each on the layout's own key (each named symbol is
    on the layout's keymap, so xdotool takes that key); the name is read back from setup.xml after
    Quit, and the engine's line for a key it has no code for does not fill the log."""
    if not shutil.which("setxkbmap") or not shutil.which("xkbcomp"):
        print("SKIP: setxkbmap or xkbcomp is missing")
        sys.exit(SKIP)
    # (layout, locale, player, the key symbols typed, the name they give)
    cases = [
        ("de", "de_DE.UTF-8", 1, ["R", "e", "n", "dead_acute", "e"], "Ren\u00e9"),
        ("gr", "el_GR.UTF-8", 2, ["Greek_EPSILON", "Greek_lamda", "dead_acute", "Greek_epsilon", "Greek_nu",
                                  "Greek_eta"], "\u0395\u03bb\u03ad\u03bd\u03b7"),
        # A sequence that composes nothing gives its keys as typed; a dead key and a space the
        # accent alone (the German table's: a grave accent).
        ("de", "de_DE.UTF-8", 2, ["A", "dead_acute", "q", "dead_grave", "space"], "A\u00b4q`"),
        # French: the keys of "é" and "è" (the engine knows no key code for them; the one of "è"
        # has the number of the engine's Shift key) and the dead circumflex.
        ("fr", "fr_FR.UTF-8", 1, ["H", "eacute", "l", "egrave", "n", "e", "space", "B", "e", "n", "o",
                                  "dead_circumflex", "i", "t"], "H\u00e9l\u00e8ne Beno\u00eet"),
        # Polish: letters on AltGr whose keys the engine knows ("ł" on the key of "l") but that are
        # no Latin-1 characters.
        ("pl", "pl_PL.UTF-8", 2, ["Lstroke", "u", "c", "j", "a", "space", "W", "aogonek", "s"], "\u0141ucja W\u0105s"),
    ]
    failures = []
    try:
        for layout, locale, player, symbols, name in cases:
            if run(["setxkbmap", "-layout", layout]).returncode != 0:
                fail("setxkbmap -layout %s failed" % layout)
            keymap = run(["xkbcomp", "-xkb", os.environ.get("DISPLAY", ""), "-"]).stdout
            for symbol in symbols:
                if len(symbol) > 1 and not re.search(r"\b%s\b" % symbol, keymap):
                    fail("the %s layout's keymap holds no %s" % (layout, symbol))
            prog = Program(args.exe, home, args.out, "dead_keys_" + layout, env_extra={"LANG": locale})
            try:
                prog.click(NAME_FIELD[player])
                prog.key("End", *(["BackSpace"] * 40))
                prog.key(*symbols)
                prog.quit()
            finally:
                prog.kill()
            key = "NamePlayerOne" if player == 1 else "NamePlayerTwo"
            stored = (setting(read_setup(home), key) or ("", ""))[1]
            print("%s layout, LANG=%s: %s stored as %r (%s), expected %r (%s)"
                  % (layout, locale, key, stored, code_points(stored), name, code_points(name)))
            if stored != name:
                failures.append("typed with the %s layout: %s stored as %r, expected %r" % (layout, key, stored, name))
            noise = [l for l in prog.lines() if "Could not find EKEY_CODE" in l]
            if noise:
                failures.append("%s: the log holds %d lines like %r" % (layout, len(noise), noise[0]))
    finally:
        run(["setxkbmap", "-layout", "us"])
    if failures:
        fail("; ".join(failures))


def case_utf8_setup(args, home):
    """A setup.xml in UTF-8 (written by hand or by another tool), with and without its byte order
    mark: the names in it are shown (the turn indicators of a game) and stored back intact at
    Quit, in the program's own form. One without its mark and with a stray byte after the second
    name is UTF-8 still: the byte reads as U+FFFD, the file as it was is kept as setup.xml.bad
    and the log says so."""
    names = {1: "\u05e9\u05e8\u05d4", 2: "J\u00fcrgen Gr\u00f6\u00dfe"}
    failures = []
    for form_tag in ("mark", "plain", "stray"):
        form = {"mark": "with a byte order mark", "plain": "without a byte order mark",
                "stray": "without a byte order mark, one stray byte"}[form_tag]
        folder = os.path.dirname(setup_path(home))
        os.makedirs(folder, exist_ok=True)
        stray = b"\xff" if form_tag == "stray" else b""
        expected = dict(names)
        if stray:
            expected[2] = names[2] + "\ufffd"
        raw = (("\ufeff" if form_tag == "mark" else "").encode("utf-8") +
               ('<?xml version="1.0" encoding="UTF-8"?>\n<Drozzle_Shader>\n'
                '\t<string name="NamePlayerOne" value="%s" />\n\t<string name="NamePlayerTwo" value="%s'
                % (names[1], names[2])).encode("utf-8") + stray + b'" />\n</Drozzle_Shader>\n')
        with open(setup_path(home), "wb") as f:
            f.write(raw)
        bad = setup_path(home) + ".bad"
        if os.path.exists(bad):
            os.remove(bad)
        prog = Program(args.exe, home, args.out, "utf8_setup_" + form_tag)
        try:
            before = len(prog.lines())
            prog.click(START_GAME)
            shown = {}
            for player in (1, 2):
                pattern = r"CCommandGameScene: turn indicator %d shows " % player
                line = prog.wait_log(pattern, since=before)[-1]
                shown[player] = line.split(" shows ", 1)[1]
            prog.screenshot("game")
            prog.leave()
            damaged = [l for l in prog.lines() if "is damaged" in l]
            prog.quit()
        finally:
            prog.kill()
        # Written in the program's own form (UTF-32LE with its mark), as always.
        with open(setup_path(home), "rb") as f:
            if f.read(4) != b"\xff\xfe\x00\x00":
                failures.append("%s: setup.xml was not written back as UTF-32LE" % form)
        stored = read_setup(home)
        for player, key in ((1, "NamePlayerOne"), (2, "NamePlayerTwo")):
            value = (setting(stored, key) or ("", ""))[1]
            print("%s: %s shown as %r (%s), stored back as %r (%s)"
                  % (form, key, shown[player], code_points(shown[player]), value, code_points(value)))
            if shown[player] != expected[player]:
                failures.append("%s: %s shown as %r, expected %r" % (form, key, shown[player], expected[player]))
            if value != expected[player]:
                failures.append("%s: %s stored back as %r, expected %r" % (form, key, value, expected[player]))
        kept = open(bad, "rb").read() if os.path.exists(bad) else None
        print("%s: setup.xml.bad %s; log: %s" % (form, "%d bytes, %s" % (len(kept), "the file as written"
                                                 if kept == raw else "OTHER BYTES") if kept is not None else "none",
                                                 damaged))
        if stray and (kept != raw or not any("1 byte is no UTF-8 and read as U+FFFD; the file is kept as" in l
                                             for l in damaged)):
            failures.append("%s: the damaged file is not kept as setup.xml.bad with a log line" % form)
        if not stray and (kept is not None or damaged):
            failures.append("%s: a sound file was called damaged" % form)
    if failures:
        fail("; ".join(failures))


def case_leave_while_held(args, home):
    """Start, Leave and then Quit while the program is held between two steps (stopped, as a
    loaded machine holds the sanitizer build in a frame of seconds): the window still shows the
    menu of before the game, the program takes Start and Leave in one step when it goes on, and
    Quit, clicked once the menu is back, ends it. A Quit clicked on the old picture would reach
    the program in that same step, before the menu's buttons are shown again, and be lost."""
    prog = Program(args.exe, home, args.out, "leave_while_held")

    def resume():
        if prog.proc.poll() is None:
            os.kill(prog.proc.pid, signal.SIGCONT)
    # Held for longer than a click, a look at the screen and another click take (the hold of a
    # slow frame); it goes on by itself, whatever the case waits for meanwhile.
    holding = threading.Timer(1.0 * LOAD_MARGIN, resume)
    try:
        os.kill(prog.proc.pid, signal.SIGSTOP)
        prog.click(START_GAME, settle=0)
        holding.start()
        prog.leave("Leave, clicked while the program was held, to bring the menu back")
        prog.quit()
    finally:
        holding.cancel()
        prog.kill()
    if not any("CCommandGameLogic: Let the game begin" in l for l in prog.lines()):
        fail("the game clicked while the program was held did not begin")


def case_utf8_language(args, home):
    """The German language file in UTF-8 (saved by another editor), with and without its byte order
    mark, translates: the program runs from a copy of its folder whose data archive holds that
    file, with German chosen in setup.xml, and the turn indicators of a game show the default
    names in German."""
    import zipfile
    archive = os.path.join(os.path.dirname(args.exe), "Drozzle.dat")
    with zipfile.ZipFile(archive) as z:
        entries = [(info, z.read(info.filename)) for info in z.infolist()]
    expected = {1: "Spieler Eins", 2: "Spieler Zwei"}
    failures = []
    for mark in (True, False):
        form = "with a byte order mark" if mark else "without a byte order mark"
        folder = tempfile.mkdtemp(prefix="drozzle_utf8_language_")
        try:
            exe = os.path.join(folder, os.path.basename(args.exe))
            shutil.copy2(args.exe, exe)
            found = False
            with zipfile.ZipFile(os.path.join(folder, "Drozzle.dat"), "w", zipfile.ZIP_DEFLATED) as z:
                for info, data in entries:
                    if info.filename == "data/l10n/german.txt":
                        found = True
                        data = ("\ufeff" if mark else "").encode("utf-8") + data.decode("utf-16").encode("utf-8")
                    z.writestr(info.filename, data)
            if not found:
                fail("the data archive holds no data/l10n/german.txt")
            write_setup(home, [("string", "language", "German")])
            prog = Program(exe, home, args.out, "utf8_language_" + ("mark" if mark else "plain"))
            try:
                before = len(prog.lines())
                prog.click(START_GAME)
                for player in (1, 2):
                    line = prog.wait_log(r"CCommandGameScene: turn indicator %d shows " % player, since=before)[-1]
                    shown = line.split(" shows ", 1)[1]
                    print("%s: turn indicator %d shows %r" % (form, player, shown))
                    if shown != expected[player]:
                        failures.append("%s: turn indicator %d shows %r, expected %r"
                                        % (form, player, shown, expected[player]))
                prog.screenshot("game")
                prog.leave()
                prog.quit()
            finally:
                prog.kill()
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    if failures:
        fail("; ".join(failures))


def case_bad_replay(args, home):
    """A damaged replay.xml: the replay plays the sound records, skips the rest with a log line,
    and Leave brings the menu back."""
    folder = os.path.dirname(setup_path(home))
    os.makedirs(folder, exist_ok=True)

    def rec(*values):
        return "<message>\n" + "".join('<%s value="%s"/>\n' % v for v in values) + "</message>\n"

    body = (rec(("u16", "13"), ("u32", "0")) + rec(("u16", "5"), ("s8", "1"), ("u8", "3")) +
            rec(("u16", "99"), ("u8", "1")) +
            rec(("u16", "13"), ("u32", "4294967295")) + rec(("u16", "5"), ("s8", "2"), ("u8", "9")) +
            "<message></message>\n" +
            rec(("u16", "13"), ("u32", "100")) + rec(("u16", "5"), ("s8", "2"), ("u8", "4")))
    # Six more coins into column 0 than it holds, then a record cut short.
    for i in range(8):
        body += rec(("u16", "13"), ("u32", "50")) + rec(("u16", "5"), ("s8", str(1 + i % 2)), ("u8", "0"))
    text = '<?xml version="1.0"?>\n<Drozzle>\n' + body + '<message>\n<u16 value="5"/>\n<s8 va'
    with open(os.path.join(folder, "replay.xml"), "w") as f:
        f.write(text)
    prog = Program(args.exe, home, args.out, "bad_replay")
    try:
        before = len(prog.lines())
        prog.click(REPLAY)
        drops = prog.wait_log(r"CCommandGameScene: player \d dropped a coin", timeout=15, count=10, since=before)
        # Every coin that fits is down on the screen: those in columns 3 and 4, and six in column 0.
        prog.wait_log(landed_line(r"\d"), count=8, since=before)
        prog.wait_log(r"CCommandReplay: skipping", since=before)
        prog.wait_log(r"CCommandGameScene: column 0 is full", since=before)
        prog.screenshot("board")
        if prog.proc.poll() is not None:
            fail("the program ended during the replay")
        prog.leave()
        prog.quit()
    finally:
        prog.kill()


def write_replay(home, records):
    """replay.xml of the given records, each a list of (type, value), every one after a delay of 0."""
    folder = os.path.dirname(setup_path(home))
    os.makedirs(folder, exist_ok=True)
    parts = ['<?xml version="1.0"?>\n<Drozzle>\n']
    for record in records:
        parts.append('<message>\n<u16 value="13"/>\n<u32 value="0"/>\n</message>\n<message>\n')
        for kind, value in record:
            if kind == "vector2di":
                parts.append('<vector2di x="%d" y="%d"/>\n' % value)
            else:
                parts.append('<%s value="%s"/>\n' % (kind, value))
        parts.append("</message>\n")
    parts.append("</Drozzle>\n")
    with open(os.path.join(folder, "replay.xml"), "w", encoding="utf-8") as f:
        f.write("".join(parts))


def case_long_name_replay(args, home):
    """A replay whose first player has a name of 2,000,000 characters (a 2 MB file, under the read
    limit): the replay shows its result as quickly as any other, the name is held to its 32
    characters, and a window close ends the program at once. With DROZZLE_LONG_NAME_CHARS the
    name has that many characters; with DROZZLE_LONG_NAME_MEASURE set nothing fails, and the
    figures (seconds to the result, the longest frame, seconds from the close to the end) are
    printed for whatever came within the deadlines."""
    length = int(os.environ.get("DROZZLE_LONG_NAME_CHARS", "2000000"))
    measure = bool(os.environ.get("DROZZLE_LONG_NAME_MEASURE"))
    moves = [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]
    records = [[("u16", 1), ("string", "u1"), ("string", "x" * length), ("u8", 1)],
               [("u16", 1), ("string", "u2"), ("string", "Bob"), ("u8", 2)],
               [("u16", 3), ("s8", 1)]]
    for player, column in moves:
        records.append([("u16", 5), ("s8", player), ("u8", column)])
    records.append([("u16", 12), ("vector2di", (3, 0)), ("vector2di", (3, 1)), ("vector2di", (3, 2)),
                    ("vector2di", (3, 3))])
    records.append([("u16", 6), ("s8", 1)])
    write_replay(home, records)
    # The longest frame is read from the program's "a frame took N ms" lines: debug lines.
    prog = Program(args.exe, home, args.out, "long_name_replay", env_extra={"DROZZLE_LOG_LEVEL": "debug"})
    try:
        before = len(prog.lines())
        clicked = time.time()
        prog.click(REPLAY, settle=0)
        found = prog.wait_log(RESULT_DRAWN, timeout=15, since=before, optional=measure)
        result = time.time() - clicked if found else None
        lines = prog.lines()[before:]
        frames = [int(m.group(1)) for m in (re.search(r"CMainClass: a frame took (\d+) ms", l) for l in lines) if m]
        shown = [l for l in lines if "CCommandGameScene: turn indicator 1 shows " in l]
        closed = prog.close_window()
        ended = wait_for_exit(prog.proc, "the program to end after a window close", 10)
        close_time = time.time() - closed if ended else None
        print("FIGURES chars=%d result=%s longest_frame=%s close=%s" % (
            length, "%.2f s" % result if result is not None else "none within %.0f s" % (15 * LOAD_MARGIN),
            "%d ms" % max(frames) if frames else "none logged",
            "%.2f s" % close_time if close_time is not None else "still running after %.0f s" % (10 * LOAD_MARGIN)))
        if measure:
            return
        if not shown:
            fail("the scene did not say what the turn indicator of player 1 shows")
        name = shown[0].split("CCommandGameScene: turn indicator 1 shows ", 1)[1]
        if name != "x" * 32:
            fail("the name shown has %d characters, expected the 32 of the limit" % len(name))
        if not ended:
            fail("the program did not end after a window close")
    finally:
        prog.kill()


def read_wav_samples(path):
    """The int16 samples and the channel count and rate of a WAV file (PCM or extensible), as
    OpenAL Soft's wave writer makes it; the data chunk is read to the file's end (its size is
    written only when the device closes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        fail("%s is no WAVE file" % path)
    at, channels, rate = 12, 0, 0
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"fmt ":
            channels, rate, _, _, bits = struct.unpack("<HIIHH", data[at + 10:at + 24])
            if bits != 16:
                fail("%s holds %d-bit samples, expected 16" % (path, bits))
        if kind == b"data":
            body = data[at + 8:]
            body = body[:len(body) // 2 * 2]
            return list(struct.unpack("<%dh" % (len(body) // 2), body)), channels, rate
        at += 8 + size + (size & 1)
    fail("%s has no data chunk" % path)


def loud_times(samples, channels, rate, threshold=100.0):
    """The start times (s) of the 20 ms windows whose RMS over every channel exceeds threshold."""
    window = int(rate * 0.02) * channels
    times = []
    for start in range(0, len(samples) - window + 1, window):
        chunk = samples[start:start + window]
        if math.sqrt(sum(v * v for v in chunk) / len(chunk)) > threshold:
            times.append(start / channels / rate)
    return times


def case_sound_between_games(args, home):
    """With a sound device (OpenAL Soft's wave writer): a game with a coin, Leave, a while at the
    menu, and a second game with a coin print no line "An internal OpenAL call failed" (the menu
    moves the listener in each of its frames, after the first game's sounds are gone), and the
    second game's sounds are in the recording."""
    wav = os.path.join(home, "out.wav")
    conf = os.path.join(home, "alsoft.conf")
    with open(conf, "w") as f:
        f.write("[general]\nsample-type=int16\nchannels=stereo\nfrequency=44100\ndither=false\n"
                "[wave]\nfile=%s\n" % wav)
    prog = Program(args.exe, home, args.out, "sound_between_games",
                   env_extra={"ALSOFT_DRIVERS": "wave", "ALSOFT_CONF": conf})
    try:
        for game, column in ((1, 3), (2, 4)):
            before = len(prog.lines())
            started = time.time()
            prog.click(START_GAME)
            prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player", since=before)
            prog.menu_becomes(False, "the menu to go during game %d" % game)
            play_move(prog, 1, column)
            prog.leave("Leave to bring the menu back after game %d" % game)
            # The menu shows for a while after a game, as it does for a player (its frames keep
            # moving the listener); the second game's sounds then stand apart from the first's.
            time.sleep(3)
        prog.quit()
        ended = time.time()
    finally:
        prog.kill()
    errors = [l for l in prog.lines() if "An internal OpenAL call failed" in l]
    if errors:
        fail("%d lines %r in the output (see %s)" % (len(errors), errors[0], prog.log_path))
    if not os.path.exists(wav):
        fail("the wave writer wrote no %s" % wav)
    samples, channels, rate = read_wav_samples(wav)
    if channels == 0 or rate == 0:
        fail("%s names no channels or rate" % wav)
    duration = len(samples) / channels / rate
    # The recording ends when the device closes, as the program ends: the second game began
    # (ended - started) seconds before that.
    second = duration - (ended - started)
    loud = loud_times(samples, channels, rate)
    print("recording %.1f s, %d loud windows, the second game from %.1f s" % (duration, len(loud), second))
    if not [t for t in loud if t >= second - 0.5]:
        fail("no sound in the recording after %.1f s (the second game), loud windows at %s"
             % (second, [round(t, 2) for t in loud[-10:]]))


# Turn indicators, log display and result panel of data/dialogs/drozzle.xml (640 x 480 layout).
INDICATOR = {1: (10, 10, 290, 54), 2: (350, 10, 630, 54)}
LOG_DISPLAY = (12, 432, 490, 472)
BESIDE_LOG_DISPLAY = (500, 380, 630, 395)
BOARD_ABOVE_RESULT = (200, 110, 440, 330)


def count(pixels, test):
    return sum(1 for row in pixels for p in row if test(p))


def shown_in_time(prog, what, check, found, timeout=5):
    """Reads the window again until check() holds (the frame the log speaks of may reach the
    screen a little later); fails with the last reading's fault, found["why"], after the deadline."""
    deadline = time.time() + timeout * LOAD_MARGIN
    while True:
        # The program's end first: a screen read of a program that has ended is useless.
        if prog.ended():
            fail("%s while waiting for %s" % (prog.ended(), what))
        if check():
            return
        if time.time() > deadline:
            fail("%s (waited %.0f s for %s)" % (found["why"], timeout * LOAD_MARGIN, what))
        time.sleep(0.2)


def case_own_widgets(args, home):
    """The game on the program's own widgets: each turn indicator shows its player's name from
    the menu (told in the log, and drawn: the box holds dark text pixels), the log display shows
    the newest lines, and the result panel leaves the winning four in view."""
    prog = Program(args.exe, home, args.out, "own_widgets")
    try:
        if "unknown type" in prog.log():
            fail("the GUI file holds element types nobody creates")
        prog.set_name(1, "Ann")
        prog.set_name(2, "Bob")
        prog.click(START_GAME)
        prog.wait_log(r"CCommandGameScene: turn indicator 1 shows Ann")
        prog.wait_log(r"CCommandGameScene: turn indicator 2 shows Bob")
        prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
        dark = lambda p: sum(p) < 200
        # The game's first frames reach the screen a frame or more after the log: each picture
        # is read again until it holds what is looked for, or the deadline passes (and the last
        # reading's fault is told).
        found = {}

        def first_frame_ok():
            found["why"] = None
            if count(prog.region(INDICATOR[1]), dark) < 20:
                found["why"] = "turn indicator 1 shows no name"
                return False
            # Small anti-aliased text on the display's translucent grey background, which
            # lightens the scene behind it: told from the plain background beside the display.
            log_pixels = prog.region(LOG_DISPLAY)
            if count(log_pixels, lambda p: sum(p) < 400) < 200:
                found["why"] = "the log display shows no lines"
                return False
            behind = prog.region(BESIDE_LOG_DISPLAY)
            behind_sum = sum(sum(p) for row in behind for p in row) / max(1, sum(len(row) for row in behind))
            if count(log_pixels, lambda p: sum(p) >= 400 and abs(sum(p) - behind_sum) > 60) < 1000:
                found["why"] = "the log display's background is missing"
                return False
            return True

        shown_in_time(prog, "the first indicator and the log display", first_frame_ok, found)
        prog.screenshot("indicator1")
        play_move(prog, 1, 3)
        prog.wait_log(r"CCommandUserInput: I \(2 / 2\) am now the active player")

        def second_indicator_ok():
            found["why"] = None if count(prog.region(INDICATOR[2]), dark) >= 20 else "turn indicator 2 shows no name"
            return found["why"] is None

        shown_in_time(prog, "the second indicator", second_indicator_ok, found)
        prog.screenshot("indicator2")
        for player, column in [(2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]:
            play_move(prog, player, column)
        prog.wait_log(r"CCommandGameScene: result shown: ")
        prog.wait_log(RESULT_DRAWN)

        def winning_four_ok():
            # Four full-yellow coins in column 3, not washed out by a panel above them.
            yellow = count(prog.region(BOARD_ABOVE_RESULT), lambda p: p[0] > 200 and p[1] > 200 and p[2] < 90)
            found["why"] = None if yellow >= 4 * 300 else "the winning four is not in view (%d yellow pixels)" % yellow
            return found["why"] is None

        shown_in_time(prog, "the winning four beside the result panel", winning_four_ok, found)
        prog.screenshot("result")
        prog.click(RESULT_MENU, settle=0.8)
        prog.menu_becomes(True, "the result panel's button to bring the menu back")
        prog.quit()
    finally:
        prog.kill()


# The menu's panels (640 x 480 layout): a plain point of the button panel and of player 1's
# panel, and the first coin of the logo.
MENU_PANEL_POINTS = [(46, 280), (334, 150)]
FIRST_COIN = (152, 14, 200, 62)
MENU_SHOT_SIZES = [(640, 480), (800, 600), (1600, 1000)]


def window_shot(prog, path):
    """The program's window as a PPM picture: (width, height, rows of (r, g, b))."""
    data, why = x_picture(prog.window, ["-depth", "8", "ppm:-"])
    # The header ends with one whitespace byte; the pixels may begin with bytes that look like
    # whitespace too (a dark sky), so the header is not split off by whitespace.
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data or b"")
    if not m:
        fail("cannot take a picture of the window (%s)%s" % (why, prog.why_unreadable()))
    w, h = int(m.group(1)), int(m.group(2))
    body = data[m.end():m.end() + w * h * 3]
    if len(body) < w * h * 3:
        fail("cannot take a picture of the window%s" % prog.why_unreadable())
    with open(path + ".ppm", "wb") as f:
        f.write(data)
    run(["convert", path + ".ppm", path])
    os.remove(path + ".ppm")
    return w, h, [[tuple(body[(y * w + x) * 3:(y * w + x) * 3 + 3]) for x in range(w)] for y in range(h)]


def is_panel(p):
    # The panels' light grey, opaque: the dark scene behind does not darken it.
    return min(p) > 190 and max(p) - min(p) < 30


def measure_menu(prog, size, w, h, rows):
    """Whether the window shows the menu as one centred picture with opaque panels and round
    coins; with the margins and the first coin's size."""
    found = {"ok": False, "why": "", "left": 0, "right": 0, "coin": (0, 0)}
    if (w, h) != size:
        found["why"] = "the window is %dx%d" % (w, h)
        return found
    if not all(is_panel(rows[y][x]) for x, y in (prog.scaled(p) for p in MENU_PANEL_POINTS)):
        found["why"] = "the panels are not where the centred layout puts them, or not opaque"
        return found
    # One picture in the middle: the panels' first and last columns along a row through both
    # panel columns lie as far from the left edge as from the right one.
    y = prog.scaled((0, 150))[1]
    panel = [x for x in range(w) if is_panel(rows[y][x])]
    found["left"], found["right"] = panel[0], w - 1 - panel[-1]
    # The first coin is as wide as high.
    x0, y0 = prog.scaled(FIRST_COIN[:2])
    x1, y1 = prog.scaled(FIRST_COIN[2:])
    coin = [(x, yy) for yy in range(y0, y1) for x in range(x0, x1)
            if rows[yy][x][0] > 150 and rows[yy][x][1] > 120 and rows[yy][x][2] < 90]
    if not coin:
        found["why"] = "no logo"
        return found
    cw = max(c[0] for c in coin) - min(c[0] for c in coin) + 1
    ch = max(c[1] for c in coin) - min(c[1] for c in coin) + 1
    found["coin"] = (cw, ch)
    if abs(found["left"] - found["right"]) > max(4, w // 100):
        found["why"] = "the menu is not centred (%d pixels left, %d right)" % (found["left"], found["right"])
    elif not 0.9 <= cw / float(ch) <= 1.1:
        found["why"] = "the first coin is %d x %d pixels" % (cw, ch)
    else:
        found["ok"] = True
    return found


def shoot_menu(prog, size, path, limit, what):
    """Takes the window's picture into path again and again until it shows the menu whole (see
    measure_menu), and returns the measures; fails naming `what` after limit seconds."""
    deadline = time.time() + limit
    while True:
        if prog.ended():
            fail("%s while waiting for %s" % (prog.ended(), what))
        w, h, rows = window_shot(prog, path)
        found = measure_menu(prog, size, w, h, rows)
        if found["ok"]:
            return found
        if time.time() > deadline:
            fail("%s: %s (%s)" % (what, found["why"], path))
        time.sleep(0.2)


def case_menu_shots(args, home):
    """The menu at 640 x 480, 800 x 600 and 1600 x 1000 in English and in German, each kept as
    a screenshot: the panels are drawn opaque, the menu lies in the middle of the window and the
    logo's coins are round."""
    for language in ("English", "German"):
        write_setup(home, [("string", "language", language)])
        prog = Program(args.exe, home, args.out, "menu_" + language.lower())
        try:
            for size in MENU_SHOT_SIZES:
                run(["xdotool", "windowsize", "--sync", prog.window, str(size[0]), str(size[1])])
                prog.size = size
                # The frames after the resize: the layout follows the window one frame after the
                # window's change, and a software-rendered frame of a large window may take seconds
                # on a busy machine.
                path = os.path.join(args.out, "menu_%dx%d_%s.png" % (size[0], size[1], language.lower()))
                found = shoot_menu(prog, size, path, 15 * LOAD_MARGIN, "%dx%d %s" % (size[0], size[1], language))
                left, right, cw, ch = found["left"], found["right"], found["coin"][0], found["coin"][1]
                print("menu_shots: %dx%d %s: margins %d / %d, coin %d x %d, %s"
                      % (size[0], size[1], language, left, right, cw, ch, path))
            prog.quit()
        finally:
            prog.kill()


# The longest name a player keeps (32 characters) and a right-to-left one.
LONGEST_NAME = "Emiliana \u00c5str\u00f6m-\u00d8deg\u00e5rd Zeller.."
RTL_NAME = "\u05e9\u05e8\u05d4"
# The result panel's place in the 640 x 480 design, and its button's centre within the panel.
RESULT_PLACE = (150, 336, 490, 424)
RESULT_BUTTON_IN_PANEL = (170, 67)
LAYOUT_SHOTS = [((1920, 1080), "German"), ((600, 800), "English")]


def panel_point(prog, place, inner):
    """A point of a game panel in this window: the panel keeps its shape (scaled by the smaller
    factor) with its centre at its place's share of the window's width and height."""
    w, h = prog.size
    s = min(w / 640.0, h / 480.0)
    cx = w / 2.0 + ((place[0] + place[2]) / 2.0 - 320) * w / 640.0
    cy = h / 2.0 + ((place[1] + place[3]) / 2.0 - 240) * h / 480.0
    x0 = cx - (place[2] - place[0]) * s / 2.0
    y0 = cy - (place[3] - place[1]) * s / 2.0
    return (int(x0 + inner[0] * s), int(y0 + inner[1] * s))


def case_layout_shots(args, home):
    """The menu and the result at 1920 x 1080 in German and at 600 x 800 in English, with the
    longest name a player keeps as player 1 and a Hebrew name as player 2, each kept as a
    screenshot: the result once with each name (player 1 wins the first game, player 2 the
    second)."""
    for size, language in LAYOUT_SHOTS:
        folder = os.path.dirname(setup_path(home))
        os.makedirs(folder, exist_ok=True)
        # As the program writes it (wide text, UTF-32 with its byte order mark): the names keep
        # every character.
        with open(setup_path(home), "wb") as f:
            f.write(('\ufeff<?xml version="1.0"?>\n<Drozzle_Shader>\n'
                    '\t<string name="language" value="%s" />\n'
                    '\t<string name="NamePlayerOne" value="%s" />\n'
                    '\t<string name="NamePlayerTwo" value="%s" />\n'
                    '</Drozzle_Shader>\n' % (language, LONGEST_NAME, RTL_NAME)).encode("utf-32-le"))
        tag = "layout_%dx%d_%s" % (size[0], size[1], language.lower())
        prog = Program(args.exe, home, args.out, tag)
        try:
            run(["xdotool", "windowsize", "--sync", prog.window, str(size[0]), str(size[1])])
            prog.size = size
            # The frames after the resize; a software-rendered frame of a large window may take
            # seconds on a busy machine.
            path = os.path.join(args.out, tag + "_menu.png")
            shoot_menu(prog, size, path, 15 * LOAD_MARGIN, tag)
            print("layout_shots: " + path)
            games = [("long", 1, [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]),
                     ("rtl", 2, [(1, 0), (2, 3), (1, 0), (2, 3), (1, 1), (2, 3), (1, 1), (2, 3)])]
            for name, winner, moves in games:
                before = len(prog.lines())
                prog.click(START_GAME)
                prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player", since=before)
                prog.menu_becomes(False, "the menu to go during the game")
                for player, column in moves:
                    play_move(prog, player, column)
                prog.wait_log(r"CCommandGameScene: Game has finished with result %d" % winner, since=before)
                prog.wait_log(r"CCommandGameScene: result shown: ", since=before)
                prog.wait_log(RESULT_DRAWN, since=before)
                path = os.path.join(args.out, "%s_result_%s.png" % (tag, name))
                window_shot(prog, path)
                print("layout_shots: " + path)
                prog.click(panel_point(prog, RESULT_PLACE, RESULT_BUTTON_IN_PANEL), settle=0.8, layout=False)
                prog.menu_becomes(True, "the result panel's button to bring the menu back")
            prog.quit()
        finally:
            prog.kill()


# The pictures of the README (scripts/makeScreenshots.sh writes them into doc/screenshots): the
# window's size, and a game's first moves, which leave a few coins of both players on the board.
README_SHOT_SIZE = (800, 600)
README_SHOT_MOVES = [(1, 3), (2, 3), (1, 4), (2, 2), (1, 2), (2, 5), (1, 4)]
# The place of player 2's turn indicator in the 640 x 480 design, and its red.
PLAYER2_INDICATOR_PLACE = (350, 10, 630, 54)


def is_indicator_red(p):
    return p[0] > 150 and p[1] < 90 and p[2] < 90


def case_readme_shots(args, home):
    """The menu and a game at 800 x 600 by day, kept as "menu.png" and "game.png" in the output
    folder: the menu is drawn whole (opaque centred panels, round coins of the logo), and the game's
    picture is taken once its last coin is drawn down, with the menu gone from the window."""
    write_setup(home, [("dimension2d", "resolution", "%d, %d" % README_SHOT_SIZE), ("bool", "fullscreen", "false"),
                       ("string", "NamePlayerOne", "Ann"), ("string", "NamePlayerTwo", "Bob")])
    prog = Program(args.exe, home, args.out, "readme_shots", tz=tz_for_local_time(11.0))
    try:
        if tuple(prog.size) != README_SHOT_SIZE:
            fail("the window is %dx%d" % tuple(prog.size))
        # The sky's first faces are up, and the pointer is off every button.
        prog.wait_log(r"CVostrelSkyBox: the sky shows its first faces", timeout=30)
        prog.move((prog.size[0] - 5, prog.size[1] - 5))
        path = os.path.join(args.out, "menu.png")
        shoot_menu(prog, README_SHOT_SIZE, path, 15 * LOAD_MARGIN, "the menu")
        print("readme_shots: " + path)

        prog.click(START_GAME)
        prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
        for player, column in README_SHOT_MOVES:
            play_move(prog, player, column)
        # Player 2's turn: the pointer rests beside the board, so that no column is lit.
        prog.move((prog.size[0] - 5, prog.size[1] // 2))
        path = os.path.join(args.out, "game.png")
        found = {"why": ""}

        def game_shown():
            w, h, rows = window_shot(prog, path)
            x, y = panel_point(prog, PLAYER2_INDICATOR_PLACE, (140, 22))
            found["why"] = "player 2's turn indicator is not drawn (%s)" % path
            return (w, h) == README_SHOT_SIZE and is_indicator_red(rows[y][x])
        shown_in_time(prog, "the game's picture", game_shown, found)
        print("readme_shots: " + path)
        prog.leave()
        prog.quit()
    finally:
        prog.kill()


def case_still_frames(args, home):
    """A still menu draws no frames; input draws again at once. The program logs the count of
    drawn frames each time it turns still and each time something moves again: between the two
    lines of a still stretch it draws only the frame that shows the first line in the log
    display (and perhaps one for a new sky picture), and a hover brings frames back."""
    still = re.compile(r"CMainClass: still, frames drawn: (\d+)")
    moving = re.compile(r"CMainClass: moving, frames drawn: (\d+)")
    # The frame pacing's lines are debug lines.
    prog = Program(args.exe, home, args.out, "still_frames", env_extra={"DROZZLE_LOG_LEVEL": "debug"})
    try:
        # The start is over (the sky's first faces are up), the pointer is off every button;
        # then the first still line after that move.
        prog.wait_log(r"CVostrelSkyBox: the sky shows its first faces", timeout=30)
        before = len(prog.lines())
        prog.move((prog.size[0] - 5, prog.size[1] - 5))
        prog.wait_log(still.pattern, timeout=10, since=before)
        # The start's last frames may still come (a slow first frame ends a still stretch at
        # once): the newest still line that no moving line follows.
        for _ in range(10):
            time.sleep(1.5)
            lines = prog.lines()
            last = max(i for i, l in enumerate(lines) if still.search(l))
            if not any(moving.search(l) for l in lines[last:]):
                break
        at_still = int(still.search(lines[last]).group(1))
        since = len(lines)
        # Three seconds of stillness: 180 loop steps at 60 per second, 30 at the old idle rate.
        time.sleep(3)
        if prog.wait_log(moving.pattern, timeout=0.1, optional=True, since=since):
            fail("the program moved again without input: %s" % prog.lines()[since:])
        # A hover over the start button.
        prog.move(prog.scaled(START_GAME))
        line = prog.wait_log(moving.pattern, timeout=5, since=since)[0]
        at_moving = int(moving.search(line).group(1))
        if at_moving - at_still > 2:
            fail("%d frames were drawn in three still seconds (still at %d, moving at %d)"
                 % (at_moving - at_still, at_still, at_moving))
        after = prog.wait_log(still.pattern, timeout=10, since=since)[0]
        at_next = int(still.search(after).group(1))
        if at_next <= at_moving:
            fail("the hover drew no frame (moving at %d, still again at %d)" % (at_moving, at_next))
        print("still at %d frames, moving at %d, still again at %d" % (at_still, at_moving, at_next))
        prog.quit()
    finally:
        prog.kill()


SANITIZER_REPORT = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: \w+Sanitizer")


class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XAnyEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", _XMapEvent), ("pad", ctypes.c_long * 24)]


def click_from_the_map(point, clicking, watching):
    """Clicks the left button at the screen's point from the moment a window maps (MapNotify on
    the root of $DISPLAY), then every 10 ms, while `clicking` is set; sets `watching` once the
    watch is in place (left unset when the display or XTest cannot be had)."""
    x11 = xlib()
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XAnyEvent)]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        return
    try:
        substructure_notify, map_notify = 1 << 19, 19
        x11.XSelectInput(display, x11.XDefaultRootWindow(display), substructure_notify)
        x11.XFlush(display)
        watching.set()
        event = _XAnyEvent()
        mapped = False
        while clicking.is_set():
            while not mapped and x11.XPending(display):
                x11.XNextEvent(display, ctypes.byref(event))
                mapped = event.type == map_notify
            if mapped:
                xtst.XTestFakeMotionEvent(display, -1, point[0], point[1], 0)
                xtst.XTestFakeButtonEvent(display, 1, 1, 0)
                xtst.XTestFakeButtonEvent(display, 1, 0, 0)
                x11.XFlush(display)
                time.sleep(0.01)
            else:
                time.sleep(0.001)
    finally:
        x11.XCloseDisplay(display)


def start_in_first_frame(args, home, tag):
    """One start whose Start button is clicked from the moment the window maps until the game
    begins: the clicks come in the first frame, before the steps after it (the scene renderer).
    Returns what came of it: the exit status (None when it had to be killed), whether the game
    began and whether after those steps, whether its frames were drawn, the input events the program kept for after them, and
    whether a sanitizer reported."""
    os.makedirs(home, exist_ok=True)
    log_path = os.path.join(args.out, tag + ".log")
    watch(tag, args.out, log_path)
    # The frame pacing's line that tells the game went still is a debug line.
    env = dict(os.environ, XDG_DATA_HOME=home, TZ=tz_for_local_time(0.0), DROZZLE_LOG_LEVEL="debug")
    # The clicks on the Start button come from the moment the window maps: a watcher on the
    # screen's root, set up before the program starts, clicks (XTest, from this process) as soon
    # as the X server says a window mapped, at the place the button has in a window of the
    # default size at the screen's top left, and then every 10 ms. A case that first finds the
    # window with xdotool and asks for its size clicks, on a busy machine, mostly after the first
    # frame. A window of another size or place is clicked into by the case once it knows it.
    clicking = threading.Event()
    clicking.set()
    watching = threading.Event()
    clicker = threading.Thread(target=click_from_the_map, args=(layout_point(DEFAULT_WINDOW_SIZE, START_GAME), clicking, watching),
                               daemon=True)
    clicker.start()
    if not watching.wait(_step_limit(["xdotool"], None)):
        clicking.clear()
        fail("%s: the watcher of the screen could not be set up" % tag)
    with open(log_path, "w") as log_file:
        proc = subprocess.Popen([args.exe], cwd=os.path.dirname(args.exe), env=env, stdout=log_file,
                                stderr=subprocess.STDOUT, start_new_session=True)
    watch_process(tag, proc)

    def log():
        with open(log_path, errors="replace") as f:
            return f.read()
    begun = re.compile(r"CCommandGameLogic: Let the game begin")
    outcome = {"log": log_path, "status": None, "begun": False, "in_order": False, "kept": 0, "report": False,
               "drawn": False}
    try:
        window = None
        deadline = time.time() + 30 * LOAD_MARGIN
        while window is None and proc.poll() is None and time.time() < deadline:
            r = run(["xdotool", "search", "--onlyvisible", "--name", "Drozzle_Shader"])
            ids = r.stdout.split()
            window = ids[0] if r.returncode == 0 and ids else None
            if window is None:
                time.sleep(0.01)
        if window is None and proc.poll() is None:
            fail("%s: timed out after %.0f s waiting for the window to map" % (tag, 30 * LOAD_MARGIN))
        if window is not None:
            r = run(["xdotool", "getwindowgeometry", window])
            m = re.search(r"Position: (-?\d+),(-?\d+).*Geometry: (\d+)x(\d+)", r.stdout, re.S)
            size = (int(m.group(3)), int(m.group(4))) if m else (640, 480)
            point = layout_point(size, START_GAME)
            # Where the window is not where the early clicks go, the case clicks into it from here.
            if not m or (int(m.group(1)), int(m.group(2))) != (0, 0) or size != DEFAULT_WINDOW_SIZE:
                clicking.clear()
            deadline = time.time() + 30 * LOAD_MARGIN
            while proc.poll() is None and not begun.search(log()):
                if time.time() > deadline:
                    fail("%s: timed out after %.0f s waiting for the game to begin (see %s)"
                         % (tag, 30 * LOAD_MARGIN, log_path))
                if not clicking.is_set():
                    run(["xdotool", "mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1"])
                time.sleep(0.03)
            clicking.clear()
            # The game goes still after the set-up after the first frame: its frames were drawn
            # with what that set-up made (and freed).
            def still_after_set_up():
                lines = log().splitlines()
                marks = [next((i for i, l in enumerate(lines) if p in l), None)
                         for p in ("Let the game begin", "CMainClass: after the first frame: setUpGameRenderer")]
                return None not in marks and any("CMainClass: still, frames drawn" in l
                                                 for l in lines[max(marks):])
            deadline = time.time() + 30 * LOAD_MARGIN
            while proc.poll() is None and not still_after_set_up():
                if time.time() > deadline:
                    fail("%s: timed out after %.0f s waiting for the game to go still (see %s)"
                         % (tag, 30 * LOAD_MARGIN, log_path))
                time.sleep(0.05)
            # The game's frames draw the scene where the menu's panel was.
            probe = layout_point(size, MENU_PROBE)
            deadline = time.time() + 15 * LOAD_MARGIN
            while proc.poll() is None and not outcome["drawn"]:
                if time.time() > deadline:
                    fail("%s: timed out after %.0f s waiting for the game's frames (see %s)"
                         % (tag, 15 * LOAD_MARGIN, log_path))
                # (A window that is gone, after a crash, reads as nothing: the loop then sees the end.)
                pixel, _ = x_picture(window, ["-crop", "1x1+%d+%d" % probe, "-depth", "8", "txt:-"])
                m = re.search(rb"\((\d+),(\d+),(\d+)", pixel or b"")
                outcome["drawn"] = m is not None and not Program.menu_colour(tuple(int(v) for v in m.groups()))
                time.sleep(0.05)
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGTERM)
            wait_for_exit(proc, "the program to end on SIGTERM", 30)
        outcome["status"] = proc.poll()
    finally:
        clicking.clear()
        clicker.join(_step_limit(["xdotool"], None) + 1)
        unwatch(tag)
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    text = log()
    lines = text.splitlines()

    def first(pattern):
        return next((i for i, l in enumerate(lines) if re.search(pattern, l)), None)
    begin_at = first(begun.pattern)
    steps_at = first(r"CMainClass: after the first frame: setUpGameRenderer")
    outcome["begun"] = begin_at is not None
    outcome["in_order"] = begin_at is not None and steps_at is not None and begin_at > steps_at
    kept = re.search(r"CMainClass: (\d+) input events kept until the steps after the first frame ran", text)
    outcome["kept"] = int(kept.group(1)) if kept else 0
    outcome["report"] = SANITIZER_REPORT.search(text) is not None
    return outcome


def case_start_in_first_frame(args, home):
    """Start clicked from the moment the window maps, before the first frame is on the screen:
    the click waits for the set-up after the first frame, then starts the game (drawn by the
    renderer made then), and the program ends cleanly on SIGTERM (status 0, no sanitizer
    report). The number of starts comes from DROZZLE_FIRST_FRAME_STARTS (3; 50 for the long
    form); the figures of all of them are printed before the verdict."""
    starts = int(os.environ.get("DROZZLE_FIRST_FRAME_STARTS", "3"))
    # On a busy machine the first frame may be drawn before any click arrives: the case then
    # starts again, until the clicks of one start came before it, at most three times as often.
    outcomes = []
    n = 0
    while n < starts or (n < 3 * starts and not any(o["kept"] > 0 for o in outcomes)):
        if n == starts:
            print("no click came before the first frame in %d starts: starting again" % starts)
        o = start_in_first_frame(args, os.path.join(home, "start%d" % n), "first_frame_%d" % n)
        n += 1
        outcomes.append(o)
        print("start %d: status %s, game %s%s, %d input events kept for after the first frame%s"
              % (n, o["status"], ("begun after the set-up" if o["in_order"] else "begun before the set-up")
                 if o["begun"] else "not begun", ", drawn" if o["drawn"] else ", not drawn", o["kept"],
                 ", a sanitizer report" if o["report"] else ""))
    starts = len(outcomes)
    crashes = sum(1 for o in outcomes if o["status"] != 0)
    reports = sum(1 for o in outcomes if o["report"])
    begun = sum(1 for o in outcomes if o["begun"] and o["in_order"] and o["drawn"])
    early = sum(1 for o in outcomes if o["kept"] > 0)
    print("%d starts: %d crashes (status not 0), %d sanitizer reports, %d games begun after the set-up and drawn, "
          "%d with clicks before the first frame" % (starts, crashes, reports, begun, early))
    bad = [o["log"] for o in outcomes if o["status"] != 0 or o["report"] or not o["in_order"] or not o["drawn"]]
    if bad:
        fail("%d of %d starts failed (see %s)" % (len(bad), starts, ", ".join(bad[:5])))
    # The clicks of at least one start came before the first frame: otherwise the case tried nothing.
    if early == 0:
        fail("no click came before the first frame in %d starts" % starts)


CASES = {
    "bad_replay": case_bad_replay,
    "long_name_replay": case_long_name_replay,
    "sound_between_games": case_sound_between_games,
    "two_people": case_two_people,
    "still_frames": case_still_frames,
    "start_in_first_frame": case_start_in_first_frame,
    "person_vs_computer": case_person_vs_computer,
    "two_computers": case_two_computers,
    "language": case_language,
    "settings": case_settings,
    "keyboard_layouts": case_keyboard_layouts,
    "dead_keys": case_dead_keys,
    "utf8_setup": case_utf8_setup,
    "leave_while_held": case_leave_while_held,
    "utf8_language": case_utf8_language,
    "own_widgets": case_own_widgets,
    "menu_shots": case_menu_shots,
    "layout_shots": case_layout_shots,
    "readme_shots": case_readme_shots,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--exe", required=True)
    parser.add_argument("--oracle", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("SKIP: no X display")
        return SKIP
    for tool in ("xdotool", "xwd", "convert"):
        if not shutil.which(tool):
            print("SKIP: %s is missing" % tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    start_case(args.out)
    home = tempfile.mkdtemp(prefix="drozzle_e2e_")
    try:
        CASES[args.case](args, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    print("PASS: " + args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
