#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs the main job: installs the packages, builds the
# release, installs the plug-in for this user (~/.vst3, ~/.vst, ykrender in ~/.local/bin) and
# renders the demo through the installed plug-in. The tests are scripts/test.sh's job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# The test tools install beside the build; the set-up ends only once they are in.
scripts/deps.sh test &
test_packages=$!

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
cmake --preset release -DYK_INSTALL_PER_USER=ON -DCMAKE_INSTALL_PREFIX="$HOME" >/dev/null
# Only what the install copies: the plug-in, its bundle, the data, preset, documentation and style files, ykrender.
cmake --build build/release -j "$jobs" --target install_inputs
cmake --install build/release

# The demo: an organ chord, the rotors slow at first and switched to fast half-way.
demo="$PWD/build/YKestraneDemo.wav"
"$HOME/.local/bin/ykrender" --demo "$demo"
echo "The demo is at $demo (slow, then fast from 4 s)."
wait "$test_packages"
