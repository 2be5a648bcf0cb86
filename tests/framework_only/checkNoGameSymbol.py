#!/usr/bin/env python3
"""Fails when the framework's library names a class or function of the game.

Usage: checkNoGameSymbol.py <nm> <library> <src/game folder>
The game's names are the file names below src/game (one class or free function per file); the
library's symbols (defined or referenced) are read with `nm -C`.
"""
import os
import re
import subprocess
import sys

nm, library, game = sys.argv[1:4]
names = set()
for root, _, files in os.walk(game):
    for name in files:
        if name.endswith(".h"):
            names.add(os.path.splitext(name)[0])
# nm of a library ends in well under a second; a limit of 60 s times the load margin fails the
# check with its name instead of holding it.
margin = float(os.environ.get("DROZZLE_LOAD_MARGIN", "4") or 4)
symbols = subprocess.run([nm, "-C", library], capture_output=True, text=True, check=True,
                         timeout=60 * max(margin, 1.0)).stdout
pattern = re.compile(r"\b(" + "|".join(sorted(map(re.escape, names))) + r")\b")
found = sorted({m.group(1) for m in pattern.finditer(symbols)})
print(f"{len(names)} names of the game, {len(symbols.splitlines())} symbol lines in {os.path.basename(library)}")
if found:
    print("game names in the framework's library: " + ", ".join(found), file=sys.stderr)
    for line in symbols.splitlines():
        if pattern.search(line):
            print("  " + line, file=sys.stderr)
            break
    sys.exit(1)
print("no game name in the framework's library")
