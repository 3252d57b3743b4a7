#!/usr/bin/env bash
# Speed of YKestrane next to the rotary simulators Debian ships: one 60 s stereo 48 kHz file
# rendered by ykrender (default settings, then "Quality" "High") and, through Debian's lv2file,
# by setBfree's whirl (package setbfree) and Calf's rotary speaker (package calf-plugins), each a
# whole process from start to exit. The renderers take turns in rounds (each round in another
# order), so that a load on the machine falls on all of them alike; every round gives each
# renderer's real-time factor (audio seconds per wall-clock second) and its ratio to YKestrane at
# default settings in that round. Prints per renderer the median real-time factor, the median of
# its rounds' ratios "YKestrane x" (how many times faster YKestrane renders: above 1 it is
# faster) with their range, and the median peak memory of the process.
#
#   scripts/bench-rotary.sh [--rounds N] [--seconds S] [--level generic|avx2|avx512] [BUILD_FOLDER]
#       (default 9 rounds of 60 s; build/release, built here when needed)
# A relative build folder is taken from the folder the script is started in. --level holds
# YKestrane's kernels at an instruction-set level (through YK_KERNEL_LEVEL), so that one machine
# can measure what a processor without its widest level renders; the processor must have it.
set -euo pipefail
rounds=9
seconds=60
level=""
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --level)
      case $2 in
        generic) ;;
        avx2) grep -qw avx2 /proc/cpuinfo && grep -qw fma /proc/cpuinfo ;;
        avx512) grep -qw avx512f /proc/cpuinfo ;;
        *) echo "bench-rotary: unknown level $2 (generic, avx2 or avx512)" >&2; exit 2 ;;
      esac || { echo "bench-rotary: this processor has no level $2" >&2; exit 2; }
      level=$2; shift 2 ;;
    -*) echo "bench-rotary: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build/release}")
cd "$root"
scripts/deps.sh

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

ykrender=(env ${level:+YK_KERNEL_LEVEL=$level} "$build/tools/render/ykrender" --bundle "$build/YKestrane.vst3" --no-progress -n "$block" -f 24)
whirl="http://gareus.org/oss/lv2/b_whirl#simple"
calf="http://calf.sourceforge.net/plugins/RotarySpeaker"
export XDG_DATA_DIRS="$build/data"

names=("YKestrane (default)" "YKestrane (Quality High)" "setBfree whirl (LV2)" "Calf rotary speaker (LV2)")
# The command of renderer i, into the array command.
set_command() {
  case $1 in
    0) command=("${ykrender[@]}" "$input" "$work/out0.wav") ;;
    1) command=("${ykrender[@]}" --text Quality=High "$input" "$work/out1.wav") ;;
    2) command=(lv2file --ignore-clipping -b "$block" -m -i "$input" -o "$work/out2.wav" "$whirl") ;;
    3) command=(lv2file --ignore-clipping -b "$block" -i "$input" -o "$work/out3.wav" "$calf") ;;
  esac
}

# Runs renderer i once: appends its real-time factor and peak memory (MB) to its lists, or "-"
# and the first line of its errors.
measure() {
  local i=$1 log="$work/time.log" errors="$work/errors.log" start end command
  set_command "$i"
  start=$(date +%s%N)
  if /usr/bin/time -v -o "$log" "${command[@]}" >/dev/null 2>"$errors"; then
    end=$(date +%s%N)
    awk -v s="$seconds" -v n=$((end - start)) 'BEGIN { printf "%.4f\n", s / (n / 1e9) }' >>"$work/factors$i"
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); printf "%.1f\n", $2 / 1024 }' "$log" >>"$work/memory$i"
  else
    echo "-" >>"$work/factors$i"
    grep -v '^Note:' "$errors" | head -n 1 >"$work/failure$i" || true
  fi
}

for ((round = 0; round < rounds; round++)); do
  for ((k = 0; k < ${#names[@]}; k++)); do
    measure $(( (k + round) % ${#names[@]} ))
  done
done

# The median of the numbers in a file (none: "-").
median() {
  grep -v '^-$' "$1" 2>/dev/null | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "-"; exit }
    if (NR % 2) printf "%.2f\n", v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "$seconds s stereo 48 kHz pink noise, blocks of $block frames, 24-bit output; $rounds rounds; $(nproc) cores;" \
  "YKestrane's kernels at level ${level:-automatic}."
printf "%-28s %12s %14s %16s %10s\n" "renderer" "real-time x" "YKestrane x" "(range)" "peak MB"
for i in "${!names[@]}"; do
  # Per round: YKestrane's factor over this renderer's.
  paste "$work/factors0" "$work/factors$i" |
    awk '$1 != "-" && $2 != "-" && $2 > 0 { printf "%.4f\n", $1 / $2 }' >"$work/ratios$i"
  range="-"
  if [ -s "$work/ratios$i" ]; then
    range=$(sort -g "$work/ratios$i" | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f-%.2f", low, high }')
  fi
  note=""
  [ -f "$work/failure$i" ] && note="failed: $(cat "$work/failure$i")"
  printf "%-28s %12s %14s %16s %10s  %s\n" "${names[$i]}" "$(median "$work/factors$i")" \
    "$(median "$work/ratios$i")" "$range" "$(median "$work/memory$i")" "$note"
done
