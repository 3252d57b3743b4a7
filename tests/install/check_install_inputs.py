#!/usr/bin/env python3
"""Every file that `cmake --install` copies out of a build tree is made by the given targets.

Usage: check_install_inputs.py BUILD_FOLDER [TARGET...] (default target: install_inputs). Reads the
install scripts of the build folder for the files and folders they copy from it and asks Ninja
for everything the targets need; a copied file must be one of those, a copied folder must hold
one. Lists what is missing and exits 1 then.
"""
import os
import re
import subprocess
import sys

# file(INSTALL DESTINATION ... FILES "a" "b") and the DIRECTORY form, as CMake writes them.
INSTALL = re.compile(r'file\(INSTALL DESTINATION "[^"]*" TYPE (\w+)(?: [A-Z_]+)*? FILES((?:\s+"[^"]*")+)')


def installed_paths(build):
    paths = []
    for folder, _, files in os.walk(build):
        if "cmake_install.cmake" not in files:
            continue
        with open(os.path.join(folder, "cmake_install.cmake")) as script:
            for kind, quoted in INSTALL.findall(script.read()):
                for path in re.findall(r'"([^"]*)"', quoted):
                    if os.path.realpath(path).startswith(os.path.realpath(build) + os.sep):
                        paths.append((kind, os.path.realpath(path)))
    return paths


def target_inputs(build, targets):
    # The graph holds every file the targets need, generated ones too, down to the sources.
    graph = subprocess.run(["ninja", "-C", build, "-t", "graph"] + targets, check=True,
                           capture_output=True, text=True).stdout
    files = re.findall(r'^"[^"]*" \[label="([^"]*)"\]$', graph, re.MULTILINE)
    return {os.path.realpath(os.path.join(build, path)) for path in files}


def main():
    build = os.path.abspath(sys.argv[1])
    targets = sys.argv[2:] or ["install_inputs"]
    paths = installed_paths(build)
    if not paths:
        print(f"No install rule copies a file of {build}.")
        return 1
    made = target_inputs(build, targets)
    missing = []
    for kind, path in paths:
        if kind == "DIRECTORY":
            if not any(m.startswith(path + os.sep) for m in made):
                missing.append(path + "/")
        elif path not in made:
            missing.append(path)
    for path in missing:
        print(f"Installed but not made by {' '.join(targets)}: {os.path.relpath(path, build)}")
    if not missing:
        print(f"{len(paths)} installed paths, all made by {' '.join(targets)}.")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
