#!/usr/bin/env python3
"""The end-to-end scripts' harness (tests/e2e_play/play_e2e.py) holds no step that can hang a case,
on the X server of $DISPLAY (run under tests/support/ownDisplay.sh):

- an outside tool that never answers (a stand-in xdotool on PATH) fails its step once its time
  is over, naming the call, and what it started is gone;
- a read of a window that is gone returns at once with nothing (where `import -window` waits for
  a pointer's pick), while a live window reads as `import -window` reads it, without its border;
- a wait asks whether the program has ended before it reads the screen;
- a case that would run into ctest's limit (DROZZLE_TEST_TIMEOUT) is stopped by its watchdog below
  it: it prints the stack where the case waits, keeps a screenshot and the program's last log
  lines, and fails; its output came line by line before that;
- a case that fails while its program still runs keeps the stacks of the program's threads and
  prints where its main thread is.

Each case runs the harness in a child Python and waits for it with a bound (the load margin's):
a child that hangs is a failure, not a hung test."""
import contextlib
import ctypes
import io
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PLAY = os.path.join(HERE, "..", "e2e_play")
sys.path.insert(0, PLAY)
import play_e2e  # noqa: E402

SKIP = 77
MARGIN = float(os.environ.get("DROZZLE_LOAD_MARGIN", "4"))
# The children run with a load margin of 1: their steps' limits are the quiet machine's.
CHILD_MARGIN = "1"


def child_env(**extra):
    env = dict(os.environ)
    env.pop("DROZZLE_TEST_TIMEOUT", None)  # no watchdog unless a case arms one
    env.pop("PYTHONUNBUFFERED", None)  # the harness makes its own output line by line
    env["DROZZLE_LOAD_MARGIN"] = CHILD_MARGIN
    env["PYTHONPATH"] = PLAY
    env.update(extra)
    return env


def run_child(code, env, bound, args=()):
    """Runs Python code in a child to its end within `bound` seconds (times the margin): (status,
    output), or (None, output so far) when it had to be killed."""
    proc = subprocess.Popen([sys.executable, "-c", code] + list(args), env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=bound * MARGIN)
        return proc.returncode, out
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, 9)
        out, _ = proc.communicate()
        return None, out


def gone(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


HANGING_TOOL = """#!/usr/bin/env bash
sleep 100000 &
echo $! > "$HANG_PID_FILE"
wait
"""


def case_hanging_tool(work):
    """A stand-in xdotool that never answers: run() fails the case with the call named, once the
    xdotool steps' time (3 s at margin 1) is over, and the stand-in's own child is killed too."""
    tools = os.path.join(work, "bin")
    os.makedirs(tools)
    path = os.path.join(tools, "xdotool")
    with open(path, "w") as f:
        f.write(HANGING_TOOL)
    os.chmod(path, 0o755)
    pid_file = os.path.join(work, "hang.pid")
    env = child_env(PATH=tools + os.pathsep + os.environ.get("PATH", ""), HANG_PID_FILE=pid_file)
    status, out = run_child("import play_e2e\nplay_e2e.run(['xdotool', 'search', '--name', 'Drozzle_Shader'])\n"
                            "print('the step returned')\n", env, 20)
    problems = []
    if status is None:
        problems.append("the step still waited after %.0f s: %r" % (20 * MARGIN, out))
    elif status != 1 or "FAIL: the step `xdotool search --name Drozzle_Shader` did not end within 10 s" not in out:
        problems.append("status %s, output %r" % (status, out))
    try:
        with open(pid_file) as f:
            left = int(f.read())
        deadline = time.time() + 5 * MARGIN
        while not gone(left) and time.time() < deadline:
            time.sleep(0.05)
        if not gone(left):
            problems.append("the stand-in's child %d still runs" % left)
            os.kill(left, 9)
    except (OSError, ValueError) as e:
        problems.append("the stand-in never ran: %s" % e)
    return problems


class Display:
    """A connection to $DISPLAY through Xlib, with a window of a known colour and border."""

    def __init__(self):
        x11 = play_e2e.xlib()
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                            ctypes.c_ulong]
        for name in ("XMapWindow", "XDestroyWindow"):
            getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11 = x11
        self.display = x11.XOpenDisplay(None)

    def window(self, colour, border_colour, border=4):
        w = self.x11.XCreateSimpleWindow(self.display, self.x11.XDefaultRootWindow(self.display), 30, 40, 120, 90,
                                         border, border_colour, colour)
        self.x11.XMapWindow(self.display, w)
        self.x11.XSync(self.display, 0)
        return w

    def destroy(self, w):
        self.x11.XDestroyWindow(self.display, w)
        self.x11.XSync(self.display, 0)

    def close(self):
        self.x11.XCloseDisplay(self.display)


READ_PIXEL = """import sys, play_e2e
prog = object.__new__(play_e2e.Program)
prog.window, prog.size, prog.proc = sys.argv[1], (640, 480), None
colour = prog.read_pixel((int(sys.argv[2]), int(sys.argv[3])))
print("COLOUR %s" % (colour,))
"""


def case_window_reads(work):
    """A live window's pixel reads as its colour at its corner (not its border's), as `import
    -window` reads it; the same read of a destroyed window returns None at once."""
    display = Display()
    problems = []
    try:
        # (51, 102, 153) inside, a red border around it.
        # Mapped and synchronised: the server has painted its background.
        live = display.window(0x336699, 0xff0000)
        status, out = run_child(READ_PIXEL, child_env(), 20, [str(live), "0", "0"])
        if status != 0 or "COLOUR (51, 102, 153)" not in out:
            problems.append("the live window's corner: status %s, %r" % (status, out.strip()))
        if shutil.which("import"):
            r = subprocess.run(["import", "-window", str(live), "-crop", "1x1+0+0", "-depth", "8", "txt:-"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=10 * MARGIN)
            if "(51,102,153)" not in r.stdout:
                problems.append("import reads the corner otherwise: %r" % r.stdout)
        gone_window = display.window(0x336699, 0xff0000)
        display.destroy(gone_window)
        status, out = run_child(READ_PIXEL, child_env(), 20, [str(gone_window), "5", "5"])
        if status is None:
            problems.append("the read of a destroyed window still waited after %.0f s: %r" % (20 * MARGIN, out))
        elif status != 0 or "COLOUR None" not in out:
            problems.append("the destroyed window: status %s, %r" % (status, out.strip()))
    finally:
        display.close()
    return problems


def case_wait_checks_the_end_first(work):
    """wait_until asks stop() before each condition(): a program that has ended is not read."""
    asked = []
    said = io.StringIO()
    try:
        with contextlib.redirect_stdout(said):
            play_e2e.wait_until("a picture", lambda: asked.append("screen") or False, 5,
                                stop=lambda: asked.append("end") or "the program ended")
    except SystemExit:
        pass
    return [] if asked == ["end"] else ["wait_until asked %s" % asked]


WATCHDOG = """import os, sys, time, play_e2e
out = sys.argv[1]
log = os.path.join(out, "stuck.log")
with open(log, "w") as f:
    f.write("".join("line %d of the stuck program\\n" % i for i in range(100)))
play_e2e.watch("stuck", out, log)
play_e2e.start_case(out)
print("ready")
sys.stdin.readline()

def waiting_here():
    time.sleep(100000)

waiting_here()
"""


def case_watchdog(work):
    """A case armed with DROZZLE_TEST_TIMEOUT=10 (its watchdog fires 6 s below, at 4 s) that says
    "ready", is answered, and then waits for ever: its "ready" comes while it runs (line by line),
    and the watchdog prints the stack where it waits, keeps the screenshot and the last 40 log
    lines, and ends it with status 1."""
    out_dir = os.path.join(work, "out")
    os.makedirs(out_dir)
    proc = subprocess.Popen([sys.executable, "-c", WATCHDOG, out_dir], env=child_env(DROZZLE_TEST_TIMEOUT="10"),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    problems = []
    try:
        ready, _, _ = select.select([proc.stdout], [], [], 20 * MARGIN)
        first = proc.stdout.readline() if ready else b""
        if first.strip() != b"ready":
            problems.append("the first line was %r" % first)
        proc.stdin.write(b"go on\n")
        proc.stdin.flush()
        rest, _ = proc.communicate(timeout=20 * MARGIN)
    except (subprocess.TimeoutExpired, BrokenPipeError):
        os.killpg(proc.pid, 9)
        rest, _ = proc.communicate()
        problems.append("the case was not ended by its watchdog: %r" % rest)
    text = rest.decode(errors="replace")
    if proc.returncode != 1:
        problems.append("the watchdog's case ended with status %s" % proc.returncode)
    if "FAIL: the case still runs after 4 s of ctest's limit of 10 s" not in text:
        problems.append("no failure line: %r" % text)
    # "ready" was answered: the stack stands in waiting_here, not in the read of the answer.
    if "waiting_here" not in text:
        problems.append("the stack does not show where the case waits: %r" % text)
    shot = os.path.join(out_dir, "stuck_at_failure.png")
    if not os.path.exists(shot) or os.path.getsize(shot) == 0:
        problems.append("no screenshot %s: %r" % (shot, text))
    kept = os.path.join(out_dir, "stuck_at_failure.log")
    if not os.path.exists(kept) or open(kept).read().splitlines() != ["line %d of the stuck program" % i
                                                                      for i in range(60, 100)]:
        problems.append("the last log lines were not kept in %s" % kept)
    return problems


STACKS = """import os, subprocess, sys, play_e2e
out, stand_in = sys.argv[1], sys.argv[2]
log = os.path.join(out, "held.log")
with open(log, "w") as f:
    f.write("the held program's only line\\n")
# Started through two wrappers, as netns.sh and `ip netns exec` start the program: it is found in
# the first wrapper's session, not among its children. It sleeps longer than the case may take,
# and not much longer: a case killed from outside leaves it behind.
inner = '"$0" 900; echo ended'
proc = subprocess.Popen(["sh", "-c", 'sh -c "$1" "$0"; echo ended', stand_in, inner], stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL, start_new_session=True)
print("PROGRAM %d" % proc.pid, flush=True)
play_e2e.watch("held", out, log)
play_e2e.watch_process("held", proc)
play_e2e.fail("on purpose")
"""


def case_stacks(work):
    """A case fails while its program (a stand-in named drozzle that sleeps, started through a
    shell) still runs: the failure keeps the stacks of the stand-in's threads in the output folder
    and prints where its main thread is (in its sleep), with the stand-in's process id."""
    if not shutil.which("gdb"):
        return ["gdb is missing"]
    out_dir = os.path.join(work, "out")
    os.makedirs(out_dir)
    stand_in = os.path.join(work, "drozzle")
    shutil.copy(shutil.which("sleep"), stand_in)
    status, out = run_child(STACKS, child_env(), 60, [out_dir, stand_in])
    problems = []
    leader = [int(line.split()[1]) for line in (out or "").splitlines() if line.startswith("PROGRAM ")]
    programs = play_e2e._session_programs(type("P", (), {"pid": leader[0]})(), "drozzle") if leader else []
    try:
        if status != 1 or "FAIL: on purpose" not in out:
            problems.append("status %s, output %r" % (status, out))
        if len(programs) != 1:
            problems.append("the stand-in's processes: %s (output %r)" % (programs, out))
            return problems
        heading = "the main thread of held (process %d; gdb status 0; every thread in %s):" % (
            programs[0], os.path.join(out_dir, "held_%d_stacks_at_failure.txt" % programs[0]))
        lines = out.splitlines()
        if heading not in lines:
            problems.append("no heading %r: %r" % (heading, out))
        elif not any(line.startswith("    #") and "sleep" in line for line in lines[lines.index(heading) + 1:]):
            problems.append("the main thread's frames do not show its sleep: %r" % out)
        kept = os.path.join(out_dir, "held_%d_stacks_at_failure.txt" % programs[0])
        if not os.path.exists(kept) or "Thread 1 " not in open(kept, errors="replace").read():
            problems.append("the threads' stacks were not kept in %s" % kept)
    finally:
        for pid in programs + leader[:1]:
            try:
                os.kill(pid, 9)
            except OSError:
                pass
    return problems


CASES = [case_hanging_tool, case_window_reads, case_wait_checks_the_end_first, case_watchdog, case_stacks]


def main():
    if not os.environ.get("DISPLAY"):
        print("SKIP: no X display")
        return SKIP
    for tool in ("xwd", "convert"):
        if not shutil.which(tool):
            print("SKIP: %s is missing" % tool)
            return SKIP
    failures = 0
    for case in CASES:
        work = tempfile.mkdtemp(prefix="e2e_harness_")
        try:
            problems = case(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        for p in problems:
            print("FAIL: %s: %s" % (case.__name__, p))
        if not problems:
            print("ok: %s" % case.__name__)
        failures += bool(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
