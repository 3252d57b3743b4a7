#!/usr/bin/env python3
"""Draws the global resources (31 uncompressed 32-bit TGA pictures), packs them as a resource
library blob and writes it as a C++ source that the module library links in.

Blob layout, little-endian: int32 0, int32 index length N, int32 data length D, the index as
plain UTF-8 XML (N bytes), then the pictures back to back (D bytes).

Usage: make_global_resources.py --cpp OUTPUT.cpp [--blob OUTPUT.bin] [--pictures FOLDER]
"""
import argparse
import os
import struct
import sys

# Leave no byte-code cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from icons import all_pictures  # noqa: E402


def pack(pictures):
    """The blob of the (kind, id, TGA bytes) entries, in order."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<resources>", "  <resources>"]
    data = bytearray()
    for kind, name, body in pictures:
        lines.append('    <%s id="%s" offset="%d" size="%d"/>' % (kind, name, len(data), len(body)))
        data += body
    lines += ["  </resources>", "</resources>", ""]
    index = "\n".join(lines).encode("utf-8")
    return struct.pack("<iii", 0, len(index), len(data)) + index + bytes(data)


def cpp_source(blob):
    rows = []
    for start in range(0, len(blob), 20):
        rows.append("  " + ", ".join("0x%02x" % b for b in blob[start:start + 20]) + ",")
    return "\n".join([
        "// Written by tools/globalresources/make_global_resources.py at build time.",
        '#include "module/YGlobalResources.h"',
        "",
        "const unsigned char YEmbeddedGlobalResources[] = {",
        *rows,
        "};",
        "const std::int32_t YEmbeddedGlobalResourcesSize = %d;" % len(blob),
        "",
    ])


def write_if_changed(path, content):
    """Leaves an identical file alone, so the build does not compile it again."""
    if os.path.exists(path):
        with open(path, "rb") as existing:
            if existing.read() == content:
                return
    with open(path, "wb") as output:
        output.write(content)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cpp", required=True, help="C++ source to write")
    parser.add_argument("--blob", help="also write the blob itself")
    parser.add_argument("--pictures", help="also write each picture as a .tga file into this folder")
    arguments = parser.parse_args()

    pictures = [(kind, name, canvas.tga()) for kind, name, canvas in all_pictures()]
    blob = pack(pictures)
    write_if_changed(arguments.cpp, cpp_source(blob).encode("ascii"))
    if arguments.blob:
        write_if_changed(arguments.blob, blob)
    if arguments.pictures:
        os.makedirs(arguments.pictures, exist_ok=True)
        for _, name, body in pictures:
            write_if_changed(os.path.join(arguments.pictures, name + ".tga"), body)


if __name__ == "__main__":
    main()
