#!/usr/bin/env bash
# The figures a user feels, each beside its floor measured in the same run
# on the same machine. Not a test.
#   bench/user_figures.sh BUILD_DIR [FIXTURES_DIR] [RUNS]
#
# The program runs against bench_service: a home timeline of distinct tweets
# by distinct authors, in pages of 10 to 40 tweets, with pictures of real
# size (1200x675 media, 400x400 avatars, JPEG). Figures:
# - first_card_over_fair_floor: start-up to the first card's pixels on the
#   screen (its author's picture, of a colour only it has, seen by
#   first_card_probe), over the same for a plain window that loads every
#   shared library the program had mapped at its first card (read from its
#   /proc/PID/maps then, so the floor follows the program).
# - rss_first_card_over_fair_floor: memory once idle after the first card,
#   over that window's.
#   Beside both, the floor under the step itself: Qt alone showing 9 plain
#   cards with their pictures (floor_cards), with the same libraries.
# - kb_per_tweet_real: growth per tweet from the first card to 1,000 tweets,
#   less what the bounded picture cache (the image loader's memory cache)
#   grew by between them, as the program itself tells it: with
#   PLOVIX_LOG_FINE=ImageLoader it logs the cache's fill after each burst of
#   loads, and the last such line once idle is read at each point.
# - rss_10k_real_mb: memory at 10,000 tweets, idle.
# - wheel_max_ms, wheel_p95_over_floor: wheel steps to the screen at 1,000,
#   5,000 and 10,000 tweets, down from the end of the loaded list and back
#   up; a step that changed nothing within a second counts as 1,000 ms. The
#   floor is a plain scroll area of the program's window size.
# - kept_search_5700_ms: bench_kept_screen, 5,700 hits of 30,000 kept
#   tweets on the screen; the median of RUNS processes.
# Lines starting "# old" give the figures as they were taken before (the
# author picture's request as the first card, a floor linking every library
# the module once linked, growth from 1,000 to the last point): kept for one
# run so the change can be seen.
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
app=${PLOVIX_BENCH_APP:-$build/src/plovix/plovix}
floors=$build/bench/floors
service=$floors/bench_service
probe=$floors/wheel_probe
card_probe=$floors/first_card_probe
kept=$build/bench/plovix_hiding/bench_kept_screen
wheel_steps=${PLOVIX_BENCH_WHEEL_STEPS:-300}
points=${PLOVIX_BENCH_POINTS:-"1000 5000 10000"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
ms_between() { python3 -c "import sys; print(round((float(sys.argv[2]) - float(sys.argv[1])) * 1000))" "$1" "$2"; }
wait_for() {  # file, twentieths of a second, pattern
  for _ in $(seq 1 "$2"); do
    grep -Eq "$3" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null; }
hwm_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null; }
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{print $12 + $13}'; }
stop() { kill "$@" 2>/dev/null; wait "$@" 2>/dev/null; }
# The tweets the service has handed out so far.
served() { sed -n 's/.*HomeTimeline -> 200 tweets [0-9]* through \([0-9]*\).*/\1/p' "$1" | tail -1; }
# Waits until the program is idle: no request to the service and almost no
# CPU for a second, so memory is read in a state the user leaves it in.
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
window_of() {  # window title pattern
  local window=""
  for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$window"
}
pointer_on() {  # window title pattern
  local window X Y WIDTH HEIGHT
  window=$(window_of "$1")
  [ -n "$window" ] || { echo "no window $1"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.5
}
start_probe() {  # output file; waits until it watches
  "$card_probe" 60 > "$1" 2>&1 &
  wait_for "$1" 100 "^ready" || echo "# the first-card probe did not start"
}
probe_ms() {  # probe output, start time
  local at; at=$(sed -n 's/^marker //p' "$1")
  [ -n "$at" ] && ms_between "$2" "$at"
}

# The libraries a process has mapped, but for the program's own (its
# module and what the build made) and the loader.
mapped_libraries() {  # pid
  awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" 2>/dev/null | sort -u |
    grep -v -e "^$build/" -e "^$(dirname "$app")/" -e '/ld-linux' | paste -sd: -
}

# The program against bench_service, started with a fresh data folder.
# Sets: program, service_pid, out.
launch() {
  out=$(mktemp -d -p "$work")
  mkdir -p "$out/data/plovix"
  "$service" --fixtures "$fixtures" --preferences "$out/data/plovix/shared_preferences.json" \
    > "$out/service.log" 2>&1 &
  service_pid=$!
  wait_for "$out/service.log" 400 "listening on" || { echo "no bench service"; return 1; }
  python3 - "$out/data/plovix/shared_preferences.json" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update({"cookie": "ct0=bench; auth_token=bench", "userId": "1500000000000000001",
               "userName": "plovix_tester"})
json.dump(values, open(path, "w"))
PY
  start_probe "$out/probe.txt"
  start=$(now)
  QT_QPA_PLATFORM=xcb PLOVIX_LOG_FINE=ImageLoader ProgramData="$out/data" "$app" \
    > "$out/app.log" 2>&1 &
  program=$!
  if ! wait_for "$out/probe.txt" 1200 "^(marker|no marker)"; then
    echo "no first card"; return 1
  fi
  libraries=$(mapped_libraries $program)
  local ms; ms=$(probe_ms "$out/probe.txt" "$start")
  [ -n "$ms" ] || { echo "no first card: $(cat "$out/probe.txt")"; return 1; }
  echo "first_card_ms $ms"
  # As it was taken before: the first author picture asked for.
  local asked; asked=$(grep -m1 -E 'profile_images/' "$out/service.log" | cut -d' ' -f1)
  [ -n "$asked" ] && echo "old_first_card_ms $(ms_between "$start" "$asked")"
  echo "libraries $(echo "$libraries" | tr ':' '\n' | grep -c .)"
}

# The picture cache's fill as the program last logged it (0 before any).
cache_kb() {  # program log
  local kb; kb=$(sed -n 's/.*ImageLoader: memory cache \([0-9]*\) KiB.*/\1/p' "$1" | tail -1)
  echo "${kb:-0}"
}

# A floor program with the libraries the program had at its first card:
# the time to its first marker pixels, and its memory 2 s later.
floor_once() {  # label, what to print when none show, the program and its arguments
  local label=$1 none=$2 out=$work/floor_$1.txt pid probe_pid began
  shift 2
  start_probe "$out"
  probe_pid=$!
  began=$(now)
  QT_QPA_PLATFORM=xcb LD_PRELOAD="$libraries" "$@" > /dev/null 2>&1 &
  pid=$!
  if wait_for "$out" 400 "^(marker|no marker)" && [ -n "$(probe_ms "$out" "$began")" ]; then
    echo "first_card_ms $label $(probe_ms "$out" "$began")"
    sleep 2
    echo "rss_kb $label $(rss_kb $pid)"
  else
    echo "$none"
  fi
  stop $pid $probe_pid
}

# Start-up to the first card and memory after it, then the fair floor with
# the libraries the program had then, then the old floor.
startup_once() {
  launch || { stop $program $service_pid; return; }
  settle $program "$out/service.log" || { echo "the program ended after its first card"; }
  echo "rss_kb app $(rss_kb $program)"
  stop $program $service_pid
  sleep 0.5
  floor_once fair "fair floor: no first frame" "$floors/floor_window" marker
  # The floor under the step itself: Qt alone showing 9 plain cards with
  # their pictures.
  [ -s "$work/picture.jpg" ] &&
    floor_once cards "cards floor: no first card" "$floors/floor_cards" "$work/picture.jpg"
  # The old floor: every library the module once linked, timed to its
  # first paint.
  local old_out=$work/floor_old.txt pid began
  began=$(now)
  "$floors/floor_libs" > "$old_out" 2>/dev/null &
  pid=$!
  if wait_for "$old_out" 400 "first frame"; then
    echo "old_floor_ms $(ms_between "$began" "$(now)")"
    sleep 2
    echo "old_rss_kb floor_libs $(rss_kb $pid)"
  fi
  stop $pid
}

# The floor of a wheel step: a plain scroll area of the program's window
# size, down then up; taken before and after the scroll run and pooled.
floor_wheel() {  # label, width, height
  "$floors/floor_scroll" "$2" "$3" > /dev/null 2>&1 &
  local scroll=$!
  if pointer_on '^Floor scroll$'; then
    "$probe" "$wheel_steps" 50 down > "$work/wheel_floor_$1_down.txt"
    "$probe" "$wheel_steps" 50 up > "$work/wheel_floor_$1_up.txt"
  fi
  stop $scroll
}

# Scrolls the home timeline with the wheel until the service has handed out
# `tweets` tweets, as a user flicking the wheel would (the program asks for
# each page itself, at most one a second). Gives up when the program ends
# or no page comes for 30 s.
load_tweets() {  # tweets
  local have last=-1 changed=$SECONDS
  while :; do
    have=$(served "$out/service.log"); have=${have:-0}
    [ "$have" -ge "$1" ] && return 0
    if ! kill -0 $program 2>/dev/null; then
      echo "the program ended while loading, at $have tweets"
      tail -5 "$out/app.log" | sed 's/^/#   /'
      return 1
    fi
    [ "$have" -ne "$last" ] && { last=$have; changed=$SECONDS; }
    if [ $((SECONDS - changed)) -ge 30 ]; then
      echo "loading stalled at $have tweets"
      # What the program and the service did last, for whoever looks into it.
      tail -5 "$out/app.log" | sed 's/^/#   app: /'
      tail -3 "$out/service.log" | sed 's/^/#   service: /'
      return 1
    fi
    xdotool click --repeat 30 --delay 4 5
  done
}

# One run that scrolls: at each point the program is left to settle, its
# memory read, then the wheel probe goes down from the end of the loaded
# list (pages are asked and added within it) and back up (cards built
# again).
scroll_run() {
  launch || { stop $program $service_pid; return; }
  settle $program "$out/service.log"
  echo "first rss_kb $(rss_kb $program) tweets $(served "$out/service.log")" \
    "cache_kb $(cache_kb "$out/app.log")"
  local window X Y WIDTH HEIGHT
  window=$(window_of '^Plovix$')
  [ -n "$window" ] || { echo "no program window"; stop $program $service_pid; return; }
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "window $WIDTH $HEIGHT"
  floor_wheel before "$WIDTH" "$HEIGHT"
  pointer_on '^Plovix$' || { stop $program $service_pid; return; }
  local target began
  for target in $points; do
    began=$SECONDS
    load_tweets "$target" || break
    settle $program "$out/service.log"
    echo "point $target tweets $(served "$out/service.log") rss_kb $(rss_kb $program)" \
      "hwm_kb $(hwm_kb $program) load_s $((SECONDS - began)) cache_kb $(cache_kb "$out/app.log")"
    "$probe" "$wheel_steps" 50 down > "$work/wheel_app_${target}_down.txt"
    "$probe" "$wheel_steps" 50 up > "$work/wheel_app_${target}_up.txt"
    kill -0 $program 2>/dev/null || { echo "the program ended in the wheel probe"; break; }
  done
  stop $program $service_pid
  floor_wheel after "$WIDTH" "$HEIGHT"
}

"$floors/floor_cards" --write-picture "$work/picture.jpg" ||
  echo "# the cards floor's picture could not be written"
{
  for i in $(seq 1 "$runs"); do startup_once; done
  scroll_run
  if [ -x "$kept" ]; then
    # A fresh process each time, so each search is a first one.
    for i in $(seq 1 "$runs"); do
      QT_QPA_PLATFORM=xcb PLOVIX_FIXTURES="$fixtures" "$kept" 2>/dev/null | grep -E '^kept_search'
    done
  fi
  "$build/bench/ketrion/bench_flatten" --benchmark_filter='^$' 2>/dev/null | grep 'bare parse'
} | tee "$work/figures.log"

python3 - "$work" <<'PY'
import math, re, statistics, sys
work = sys.argv[1]
log = open(f"{work}/figures.log").read()
nan = float("nan")

def values(pattern):
    return [float(v) for v in re.findall(pattern, log, re.M)]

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

card = median(values(r"^first_card_ms (\d+)$"))
fair = median(values(r"^first_card_ms fair (\d+)"))
old_card = median(values(r"^old_first_card_ms (\d+)"))
old_floor = median(values(r"^old_floor_ms (\d+)"))
rss = median(values(r"^rss_kb app (\d+)"))
rss_fair = median(values(r"^rss_kb fair (\d+)"))
rss_old_floor = median(values(r"^old_rss_kb floor_libs (\d+)"))
cards = median(values(r"^first_card_ms cards (\d+)"))
rss_cards = median(values(r"^rss_kb cards (\d+)"))
libraries = median(values(r"^libraries (\d+)"))
first = re.search(r"^first rss_kb (\d+) tweets (\d+) cache_kb (\d+)", log, re.M)
points = [tuple(int(g) for g in m) for m in
          re.findall(r"^point (\d+) tweets (\d+) rss_kb (\d+) hwm_kb (\d+) load_s (\d+) "
                     r"cache_kb (\d+)", log, re.M)]
floors = [(f"floor {w}, {d}", *steps(f"wheel_floor_{w}_{d}.txt"))
          for w in ("before", "after") for d in ("down", "up")]
floor_p95 = pct(sorted(x for _, xs, _ in floors for x in xs), 95)
wheels = [(f"app at {t} tweets, {d}", *steps(f"wheel_app_{t}_{d}.txt"))
          for t, *_ in points for d in ("down", "up")]

kb_real = kb_raw = nan
if first and points:
    f_rss, f_tweets, f_cache = (int(g) for g in first.groups())
    at = next((p for p in points if p[0] == 1000), points[0])
    if at[1] > f_tweets:
        kb_raw = (at[2] - f_rss) / (at[1] - f_tweets)
        kb_real = (at[2] - f_rss - (at[5] - f_cache)) / (at[1] - f_tweets)
rss_10k = next((p[2] / 1024 for p in points if p[0] == 10000), nan)
old_kb = nan
if len(points) >= 2 and points[-1][1] > points[0][1]:
    old_kb = (points[-1][2] - points[0][2]) / (points[-1][1] - points[0][1])
kept = median(values(r"^kept_search_ms (\d+(?:\.\d+)?)"))
reads = values(r"flatten / bare parse, [^:]+: ([\d.]+)x")
read = math.exp(sum(-math.log(r) for r in reads) / len(reads)) if reads else nan

print(f"# start-up to the first card's pixels, ms (median): app {card:.0f}, fair floor {fair:.0f} "
      f"({libraries:.0f} libraries)")
print(f"# RSS MB (median, idle after the first card or frame): app {rss / 1024:.1f}, "
      f"fair floor {rss_fair / 1024:.1f}")
print(f"# the floor under the first card's step, Qt alone showing 9 plain cards with their "
      f"pictures (median): {cards:.0f} ms ({cards / fair:.2f} of the fair floor), "
      f"{rss_cards / 1024:.1f} MB ({rss_cards / rss_fair:.2f})")
if first:
    print(f"# at the first card: {first.group(2)} tweets, {int(first.group(1)) / 1024:.1f} MB, "
          f"picture cache {int(first.group(3)) / 1024:.1f} MB")
for target, tweets, kb, hwm, load_s, cached in points:
    print(f"# RSS at {tweets} tweets (idle, asked {target}, loaded in {load_s} s): "
          f"{kb / 1024:.1f} MB, peak {hwm / 1024:.1f} MB, picture cache {cached / 1024:.1f} MB")
print(f"# growth KB per tweet, first card to 1,000: {kb_raw:.2f} in all, {kb_real:.2f} beyond "
      f"what the picture cache grew by")
wheel_max = nan
for name, xs, unchanged in floors + wheels:
    missed = sum(1 for x in xs if x > 16.7)
    top = max(xs) if xs else nan
    print(f"# wheel step ms, {name}: {len(xs)} steps, p50 {pct(xs, 50):.1f} p95 {pct(xs, 95):.1f} "
          f"p99 {pct(xs, 99):.1f} max {top:.1f}, over a frame {missed}"
          f"{f', without a change within 1 s {unchanged}' if unchanged else ''}")
for name, xs, unchanged in wheels:
    wheel_max = worst([wheel_max, max(xs) if xs else nan, 1000.0 if unchanged else nan])
print(f"# wheel step ms, floor p95 (all {sum(len(xs) for _, xs, _ in floors)} steps): "
      f"{floor_p95:.1f}")
print(f"figure first_card_over_fair_floor: {card / fair:.2f}")
print(f"figure rss_first_card_over_fair_floor: {rss / rss_fair:.2f}")
print(f"figure kb_per_tweet_real: {kb_real:.2f}")
print(f"figure rss_10k_real_mb: {rss_10k:.1f}")
print(f"figure wheel_max_ms: {wheel_max:.1f}")
print(f"figure wheel_p95_over_floor: {worst([pct(xs, 95) / floor_p95 for _, xs, _ in wheels]):.2f}")
print(f"figure kept_search_5700_ms: {kept:.1f}")
print(f"# old first_card_over_floor_libs: {old_card / old_floor:.2f} "
      f"(picture asked {old_card:.0f} ms, floor_libs {old_floor:.0f} ms)")
print(f"# old rss_first_card_over_floor_libs: {rss / rss_old_floor:.3f}")
print(f"# old kb_per_tweet (first to last point): {old_kb:.2f}")
print(f"# old wheel_p99_ms: {worst([pct(xs, 99) for _, xs, _ in wheels]):.2f}")
print(f"# old record_read_over_simdjson: {read:.3f}")
PY
