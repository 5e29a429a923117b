#!/usr/bin/env bash
# Start-up time to the first frame of the home timeline, and the program's
# memory once 1,000 tweets have been scrolled, against the fake service on a
# virtual display. Not a test: it prints figures.
#   bench/home_startup.sh [BUILD_DIR] [FIXTURES_DIR] [RUNS] [MEMORY_RUNS]
# Needs xvfb-run and xdotool (scripts/install-deps) and a build with tests.
# The memory runs print VmRSS/VmHWM at the first frame, at half the tweets
# and at all of them.
set -u
if [ -z "${DISPLAY:-}" ] || [ -z "${PLOVIX_BENCH_UNDER_XVFB:-}" ]; then
  PLOVIX_BENCH_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
fixtures=${2:-$here/../shared/fixtures/service}
runs=${3:-5}
memory_runs=${4:-2}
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

memory() {  # label, pid
  echo "memory at $1: $(grep -E 'VmRSS|VmHWM' /proc/$2/status 2>/dev/null | tr -s ' \t' ' ' |
    tr '\n' ' ')"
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
  # A card laid out asks for its author's picture.
  if ! wait_for "$out/service.log" 1200 "profile_images/[0-9]+/"; then
    echo "no home timeline"; kill $program $service; exit 1
  fi
  local first; first=$(now)
  echo "startup_to_first_timeline_frame_ms $(python3 -c "print(round(($first - $start) * 1000))")"
  if [ "${2:-}" = "memory" ]; then
    local per_page pages half window
    per_page=$(sed -n 's/.*pages of \([0-9]*\) tweets.*/\1/p' "$out/service.log" | head -1)
    pages=$(( (target_tweets + per_page - 1) / per_page ))
    half=$(( (pages + 1) / 2 ))
    sleep 2  # the first page laid out and its pictures in
    memory "start (1 page)" $program
    window=$(xdotool search --onlyvisible --name '^Plovix$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    local deadline=$((SECONDS + 300)) began=$SECONDS loaded=1 half_seen=""
    # Wheel bursts as a reader flinging through the list: a page asks for
    # the next one half a screen before its end, at most once a second.
    while [ "$loaded" -lt "$pages" ] && [ $SECONDS -lt $deadline ]; do
      xdotool click --repeat 40 --delay 10 5
      sleep 0.3
      kill -0 $program 2>/dev/null || { echo "the program ended while scrolling"; break; }
      loaded=$(grep -c 'HomeTimeline -> 200' "$out/service.log")
      if [ -z "$half_seen" ] && [ "$loaded" -ge "$half" ]; then
        half_seen=1
        sleep 1  # the page laid out
        memory "$((loaded * per_page)) tweets ($loaded pages)" $program
      fi
    done
    sleep 2
    loaded=$(grep -c 'HomeTimeline -> 200' "$out/service.log")
    echo "home_timeline_pages_loaded $loaded (~$per_page tweets each) in $((SECONDS - began)) s"
    memory "$((loaded * per_page)) tweets ($loaded pages)" $program
  fi
  kill $program $service 2>/dev/null
  wait $program 2>/dev/null
  rm -rf "$out"
}

echo "# start-up, $runs runs"
for i in $(seq 1 "$runs"); do run_once "$i"; done
echo "# memory with $target_tweets tweets scrolled, $memory_runs runs"
for i in $(seq 1 "$memory_runs"); do run_once "$i" memory; done
