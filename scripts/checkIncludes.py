#!/usr/bin/env python3
"""Lists the include edges between the folders below src/ and checks them against the targets.

The sources form three libraries in layer order (CMakeLists.txt): the framework `vostrel`, the
game `drozzle_game` and the application `drozzle_app` (TARGETS, the one table of the layers; the
README's layout table names the same folders). The build already refuses an include of a higher
target, since a target's include root holds only its own folders and those below it; this script
says so before the build, and checks what the build cannot: that the folders inside one target
include each other without a loop. A folder is a directory below src/ that holds sources
("gui/widgets", "game/messages"); an edge "a -> b (n)" means n files in src/a include a header of
src/b. An include that climbs out of its folder ("../") is refused, since it would pass by the
include roots.

Usage: scripts/checkIncludes.py [source root]   (default: the src/ folder beside scripts/)
Exit status: 0 when every edge goes down or stays in its target without a loop, 1 otherwise.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# The libraries, lowest first, and the top folders of src/ each one is built from.
TARGETS = [
    ("vostrel", ["audio", "command", "data", "event", "font", "gui", "helpers", "l10n", "messages", "network",
                 "render", "scene", "serializer", "shaders", "threads"]),
    ("drozzle_game", ["game"]),
    ("drozzle_app", ["main"]),
]
LAYER = {folder: (layer, target) for layer, (target, folders) in enumerate(TARGETS) for folder in folders}


def folder_of_header(src, path):
    """The folder below src/ that holds the header a quoted include names, or None (an engine
    header or one of the same folder)."""
    folder = os.path.dirname(path)
    return folder if folder and os.path.isdir(os.path.join(src, folder)) else None


def collect(src):
    """The edges between folders, and the includes that climb out ("../")."""
    edges, climbing = {}, []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            area = os.path.relpath(root, src)
            edges.setdefault(area, {})
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    if m.group(1).startswith("../") or "/../" in m.group(1):
                        climbing.append(f"{os.path.relpath(path, src)}: {m.group(1)}")
                        continue
                    target = folder_of_header(src, m.group(1))
                    if target is not None and target != area:
                        edges[area].setdefault(target, set()).add(os.path.relpath(path, src))
    return edges, climbing


def top(folder):
    return folder.split(os.sep)[0].split("/")[0]


def target_faults(edges):
    """The folders no target names, and the edges to a higher target."""
    faults = []
    for area in sorted(edges):
        if top(area) not in LAYER:
            faults.append(f"src/{area} is in no target (add it to TARGETS and to the README's table)")
            continue
        layer, target = LAYER[top(area)]
        for included in sorted(edges[area]):
            if top(included) in LAYER and LAYER[top(included)][0] > layer:
                faults.append(f"{area} ({target}) -> {included} ({LAYER[top(included)][1]}): " +
                              ", ".join(sorted(edges[area][included])))
    return faults


def strongly_connected(nodes, successors):
    """Tarjan's algorithm; returns the components of more than one folder."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in successors(v):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for v in nodes:
        if v not in index:
            visit(v)
    return result


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    edges, climbing = collect(src)

    print("include edges between the folders of src/ (files that include):")
    for area in sorted(edges):
        for included in sorted(edges[area]):
            print(f"  {area} -> {included} ({len(edges[area][included])})")

    status = 0
    for fault in target_faults(edges):
        print("include of a higher target: " + fault, file=sys.stderr)
        status = 1
    for include in climbing:
        print("include out of its folder: " + include, file=sys.stderr)
        status = 1
    if status == 0:
        print("every include stays in its target or goes to a lower one")

    # Loops only inside a target: an edge between targets goes down, so no loop crosses them.
    def same_target(a, b):
        return top(a) in LAYER and top(b) in LAYER and LAYER[top(a)][1] == LAYER[top(b)][1]

    loops = strongly_connected(sorted(edges),
                               lambda v: [w for w in sorted(edges.get(v, {})) if same_target(v, w)])
    if not loops:
        print("no include loop inside a target")
        return status
    for component in loops:
        print("include loop between: " + ", ".join(component), file=sys.stderr)
        for a in component:
            for b in component:
                if b in edges.get(a, {}):
                    print(f"  {a} -> {b}: " + ", ".join(sorted(edges[a][b])), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
