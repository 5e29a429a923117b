#!/usr/bin/env bash
# Runs the real program against the fake service on a virtual display (run
# under xvfb-run): a stored made-up session, the home timeline, a scroll to
# its next page, a tweet's page and back, then two back presses that close
# the window. Leaves app.log, service.log and app.status in the output folder.
#   end_to_end.sh PROGRAM FAKE_SERVICE FIXTURES OUT
set -u
app=$1 fake=$2 fixtures=$3 out=$4
mkdir -p "$out/data/plovix"
prefs="$out/data/plovix/shared_preferences.json"

# Waits up to $2 tenths of a second for the extended pattern $3 in file $1.
wait_for() {
  for _ in $(seq 1 "$2"); do
    grep -Eq "$3" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "timed out waiting for $3 in $1" >&2
  return 1
}
count() { grep -Ec "$2" "$1" 2>/dev/null || true; }

"$fake" --fixtures "$fixtures" --preferences "$prefs" > "$out/service.log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null' EXIT
wait_for "$out/service.log" 50 "listening on" || exit 1
# A made-up session, as an older version left it in the preference file.
python3 - "$prefs" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update({"cookie": "ct0=madeupcsrf; auth_token=madeuptoken",
               "userId": "1500000000000000001", "userName": "plovix_tester"})
json.dump(values, open(path, "w"))
PY

# A real window on the virtual display, whatever the test runner set.
QT_QPA_PLATFORM=xcb ProgramData="$out/data" "$app" > "$out/app.log" 2>&1 &
program=$!
wait_for "$out/service.log" 300 "HomeTimeline -> 200" || exit 1
# Cards laid out fetch their authors' pictures.
wait_for "$out/service.log" 300 "profile_images/[0-9]+/" || exit 1
window=
for _ in $(seq 1 50); do
  window=$(xdotool search --onlyvisible --name '^Plovix$' | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; kill $program; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))

# Scroll until the next page of the home timeline is asked for.
for _ in $(seq 1 60); do
  xdotool click --repeat 10 --delay 20 5
  [ "$(count "$out/service.log" 'HomeTimeline -> 200')" -ge 2 ] && break
  sleep 0.2
done
echo "scrolled" >> "$out/steps.log"

# A tweet's page: click the first tweet card's upper right corner (its name
# row, away from links and media), then go back with Esc. Had no page
# opened, that Esc and the next would be the back guard's two presses and
# the window would be gone before the third.
xdotool click --repeat 120 --delay 5 4
sleep 1
xdotool mousemove $((X + WIDTH - 120)) $((Y + 150)) click 1
sleep 1.5
grep -q "TweetDetail -> 200" "$out/service.log" && echo "detail asked" >> "$out/steps.log"
xdotool key Escape
sleep 1
echo "back" >> "$out/steps.log"

# The home page's back guard: the first press warns, the second closes.
xdotool key Escape
sleep 0.7
kill -0 $program 2>/dev/null && echo "open after the first press" >> "$out/steps.log"
xdotool key Escape
for _ in $(seq 1 100); do
  kill -0 $program 2>/dev/null || break
  sleep 0.1
done
if kill -0 $program 2>/dev/null; then
  echo "still running" >> "$out/steps.log"
  kill $program
fi
wait $program
echo $? > "$out/app.status"
