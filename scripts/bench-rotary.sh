#!/usr/bin/env bash
# Speed of YKestrane next to the rotary simulators Debian ships: one 60 s stereo 48 kHz file
# rendered by ykrender (default settings, then "Quality" "High") and, through Debian's lv2file,
# by setBfree's whirl (package setbfree) and Calf's rotary speaker (package calf-plugins).
# Prints each one's real-time factor (audio seconds per wall-clock second), the factors side by
# side as ratios to YKestrane at default settings, and the peak memory of each process.
#
#   scripts/bench-rotary.sh [BUILD_FOLDER]     (default build/release, built here when needed)
# A relative build folder is taken from the folder the script is started in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build/release}")
cd "$root"
scripts/deps.sh

seconds=60
block=512
jobs=$(( $(nproc) < 3 ? $(nproc) : 3 ))

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! grep -q "CMAKE_BUILD_TYPE:STRING=Release" "$build/CMakeCache.txt"; then
  echo "bench-rotary: $build is not a Release build folder." >&2
  exit 1
fi
cmake --build "$build" -j "$jobs" --target YKestraneBundle kestranedata_file ykrender >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/yk-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
input="$work/input.wav"
sox -D -n -r 48000 -c 2 -b 24 "$input" synth "$seconds" pinknoise gain -12

ykrender=("$build/tools/render/ykrender" --bundle "$build/YKestrane.vst3" --no-progress -n "$block" -f 24)
whirl="http://gareus.org/oss/lv2/b_whirl#simple"
calf="http://calf.sourceforge.net/plugins/RotarySpeaker"

names=()
factors=()
memories=()
notes=()

# Runs one renderer: wall time from the clock, peak memory from GNU time.
measure() {
  local name=$1
  shift
  local log="$work/time.log" errors="$work/errors.log"
  local start end
  start=$(date +%s%N)
  if /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$errors"; then
    end=$(date +%s%N)
    local wall memory
    wall=$(awk -v n=$((end - start)) 'BEGIN { printf "%.3f", n / 1e9 }')
    memory=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }' "$log")
    names+=("$name")
    factors+=("$(awk -v s="$seconds" -v w="$wall" 'BEGIN { printf "%.1f", s / w }')")
    memories+=("$memory")
    notes+=("")
  else
    names+=("$name")
    factors+=("-")
    memories+=("-")
    notes+=("failed: $(grep -v '^Note:' "$errors" | head -n 1)")
  fi
}

export XDG_DATA_DIRS="$build/data"
measure "YKestrane (default)" "${ykrender[@]}" "$input" "$work/ykestrane.wav"
measure "YKestrane (Quality High)" "${ykrender[@]}" --text Quality=High "$input" "$work/ykestrane-high.wav"
measure "setBfree whirl (LV2)" lv2file --ignore-clipping -b "$block" -m -i "$input" -o "$work/whirl.wav" "$whirl"
measure "Calf rotary speaker (LV2)" lv2file --ignore-clipping -b "$block" -i "$input" -o "$work/calf.wav" "$calf"

echo "$seconds s stereo 48 kHz pink noise, blocks of $block frames, 24-bit output; $(nproc) cores."
printf "%-28s %14s %16s %14s\n" "renderer" "real-time x" "vs YKestrane" "peak MB"
reference=${factors[0]}
for i in "${!names[@]}"; do
  ratio="-"
  if [ "${factors[$i]}" != "-" ] && [ "$reference" != "-" ]; then
    ratio=$(awk -v a="${factors[$i]}" -v b="$reference" 'BEGIN { printf "%.2f", a / b }')
  fi
  printf "%-28s %14s %16s %14s  %s\n" "${names[$i]}" "${factors[$i]}" "$ratio" "${memories[$i]}" "${notes[$i]}"
done
