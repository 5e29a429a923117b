#!/usr/bin/env bash
# The figures a user feels, each beside its floor measured in the same run
# on the same machine. Not a test.
#   bench/user_figures.sh BUILD_DIR [FIXTURES_DIR] [RUNS]
#
# The program runs against bench_service: a home timeline of distinct
# tweets by distinct authors, mixing every kind of the captured answers
# (retweets, quotes, polls, cards, videos, long tweets, replies), in pages
# of 10 to 40 tweets, with pictures of real size (1200x675 media, 400x400
# avatars, JPEG). Every program and floor
# is launched after the same rest, interleaved, the same number of times
# (RUNS), after one warm-up launch of each that is not counted. Figures
# (each with its range over the runs where there are several):
# - first_card_over_fair_floor: start-up to the first card's pixels on the
#   screen (its author's picture, of a colour only it has, seen by
#   first_card_probe), over the same for a plain window that loads every
#   shared library the program had mapped at its first card (read from its
#   /proc/PID/maps in the warm-up, so the floor follows the program).
# - rss_first_card_over_fair_floor (goal at most 1.5): memory once idle
#   after the first card, over that window's.
#   Beside both, the floor under the step itself: Qt alone showing 9 plain
#   cards with their pictures (floor_cards), with the same libraries. The
#   plain floor is the lighter: the run fails when it comes out the slower,
#   as then the floors were not measured alike.
# - kb_per_tweet_real: growth per tweet from the first card to 1,000 tweets,
#   less what the bounded picture cache (the image loader's memory cache)
#   grew by between them, as the program itself tells it: with
#   PLOVIX_LOG_FINE=ImageLoader it logs the cache's fill after each burst of
#   loads, and the last such line once idle is read at each point.
#   kb_per_tweet_with_cache: the same growth with the cache counted.
#   kb_per_tweet_growth (goal at most 10): the anonymous part of it, the
#   program's own; kb_per_tweet_once_touched: the file and shared pages
#   (code and fonts, touched once as new kinds of cards first appear),
#   reported apart.
# - rss_10k_real_mb: memory at 10,000 tweets, idle; rss_10k_peak_mb: the
#   most it held up to then (VmHWM), held to the same goal.
# - wheel_max_ms (goal at most 50), wheel_p95_over_floor (goal at most 2):
#   single wheel notches, 50 ms apart,
#   to the screen at 1,000, 5,000 and 10,000 tweets, down from the end of
#   the loaded list and back up; a step that changed nothing within a
#   second counts as 1,000 ms. The floor is a plain scroll area of the
#   program's window size.
# - wheel_burst_p99_ms, wheel_burst_max_ms: bursts of ten notches sent at
#   once (a fast flick), at the same points, three rounds each: the time to
#   the first change and every gap between the frames that follow it.
# - kept_search_first_screen_ms, kept_search_all_hits_ms: the bookmark
#   edition of the program (plovixmarks) over 30,000 kept tweets of real
#   size (bench_kept_fill), "often" typed into its search field and the
#   return key pressed (by the probe, timed from its sending, as the wheel
#   probe's notches are): to the first hit's pixels on the screen (its author
#   picture), and to the last change of the screen (the list grown to its
#   5,700th hit moves its scroll bar; quiet for 2 s after). RUNS programs.
# - record_read_over_simdjson: reading captured answers as their records
#   and flattening them, over simdjson's bare parse of the same bytes
#   (bench_flatten; geometric mean over the answers), RUNS times.
# Lines starting "# old" give the figures as they were taken before (the
# author picture's request as the first card, a floor linking every library
# the module once linked, growth from 1,000 to the last point, the kept
# search of a page alone timed in its process).
# The machine's load is printed before and after (uptime): run it pinned
# (taskset -c 2,3 bench/user_figures.sh build) and note the load.
# Needs xvfb-run and xdotool (scripts/install-deps) and a build with tests
# and benchmarks. Installs nothing. Exits 1 when the floors come out in the
# wrong order, 3 when a goal is missed.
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
kept_fill=$build/bench/plovix_hiding/bench_kept_fill
marks=$(dirname "$app")/plovixmarks
wheel_steps=${PLOVIX_BENCH_WHEEL_STEPS:-300}
burst_steps=${PLOVIX_BENCH_BURST_STEPS:-20}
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
# Each line read, with the time it came (seconds since the epoch) before it.
stamp_lines() {
  python3 -u -c 'import sys, time
for line in sys.stdin:
    print(f"{time.time():.6f} {line}", end="", flush=True)'
}
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null; }
hwm_kb() { awk '/VmHWM/ {print $2}' "/proc/$1/status" 2>/dev/null; }
# The resident pages by kind: "anon A file F shmem S" (KiB). File pages
# (code, fonts) are touched once, as new kinds of cards first appear.
rss_kinds() {
  awk '/RssAnon/ {a=$2} /RssFile/ {f=$2} /RssShmem/ {s=$2} END {print "anon", a, "file", f, "shmem", s}' \
    "/proc/$1/status" 2>/dev/null
}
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

# A fresh data folder and bench_service for it, signed in. Sets: out,
# service_pid, base.
start_service() {  # [bench_service arguments]
  out=$(mktemp -d -p "$work")
  mkdir -p "$out/data/plovix"
  "$service" --fixtures "$fixtures" --preferences "$out/data/plovix/shared_preferences.json" \
    "$@" > "$out/service.log" 2>&1 &
  service_pid=$!
  wait_for "$out/service.log" 400 "listening on" || { echo "no bench service"; return 1; }
  base=$(sed -n 's/.*listening on //p' "$out/service.log")
  python3 - "$out/data/plovix/shared_preferences.json" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update({"cookie": "ct0=bench; auth_token=bench", "userId": "1500000000000000001",
               "userName": "plovix_tester"})
json.dump(values, open(path, "w"))
PY
}

# The same rest before every launch, of the program and of a floor alike:
# what the one before wrote reaches the disk, and the machine is left alone
# for a while.
rest() {
  sync
  sleep "${PLOVIX_BENCH_REST_S:-2}"
}

# The program against bench_service, started with a fresh data folder.
# Sets: program, service_pid, out, libraries.
launch() {
  start_service || return 1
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
  if [ -z "$ms" ]; then
    # What the program and the service did last, for whoever looks into it.
    echo "no first card: $(cat "$out/probe.txt")"
    kill -0 $program 2>/dev/null || echo "# the program had ended"
    tail -5 "$out/app.log" | sed 's/^/#   app: /'
    tail -3 "$out/service.log" | sed 's/^/#   service: /'
    return 1
  fi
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

# Start-up to the first card and memory once idle after it.
program_once() {
  launch || { stop $program $service_pid; return; }
  settle $program "$out/service.log" || { echo "the program ended after its first card"; }
  echo "rss_kb app $(rss_kb $program)"
  stop $program $service_pid
}

fair_floor_once() {
  floor_once fair "fair floor: no first frame" "$floors/floor_window" marker
}

# The floor under the step itself: Qt alone showing 9 plain cards with
# their pictures.
cards_floor_once() {
  if [ -s "$work/picture.jpg" ]; then
    floor_once cards "cards floor: no first card" "$floors/floor_cards" "$work/picture.jpg"
  else
    echo "cards floor: no picture"
  fi
}

# The old floor: every library the module once linked, timed to its first
# paint.
old_floor_once() {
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

# One warm-up of each, not counted (the program's gives the libraries the
# fair floor loads), then RUNS rounds, each launching the program and the
# floors after the same rest, in an order turned by one each round, so
# none is always the first after the others.
startup_rounds() {
  local warm=$work/warm_up.txt kinds order i k
  { program_once; rest; fair_floor_once; rest; cards_floor_once; } > "$warm" 2>&1
  sed 's/^/# warm-up: /' "$warm"
  kinds=(program_once fair_floor_once cards_floor_once)
  for i in $(seq 0 $((runs - 1))); do
    for k in 0 1 2; do
      rest
      ${kinds[$(((i + k) % 3))]}
    done
  done
  rest
  old_floor_once
}

# The floor of a wheel step: a plain scroll area of the program's window
# size, down then up; taken before and after the scroll run and pooled.
floor_wheel() {  # label, width, height
  "$floors/floor_scroll" "$2" "$3" > /dev/null 2>&1 &
  local scroll=$!
  if pointer_on '^Floor scroll$'; then
    "$probe" "$wheel_steps" 50 down > "$work/wheel_floor_$1_down.txt"
    "$probe" "$wheel_steps" 50 up > "$work/wheel_floor_$1_up.txt"
    "$probe" "$burst_steps" 300 down 10 > "$work/burst_floor_$1_down.txt"
    "$probe" "$burst_steps" 300 up 10 > "$work/burst_floor_$1_up.txt"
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
  # Its start-up is not one of the rounds': printed apart.
  launch > "$work/scroll_launch.txt" || {
    cat "$work/scroll_launch.txt"; stop $program $service_pid; return
  }
  sed 's/^/# scroll run: /' "$work/scroll_launch.txt"
  settle $program "$out/service.log"
  echo "first rss_kb $(rss_kb $program) tweets $(served "$out/service.log")" \
    "cache_kb $(cache_kb "$out/app.log")"
  echo "first kinds $(rss_kinds $program)"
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
    echo "point_kinds $target $(rss_kinds $program)"
    echo "point $target tweets $(served "$out/service.log") rss_kb $(rss_kb $program)" \
      "hwm_kb $(hwm_kb $program) load_s $((SECONDS - began)) cache_kb $(cache_kb "$out/app.log")"
    "$probe" "$wheel_steps" 50 down > "$work/wheel_app_${target}_down.txt"
    "$probe" "$wheel_steps" 50 up > "$work/wheel_app_${target}_up.txt"
    kill -0 $program 2>/dev/null || { echo "the program ended in the wheel probe"; break; }
    # Flicks: ten notches at once, down then up, three rounds.
    local round
    for round in 1 2 3; do
      "$probe" "$burst_steps" 300 down 10 > "$work/burst_app_${target}_${round}_down.txt"
      "$probe" "$burst_steps" 300 up 10 > "$work/burst_app_${target}_${round}_up.txt"
    done
    kill -0 $program 2>/dev/null || { echo "the program ended in the burst probe"; break; }
  done
  stop $program $service_pid
  floor_wheel after "$WIDTH" "$HEIGHT"
}

# The bookmark edition over a large kept set: "often" typed into the search
# field of its home page, then the return key (pressed by the probe), timed
# to the first hit's author picture on the screen and to the last change of
# the screen after it. The kept set is made once, its pictures at the bench service's fixed
# port, and each run starts on it (it is too large to copy each time).
kept_port=""
kept_once() {
  if [ -z "$kept_port" ]; then
    kept_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    mkdir -p "$work/kept/plovix"
    "$kept_fill" "$work/kept/plovix" "$fixtures" "http://127.0.0.1:$kept_port" > "$work/kept_fill.txt" ||
      { echo "# the kept set could not be made: $(cat "$work/kept_fill.txt")"; return 1; }
    sed 's/^/# /' "$work/kept_fill.txt"
  fi
  start_service --port "$kept_port" || { stop $service_pid; return 1; }
  cp "$out/data/plovix/shared_preferences.json" "$work/kept/plovix/"
  rest
  # Its lines stamped as they come: the search's last line tells when the
  # program held every hit, beside the pixels.
  QT_QPA_PLATFORM=xcb PLOVIX_LOG_FINE=BookMarksTimelineNotifier ProgramData="$work/kept" \
    "$marks" > >(stamp_lines > "$out/app.log") 2>&1 &
  program=$!
  local window X Y WIDTH HEIGHT
  window=$(window_of '^Plovix')
  if [ -z "$window" ]; then
    echo "# kept search: no window"; stop $program $service_pid; return 1
  fi
  settle $program "$out/service.log"
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  # The search field is the first row of the page, right of the rail.
  xdotool mousemove $((X + kept_field_x)) $((Y + kept_field_y)) click 1
  sleep 0.3
  xdotool type --delay 20 often
  # The screen still before the key for longer than a notice stays (2.5 s):
  # the start-up's notices (no keyring here, and the kept set is past the
  # program's size cap) going away later are not the search's.
  "$card_probe" 30 0 3 > "$out/kept_still.txt" 2>&1
  grep -q "^last_change" "$out/kept_still.txt" || echo "# kept search: the screen never stood still"
  # The probe presses the return key itself and tells when.
  "$card_probe" 60 300 2 Return > "$out/kept_probe.txt" 2>&1 &
  local probe_pid=$!
  if ! wait_for "$out/kept_probe.txt" 100 "^key"; then
    echo "# kept search: the probe did not press the key: $(head -c 200 "$out/kept_probe.txt")"
    stop $probe_pid $program $service_pid
    return 1
  fi
  local began; began=$(sed -n 's/^key //p' "$out/kept_probe.txt")
  wait_for "$out/kept_probe.txt" 1400 "^(last_change|no marker)"
  local marker last
  marker=$(sed -n 's/^marker //p' "$out/kept_probe.txt")
  last=$(sed -n 's/^last_change \([0-9.]*\).*/\1/p' "$out/kept_probe.txt")
  if [ -n "$began" ] && [ -n "$marker" ] && [ -n "$last" ]; then
    echo "kept_first_screen_ms $(ms_between "$began" "$marker")"
    echo "kept_all_hits_ms $(ms_between "$began" "$last")"
  else
    echo "# kept search: no hit on the screen: $(head -c 200 "$out/kept_probe.txt")"
  fi
  # What the program logged of the search: all hits held.
  local held
  held=$(sed -n 's/^\([0-9.]*\) .*found \([0-9]*\) tweets.*/\1 \2/p' "$out/app.log" | tail -1)
  [ -n "$held" ] && [ -n "$began" ] && echo "# kept search: the program held ${held#* } hits" \
    "$(ms_between "$began" "${held%% *}") ms after the return key"
  [ -n "${PLOVIX_BENCH_SHOT:-}" ] && import -window root "$PLOVIX_BENCH_SHOT" 2>/dev/null
  stop $probe_pid $program $service_pid
}
# Where the search field is in the window (the bookmark edition's home page).
kept_field_x=${PLOVIX_BENCH_KEPT_FIELD_X:-400}
kept_field_y=${PLOVIX_BENCH_KEPT_FIELD_Y:-40}

echo "# machine: $(nproc) cores, this run on $(taskset -pc $$ 2>/dev/null | sed 's/.*: //') ;" \
  "before: $(uptime)"
"$floors/floor_cards" --write-picture "$work/picture.jpg" ||
  echo "# the cards floor's picture could not be written"
{
  if [ -z "${PLOVIX_BENCH_ONLY:-}" ] || [ "$PLOVIX_BENCH_ONLY" = startup ]; then
    startup_rounds
  fi
  if [ -z "${PLOVIX_BENCH_ONLY:-}" ] || [ "$PLOVIX_BENCH_ONLY" = scroll ]; then
    scroll_run
  fi
  if [ -z "${PLOVIX_BENCH_ONLY:-}" ] || [ "$PLOVIX_BENCH_ONLY" = kept ]; then
    if [ -x "$kept_fill" ] && [ -x "$marks" ]; then
      for i in $(seq 1 "$runs"); do kept_once; done
    fi
    if [ -x "$kept" ]; then
      # The page alone, as it was timed before: a fresh process each time.
      for i in $(seq 1 "$runs"); do
        QT_QPA_PLATFORM=xcb PLOVIX_FIXTURES="$fixtures" "$kept" 2>/dev/null |
          grep -E '^kept_page' | sed 's/^/# old /'
      done
    fi
  fi
  if [ -z "${PLOVIX_BENCH_ONLY:-}" ] || [ "$PLOVIX_BENCH_ONLY" = read ]; then
    for i in $(seq 1 "$runs"); do
      "$build/bench/ketrion/bench_flatten" --benchmark_filter='^$' 2>/dev/null | grep 'bare parse' |
        sed "s/^/read run $i: /"
    done
  fi
  echo "# after: $(uptime)"
} | tee "$work/figures.log"

python3 - "$work" <<'PY'
import math, re, statistics, sys
work = sys.argv[1]
log = open(f"{work}/figures.log").read()
nan = float("nan")

def values(pattern):
    return [float(v) for v in re.findall(pattern, log, re.M)]

def probe_file(name):
    try:
        text = open(f"{work}/{name}").read()
    except OSError:
        return None
    unchanged = re.search(r"steps_without_change (\d+)", text)
    return (sorted(float(v) for v in re.findall(r"step_ms ([\d.]+)", text)),
            sorted(float(v) for v in re.findall(r"frame_gap_ms ([\d.]+)", text)),
            int(unchanged.group(1)) if unchanged else 0)

def steps(name):
    found = probe_file(name)
    return (found[0], found[2]) if found else ([], 0)

def pct(xs, p):
    if not xs:
        return nan
    xs = sorted(xs)
    k = (len(xs) - 1) * p / 100
    lo, hi = math.floor(k), math.ceil(k)
    return xs[lo] + (xs[hi] - xs[lo]) * (k - lo)

def median(xs):
    return statistics.median(xs) if xs else nan

def worst(xs):
    xs = [x for x in xs if x == x]
    return max(xs) if xs else nan

def spread(xs, scale=1.0, digits=0):
    """The range of a figure's samples, for the line beside it."""
    xs = [x * scale for x in xs if x == x]
    if len(xs) < 2:
        return f"(one sample)" if xs else "(no sample)"
    return f"(range {min(xs):.{digits}f} to {max(xs):.{digits}f}, {len(xs)} runs)"

cards_ms = values(r"^first_card_ms (\d+)$")
fair_ms = values(r"^first_card_ms fair (\d+)")
floor_cards_ms = values(r"^first_card_ms cards (\d+)")
rss_app = values(r"^rss_kb app (\d+)")
rss_fair_all = values(r"^rss_kb fair (\d+)")
rss_cards_all = values(r"^rss_kb cards (\d+)")
card, fair, cards = median(cards_ms), median(fair_ms), median(floor_cards_ms)
rss, rss_fair, rss_cards = median(rss_app), median(rss_fair_all), median(rss_cards_all)
old_card = median(values(r"^old_first_card_ms (\d+)"))
old_floor = median(values(r"^old_floor_ms (\d+)"))
rss_old_floor = median(values(r"^old_rss_kb floor_libs (\d+)"))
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

# Bursts: every step (time to the first change) and frame gap after it.
def burst(names):
    found = [f for f in (probe_file(n) for n in names) if f]
    times = sorted(x for f in found for x in f[0] + f[1])
    return times, sum(f[2] for f in found), len(found)
burst_rounds = []
for t, *_ in points:
    for r in (1, 2, 3):
        times, missed, files = burst([f"burst_app_{t}_{r}_{d}.txt" for d in ("down", "up")])
        if files:
            burst_rounds.append((t, r, times, missed))
burst_floor, burst_floor_missed, _ = burst(
    [f"burst_floor_{w}_{d}.txt" for w in ("before", "after") for d in ("down", "up")])

kinds_first = re.search(r"^first kinds anon (\d+) file (\d+) shmem (\d+)", log, re.M)
kinds_at = {int(m[0]): tuple(int(g) for g in m[1:]) for m in
            re.findall(r"^point_kinds (\d+) anon (\d+) file (\d+) shmem (\d+)", log, re.M)}
kb_real = kb_raw = kb_anon = kb_once = nan
if first and points:
    f_rss, f_tweets, f_cache = (int(g) for g in first.groups())
    at = next((p for p in points if p[0] == 1000), points[0])
    if at[1] > f_tweets:
        kb_raw = (at[2] - f_rss) / (at[1] - f_tweets)
        kb_real = (at[2] - f_rss - (at[5] - f_cache)) / (at[1] - f_tweets)
        # Apart: the file and shared pages (code and fonts, touched once as
        # new kinds of cards come) from the program's own growth.
        if kinds_first and at[0] in kinds_at:
            f_anon, f_file, f_shmem = (int(g) for g in kinds_first.groups())
            a_anon, a_file, a_shmem = kinds_at[at[0]]
            kb_anon = (a_anon - f_anon - (at[5] - f_cache)) / (at[1] - f_tweets)
            kb_once = (a_file + a_shmem - f_file - f_shmem) / (at[1] - f_tweets)
rss_10k = next((p[2] / 1024 for p in points if p[0] == 10000), nan)
peak_10k = next((p[3] / 1024 for p in points if p[0] == 10000), nan)
old_kb = nan
if len(points) >= 2 and points[-1][1] > points[0][1]:
    old_kb = (points[-1][2] - points[0][2]) / (points[-1][1] - points[0][1])
kept_first = values(r"^kept_first_screen_ms (-?\d+)")
kept_all = values(r"^kept_all_hits_ms (-?\d+)")
page_first = values(r"^# old kept_page_first_screen_ms (\d+(?:\.\d+)?)")
page_all = values(r"^# old kept_page_all_hits_ms (\d+(?:\.\d+)?)")
read_runs = []
for run in sorted(set(re.findall(r"^read run (\d+):", log, re.M))):
    reads = values(rf"^read run {run}: flatten / bare parse, [^:]+: ([\d.]+)x")
    if reads:
        read_runs.append(math.exp(sum(-math.log(r) for r in reads) / len(reads)))
read = median(read_runs)

print(f"# start-up to the first card's pixels, ms (median): app {card:.0f} {spread(cards_ms)}, "
      f"fair floor {fair:.0f} {spread(fair_ms)} ({libraries:.0f} libraries)")
print(f"# RSS MB (median, idle after the first card or frame): app {rss / 1024:.1f} "
      f"{spread(rss_app, 1 / 1024, 1)}, fair floor {rss_fair / 1024:.1f} "
      f"{spread(rss_fair_all, 1 / 1024, 1)}")
print(f"# the floor under the first card's step, Qt alone showing 9 plain cards with their "
      f"pictures (median): {cards:.0f} ms {spread(floor_cards_ms)} ({cards / fair:.2f} of the "
      f"fair floor), {rss_cards / 1024:.1f} MB ({rss_cards / rss_fair:.2f})")
print(f"# floors, first frame ms (median): plain {fair:.0f} {spread(fair_ms)}, "
      f"9 cards {cards:.0f} {spread(floor_cards_ms)}")
if first:
    print(f"# at the first card: {first.group(2)} tweets, {int(first.group(1)) / 1024:.1f} MB, "
          f"picture cache {int(first.group(3)) / 1024:.1f} MB")
for target, tweets, kb, hwm, load_s, cached in points:
    print(f"# RSS at {tweets} tweets (idle, asked {target}, loaded in {load_s} s): "
          f"{kb / 1024:.1f} MB, peak {hwm / 1024:.1f} MB, picture cache {cached / 1024:.1f} MB")
print(f"# growth KB per tweet, first card to 1,000: {kb_raw:.2f} in all, {kb_real:.2f} beyond "
      f"what the picture cache grew by; of that, {kb_anon:.2f} the program's own (anonymous) "
      f"and {kb_once:.2f} file and shared pages touched once (code, fonts)")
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
print(f"# wheel flick (10 notches at once) ms, floor: {len(burst_floor)} steps and frame gaps, "
      f"p50 {pct(burst_floor, 50):.1f} p99 {pct(burst_floor, 99):.1f} "
      f"max {worst(burst_floor):.1f}")
burst_p99s, burst_maxes = [], []
for t, r, times, missed in burst_rounds:
    top = worst(times + ([1000.0] if missed else []))
    burst_p99s.append(pct(times, 99))
    burst_maxes.append(top)
    print(f"# wheel flick ms, app at {t} tweets, round {r}: {len(times)} steps and frame gaps, "
          f"p50 {pct(times, 50):.1f} p99 {pct(times, 99):.1f} max {top:.1f}"
          f"{f', without a change within 1 s {missed}' if missed else ''}")
all_bursts = sorted(x for *_, times, _ in burst_rounds for x in times)
burst_missed = sum(m for *_, m in burst_rounds)
burst_p99 = pct(all_bursts, 99)
burst_max = worst(all_bursts + ([1000.0] if burst_missed else []))
print(f"# kept search in the program, ms: first screen {median(kept_first):.0f} "
      f"{spread(kept_first)}, all hits {median(kept_all):.0f} {spread(kept_all)}")
print(f"# record read over simdjson, per run: "
      f"{', '.join(f'{r:.3f}' for r in read_runs) or 'none'}")

figures = [
    ("first_card_over_fair_floor", card / fair, "{:.2f}",
     spread([c / f for c, f in zip(cards_ms, fair_ms)], digits=2), None),
    ("rss_first_card_over_fair_floor", rss / rss_fair, "{:.2f}",
     spread([a / f for a, f in zip(rss_app, rss_fair_all)], digits=2), 1.5),
    ("kb_per_tweet_growth", kb_anon, "{:.2f}", "(one run)", 10.0),
    ("kb_per_tweet_once_touched", kb_once, "{:.2f}", "(one run)", None),
    ("kb_per_tweet_real", kb_real, "{:.2f}", "(one run)", None),
    ("kb_per_tweet_with_cache", kb_raw, "{:.2f}", "(one run)", None),
    ("rss_10k_real_mb", rss_10k, "{:.1f}", "(one run)", 150.0),
    ("rss_10k_peak_mb", peak_10k, "{:.1f}", "(one run)", 150.0),
    ("wheel_max_ms", wheel_max, "{:.1f}", "(one run)", 50.0),
    ("wheel_p95_over_floor", worst([pct(xs, 95) / floor_p95 for _, xs, _ in wheels]), "{:.2f}",
     "(one run)", 2.0),
    ("wheel_burst_p99_ms", burst_p99, "{:.1f}", spread(burst_p99s, digits=1), None),
    ("wheel_burst_max_ms", burst_max, "{:.1f}", spread(burst_maxes, digits=1), None),
    ("kept_search_first_screen_ms", median(kept_first), "{:.0f}", spread(kept_first), 100.0),
    ("kept_search_all_hits_ms", median(kept_all), "{:.0f}", spread(kept_all), 500.0),
    ("record_read_over_simdjson", read, "{:.3f}", spread(read_runs, digits=3), None),
]
missed = []
for name, value, form, rng, most in figures:
    if value != value:
        print(f"figure {name}: not measured")
        continue
    goal = ""
    if most is not None:
        goal = f", goal at most {most:g}: {'met' if value <= most else 'MISSED'}"
        if not value <= most:
            missed.append(name)
    print(f"figure {name}: {form.format(value)} {rng}{goal}")
if read == read:
    if read < 0.25:
        missed.append("record_read_over_simdjson")
    print(f"# record_read_over_simdjson goal at least 0.25: "
          f"{'met' if read >= 0.25 else 'MISSED'}")
print(f"# old first_card_over_floor_libs: {old_card / old_floor:.2f} "
      f"(picture asked {old_card:.0f} ms, floor_libs {old_floor:.0f} ms)")
print(f"# old rss_first_card_over_floor_libs: {rss / rss_old_floor:.3f}")
print(f"# old kb_per_tweet (first to last point): {old_kb:.2f}")
print(f"# old wheel_p99_ms: {worst([pct(xs, 99) for _, xs, _ in wheels]):.2f}")
print(f"# old kept_search_5700_ms (the page alone, first paint after its state held hits): "
      f"{median(page_first):.1f} {spread(page_first, digits=1)}; all hits "
      f"{median(page_all):.1f} {spread(page_all, digits=1)}")
# The plain window is the lighter floor: slower than the nine cards means
# the two were not measured alike, and no figure over them holds.
if fair_ms and floor_cards_ms and fair > cards:
    print(f"FAILED: the plain floor ({fair:.0f} ms) came out slower than the 9-cards floor "
          f"({cards:.0f} ms): the floors were not measured alike")
    sys.exit(1)
if missed:
    print(f"# goals missed: {', '.join(missed)}")
    sys.exit(3)
PY
