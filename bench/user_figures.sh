#!/usr/bin/env bash
# The figures a user feels, each beside a minimal Qt program measured in the
# same run on the same machine: start-up to the first home card, memory at
# the first card and per tweet scrolled, a wheel step to the screen, and the
# speed of reading an answer against a bare JSON parse. Not a test.
#   bench/user_figures.sh BUILD_DIR [FIXTURES_DIR] [RUNS]
# Needs xvfb-run and xdotool (scripts/install-deps) and a build with tests
# and benchmarks. Installs nothing.
set -u
if [ -z "${DISPLAY:-}" ] || [ -z "${PLOVIX_BENCH_UNDER_XVFB:-}" ]; then
  PLOVIX_BENCH_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?the build folder}" && pwd)
fixtures=${2:-$here/../shared/fixtures/service}
runs=${3:-5}
app=$build/src/plovix/plovix
fake=$build/tests/support/fake_service/plovix_fake_service
floors=$build/bench/floors
probe=$floors/wheel_probe
wheel_steps=${PLOVIX_BENCH_WHEEL_STEPS:-300}
target_tweets=1000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
ms_since() { python3 -c "import sys; print(round((float(sys.argv[2]) - float(sys.argv[1])) * 1000))" "$1" "$(now)"; }
wait_for() {  # file, twentieths of a second, pattern
  for _ in $(seq 1 "$2"); do
    grep -Eq "$3" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null; }
stop() { kill "$@" 2>/dev/null; wait "$@" 2>/dev/null; }
wheel() {  # window title pattern, output file
  local window="" X Y WIDTH HEIGHT
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window $1"; return; }
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.5
  "$probe" "$wheel_steps" 50 > "$2"
}

# A floor window: start-up to its first frame, and its memory then.
floor_once() {  # program, label
  local out=$work/floor.out start first pid
  start=$(now)
  "$1" > "$out" 2>/dev/null &
  pid=$!
  wait_for "$out" 400 "first frame" || { echo "$2: no first frame"; stop $pid; return; }
  echo "startup_ms $2 $(ms_since "$start")"
  sleep 2
  echo "rss_kb $2 $(rss_kb $pid)"
  stop $pid
}

# The program against the fake service: start-up to the first home card
# (its author's picture asked for); with "scroll", its memory then, wheel
# steps, and its memory once $target_tweets tweets have been scrolled.
app_once() {
  local out; out=$(mktemp -d -p "$work")
  mkdir -p "$out/data/plovix"
  "$fake" --fixtures "$fixtures" --preferences "$out/data/plovix/shared_preferences.json" \
    > "$out/service.log" 2>&1 &
  local service=$!
  wait_for "$out/service.log" 200 "listening on" || { echo "no fake service"; stop $service; return; }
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
  if ! wait_for "$out/service.log" 1200 "profile_images/[0-9]+/"; then
    echo "no home timeline"; stop $program $service; return
  fi
  echo "startup_ms app $(ms_since "$start")"
  if [ "${1:-}" = "scroll" ]; then
    sleep 2
    local first_rss; first_rss=$(rss_kb $program)
    echo "rss_kb app $first_rss"
    local per_page; per_page=$(sed -n 's/.*pages of \([0-9]*\) tweets.*/\1/p' "$out/service.log" | head -1)
    wheel '^Plovix$' "$work/wheel_app.txt"
    local pages=$(( (target_tweets + per_page - 1) / per_page )) loaded deadline=$((SECONDS + 300))
    loaded=$(grep -c 'HomeTimeline -> 200' "$out/service.log")
    while [ "$loaded" -lt "$pages" ] && [ $SECONDS -lt $deadline ]; do
      xdotool click --repeat 40 --delay 10 5
      sleep 0.3
      kill -0 $program 2>/dev/null || { echo "the program ended while scrolling"; break; }
      loaded=$(grep -c 'HomeTimeline -> 200' "$out/service.log")
    done
    sleep 2
    loaded=$(grep -c 'HomeTimeline -> 200' "$out/service.log")
    echo "rss_kb app_scrolled $(rss_kb $program) tweets $((loaded * per_page)) first_page $per_page"
  fi
  stop $program $service
}

{
  for i in $(seq 1 "$runs"); do
    floor_once "$floors/floor_window" window
    floor_once "$floors/floor_libs" libs
    app_once
  done
  "$floors/floor_scroll" > /dev/null 2>&1 &
  scroll=$!
  wheel '^Floor scroll$' "$work/wheel_floor.txt"
  stop $scroll
  app_once scroll
  "$build/bench/ketrion/bench_flatten" --benchmark_filter='^$' 2>/dev/null | grep 'bare parse'
} | tee "$work/figures.log"

python3 - "$work" <<'PY'
import math, re, statistics, sys
work = sys.argv[1]
log = open(f"{work}/figures.log").read()

def values(pattern):
    return [float(v) for v in re.findall(pattern, log)]

def steps(name):
    try:
        return sorted(float(v) for v in re.findall(r"step_ms ([\d.]+)", open(f"{work}/{name}").read()))
    except OSError:
        return []

def pct(xs, p):
    if not xs:
        return float("nan")
    k = (len(xs) - 1) * p / 100
    lo, hi = math.floor(k), math.ceil(k)
    return xs[lo] + (xs[hi] - xs[lo]) * (k - lo)

def median(xs):
    return statistics.median(xs) if xs else float("nan")

start = {k: median(values(rf"startup_ms {k} (\d+)")) for k in ("window", "libs", "app")}
rss = {k: median(values(rf"rss_kb {k} (\d+)")) for k in ("window", "libs", "app")}
app_wheel, floor_wheel = steps("wheel_app.txt"), steps("wheel_floor.txt")
scrolled = re.search(r"rss_kb app_scrolled (\d+) tweets (\d+) first_page (\d+)", log)
kb_per_tweet = float("nan")
if scrolled and rss["app"] == rss["app"]:
    end, tweets, first = (int(g) for g in scrolled.groups())
    if tweets > first:
        kb_per_tweet = (end - rss["app"]) / (tweets - first)
reads = values(r"flatten / bare parse, [^:]+: ([\d.]+)x")
read = math.exp(sum(-math.log(r) for r in reads) / len(reads)) if reads else float("nan")

print(f"# start-up ms (median): window {start['window']:.0f}, libs {start['libs']:.0f}, "
      f"app {start['app']:.0f}")
print(f"# RSS MB: window {rss['window'] / 1024:.1f}, libs {rss['libs'] / 1024:.1f}, "
      f"app {rss['app'] / 1024:.1f}")
for name, xs in (("app", app_wheel), ("floor", floor_wheel)):
    missed = sum(1 for x in xs if x > 16.7)
    print(f"# wheel step ms, {name}: {len(xs)} steps, p50 {pct(xs, 50):.1f} p95 {pct(xs, 95):.1f} "
          f"p99 {pct(xs, 99):.1f} max {max(xs) if xs else float('nan'):.1f}, over a frame {missed}")
print(f"figure wheel_p99_ms: {pct(app_wheel, 99):.2f}")
print(f"figure wheel_p95_over_floor: {pct(app_wheel, 95) / pct(floor_wheel, 95):.2f}")
print(f"figure first_card_over_floor_libs: {start['app'] / start['libs']:.2f}")
print(f"figure rss_first_card_over_floor_libs: {rss['app'] / rss['libs']:.3f}")
print(f"figure kb_per_tweet: {kb_per_tweet:.2f}")
print(f"figure record_read_over_simdjson: {read:.3f}")
PY
