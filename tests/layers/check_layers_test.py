#!/usr/bin/env python3
"""The layer check passes the tree as it is and fails on includes against the layer order."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers.py")


def run(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        for path, text in files.items():
            full = os.path.join(folder.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write(text)
        return folder.name

    def test_the_source_tree_keeps_the_order(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_includes_downwards_and_within_an_area_pass(self):
        root = self.tree({
            "plugin/base/A.h": '#include "foundation/core/B.h"\n#include "dsp/C.h"\n#include "plugin/base/D.h"\n',
            "hosts/vst3/E.cpp": '#include "core/F.h"\n#include <vector>\n',
            "tests/G.cpp": '#include "hosts/vst3/E.h"\n',
        })
        self.assertEqual(run(root).returncode, 0)

    def test_an_include_against_the_order_fails(self):
        cases = [
            ("foundation/core/A.cpp", "plugin/base/B.h"),
            ("streams/A.h", "module/B.h"),
            ("dsp/A.cpp", "effect/B.h"),
            ("plugin/base/A.cpp", "core/B.h"),
            ("effect/A.cpp", "gui/B.h"),
            ("gui/controls/A.h", "editor/B.h"),
            ("editor/A.cpp", "hosts/vst3/B.h"),
        ]
        for source, target in cases:
            with self.subTest(source=source, target=target):
                root = self.tree({source: f'#include "{target}"\n'})
                result = run(root)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"{source}:1: includes {target}, a higher layer", result.stdout)

    def test_a_model_never_reaches_the_editor_or_its_framework(self):
        models = ["plugin/base/A.h", "core/A.cpp", "modulation/lfo/A.h", "presets/A.cpp",
                  "effect/A.cpp", "dsp/A.h"]
        for source in models:
            for target in ("gui/controls/B.h", "gui/native/x11/B.h", "editor/B.h"):
                with self.subTest(source=source, target=target):
                    result = run(self.tree({source: f'#include "{target}"\n'}))
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f"{source}:1: includes {target}, a higher layer", result.stdout)

    def test_native_code_and_the_window_systems_sit_below_their_users(self):
        for files in (
            {"foundation/native/A.cpp": '#include "foundation/core/B.h"\n',
             "foundation/core/B.h": '#include "foundation/native/A.h"\n'},
            {"gui/controls/A.cpp": '#include "gui/native/x11/B.h"\n',
             "gui/native/x11/B.h": '#include "gui/controls/A.h"\n'},
        ):
            with self.subTest(files=sorted(files)):
                result = run(self.tree(files))
                self.assertEqual(result.returncode, 1)
                self.assertIn("areas of one layer include each other", result.stdout)

    def test_areas_of_one_layer_in_a_circle_fail(self):
        root = self.tree({
            "modulation/A.h": '#include "presets/B.h"\n',
            "presets/B.h": '#include "core/C.h"\n',
            "core/C.h": '#include "modulation/A.h"\n',
        })
        result = run(root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("areas of one layer include each other", result.stdout)


if __name__ == "__main__":
    unittest.main()
