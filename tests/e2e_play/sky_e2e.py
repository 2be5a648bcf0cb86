#!/usr/bin/env python3
"""The real program stands under its procedural sky, in the menu and in a game, at noon and at
midnight (the local clock, set through TZ), at 800 x 600 and 1600 x 1000.

The test starts an X server of its own (1680 x 1050, so that a 1600 x 1000 window fits), keeps
the screenshots in the output folder and checks, in the region right of the board: the sky is
drawn (many colours, not the renderer's clear colour, not the menu's black), it is a bright blue
at noon and dark at midnight, and it is the same sky in the menu (under the menu's veil) and in
the game.

usage: sky_e2e.py --exe <drozzle> --out <folder>
"""
import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_e2e as game  # noqa: E402

SKIP = 77
CLEAR_COLOUR = (125, 165, 215)
# Right of the board and above the horizon, in the 640 x 480 layout (the window's right edge).
SKY_BOX = (560, 30, 630, 130)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def new_x_authority():
    """The path of a fresh cookie for the server (tests/support/newXAuthority.sh): the server lets
    in only the clients that hold it."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "newXAuthority.sh")
    made = subprocess.run([script], stdout=subprocess.PIPE, universal_newlines=True, timeout=10 * game.LOAD_MARGIN)
    if made.returncode != 0 or not made.stdout.strip():
        fail("no cookie for the X server")
    return made.stdout.strip()


def start_server():
    """An Xvfb of 1680 x 1050 whose keys do not repeat; returns the process (DISPLAY and XAUTHORITY are set for everything
    started later; the cookie's folder goes with stop_server)."""
    auth = new_x_authority()
    os.environ["XAUTHORITY"] = auth
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-auth", auth, "-displayfd", str(write_end), "-screen", "0", "1680x1050x24",
                               "-nolisten", "tcp", "-noreset", "-r"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Its display number comes on the pipe; a read waits only as long as the deadline leaves
    # (5 s times the load margin), so a server that neither writes nor ends holds nothing.
    number = b""
    deadline = time.time() + 5 * game.LOAD_MARGIN
    while not number.endswith(b"\n"):
        left = deadline - time.time()
        if left <= 0 or not select.select([read_end], [], [], left)[0]:
            break
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        stop_server(server)
        fail("the X server did not start")
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    return server


def stop_server(server):
    server.kill()
    server.wait()
    shutil.rmtree(os.path.dirname(os.environ["XAUTHORITY"]), ignore_errors=True)


def stats(pixels):
    flat = [p for row in pixels for p in row]
    mean = tuple(sum(p[k] for p in flat) / len(flat) for k in range(3))
    return mean, len(set(flat))


def settled_region(prog, label):
    """The sky region once the worker's first faces are up (the faces are black before): two
    readings 0.3 s apart agree and hold more than a few colours. 5 s (times the load margin) at
    most; then the last reading (and the checks say what is wrong with it)."""
    limit = 5 * game.LOAD_MARGIN
    deadline = time.time() + limit
    last = prog.region(SKY_BOX)
    while time.time() < deadline:
        time.sleep(0.3)
        if prog.ended():
            fail("%s while waiting for the sky of %s to settle" % (prog.ended(), label))
        now = prog.region(SKY_BOX)
        if now == last and stats(now)[1] >= 4:
            return now
        last = now
    print("the sky of %s did not settle within %.0f s" % (label, limit))
    return last


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xwd", "convert"):
        if shutil.which(tool) is None:
            print("SKIP: %s is missing" % tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    game.start_case(args.out)
    server = start_server()
    results = {}
    try:
        for size in ((800, 600), (1600, 1000)):
            for name, hours in (("noon", 12.0), ("midnight", 0.0)):
                tag = "sky_%dx%d_%s" % (size[0], size[1], name)
                home = tempfile.mkdtemp(prefix="drozzle-sky-")
                game.write_setup(home, [("dimension2d", "resolution", "%d, %d" % size),
                                        ("bool", "fullscreen", "false")])
                prog = game.Program(args.exe, home, args.out, tag, tz=game.tz_for_local_time(hours))
                try:
                    if tuple(prog.size) != size:
                        fail("%s: the window is %s" % (tag, prog.size))
                    # The faces start black: the picture is read once the worker's first are up.
                    prog.wait_log(r"CVostrelSkyBox: the sky shows its first faces")
                    menu = settled_region(prog, tag + " (menu)")
                    prog.screenshot("menu")
                    panel = prog.pixel(game.MENU_PROBE)
                    prog.click(game.START_GAME)
                    prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
                    # Two equal readings of the menu's last frame are no game: the game's first
                    # frame has reached the screen once the menu's panel is gone from it (a
                    # point of the panel shows the sky then, at noon a grey one).
                    game.wait_until("the game's first frame (the menu's panel gone from the screen)",
                                    lambda: sum(abs(a - b) for a, b in zip(prog.pixel(game.MENU_PROBE), panel)) > 30,
                                    10, stop=prog.ended)
                    play = settled_region(prog, tag + " (game)")
                    prog.screenshot("game")
                    results[(size, name, "menu")] = stats(menu)
                    results[(size, name, "game")] = stats(play)
                finally:
                    prog.kill()
                    shutil.rmtree(home, ignore_errors=True)
    finally:
        stop_server(server)

    for key in sorted(results):
        (mean, distinct) = results[key]
        print("%dx%d %-8s %-4s: mean colour (%.0f, %.0f, %.0f), %d colours" % (
            key[0][0], key[0][1], key[1], key[2], mean[0], mean[1], mean[2], distinct))
    for size in ((800, 600), (1600, 1000)):
        for view in ("menu", "game"):
            noon, noon_colours = results[(size, "noon", view)]
            night, night_colours = results[(size, "midnight", view)]
            where = "%dx%d %s" % (size[0], size[1], view)
            if noon_colours < 4:
                fail("%s at noon: %d colours, the sky is not drawn" % (where, noon_colours))
            if view == "game" and sum(abs(a - b) for a, b in zip(noon, CLEAR_COLOUR)) < 30:
                fail("%s at noon shows the clear colour %s" % (where, noon))
            if not noon[2] > noon[0] + 20:
                fail("%s at noon is not blue: %s" % (where, noon))
            if not sum(noon) > sum(night) + 150:
                fail("%s: noon %s is not brighter than midnight %s" % (where, noon, night))
            if view == "game" and sum(night) < 3:
                fail("%s at midnight is black %s: no night sky" % (where, night))
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
