#!/usr/bin/env python3
"""The real program under the X server of $DISPLAY draws a game with sun shadows.

A game of two people is played to a vertical win of player 1 (column 3, player 2 in column 4).
Screenshots before the first drop, after six drops and at game over (kept in the output folder)
show: the renderer draws the sky behind the board (not its clear colour), the coins darken the lit
top of the board's base below them while the base elsewhere keeps its brightness, and at game
over the losing coins are visible and blended with what lies behind them.

usage: shadow_e2e.py --exe <drozzle> --out <folder>
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e_play"))
import play_e2e as game  # noqa: E402  (the program driver of the play tests)

SKIP = 77
CLEAR_COLOUR = (125, 165, 215)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def load(path):
    """The screenshot's pixels as rows of (r, g, b), read through ImageMagick as a PPM."""
    r = game.run(["convert", path, "-depth", "8", "ppm:-"], text=False, stderr=None)
    if r.returncode != 0:
        fail("cannot read the screenshot %s (convert: status %d)" % (path, r.returncode))
    raw = r.stdout
    # The header ends with one whitespace byte; the pixels may begin with bytes that look like
    # whitespace too (a dark sky), so the header is not split off by whitespace.
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", raw)
    if not m:
        fail("cannot read the screenshot " + path)
    width, height = int(m.group(1)), int(m.group(2))
    data = raw[m.end():m.end() + width * height * 3]
    return width, height, data


class Shot:
    def __init__(self, path, origin):
        self.path = path
        self.width, self.height, self.data = load(path)
        self.origin = origin

    def at(self, x, y):
        """Colour at a window point (the shot is of the whole screen)."""
        x += self.origin[0]
        y += self.origin[1]
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def mean(self, points):
        cols = [self.at(x, y) for x, y in points]
        return tuple(sum(c[k] for c in cols) / len(cols) for k in range(3))


def brightness(c):
    return sum(c)


def window_origin(prog):
    r = game.run(["xdotool", "getwindowgeometry", prog.window])
    for line in r.stdout.splitlines():
        if "Position:" in line:
            pos = line.split("Position:")[1].split("(")[0].strip()
            x, y = pos.split(",")
            return int(x), int(y)
    return 0, 0


def bluish(c):
    return c[2] > c[0] + 50 and c[2] > c[1] + 40


def lit_base_top(shot, x, y_from, y_to):
    """Window rows at x of the lit top face of the board's base (bright blue) in a shot."""
    rows = []
    for y in range(y_from, y_to):
        r, g, b = shot.at(x, y)
        if b > 200 and b > r + 120 and g < 140:
            rows.append(y)
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("SKIP: no DISPLAY")
        return SKIP
    for tool in ("xdotool", "xwd", "convert"):
        if shutil.which(tool) is None:
            print("SKIP: %s is missing" % tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    game.start_case(args.out)
    home = tempfile.mkdtemp(prefix="drozzle-shadow-")
    prog = game.Program(args.exe, home, args.out, "shadow")
    try:
        if "without shadows" in prog.log():
            fail("the program fell back to the default renderer, see " + prog.log_path)
        prog.click(game.START_GAME)
        prog.wait_log(r"CCommandUserInput: I \(1 / 1\) am now the active player")
        origin = window_origin(prog)

        # The game's first frames have reached the screen: the menu is gone from it.
        game.wait_until("the game's first frame (the menu gone from the screen)", lambda: not prog.menu_shown(),
                        10, stop=prog.ended)
        # The renderer draws the excluded sky first, with its own material: the corner is the
        # (night) sky, neither the renderer's clear colour nor an undrawn black. The sky's faces
        # come from its worker thread, which on a busy machine may finish after the game's first
        # frame: the screen is read again until they show.
        shots = []

        def sky_in_corner():
            shots[:] = [Shot(prog.screenshot("before"), origin)]
            corner = shots[0].at(3, 3)
            return not (all(abs(a - b) <= 3 for a, b in zip(corner, CLEAR_COLOUR)) or corner == (0, 0, 0))

        game.wait_until("the sky behind the board (a corner neither the clear colour nor black)", sky_in_corner, 10,
                        stop=prog.ended)
        before = shots[0]

        moves = [(1, 3), (2, 4), (1, 3), (2, 4), (1, 3), (2, 4)]
        for player, column in moves:
            game.play_move(prog, player, column)
        # play_move has waited for the frame with the last coin down.
        after = Shot(prog.screenshot("after_drops"), origin)

        w, h = prog.size
        shadowed = {}
        for column in (3, 4, 0):
            x = game.column_point(prog, column)[0]
            rows = lit_base_top(before, x, h // 2, h)
            if not rows:
                fail("no lit base top found below column %d in %s" % (column, before.path))
            # Row by row, where the base still shows (not covered by a coin): the shadow falls
            # on the rear rows of the band, next to the coins.
            ratios = []
            for y in rows:
                points = [(x + dx, y) for dx in range(-9, 10, 3) if bluish(after.at(x + dx, y))]
                if len(points) >= 3:
                    ratios.append((brightness(after.mean(points)) / brightness(before.mean(points)), y))
            if not ratios:
                fail("the base below column %d is hidden in %s" % (column, after.path))
            shadowed[column] = min(ratios)[0]
            print("column %d: darkest row %d of the lit base top at %.2f of its brightness before the drops"
                  % (column, min(ratios)[1], min(ratios)[0]))
        for column in (3, 4):
            if shadowed[column] > 0.7:
                fail("no coin shadow on the base below column %d (ratio %.2f)" % (column, shadowed[column]))
        if not 0.9 < shadowed[0] < 1.1:
            fail("the base below the empty column 0 changed (ratio %.2f)" % shadowed[0])

        # A red coin of the bottom row in column 4: the lowest strongly red point.
        x4 = game.column_point(prog, 4)[0]
        red_y = None
        for y in range(h - 1, h // 3, -1):
            r, g, b = after.at(x4, y)
            if r > 170 and g < 80 and b < 80:
                red_y = y - 6
                break
        if red_y is None:
            fail("no red coin found in column 4 of " + after.path)
        opaque = after.at(x4, red_y)
        behind = before.at(x4, red_y)

        game.play_move(prog, 1, 3)
        prog.wait_log(r"CCommandGameScene: Game has finished with result 1")
        # The scene says when the frame with the faded coins is drawn; the screen may show it a
        # little later, so the shot is taken again until the coin is blended or the deadline ends.
        prog.wait_log(game.RESULT_DRAWN)
        state = {}

        def blended():
            over = Shot(prog.screenshot("game_over"), origin)
            faded = over.at(x4, red_y)
            state["faded"] = faded
            if sum(abs(a - b) for a, b in zip(faded, behind)) < 40 or faded[0] - faded[1] < behind[0] - behind[1] + 40:
                state["why"] = "the losing coin is missing at game over: %s against %s behind it" % (faded, behind)
                return False
            if sum(abs(a - b) for a, b in zip(faded, opaque)) < 40:
                state["why"] = "the losing coin is still opaque at game over: %s" % (faded,)
                return False
            return True

        deadline = time.time() + 5 * game.LOAD_MARGIN
        while True:
            # The program's end first: a screen read of a program that has ended is useless.
            if prog.ended():
                fail("%s while waiting for the losing coins to fade" % prog.ended())
            if blended():
                break
            if time.time() > deadline:
                fail(state["why"])
            time.sleep(0.3)
        print("losing coin: opaque %s, behind it %s, at game over %s" % (opaque, behind, state["faded"]))
        prog.kill()
    finally:
        prog.kill()
        shutil.rmtree(home, ignore_errors=True)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
