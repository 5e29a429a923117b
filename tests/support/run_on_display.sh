#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: the browser engine cannot
# start offscreen. Xvfb picks a free display itself (-displayfd), so several
# runs may start at once. As root the engine's sandbox cannot start, so it is
# turned off for this run only. Fails, never skips, when no display starts.
#   run_on_display.sh COMMAND [ARGS...]
set -u
if ! command -v Xvfb >/dev/null; then
  echo "run_on_display: Xvfb is missing (scripts/install-deps installs it)" >&2
  exit 1
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
for _ in $(seq 1 200); do
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/display" ]; then
  echo "run_on_display: no virtual display could be started" >&2
  cat "$dir/xvfb.log" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
export QT_QPA_PLATFORM=xcb
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
