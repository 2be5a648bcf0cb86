#!/usr/bin/env python3
"""Lists the include edges between the folders below src/ and checks them against the layers.

An edge "a -> b (n)" means n files in src/a include a header of src/b. A folder may include only
folders of a lower layer (LAYERS, the table in the README); the one way up is main/AppStrings.h,
the application's own strings. A loop (a folder reaching itself through other folders) is
allowed only through src/main, the entry point.

Usage: scripts/checkIncludes.py [source root]   (default: the src/ folder beside scripts/)
Exit status: 0 when every edge goes down, 1 otherwise (each wrong edge and loop is printed).
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"(([A-Za-z0-9_]+)/[^"]+)"')
EXEMPT = "main"
# The header every folder may include, though it lies in the top layer.
WAY_UP = "main/AppStrings.h"
LAYERS = {
    "helpers": 1,
    "serializer": 2, "font": 2, "scene": 2, "shaders": 2,
    "messages": 3, "l10n": 3, "render": 3, "audio": 3,
    "threads": 4,
    "command": 5, "event": 5,
    "gui": 6,
    "network": 7,
    "data": 8,
    "game": 9,
    "main": 10,
}


def collect_edges(src):
    edges = {}
    for area in sorted(os.listdir(src)):
        folder = os.path.join(src, area)
        if not os.path.isdir(folder):
            continue
        edges.setdefault(area, {})
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(2) != area and os.path.isdir(os.path.join(src, m.group(2))):
                            if m.group(1) == WAY_UP:
                                continue
                            target = edges[area].setdefault(m.group(2), set())
                            target.add(os.path.relpath(os.path.join(root, name), src))
    return edges


def layer_faults(edges):
    """The folders the layers do not name, and the edges that do not go down."""
    faults = []
    for area in sorted(edges):
        if area not in LAYERS:
            faults.append(f"src/{area} is in no layer (add it to LAYERS and to the README's table)")
            continue
        for target in sorted(edges[area]):
            if target in LAYERS and LAYERS[target] >= LAYERS[area]:
                faults.append(f"{area} (layer {LAYERS[area]}) -> {target} (layer {LAYERS[target]}): " +
                              ", ".join(sorted(edges[area][target])))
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
    edges = collect_edges(src)

    print("include edges between the folders of src/ (files that include):")
    for area in sorted(edges):
        for target in sorted(edges[area]):
            print(f"  {area} -> {target} ({len(edges[area][target])})")

    status = 0
    for fault in layer_faults(edges):
        print("include against the layers: " + fault, file=sys.stderr)
        status = 1
    if status == 0:
        print("every include goes to a lower layer")

    nodes = [a for a in sorted(edges) if a != EXEMPT]
    loops = strongly_connected(nodes, lambda v: [w for w in sorted(edges.get(v, {})) if w != EXEMPT])
    if not loops:
        print("no include loop outside src/main")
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
