#!/usr/bin/env python3
"""The include graph of the plug-in (src/) and of the stand-in's control library (standin/control).

In src/ a file and its header are one unit (pages.cpp and pages.h are the unit stash/pages), and a unit
depends on the units it includes. The stand-in's control files share one header (control.h), so there a
file depends on the files that define the routines it names. Two rules:
  - an include never points to a higher layer of src/: host < messages, draw < patch < features, stash,
    dormant (a unit may include its own folder and any folder below it);
  - no circle of units, in src/ or in standin/control, other than those listed in KNOWN_CIRCLES, which are
    being taken apart: a circle that shares a unit with a known one is that circle, and a change of its
    units is reported (not a failure: others work on those files at the same time), as is a known circle
    that is gone.
Prints what it found; exit code 0 when both rules hold, 1 otherwise.
"""
import os
import re
import sys

LAYERS = {"host": 0, "messages": 1, "draw": 1, "patch": 2, "features": 3, "stash": 3, "dormant": 3}

# Circles that are known and waiting to be taken apart, by their units.
KNOWN_CIRCLES = [
    # The stash's page model sends its own updates through the message layer, which calls back into it.
    ["src/features/custom_packets", "src/stash/pages", "src/stash/stash_commands", "src/stash/stash_updates",
     "src/stash/update_messages"],
    # records.c and modules.c call each other, and with them the world's other files.
    ["standin/control/cellfiles", "standin/control/hooks", "standin/control/inventory",
     "standin/control/modules", "standin/control/net", "standin/control/places", "standin/control/pools",
     "standin/control/records", "standin/control/skills", "standin/control/unit_index",
     "standin/control/value_moves", "standin/control/world"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".c", ".cpp", ".h", ".S", ".s")


def unit_of(path):
    return os.path.splitext(path)[0]


def read_graph(root, prefix, resolve):
    """Units under root/prefix and the units each includes; resolve maps (unit, include) to a unit or None."""
    graph = {}
    base = os.path.join(root, prefix)
    for folder, _, files in os.walk(base):
        for name in files:
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.relpath(os.path.join(folder, name), base).replace(os.sep, "/")
            unit = unit_of(path)
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                text = source.read()
            edges = graph.setdefault(unit, set())
            for included in INCLUDE.findall(text):
                target = resolve(unit, included)
                if target is not None and target != unit:
                    edges.add(target)
    for edges in list(graph.values()):
        for target in edges:
            graph.setdefault(target, set())
    return graph


COMMENT = re.compile(r'/\*.*?\*/|//[^\n]*|"(?:\\.|[^"\\\n])*"', re.S)
DEFINITION = re.compile(r'^(?!static\b)[A-Za-z_][\w \t\*]*?\b([A-Za-z_]\w*)\s*\([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*\)\s*\{', re.M)


def read_call_graph(folder):
    """Each C or C++ file of folder and the files that define the external routines it names."""
    texts = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith((".c", ".cpp")):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                texts[unit_of(name)] = COMMENT.sub(" ", source.read())
    definer = {}
    for unit, text in texts.items():
        for routine in DEFINITION.findall(text):
            if routine not in ("if", "for", "while", "switch", "return", "sizeof"):
                definer.setdefault(routine, unit)
    graph = {unit: set() for unit in texts}
    for unit, text in texts.items():
        for word in set(re.findall(r"\b[A-Za-z_]\w*\b", text)):
            target = definer.get(word)
            if target is not None and target != unit:
                graph[unit].add(target)
    return graph


def circles(graph):
    """The strongly connected components of more than one unit (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            unit, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[unit] = min(low[unit], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[unit])
            if low[unit] == index[unit]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == unit:
                        break
                if len(component) > 1:
                    found.append(frozenset(component))
    return found


def main(root):
    problems = []

    def resolve_src(unit, included):
        # The plug-in includes by its folder: "stash/pages.h".
        if "/" not in included:
            included = unit.split("/")[0] + "/" + included
        target = unit_of(included)
        return target if os.path.exists(os.path.join(root, "src", included)) else None

    src = read_graph(root, "src", resolve_src)
    for unit in sorted(src):
        layer = LAYERS.get(unit.split("/")[0])
        for target in sorted(src[unit]):
            target_layer = LAYERS.get(target.split("/")[0])
            if layer is None or target_layer is None:
                continue
            if target_layer > layer:
                problems.append("src/%s includes src/%s, a layer above it" % (unit, target))

    control = read_call_graph(os.path.join(root, "standin/control"))

    known = [frozenset(circle) for circle in KNOWN_CIRCLES]
    notes = []
    seen = []
    for name, graph, what in (("src", src, "includes"), ("standin/control", control, "calls")):
        for circle in circles(graph):
            members = frozenset(name + "/" + unit for unit in circle)
            seen.append(members)
            match = [circle_known for circle_known in known if members & circle_known]
            if not match:
                problems.append("a circle of %s: %s" % (what, ", ".join(sorted(members))))
            elif members not in match:
                notes.append("a known circle now holds: %s; update KNOWN_CIRCLES" % ", ".join(sorted(members)))
    for circle in known:
        if not any(circle & members for members in seen):
            notes.append("a known circle is gone; take it off KNOWN_CIRCLES: " + ", ".join(sorted(circle)))
    print("check_layers: %d units in src/, %d in standin/control, %d circles (%d known)" %
          (len(src), len(control), len(seen), len(known)))
    for line in notes + problems:
        print("  " + line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")))
