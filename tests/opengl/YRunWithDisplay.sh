#!/bin/sh
# Runs a program that needs an X display: with DISPLAY set, on that display; otherwise on an
# Xvfb server of its own, which picks a free display number, reports it once it accepts
# clients and is stopped when the program ends. Mesa's software rasteriser draws, so no GPU
# is needed. YK_XVFB_DISPLAYS (numbers apart by blanks) limits the server to the first of those
# numbers that is free, for a machine whose other users keep display numbers of their own; runs
# side by side take different ones, as the server refuses a number in use. YK_XVFB_SCREEN sets the server's screen (1280x1024x24 unless set). YK_WINDOW_MANAGER
# names a window manager (openbox) that runs on that server as on every desktop: the program
# starts once it manages the screen.
# Usage: YRunWithDisplay.sh program [arguments...]
set -u

# Mesa's llvmpipe rasterises on the program's own thread: no rasteriser threads are left running
# at exit, where LeakSanitizer's tracer stops every thread and can crash on theirs.
export LP_NUM_THREADS=0

if [ -n "${DISPLAY:-}" ]; then
  LIBGL_ALWAYS_SOFTWARE=1 exec "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ykxvfb.XXXXXX") || exit 1
mkfifo "$work/display" || { rmdir "$work"; exit 1; }

# -displayfd: Xvfb chooses an unused display (or takes the one named) and writes its number once
# it is ready; one that cannot start closes the pipe without a number.
# -terminate: it also ends by itself when its last client goes, should this script be killed.
number=""
for wanted in ${YK_XVFB_DISPLAYS:-any}; do
  name=":$wanted"
  [ "$wanted" = any ] && name=""
  Xvfb $name -displayfd 3 -screen 0 "${YK_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -terminate 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null; rm -rf "$work"; exit 143' INT TERM
  read -r number <"$work/display"
  [ -n "${number:-}" ] && break
  wait "$server" 2>/dev/null
done

if [ -z "${number:-}" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  rm -rf "$work"
  exit 1
fi

manager=""
if [ -n "${YK_WINDOW_MANAGER:-}" ]; then
  # The manager says when it has taken the screen (openbox's --startup command). No other client
  # may come and go before: the server ends with its last client.
  DISPLAY=":$number" "$YK_WINDOW_MANAGER" --startup "touch $work/managed" >"$work/manager.log" 2>&1 &
  manager=$!
  trap 'kill "$manager" "$server" 2>/dev/null; rm -rf "$work"; exit 143' INT TERM
  until [ -e "$work/managed" ]; do
    if ! kill -0 "$manager" 2>/dev/null; then
      echo "$YK_WINDOW_MANAGER did not start:" >&2
      cat "$work/manager.log" >&2
      kill "$server" 2>/dev/null
      wait "$server" 2>/dev/null
      rm -rf "$work"
      exit 1
    fi
    sleep 0.05
  done
fi

DISPLAY=":$number" LIBGL_ALWAYS_SOFTWARE=1 "$@"
status=$?

[ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$work"
exit $status
