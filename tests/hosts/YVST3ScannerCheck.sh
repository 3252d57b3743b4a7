#!/bin/sh
# Debian's VST 3 scanner (package ardour) indexes a bundle: class, category and sub-categories.
# Usage: YVST3ScannerCheck.sh BUNDLE DATA_DIRS WORK_FOLDER [SANITIZERS]. Exit 77: not checked here.
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "ardour-vst3-scanner is not installed"; exit 77; }
bundle=$1 data=$2 work=$3 sanitizers=$4
# With the address sanitizer's runtime preloaded the scanner hangs in its own exit handlers
# (p11-kit waiting on the locale lock) whatever library it loads, so sanitized builds are not
# checked.
case "$sanitizers" in *address*|*thread*) echo "Sanitized plug-in libraries are not scanned."; exit 77;; esac
preload=
case "$sanitizers" in *undefined*) preload=$(${CXX:-g++} -print-file-name=libubsan.so);; esac
rm -rf "$work" && mkdir -p "$work/cache" "$work/data" || exit 1
output=$(HOME="$work" XDG_CACHE_HOME="$work/cache" XDG_DATA_DIRS="$data" XDG_DATA_HOME="$work/data" \
  LD_PRELOAD="$preload" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 "$scanner" -v "$bundle" 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] || { echo "The scanner failed with status $status."; exit 1; }
for expected in "Class: 0 'YKestrane' 'Audio Module Class'" 'name="YKestrane"' 'category="Fx|Modulation"' \
                'vendor="Quorvane"' 'version="8.10"' 'sdk-version="VST 3.5.2"'; do
  echo "$output" | grep -qF "$expected" || { echo "The index lacks $expected."; exit 1; }
done
