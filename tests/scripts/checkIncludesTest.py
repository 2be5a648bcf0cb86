#!/usr/bin/env python3
"""Runs scripts/checkIncludes.py on small source trees made here: a tree whose includes go down
passes; an include to a higher or the same layer, a folder in no layer and a loop each fail."""
import os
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
    "gui/findElement.h": '#include "helpers/Log.h"\n',
    "main/AppStrings.h": "#pragma once\n",
    "main/main.cpp": '#include "gui/findElement.h"\n',
}
CASES = [
    ("downward includes", {}, 0, "every include goes to a lower layer"),
    ("the application strings from below", {"helpers/Log.cpp": '#include "main/AppStrings.h"\n'}, 0, None),
    ("an include to a higher layer", {"helpers/Log.cpp": '#include "gui/findElement.h"\n'}, 1, "helpers (layer 1) -> gui"),
    ("an include within a layer", {"font/Font.h": '#include "scene/Sky.h"\n', "scene/Sky.h": ""}, 1,
     "font (layer 2) -> scene (layer 2)"),
    ("a folder in no layer", {"extra/Thing.h": '#include "helpers/Log.h"\n'}, 1, "src/extra is in no layer"),
    ("a loop", {"helpers/Log.cpp": '#include "gui/findElement.h"\n'}, 1, "include loop between: gui, helpers"),
    ("any other header of main from below", {"gui/x.cpp": '#include "main/IMainClass.h"\n',
                                             "main/IMainClass.h": ""}, 1, "gui (layer 6) -> main"),
]

failures = 0
for name, extra, status, expected in CASES:
    files = dict(BASE)
    files.update(extra)
    result = subprocess.run([sys.executable, CHECK, tree(files)], capture_output=True, text=True)
    output = result.stdout + result.stderr
    ok = result.returncode == status and (expected is None or expected in output)
    print(("ok: " if ok else "FAILED: ") + name)
    if not ok:
        print(output)
        failures += 1
sys.exit(1 if failures else 0)
