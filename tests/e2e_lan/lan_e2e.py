#!/usr/bin/env python3
"""End-to-end runs of two real programs on a private two-machine LAN, driven with xdotool.

Each program runs in its own network namespace (tests/netns/netns.sh: drz-TAG-a hosts at
10.213.7.1, drz-TAG-b joins from 10.213.7.2) with its own $XDG_DATA_HOME; both windows live on
the X server of $DISPLAY, reached through its socket, side by side. Nothing here runs on the
machine's own interfaces.

usage: lan_e2e.py game|game_no_route|leave|rogue|host_left --exe <drozzle> --netns <netns.sh> --rogue <rogue client>
                  --probe <discovery probe> --out <folder>

game_no_route plays on a LAN without a gateway (no default route: the system refuses
255.255.255.255), where a rogue on another address of the host's machine (10.213.7.3) answers
every search with the host's name: the joiner lists both, each row with its address, and joins
the host's row.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_play"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import play_e2e  # noqa: E402
from childOutput import ChildOutput  # noqa: E402
from play_e2e import fail, run, column_point, drop_line, landed_line, read_replay, replay_drops, NAME_FIELD, LEAVE, RESULT_MENU, RESULT_DRAWN  # noqa: E402

SKIP = 77
HOST = (165, 157)
JOIN = (165, 203)
FIRST_SERVER = (250, 126)
CONNECT = (220, 352)
HOST_ADDRESS = "10.213.7.1"
SPOOF_ADDRESS = "10.213.7.3"
GAME_PORT = 46093
# Seconds on a quiet machine from a child's end to the end of its output (the pipe's end).
OUTPUT_END = 5


def windows():
    r = run(["xdotool", "search", "--name", "Drozzle_Shader"])
    return set(r.stdout.split()) if r.returncode == 0 else set()


class NetProgram(play_e2e.Program):
    """The program started inside one side of the test LAN, its window moved to `origin`."""

    def __init__(self, args, home, tag, side, origin):
        self.exe = args.exe
        self.home = home
        self.out = args.out
        self.tag = tag
        self.origin = origin
        self.log_path = os.path.join(args.out, tag + ".log")
        self.log_file = open(self.log_path, "w")
        play_e2e.watch(tag, args.out, self.log_path)
        env = dict(os.environ)
        env["XDG_DATA_HOME"] = home
        env["TZ"] = play_e2e.tz_for_local_time(0.0)  # a dark sky around the board, see play_e2e.py
        # The two windows stand side by side at 640 x 480 (a first start would take 3/4 of the screen).
        if not os.path.exists(play_e2e.setup_path(home)):
            play_e2e.write_setup(home, [("dimension2d", "resolution", "640, 480"), ("bool", "fullscreen", "false")])
        # The program writes its log line by line itself (no stdbuf, see play_e2e.py).
        cmd = [args.netns, "exec", args.nstag, side, args.exe]
        existing = windows()
        self.proc = subprocess.Popen(cmd, cwd=os.path.dirname(args.exe), env=env, stdout=self.log_file,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        play_e2e.watch_process(tag, self.proc)
        self.window = None
        self.shots = 0

        def found():
            new = windows() - existing
            return sorted(new)[0] if new else None
        self.window = play_e2e.wait_until("the window of the %s program" % tag, found, 30, stop=self.ended)
        run(["xdotool", "windowmove", self.window, str(origin[0]), str(origin[1])])
        r = run(["xdotool", "getwindowgeometry", self.window])
        m = re.search(r"Geometry: (\d+)x(\d+)", r.stdout)
        self.size = (int(m.group(1)), int(m.group(2))) if m else (640, 480)
        self.wait_for_menu()

    def screenshot(self, name):
        path = os.path.join(self.out, "%s_%s.png" % (self.tag, name))
        play_e2e.x_picture(self.window, [path])
        return path

    def count(self, pattern):
        regex = re.compile(pattern)
        return len([l for l in self.lines() if regex.search(l)])


def start_pair(args, homes):
    """The host waits under the name "Hostess"; the joiner finds it, selects it and connects."""
    host = NetProgram(args, homes[0], "lan_host_" + args.case, "a", (0, 0))
    joiner = NetProgram(args, homes[1], "lan_join_" + args.case, "b", (640, 0))
    host.set_name(1, "Hostess")
    joiner.set_name(1, "Joiner")
    host.click(HOST, settle=0.8)
    host.menu_becomes(False, "the host's menu to go while it waits")
    joiner.click(JOIN)
    joiner.wait_log(r'CCommandDiscoverClient: Server found: "Hostess", address %s, port %d$' % (re.escape(HOST_ADDRESS), GAME_PORT),
                    timeout=15)
    time.sleep(0.5)
    joiner.screenshot("servers")
    joiner.click(FIRST_SERVER)
    joiner.click(CONNECT)
    host.wait_log(r"CCommandStartNet: client connected! Finishing discovery server command\.", timeout=10)
    host.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
    joiner.wait_log(r"CCommandUserInput: I got an internal Id 2 ")
    return host, joiner


def start_pair_beside_a_spoofer(args, homes):
    """The host waits under the name "Hostess" while a rogue on another address answers every
    search at once with the same name and game port. The joiner lists two rows of that name,
    selects the host's and connects: the host's own answer confirms the row, and the joiner joins
    the host."""
    # Its readiness comes on its standard output alone; what it logs and what the tools around it
    # say (on standard error) goes to a file of its own.
    spoofer_log = os.path.join(args.out, "spoofer_%s.log" % args.case)
    with open(spoofer_log, "w") as errors:
        spoofer = subprocess.Popen([args.netns, "exec", args.nstag, "a", "timeout", "120", args.probe, "rogue",
                                    "--seconds", "100", "--from", SPOOF_ADDRESS, "--name", "Hostess", "--answers",
                                    "1", "--first-port", str(GAME_PORT)], stdout=subprocess.PIPE, stderr=errors,
                                   text=True, start_new_session=True)
    args.cleanup.append(lambda: os.killpg(spoofer.pid, signal.SIGTERM) if spoofer.poll() is None else None)
    said = ChildOutput(spoofer.stdout)

    def spoofer_ended():
        if spoofer.poll() is None:
            return None
        whole = said.finish(OUTPUT_END * play_e2e.LOAD_MARGIN)
        return "the spoofer ended (status %d, said %s%s; see %s)" % (
            spoofer.returncode, said.text().strip(), "" if whole else ", its output still open", spoofer_log)
    play_e2e.wait_until("the spoofer to open its sockets (its line \"LISTENING\")",
                        lambda: any(l.strip() == "LISTENING" for l in said.lines()), 5, step=0.05,
                        stop=spoofer_ended)
    host = NetProgram(args, homes[0], "lan_host_" + args.case, "a", (0, 0))
    joiner = NetProgram(args, homes[1], "lan_join_" + args.case, "b", (640, 0))
    host.set_name(1, "Hostess")
    joiner.set_name(1, "Joiner")
    host.click(HOST, settle=0.8)
    host.menu_becomes(False, "the host's menu to go while it waits")
    joiner.click(JOIN)
    started = time.time()
    found = r'CCommandDiscoverClient: Server found: "Hostess", address (%s|%s), port %d$' % (
        re.escape(HOST_ADDRESS), re.escape(SPOOF_ADDRESS), GAME_PORT)
    rows = joiner.wait_log(found, count=2, timeout=15)
    print("both rows of \"Hostess\" listed after %.1f s: %s" % (time.time() - started, rows))
    if joiner.count(r"CCommandDiscoverClient: Server found: ") != 2:
        fail("the joiner lists other rows: %s" % joiner.lines())
    if joiner.count(r"No network could be searched") != 0:
        fail("the joiner says that no network could be searched")
    host_row = 0 if HOST_ADDRESS in rows[0] else 1
    time.sleep(0.5)
    joiner.screenshot("servers")
    joiner.click(FIRST_SERVER)
    if host_row == 1:
        joiner.key("Down")
    joiner.click(CONNECT)
    joiner.wait_log(r'CCommandDiscoverClient: "Hostess" at %s, port %d, confirmed; connecting$'
                    % (re.escape(HOST_ADDRESS), GAME_PORT), timeout=10)
    host.wait_log(r"CCommandStartNet: client connected! Finishing discovery server command\.", timeout=10)
    host.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
    joiner.wait_log(r"CCommandUserInput: I got an internal Id 2 ")
    if joiner.count(r"confirmed; connecting") != 1 or joiner.count(SPOOF_ADDRESS + r", port \d+, confirmed") != 0:
        fail("the joiner joined another row than the host's")
    return host, joiner


def play(host, joiner, moves):
    for player, column in moves:
        prog = host if player == 1 else joiner
        since = [len(host.lines()), len(joiner.lines())]
        prog.click(column_point(prog, column), settle=0, layout=False)
        host.wait_log(drop_line(player, column), timeout=6, since=since[0])
        joiner.wait_log(drop_line(player, column), timeout=6, since=since[1])
        # The coin is down on both screens (their columns are back) before the next move.
        host.wait_log(landed_line(column), timeout=6, since=since[0])
        joiner.wait_log(landed_line(column), timeout=6, since=since[1])


def scene_drops(prog):
    return [tuple(int(v) for v in re.search(r"player (\d) dropped a coin in column (\d)$", l).groups())
            for l in prog.lines() if re.search(r"CCommandGameScene: player \d dropped a coin in column \d$", l)]


def case_game(args, homes, pair=start_pair):
    """A whole game to a win of the host's player: both scenes show the same coins and the same
    result; the host writes "replay.xml", the joined machine writes none."""
    host, joiner = pair(args, homes)
    try:
        moves = [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]
        play(host, joiner, moves)
        for prog in (host, joiner):
            prog.wait_log(r"CCommandGameScene: Game has finished with result 1$")
            shown = prog.wait_log(r"CCommandGameScene: result shown: ")[-1]
            if not shown.endswith("Hostess wins the game"):
                fail("%s shows the result: %s" % (prog.tag, shown))
        if scene_drops(host) != moves or scene_drops(joiner) != moves:
            fail("the scenes showed %s and %s" % (scene_drops(host), scene_drops(joiner)))
        # The same board on both screens: the two pictures differ in few pixels at most, once
        # both have drawn the result (the coins fade; a slow machine is a frame or more behind).
        limit = 0.05 * host.size[0] * host.size[1]
        found = {"differ": None}

        def screens_agree():
            shots = [host.screenshot("result"), joiner.screenshot("result")]
            r = run(["compare", "-metric", "AE", "-fuzz", "15%", shots[0], shots[1], "null:"])
            m = re.match(r"\s*([\d.e+]+)", r.stdout)
            found["differ"] = float(m.group(1)) if m else None
            agree = found["differ"] is not None and found["differ"] <= limit
            if not agree:
                print("screens differ in %s pixels; waiting" % found["differ"])
            return agree

        play_e2e.wait_until("the two screens to show the same board (at most %d pixels apart)" % limit,
                            screens_agree, 10, step=0.5, stop=lambda: host.ended() or joiner.ended())
        print("screens differ in %s pixels" % found["differ"])
        if host.count(r"CCommandGameLogic: Let the game begin") != 1:
            fail("the host's referee started the game more than once")
        if joiner.count(r"CCommandGameLogic") != 0:
            fail("the joined machine ran a referee")

        for prog in (host, joiner):
            prog.click(RESULT_MENU)
            prog.menu_becomes(True, "%s to return to the menu" % prog.tag)
        records = read_replay(homes[0])
        if replay_drops(records) != moves:
            fail("the host's replay.xml holds %s" % replay_drops(records))
        if os.path.exists(os.path.join(homes[1], "VostrelGames", "Drozzle", "Drozzle", "replay.xml")):
            fail("the joined machine wrote a replay")
        host.quit()
        joiner.quit()
    finally:
        host.kill()
        joiner.kill()


def case_leave(args, homes):
    """The joining program is killed during the game (it vanishes without a word): the host goes
    on running, its player may still move, and once ENet's peer time-out has passed its result
    panel says that the other player has left; its leave button brings its menu back."""
    host, joiner = start_pair(args, homes)
    try:
        play(host, joiner, [(1, 3), (2, 2)])
        os.killpg(joiner.proc.pid, signal.SIGKILL)
        if not play_e2e.wait_for_exit(joiner.proc, "the killed joining program to end", 10):
            joiner.kill()
        left = time.time()
        time.sleep(2.0)
        if host.proc.poll() is not None:
            fail("the host ended when the joining program was closed")
        # The host's player may still move; nothing answers.
        since = len(host.lines())
        host.click(column_point(host, 0), settle=0, layout=False)
        host.wait_log(drop_line(1, 0), timeout=6, since=since)
        # ENet gives a silent peer at least 15 s (a short cut of the link must not end the game).
        host.wait_log(r"CCommandGameServer: the opponent has left the game$", timeout=45)
        host.wait_log(r"CCommandGameScene: result shown: The other player has left the game$", timeout=5)
        waited = time.time() - left
        if waited < 14.0:
            fail("the host gave up on its peer after %.1f s, before the time-out of 15 s" % waited)
        host.wait_log(RESULT_DRAWN, since=since)
        host.screenshot("alone")
        host.click(LEAVE, settle=1.0)
        host.menu_becomes(True, "the leave button to bring the host's menu back")
        if host.proc.poll() is not None:
            fail("the host ended")
        host.quit()
    finally:
        host.kill()
        joiner.kill()


def case_rogue(args, homes):
    """A rogue client joins the waiting host and sends garbage, moves for the host's player, a
    second registration, a start and the host's own messages, and a second client sends moves:
    nothing of it changes the host's game; the host's move and then the rogue's one legal move
    are taken."""
    host = NetProgram(args, homes[0], "lan_host_rogue", "a", (0, 0))
    rogue_out = None
    try:
        host.set_name(1, "Hostess")
        host.click(HOST, settle=0.8)
        rogue = subprocess.Popen([args.netns, "exec", args.nstag, "b", "timeout", "90", args.rogue, HOST_ADDRESS,
                                  str(GAME_PORT), "5"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                 start_new_session=True)
        rogue_out = ChildOutput(rogue.stdout)

        def rogue_ended():
            if rogue.poll() is None:
                return None
            whole = rogue_out.finish(OUTPUT_END * play_e2e.LOAD_MARGIN)
            return "the rogue client ended (status %d%s): %s" % (
                rogue.returncode, "" if whole else ", its output still open", rogue_out.text())
        play_e2e.wait_until("the rogue client to attack (its line \"ATTACKED\")",
                            lambda: any(l.startswith("ATTACKED") for l in rogue_out.lines()), 40, step=0.1,
                            stop=rogue_ended)
        host.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
        # Once the host says it ignored the rogue's messages, they have been handled: none of
        # them dropped a coin.
        host.wait_log(r"CCommandGameServer: Ignored \d+ message")
        if scene_drops(host):
            fail("the host's scene shows drops: %s" % scene_drops(host))
        since = len(host.lines())
        host.click(column_point(host, 3), settle=0, layout=False)
        host.wait_log(drop_line(1, 3), since=since)
        host.wait_log(drop_line(2, 5), since=since, timeout=15)
        if not play_e2e.wait_for_exit(rogue, "the rogue client to end", 20):
            fail("the rogue client did not end: %s" % rogue_out.text())
        # Its verdict is judged on all it said: up to the end of its output.
        if not rogue_out.finish(OUTPUT_END * play_e2e.LOAD_MARGIN):
            fail("the rogue client's output did not end within %.0f s of its end: %s"
                 % (OUTPUT_END * play_e2e.LOAD_MARGIN, rogue_out.text()))
        if rogue.returncode != 0 or not any(l.startswith("ANSWERED") for l in rogue_out.lines()):
            fail("the rogue client: exit %s, %s" % (rogue.returncode, rogue_out.text()))
        if scene_drops(host) != [(1, 3), (2, 5)]:
            fail("the host's scene shows %s" % scene_drops(host))
        if host.count(r"CCommandGameLogic: Let the game begin") != 1:
            fail("the host's game was started again")
        if host.count(r"CCommandGameLogic: Register player") != 2:
            fail("the host's referee saw other registrations than its two players")
        host.wait_log(landed_line(5), since=since)
        host.screenshot("after_rogue")
        host.click(LEAVE, settle=1.0)
        host.menu_becomes(True, "the leave button to bring the host's menu back")
        host.quit()
    finally:
        if rogue_out is not None:
            print(rogue_out.text())
        host.kill()


def case_host_left(args, homes):
    """A host left before anybody joined (Escape, its leave button, a window close, SIGHUP) keeps
    the stored replay.xml byte for byte, and "Replay Last Game" then plays that game."""
    moves = [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4), (1, 3)]
    play_e2e.write_replay(homes[0], [[("u16", "5"), ("s8", str(p)), ("u8", str(c))] for p, c in moves])
    replay_path = os.path.join(homes[0], "VostrelGames", "Drozzle", "Drozzle", "replay.xml")
    stored = open(replay_path, "rb").read()
    failures = []
    for way in ("escape", "leave", "close", "sighup"):
        host = NetProgram(args, homes[0], "lan_host_left_" + way, "a", (0, 0))
        try:
            host.set_name(1, "Hostess")
            host.click(HOST, settle=0.8)
            host.menu_becomes(False, "the host's menu to go while it waits")
            # The host is waiting: a search from the other machine finds it.
            seconds = str(int(min(60, 15 * play_e2e.LOAD_MARGIN)))
            found = run([args.netns, "exec", args.nstag, "b", "timeout", str(int(seconds) + 10), args.probe, "client",
                         "--seconds", seconds, "--expect", "1", "--want", "Hostess", "--want-port", str(GAME_PORT)],
                        seconds=int(seconds) + 20)
            if found.returncode != 0:
                fail("%s: the waiting host was not found: %s" % (way, found.stdout))
            if way in ("escape", "leave"):
                if way == "escape":
                    host.key("Escape")
                else:
                    host.click(LEAVE, settle=0.8)
                host.menu_becomes(True, "%s to bring the host's menu back" % way)
                host.quit()
            else:
                if way == "close":
                    host.close_window()
                else:
                    os.kill(host.proc.pid, signal.SIGHUP)
                if not play_e2e.wait_for_exit(host.proc, "the host to end after %s" % way, 10):
                    fail("the host did not end after %s" % way)
                if host.proc.returncode != 0:
                    failures.append("%s: exit status %d" % (way, host.proc.returncode))
        finally:
            host.kill()
        now = open(replay_path, "rb").read() if os.path.exists(replay_path) else b""
        print("%s: replay.xml %d bytes before, %d bytes after, %s" % (way, len(stored), len(now),
                                                                      "identical" if now == stored else "CHANGED"))
        if now != stored:
            failures.append("%s: replay.xml changed (%d bytes, was %d)" % (way, len(now), len(stored)))
    if failures:
        fail("; ".join(failures))
    prog = NetProgram(args, homes[0], "lan_host_left_replay", "a", (0, 0))
    try:
        before = len(prog.lines())
        prog.click(play_e2e.REPLAY)
        prog.wait_log(r"CCommandGameScene: player \d dropped a coin", count=len(moves), timeout=15, since=before)
        prog.click(LEAVE, settle=0.8)
        prog.menu_becomes(True, "Leave to bring the menu back after the replay")
        prog.quit()
    finally:
        prog.kill()
    print("the stored game replays its %d coins" % len(moves))


def case_game_no_route(args, homes):
    """The whole game on a LAN without a gateway, the host found through the list beside a
    spoofer of its name."""
    case_game(args, homes, pair=start_pair_beside_a_spoofer)


CASES = {"game": case_game, "game_no_route": case_game_no_route, "leave": case_leave, "rogue": case_rogue,
         "host_left": case_host_left}
# How each case's LAN is made (netns.sh up options).
LANS = {"game_no_route": ["--no-route", "--second-address"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--exe", required=True)
    parser.add_argument("--netns", required=True)
    parser.add_argument("--rogue", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.exe, args.netns, args.rogue, args.probe = (os.path.abspath(p) for p in (args.exe, args.netns, args.rogue,
                                                                                 args.probe))
    args.cleanup = []
    if not os.environ.get("DISPLAY"):
        print("SKIP: no X display")
        return SKIP
    for tool in ("xdotool", "xwd", "convert"):
        if not shutil.which(tool):
            print("SKIP: %s is missing" % tool)
            return SKIP
    play_e2e.start_case(args.out)
    r = run([args.netns, "check"])
    if r.returncode != 0:
        print(r.stdout)
        return SKIP if r.returncode == SKIP else 1
    os.makedirs(args.out, exist_ok=True)
    args.nstag = ("l%d" % os.getpid())[:10]
    if run([args.netns, "up", args.nstag] + LANS.get(args.case, [])).returncode != 0:
        fail("cannot set up the test LAN")
    if "--no-route" in LANS.get(args.case, []):
        routes = run([args.netns, "exec", args.nstag, "b", "ip", "route", "show"]).stdout
        if "default" in routes:
            fail("the LAN without a gateway has a default route: %s" % routes)
    homes = [tempfile.mkdtemp(prefix="drozzle_lan_%s_" % side) for side in ("a", "b")]
    try:
        CASES[args.case](args, homes)
    finally:
        for cleanup in args.cleanup:
            cleanup()
        run([args.netns, "down", args.nstag])
        for home in homes:
            shutil.rmtree(home, ignore_errors=True)
    print("PASS: " + args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
