#!/bin/sh
# Scans the built plug-in library with Debian's Ardour VST 2 scanner, as Ardour does before it
# offers a plug-in: the scan must succeed and record the plug-in with its identity.
# Usage: YVST2ScanTest.sh SCANNER LIBRARY DATA_DIRS WORK_DIR. Exit 77: no scanner here.
scanner="$1" library="$2" data="$3" work="$4"
[ -x "$scanner" ] || { echo "No VST 2 scanner at $scanner (package ardour)."; exit 77; }

rm -rf "$work" && mkdir -p "$work/home" "$work/data" || exit 1
out="$work/scan.txt"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$data"
export LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

. "$(dirname "$0")/YScannerRun.sh"
run_scanner "$scanner" "$library" "$library" "$out" "Saved VST2 plugin cache"
cat "$out"

fail() { echo "FAILED: $1"; exit 1; }
[ "$status" -eq 0 ] || fail "the scanner ended with status $status"
grep -q "ERROR" "$out" && fail "the scanner reported an error"
grep -q "Found Plugin" "$out" || fail "the scanner found no plug-in"
grep -q 'VST2Info id="1498116980" name="YKestrane" creator="Quorvane"' "$out" || fail "the record lacks the identity"
grep -q 'can_process_replace="1"' "$out" || fail "the record lacks replacing processing"
grep -q "Saved VST2 plugin cache" "$out" || fail "the scanner saved no record"
exit 0
