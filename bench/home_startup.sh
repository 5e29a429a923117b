#!/usr/bin/env bash
# Start-up time to the first frame of the home timeline, and the program's
# memory once 1,000 tweets have been scrolled, against the fake service on a
# virtual display. Not a test: it prints figures.
#   bench/home_startup.sh [BUILD_DIR] [FIXTURES_DIR] [RUNS]
# Needs xvfb-run and xdotool (scripts/install-deps) and a build with tests.
set -u
if [ -z "${DISPLAY:-}" ] || [ -z "${PLOVIX_BENCH_UNDER_XVFB:-}" ]; then
  PLOVIX_BENCH_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
fixtures=${2:-$here/../shared/fixtures/service}
runs=${3:-5}
app=$build/src/plovix/plovix
fake=$build/tests/support/fake_service/plovix_fake_service
target_tweets=1000

now() { date +%s.%N; }
wait_for() {  # file, tenths of a second, pattern
  for _ in $(seq 1 "$2"); do
    grep -Eq "$3" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

run_once() {
  local out; out=$(mktemp -d)
  mkdir -p "$out/data/plovix"
  "$fake" --fixtures "$fixtures" --preferences "$out/data/plovix/shared_preferences.json" \
    > "$out/service.log" 2>&1 &
  local service=$!
  wait_for "$out/service.log" 100 "listening on" || { echo "no fake service"; exit 1; }
  python3 - "$out/data/plovix/shared_preferences.json" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update({"cookie": "ct0=bench; auth_token=bench", "userId": "1500000000000000001",
               "userName": "plovix_tester"})
json.dump(values, open(path, "w"))
PY
  local start; start=$(now)
  QT_QPA_PLATFORM=xcb ProgramData="$out/data" "$app" > "$out/app.log" 2>&1 &
  local program=$!
  if ! wait_for "$out/app.log" 1200 "tweet_card"; then
    echo "no home timeline"; kill $program $service; exit 1
  fi
  local first; first=$(now)
  echo "startup_to_first_timeline_frame_ms $(python3 -c "print(round(($first - $start) * 1000))")"
  if [ "${2:-}" = "memory" ]; then
    local per_page pages window
    per_page=$(sed -n 's/.*pages of \([0-9]*\) tweets.*/\1/p' "$out/service.log" | head -1)
    pages=$(( (target_tweets + per_page - 1) / per_page ))
    window=$(xdotool search --onlyvisible --name '^Plovix$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    local deadline=$((SECONDS + 300))
    while [ "$(grep -c 'HomeTimeline -> 200' "$out/service.log")" -lt "$pages" ] &&
          [ $SECONDS -lt $deadline ]; do
      xdotool click --repeat 15 --delay 10 5
      # Under a second apart, the paging lock makes the load-more check
      # call itself until the stack runs out (see the report).
      sleep 1.2
      kill -0 $program 2>/dev/null || { echo "the program ended while scrolling"; break; }
      rss=$(grep VmRSS /proc/$program/status | tr -s ' \t' ' ')
    done
    echo "last seen: ${rss:-none} at $(grep -c 'HomeTimeline -> 200' "$out/service.log") pages"
    sleep 2
    echo "home_timeline_pages_loaded $(grep -c 'HomeTimeline -> 200' "$out/service.log") (~$per_page tweets each)"
    grep -E "VmRSS|VmHWM" /proc/$program/status 2>/dev/null | tr -s ' \t' ' '
  fi
  kill $program $service 2>/dev/null
  wait $program 2>/dev/null
  rm -rf "$out"
}

echo "# start-up, $runs runs"
for i in $(seq 1 "$runs"); do run_once "$i"; done
echo "# memory with $target_tweets tweets scrolled"
run_once 0 memory
