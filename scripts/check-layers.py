#!/usr/bin/env python3
"""Fails on an include that runs against the layer order of the source tree.

A file may include files of its own layer and of the layers below it, and the areas of one layer
may not include each other in a circle. The order is written down here once; the README's layout
table repeats it for readers. Within its area, a shell's header is included by the shell alone.
"""
import os
import re
import sys

# Lowest first. A folder belongs to the layer of its longest listed prefix.
LAYERS = [
    # The foundation with its native code, which includes no other area.
    ["foundation", "foundation/native"],
    ["streams"],
    ["module"],
    ["dsp", "graphics"],
    ["plugin"],
    # The plug-in core joins the effect interface, the modulation and the presets.
    ["modulation", "presets", "effect", "core"],
    # The editor's framework with the window systems that implement its interface.
    ["gui", "gui/native/offscreen", "gui/native/x11"],
    # The plug-in's editor: above the framework, below the hosts that show it. The models below
    # gui/ reach it only through seams they declare.
    ["editor"],
    ["hosts"],
    ["tools"],
]
# Shells whose rooms, in the shell's area, reach it only through a face declared below it: the
# header, and the files of its area that may include it. Higher layers may include it.
SHELLS = {
    # The editor's rooms (modulators, settings, MIDI …) ask it through editor/YPluginEditorFace.h.
    "editor/YPluginEditor.h": ("editor/YPluginEditor.h", "editor/YPluginEditor.cpp"),
}
# Tests, benchmarks and fuzz targets may reach every layer.
UNLAYERED = ["tests", "bench", "fuzz", "build", "cmake", "scripts"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")


def area_of(path):
    """The listed folder a path belongs to and its layer, or (None, None)."""
    best, level = None, None
    for index, prefixes in enumerate(LAYERS):
        for prefix in prefixes:
            if (path == prefix or path.startswith(prefix + "/")) and len(prefix) > len(best or ""):
                best, level = prefix, index
    return best, level


def find_circle(edges):
    """One circle of the area graph as a list of areas, or None."""
    state = {}

    def visit(area, trail):
        state[area] = "open"
        for target in sorted(edges.get(area, ())):
            if state.get(target) == "open":
                return trail[trail.index(target):] + [target]
            if target not in state:
                found = visit(target, trail + [target])
                if found:
                    return found
        state[area] = "done"
        return None

    for area in sorted(edges):
        if area not in state:
            found = visit(area, [area])
            if found:
                return found
    return None


def check(root):
    faults = []
    edges = {}
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            dirs[:] = [d for d in dirs if d not in UNLAYERED and not d.startswith(".")]
            continue
        for name in files:
            if not name.endswith(SOURCES):
                continue
            source = os.path.join(relative, name)
            area, own = area_of(source)
            if own is None:
                continue
            with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    target_area, level = area_of(target)
                    if level is not None and level > own:
                        faults.append(f"{source}:{number}: includes {target}, a higher layer")
                    elif target in SHELLS and target_area == area and source not in SHELLS[target]:
                        faults.append(f"{source}:{number}: includes {target}, its area's shell")
                    elif level == own and target_area != area:
                        edges.setdefault(area, set()).add(target_area)
    circle = find_circle(edges)
    if circle:
        faults.append("areas of one layer include each other: " + " -> ".join(circle))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
