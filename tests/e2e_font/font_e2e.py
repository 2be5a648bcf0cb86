#!/usr/bin/env python3
"""The real program's menu text under the X server of $DISPLAY, at two window sizes.

Starts "drozzle" with a stored window size, takes a screenshot of the window, then makes the
window twice as large (as a window manager would; the program opens no window larger than the
desktop it knows, 800 x 600 without a mode extension) and takes a second one. In both it measures
the caption of the "Start Game" button: its height must grow with the window (the built-in bitmap
font never grows), and its edges must be antialiased (pixels between the text colour and the
button's face; the bitmap font has none). At the large size it switches to German and keeps that
screenshot too. Screenshots stay in the output folder.

usage: font_e2e.py --exe <drozzle> --out <folder>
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
from play_e2e import (fail, parse_ppm, run, start_case, tz_for_local_time, unwatch, wait_for_exit,  # noqa: E402
                      wait_until, watch, watch_process, x_picture)

SKIP = 77
# The GUI file's 640 x 480 layout (window coordinates); its elements scale with the window.
START_BUTTON = (52, 92, 278, 130)
QUIT = (165, 295)
LANGUAGE_COMBO = (165, 361)


def write_setup(home, size):
    folder = os.path.join(home, "VostrelGames", "Drozzle", "Drozzle")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "setup.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<Drozzle_Shader>\n'
                '\t<dimension2d name="resolution" value="%d, %d" />\n'
                '\t<bool name="fullscreen" value="false" />\n</Drozzle_Shader>\n' % size)


class Program:
    def __init__(self, exe, home, out, tag):
        self.out = out
        self.tag = tag
        self.log_path = os.path.join(out, tag + ".log")
        self.log_file = open(self.log_path, "w")
        watch(tag, out, self.log_path)
        env = dict(os.environ)
        env["XDG_DATA_HOME"] = home
        # The sky follows the local clock: at midnight the probes outside the menu panel read a
        # dark sky, whatever the time of the run.
        env["TZ"] = tz_for_local_time(0.0)
        self.proc = subprocess.Popen([exe], cwd=os.path.dirname(exe), env=env, stdout=self.log_file,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        watch_process(tag, self.proc)
        self.window = None
        self.factor = (1.0, 1.0)
        # What the last look at the window for the menu saw, and its picture (for a wait that
        # runs out).
        self.last_look = "none yet"
        self.last_picture = None

        def found():
            r = run(["xdotool", "search", "--name", "Drozzle_Shader"])
            return r.stdout.split()[0] if r.returncode == 0 and r.stdout.split() else None
        self.window = wait_until("a window titled \"Drozzle_Shader\"", found, 30, stop=self.ended)
        r = run(["xdotool", "getwindowgeometry", self.window])
        m = re.search(r"Geometry: (\d+)x(\d+)", r.stdout)
        self.size = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
        self.start_size = self.size
        self.wait_for_menu("the menu to be drawn")

    def ended(self):
        """Why waiting for the program is useless: it has ended (None while it runs)."""
        if self.proc.poll() is None:
            return None
        return "the program ended with status %d (see %s)" % (self.proc.returncode, self.log_path)

    def wait_for_menu(self, what, unlike=None):
        """Waits until a screenshot of the window shows the menu panel in one of the layouts
        detect_layout knows (the frames at the window's present size are drawn); with `unlike`,
        in another layout than that one (the frame before a resize stays on the screen, at its
        old layout, until the program has drawn one at the new size)."""
        def drawn():
            picture, why = window_picture(self.window)
            if picture is None:
                self.last_look = "the window cannot be read (%s)" % why
                return False
            found = self.find_layout(picture)
            self.last_look = "%s; %s" % (self.describe_look(picture, found), "the layout before" if found == unlike
                                         else "no layout" if found is None else "layout x%.2f" % found[0])
            self.last_picture = picture
            return found is not None and (unlike is None or found != unlike)

        def explain():
            # The looks themselves write nothing (a disk that other work keeps busy would slow
            # them): the last picture is kept now.
            if self.last_picture is None:
                return self.last_look
            path = os.path.join(self.out, "%s_last_look.ppm" % self.tag)
            save_picture(self.last_picture, path)
            return "%s (%s)" % (self.last_look, path)
        wait_until("%s at %dx%d" % (what, self.size[0], self.size[1]), drawn, 15, step=0.3, stop=self.ended,
                   explain=explain)

    def scaled(self, x, y):
        """A point of the GUI file's 640 x 480 layout in the window, with the layout's factor."""
        return (int(x * self.factor[0]), int(y * self.factor[1]))

    def resize(self, size):
        before = self.find_layout(load_picture(self.screenshot("before_resize")))
        run(["xdotool", "windowsize", "--sync", self.window, str(size[0]), str(size[1])])
        r = run(["xdotool", "getwindowgeometry", self.window])
        m = re.search(r"Geometry: (\d+)x(\d+)", r.stdout)
        self.size = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
        self.wait_for_menu("the menu to be drawn again after the resize", unlike=before)

    def detect_layout(self, shot):
        """The factor of the GUI layout in the window: the layout fitted to the window, kept as
        loaded, or scaled by the window's change since the start (elements that scale with their
        parent). The right one has the grey menu panel just inside its lower right corner
        (290, 380) and not just outside."""
        factor = self.find_layout(load_picture(shot))
        if factor is None:
            fail("cannot find the menu panel in " + shot)
        self.factor = factor

    def candidates(self):
        return [(self.size[0] / 640.0, self.size[1] / 480.0), (1.0, 1.0),
                (self.size[0] / float(self.start_size[0]), self.size[1] / float(self.start_size[1]))]

    @staticmethod
    def probes(factor):
        """The points a layout's menu panel shows grey (its inner lower right and upper left
        corners) and the one just outside it, which does not."""
        fx, fy = factor
        return (285 * fx, 375 * fy), (45 * fx, 85 * fy), (296 * fx, 386 * fy)

    def find_layout(self, picture):
        """The layout factor whose menu panel a picture of the window (load_picture) shows, or
        None."""
        for factor in self.candidates():
            inside, corner, outside = self.probes(factor)
            if grey(picture, inside) and grey(picture, corner) and not grey(picture, outside):
                return factor
        return None

    def describe_look(self, picture, found):
        """The picture's size and its colours at the probes of the layout fitted to the window."""
        w, h, _ = picture
        factor = found or self.candidates()[0]
        return "a %dx%d picture, at the probes of layout x%.2f: %s" % (
            w, h, factor[0], ", ".join("%d,%d %s" % (int(p[0]), int(p[1]), rgb_at(picture, p))
                                       for p in self.probes(factor)))

    def click(self, point):
        p = self.scaled(*point)
        run(["xdotool", "mousemove", "--window", self.window, str(p[0] - 2), str(p[1] - 2)])
        time.sleep(0.08)
        run(["xdotool", "mousemove", "--window", self.window, str(p[0]), str(p[1])])
        time.sleep(0.08)
        run(["xdotool", "click", "1"])
        time.sleep(0.3)

    def key(self, *keys):
        for k in keys:
            run(["xdotool", "key", k])
            time.sleep(0.1)

    def screenshot(self, name):
        path = os.path.join(self.out, "%s_%s.png" % (self.tag, name))
        _, why = x_picture(self.window, [path])
        if why is not None:
            fail("the window's picture cannot be taken: %s%s" % (why, " (%s)" % self.ended() if self.ended() else ""))
        return path

    def quit(self):
        self.click(QUIT)
        if not wait_for_exit(self.proc, "the program to end after Quit", 10):
            self.kill()
            fail("the program did not end after Quit")
        unwatch(self.tag)
        self.log_file.close()

    def kill(self):
        unwatch(self.tag)
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()


def window_picture(window):
    """The window's pixels as (width, height, RGB bytes) read in one step, or (None, why)."""
    data, why = x_picture(window, ["-depth", "8", "ppm:-"])
    if data is None:
        return None, why
    picture = parse_ppm(data)
    return (picture, None) if picture is not None else (None, "no PPM picture came (%d bytes)" % len(data))


def load_picture(path):
    """A picture file's pixels as window_picture gives them."""
    r = run(["convert", path, "-depth", "8", "ppm:-"], text=False, stderr=None)
    picture = parse_ppm(r.stdout) if r.returncode == 0 else None
    if picture is None:
        fail("cannot read %s (convert: status %d)" % (path, r.returncode))
    return picture


def save_picture(picture, path):
    w, h, body = picture
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + body)


def rgb_at(picture, point):
    """The (r, g, b) of a picture at a point, or None outside it."""
    w, h, body = picture
    x, y = int(point[0]), int(point[1])
    if x < 0 or y < 0 or x >= w or y >= h:
        return None
    i = (y * w + x) * 3
    return tuple(body[i:i + 3])


def grey(picture, point):
    """The menu panel's light grey at the point (not the dark sky, not outside the picture)."""
    rgb = rgb_at(picture, point)
    return rgb is not None and min(rgb) > 110 and max(rgb) - min(rgb) < 40


def read_rgb(path, box):
    """The pixels of box (x0, y0, x1, y1) of a PNG as rows of (r, g, b)."""
    x0, y0, x1, y1 = box
    picture = load_picture(path)
    rows = [[rgb_at(picture, (x, y)) for x in range(x0, x1)] for y in range(y0, y1)]
    if any(None in row for row in rows):
        fail("the box %s lies outside %s (%dx%d)" % (box, path, picture[0], picture[1]))
    return rows


def caption_box(prog):
    """The box inside the frame of the "Start Game" button, in window pixels."""
    x0, y0 = prog.scaled(START_BUTTON[0], START_BUTTON[1])
    x1, y1 = prog.scaled(START_BUTTON[2], START_BUTTON[3])
    inset_x, inset_y = max(4, (x1 - x0) // 20), max(3, (y1 - y0) // 8)
    return (x0 + inset_x, y0 + inset_y, x1 - inset_x, y1 - inset_y)


def measure_caption(path, prog):
    """Height of the caption's ink, and the share of its ink pixels that are partly covered."""
    rows = read_rgb(path, caption_box(prog))
    grey = [[sum(p) / 3.0 for p in row] for row in rows]
    ink_rows = []
    full = partial = 0
    for y, row in enumerate(grey):
        # The button's face is a vertical gradient: its colour in a row is the row's brightest.
        face = max(row)
        darkest = min(row)
        if face - darkest < 60:
            continue
        ink_rows.append(y)
    if not ink_rows:
        return 0, 0.0, 0
    text_level = min(min(grey[y]) for y in ink_rows)
    for y in ink_rows:
        face = max(grey[y])
        for v in grey[y]:
            if face - v < 25:
                continue
            if v - text_level < 25:
                full += 1
            else:
                partial += 1
    height = ink_rows[-1] - ink_rows[0] + 1
    return height, partial / float(full + partial), full + partial


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    args.exe = os.path.abspath(args.exe)
    if not os.environ.get("DISPLAY"):
        print("font_e2e: no X display; skipped")
        return SKIP
    for tool in ("xdotool", "xwd", "convert"):
        if not shutil.which(tool):
            print("font_e2e: %s is missing; skipped" % tool)
            return SKIP
    os.makedirs(args.out, exist_ok=True)
    start_case(args.out)
    r = run(["xdotool", "getdisplaygeometry"])
    m = re.match(r"(\d+) (\d+)", r.stdout)
    if not m:
        fail("no display geometry: " + r.stdout)
    screen = (int(m.group(1)), int(m.group(2)))
    sizes = [(800, 600), (1600, 1200)]
    if screen[0] < 1600 or screen[1] < 1200:
        sizes = [(640, 480), (1280, 960)]
    results = []
    home = tempfile.mkdtemp(prefix="drozzle-font-e2e-")
    try:
        write_setup(home, sizes[0])
        prog = Program(args.exe, home, args.out, "menu")
        try:
            for size in sizes:
                if size != sizes[0]:
                    prog.resize(size)
                if prog.size != size:
                    fail("window %s, expected %s" % (prog.size, size))
                shot = prog.screenshot("%dx%d_english" % size)
                prog.detect_layout(shot)
                height, partial, ink = measure_caption(shot, prog)
                print("font_e2e: %dx%d (layout x%.2f): caption %d px high, %d ink pixels, %.0f%% partly covered (%s)"
                      % (size[0], size[1], prog.factor[0], height, ink, partial * 100, shot))
                results.append((size, height, partial))
            english = read_rgb(shot, caption_box(prog))
            prog.click(LANGUAGE_COMBO)
            prog.key("Down", "Return")
            german = prog.screenshot("%dx%d_german" % sizes[-1])

            def switched():
                # The caption changes when the German texts are shown.
                return read_rgb(prog.screenshot("%dx%d_german" % sizes[-1]), caption_box(prog)) != english
            wait_until("the caption of \"Start Game\" to change after choosing German", switched, 10, step=0.3,
                       stop=prog.ended)
            g_height, g_partial, g_ink = measure_caption(german, prog)
            print("font_e2e: German: caption %d px high, %d ink pixels (%s)" % (g_height, g_ink, german))
            # "Spiel starten" has a descender that "Start Game" lacks.
            if not (results[-1][1] - 1 <= g_height <= 1.6 * results[-1][1] + 1) or g_partial < 0.2:
                fail("the German caption is not drawn in the TrueType font")
            prog.quit()
        finally:
            prog.kill()
    finally:
        shutil.rmtree(home, ignore_errors=True)

    (small, h_small, p_small), (large, h_large, p_large) = results
    for size, height, partial in results:
        if height < 3:
            fail("%s: no caption found" % (size,))
        if partial < 0.2:
            fail("%s: the caption has no antialiased edges (%.0f%% partly covered)" % (size, partial * 100))
    window_ratio = large[1] / float(small[1])
    text_ratio = h_large / float(h_small)
    print("font_e2e: window height ratio %.2f, caption height ratio %.2f" % (window_ratio, text_ratio))
    if not (0.7 * window_ratio <= text_ratio <= 1.4 * window_ratio):
        fail("the caption height does not follow the window (%.2f for %.2f)" % (text_ratio, window_ratio))
    print("font_e2e: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
