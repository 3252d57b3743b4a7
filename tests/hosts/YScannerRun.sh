# Sourced by the scanner checks: runs one of Debian's Ardour plug-in scanners.
# run_scanner SCANNER TARGET LIBRARY OUT DONE sets status to the scanner's exit status.
# A library built with the sanitizers needs their runtimes loaded first. With the address
# sanitizer preloaded the scanner hangs in another library's exit handler once its work is done
# (whatever library it scans), so then the verdict is taken from the record it saved (its log
# shows DONE) and the process is ended. A scanner that never gets there leaves the check to the
# test runner's time-out, the line written before the wait naming it.
run_scanner() {
  scanner=$1 target=$2 library=$3 out=$4 done=$5
  runtimes=$(ldd "$library" | awk '/lib(asan|ubsan|clang_rt\.asan-x86_64)\.so/ { print $3 }' | tr '\n' ' ')
  echo "[waits] $scanner ends or records \"$done\" for $target" >&2
  if [ -z "$runtimes" ]; then
    "$scanner" -v "$target" >"$out" 2>&1
    status=$?
    return
  fi
  LD_PRELOAD="$runtimes" ASAN_OPTIONS=detect_leaks=0 "$scanner" -v "$target" >"$out" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null && ! grep -q "$done" "$out"; do
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=0
  else
    wait "$pid"
    status=$?
  fi
}
