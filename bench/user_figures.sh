#!/usr/bin/env bash
# The figures a user feels, each beside a minimal Qt program measured in the
# same run on the same machine: start-up to the first home card, memory at
# the first card and per tweet scrolled, a wheel step to the screen, and the
# speed of reading an answer against a bare JSON parse. Not a test.
#   bench/user_figures.sh BUILD_DIR [FIXTURES_DIR] [RUNS]
# PLOVIX_BENCH_POINTS (default "1000 5000") are the tweets loaded at which
# the scroll run measures; the growth per tweet is taken between the first
# and the last.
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
# The points of the scroll run, in tweets loaded.
points=${PLOVIX_BENCH_POINTS:-"1000 5000"}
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
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{print $12 + $13}'; }
stop() { kill "$@" 2>/dev/null; wait "$@" 2>/dev/null; }
# Waits until the program is idle: no request to the service and almost no
# CPU for a second (pictures in, pages added, caches trimmed), so memory is
# read in a state the user leaves it in, not halfway through a load.
settle() {  # pid, service log
  local deadline=$((SECONDS + 20)) quiet=0 lines ticks last_lines last_ticks
  last_lines=$(wc -l < "$2"); last_ticks=$(cpu_ticks "$1")
  while [ $SECONDS -lt $deadline ]; do
    sleep 0.5
    kill -0 "$1" 2>/dev/null || return 1
    lines=$(wc -l < "$2"); ticks=$(cpu_ticks "$1")
    if [ "$lines" -eq "$last_lines" ] && [ $((ticks - last_ticks)) -le 2 ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 2 ] && return 0
    else
      quiet=0
    fi
    last_lines=$lines; last_ticks=$ticks
  done
  echo "# not idle 20 s after $(wc -l < "$2") requests"
}
pointer_on() {  # window title pattern
  local window="" X Y WIDTH HEIGHT
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window $1"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.5
}
wheel() {  # window title pattern, direction, output file
  pointer_on "$1" || return
  "$probe" "$wheel_steps" 50 "$2" > "$3"
}

# The floor of a wheel step: a plain scroll area, down then up. Taken before
# and after the scroll run and pooled, so a busy spell of the machine
# weighs on both sides of the ratio alike.
floor_wheel() {  # label
  "$floors/floor_scroll" > /dev/null 2>&1 &
  local scroll=$!
  wheel '^Floor scroll$' down "$work/wheel_floor_$1_down.txt"
  wheel '^Floor scroll$' up "$work/wheel_floor_$1_up.txt"
  stop $scroll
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

hwm_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null; }
home_pages() { grep -c 'HomeTimeline -> 200' "$1"; }
# Scrolls the home timeline down with the wheel until it has asked for
# `pages` pages, as a user flicking the wheel would: every card passes the
# screen and the program asks for each page itself (at most one a second:
# its own limit, so 5,000 tweets take about five minutes). Gives up when the
# program ends or no page comes for 30 s.
load_pages() {  # program, service log, app log, pages
  local loaded last=-1 changed=$SECONDS
  while :; do
    loaded=$(home_pages "$2")
    [ "$loaded" -ge "$4" ] && return 0
    if ! kill -0 "$1" 2>/dev/null; then
      echo "the program ended while loading, after $loaded pages"
      tail -5 "$3" | sed 's/^/#   /'
      return 1
    fi
    [ "$loaded" -ne "$last" ] && { last=$loaded; changed=$SECONDS; }
    if [ $((SECONDS - changed)) -ge 30 ]; then
      echo "loading stalled after $loaded pages"
      return 1
    fi
    xdotool click --repeat 30 --delay 4 5
  done
}

# The program against the fake service: start-up to the first home card
# (its author's picture asked for) and its memory once idle after it. With
# "scroll", at each of $points tweets loaded: the program left to settle,
# its memory, then the wheel probe down and up.
#   Down starts at the end of what is loaded, so it asks for pages and adds
# them within the measurement: what a user reading on feels. Up goes back
# through cards that were dropped once they left the cache extent, so each
# is built again, with no page loads to hide or blur it: the fair test of
# card building. Both count; the figures take the worse.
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
  settle $program "$out/service.log" || { echo "the program ended after its first card"; stop $service; return; }
  echo "rss_kb app $(rss_kb $program)"
  if [ "${1:-}" = "scroll" ] && pointer_on '^Plovix$'; then
    local per_page target began
    per_page=$(sed -n 's/.*pages of \([0-9]*\) tweets.*/\1/p' "$out/service.log" | head -1)
    for target in $points; do
      began=$SECONDS
      load_pages $program "$out/service.log" "$out/app.log" $(( (target + per_page - 1) / per_page )) || break
      settle $program "$out/service.log"
      echo "point $target tweets $(( $(home_pages "$out/service.log") * per_page ))" \
        "rss_kb $(rss_kb $program) hwm_kb $(hwm_kb $program) load_s $((SECONDS - began))"
      "$probe" "$wheel_steps" 50 down > "$work/wheel_app_${target}_down.txt"
      "$probe" "$wheel_steps" 50 up > "$work/wheel_app_${target}_up.txt"
      kill -0 $program 2>/dev/null || { echo "the program ended in the wheel probe"; break; }
    done
  fi
  stop $program $service
}

{
  for i in $(seq 1 "$runs"); do
    floor_once "$floors/floor_window" window
    floor_once "$floors/floor_libs" libs
    app_once
  done
  floor_wheel before
  app_once scroll
  floor_wheel after
  "$build/bench/ketrion/bench_flatten" --benchmark_filter='^$' 2>/dev/null | grep 'bare parse'
} | tee "$work/figures.log"

python3 - "$work" <<'PY'
import math, re, statistics, sys
work = sys.argv[1]
log = open(f"{work}/figures.log").read()
nan = float("nan")

def values(pattern):
    return [float(v) for v in re.findall(pattern, log)]

def steps(name):
    try:
        text = open(f"{work}/{name}").read()
    except OSError:
        return [], 0
    unchanged = re.search(r"steps_without_change (\d+)", text)
    return (sorted(float(v) for v in re.findall(r"step_ms ([\d.]+)", text)),
            int(unchanged.group(1)) if unchanged else 0)

def pct(xs, p):
    if not xs:
        return nan
    k = (len(xs) - 1) * p / 100
    lo, hi = math.floor(k), math.ceil(k)
    return xs[lo] + (xs[hi] - xs[lo]) * (k - lo)

def median(xs):
    return statistics.median(xs) if xs else nan

def worst(xs):
    xs = [x for x in xs if x == x]
    return max(xs) if xs else nan

start = {k: median(values(rf"startup_ms {k} (\d+)")) for k in ("window", "libs", "app")}
rss = {k: median(values(rf"rss_kb {k} (\d+)")) for k in ("window", "libs", "app")}
points = [tuple(int(g) for g in m) for m in
          re.findall(r"point (\d+) tweets (\d+) rss_kb (\d+) hwm_kb (\d+) load_s (\d+)", log)]
floors = [(f"floor {w}, {d}", *steps(f"wheel_floor_{w}_{d}.txt"), d)
          for w in ("before", "after") for d in ("down", "up")]
floor_p95 = pct(sorted(x for _, xs, _, _ in floors for x in xs), 95)
wheels = [(f"app at {t} tweets, {d}", *steps(f"wheel_app_{t}_{d}.txt"), d)
          for t, *_ in points for d in ("down", "up")]
# Growth per tweet: the slope of memory between the first and the last
# point (1,000 and 5,000 tweets), both read with the program idle. By 1,000
# tweets the one-time costs are paid (fonts, pictures of the few authors the
# fake service repeats, caches that fill once, the heap's first arenas), so
# what is left grows with the tweets; the first card's memory is read too
# early for that and varied by megabytes between runs.
kb_per_tweet = nan
if len(points) >= 2 and points[-1][1] > points[0][1]:
    kb_per_tweet = (points[-1][2] - points[0][2]) / (points[-1][1] - points[0][1])
reads = values(r"flatten / bare parse, [^:]+: ([\d.]+)x")
read = math.exp(sum(-math.log(r) for r in reads) / len(reads)) if reads else nan

print(f"# start-up ms (median): window {start['window']:.0f}, libs {start['libs']:.0f}, "
      f"app {start['app']:.0f}")
print(f"# RSS MB (median, idle after the first frame or card): window {rss['window'] / 1024:.1f}, "
      f"libs {rss['libs'] / 1024:.1f}, app {rss['app'] / 1024:.1f}")
for target, tweets, kb, hwm, load_s in points:
    print(f"# RSS at {tweets} tweets (idle, asked {target}, loaded in {load_s} s): "
          f"{kb / 1024:.1f} MB, peak {hwm / 1024:.1f} MB")
if len(points) >= 2:
    since_first = (points[-1][2] - rss["app"]) / points[-1][1]
    print(f"# growth KB per tweet, {points[0][1]} to {points[-1][1]} tweets: {kb_per_tweet:.2f} "
          f"(from the first card: {since_first:.2f})")
for name, xs, unchanged, _ in floors + wheels:
    missed = sum(1 for x in xs if x > 16.7)
    print(f"# wheel step ms, {name}: {len(xs)} steps, p50 {pct(xs, 50):.1f} p95 {pct(xs, 95):.1f} "
          f"p99 {pct(xs, 99):.1f} max {max(xs) if xs else nan:.1f}, over a frame {missed}"
          f"{f', without a change {unchanged}' if unchanged else ''}")
print(f"# wheel step ms, floor p95 (all {sum(len(xs) for _, xs, _, _ in floors)} steps): "
      f"{floor_p95:.1f}")
print(f"figure wheel_p99_ms: {worst([pct(xs, 99) for _, xs, _, _ in wheels]):.2f}")
print(f"figure wheel_p95_over_floor: {worst([pct(xs, 95) / floor_p95 for _, xs, _, _ in wheels]):.2f}")
print(f"figure first_card_over_floor_libs: {start['app'] / start['libs']:.2f}")
print(f"figure rss_first_card_over_floor_libs: {rss['app'] / rss['libs']:.3f}")
print(f"figure kb_per_tweet: {kb_per_tweet:.2f}")
print(f"figure record_read_over_simdjson: {read:.3f}")
PY
