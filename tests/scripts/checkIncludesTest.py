#!/usr/bin/env python3
"""Runs scripts/checkIncludes.py on small source trees made here: a tree whose includes go down
passes; an include of a higher target, a folder in no target, a loop inside a target and an
include that climbs out of its folder each fail. Last, the README's layout table names the same
folders per target as the script's table."""
import os
import re
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "checkIncludes.py")


def tree(files):
    root = tempfile.mkdtemp(prefix="check_includes_")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


BASE = {
    "helpers/Log.h": "#pragma once\n",
    "gui/tree/findElement.h": '#include "helpers/Log.h"\n',
    "gui/widgets/Button.h": '#include "gui/tree/findElement.h"\n',
    "game/Board.h": '#include "gui/widgets/Button.h"\n',
    "main/AppStrings.h": "#pragma once\n",
    "main/main.cpp": '#include "game/Board.h"\n#include "main/AppStrings.h"\n',
}
CASES = [
    ("downward includes", {}, 0, "every include stays in its target or goes to a lower one"),
    ("an include inside a target without a loop", {"font/Font.h": '#include "scene/Sky.h"\n', "scene/Sky.h": ""}, 0,
     "no include loop inside a target"),
    ("the application strings from the framework", {"helpers/Log.cpp": '#include "main/AppStrings.h"\n'}, 1,
     "helpers (vostrel) -> main (drozzle_app)"),
    ("a game header from the framework", {"gui/tree/x.cpp": '#include "game/Board.h"\n'}, 1,
     "gui/tree (vostrel) -> game (drozzle_game)"),
    ("a folder in no target", {"extra/Thing.h": '#include "helpers/Log.h"\n'}, 1, "src/extra is in no target"),
    ("a loop between folders of a target", {"helpers/Log.cpp": '#include "gui/tree/findElement.h"\n'}, 1,
     "include loop between: gui/tree, helpers"),
    ("a loop between sub-folders", {"gui/tree/x.cpp": '#include "gui/widgets/Button.h"\n'}, 1,
     "include loop between: gui/tree, gui/widgets"),
    ("an include that climbs out of its folder", {"helpers/x.cpp": '#include "../game/Board.h"\n'}, 1,
     "include out of its folder: helpers/x.cpp: ../game/Board.h"),
]

failures = 0
for name, extra, status, expected in CASES:
    files = dict(BASE)
    files.update(extra)
    # The check ends in well under a second; 30 s times the load margin fails the case instead of holding it.
    result = subprocess.run([sys.executable, CHECK, tree(files)], capture_output=True, text=True,
                            timeout=30 * max(float(os.environ.get("DROZZLE_LOAD_MARGIN", "4") or 4), 1.0))
    output = result.stdout + result.stderr
    ok = result.returncode == status and (expected is None or expected in output)
    print(("ok: " if ok else "FAILED: ") + name)
    if not ok:
        print(output)
        failures += 1
# The README's layout table: a row "| `target` | `folder`, `folder` | ... |" per folder group.
sys.path.insert(0, os.path.dirname(CHECK))
import checkIncludes  # noqa: E402

readme = os.path.join(os.path.dirname(CHECK), "..", "README.md")
in_readme = {}
with open(readme, encoding="utf-8") as f:
    for line in f:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 3 and re.fullmatch(r"`\w+`", cells[0]) and cells[1].startswith("`"):
            folders = re.findall(r"`src/([\w/]+)`|`([\w/]+)`", cells[1])
            for a, b in folders:
                in_readme.setdefault(cells[0].strip("`"), set()).add((a or b).split("/")[0])
in_script = {target: set(folders) for target, folders in checkIncludes.TARGETS}
ok = in_readme == in_script
print(("ok: " if ok else "FAILED: ") + "the README's layout table names the script's targets and folders")
if not ok:
    print(f"README: {in_readme}\nscript: {in_script}")
    failures += 1
sys.exit(1 if failures else 0)
