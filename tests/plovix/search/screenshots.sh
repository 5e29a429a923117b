#!/usr/bin/env bash
# Screenshots of the search pages in the program against the fake service on
# a virtual display: the search page with trends, the latest tweets and the
# people of a query, in the light theme, a dark theme and Arabic. Not a
# test; run under xvfb-run (a screen of 1280x1024), look at the pictures.
#   screenshots.sh BUILD_DIR FIXTURES OUT_DIR
set -u
build=$1 fixtures=$2 shots=$3
mkdir -p "$shots"
user=1500000000000000001
# The window is centred on a 1280x1024 screen (x 240 to 1040); points are
# given left to right and mirrored for a right-to-left interface.
click() {  # x, y, mirrored (0 or 1)
  local x=$1
  [ "$3" = 1 ] && x=$((1280 - x))
  xdotool mousemove "$x" "$2" click 1
}
shoot() {  # name, mirrored, extra preference JSON, environment assignments...
  local name=$1 mirrored=$2 extra=$3; shift 3
  local out; out=$(mktemp -d)
  mkdir -p "$out/data/plovix"
  "$build/tests/support/fake_service/plovix_fake_service" --fixtures "$fixtures" \
    --preferences "$out/data/plovix/shared_preferences.json" > "$out/service.log" 2>&1 &
  local service=$!
  sleep 1
  python3 - "$out/data/plovix/shared_preferences.json" "$extra" <<'PY'
import json, sys
path, extra = sys.argv[1], json.loads(sys.argv[2])
values = json.load(open(path))
values.update({"cookie": "ct0=shots; auth_token=shots", "userId": "1500000000000000001",
               "userName": "plovix_tester"})
values.update(extra)
json.dump(values, open(path, "w"))
PY
  env "$@" QT_QPA_PLATFORM=xcb ProgramData="$out/data" "$build/src/plovix/plovix" \
    > "$out/app.log" 2>&1 &
  local program=$!
  for _ in $(seq 1 100); do grep -q tweet_card "$out/app.log" && break; sleep 0.1; done
  sleep 2
  # The rail's search entry (the second from the top).
  click 276 132 "$mirrored"
  sleep 3
  import -window root "$shots/search_page_$name.png"
  # A query typed into the field and submitted opens the results.
  click 648 88 "$mirrored"
  xdotool type --delay 20 "solar eclipse"
  xdotool key Return
  sleep 4
  import -window root "$shots/all_search_latest_$name.png"
  # The "People" tab: the last of four, at the end of the row.
  click 809 86 "$mirrored"
  sleep 4
  import -window root "$shots/all_search_people_$name.png"
  kill $program $service
  wait $program 2>/dev/null
  rm -rf "$out"
}
shoot light 0 '{}' LANG=en_US.UTF-8
# "Dark Ocean" as the theme of the light mode.
shoot dark 0 "{\"$user.lightThemeId\": 1}" LANG=en_US.UTF-8
shoot arabic 1 '{}' LANG=ar_EG.UTF-8 LANGUAGE=ar LC_ALL=ar_EG.UTF-8
