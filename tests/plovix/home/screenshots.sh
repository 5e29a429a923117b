#!/usr/bin/env bash
# Screenshots of the home timeline against the fake service on a virtual
# display: the light theme, a dark theme and Arabic. Not a test; run under
# xvfb-run, look at the pictures.
#   screenshots.sh BUILD_DIR FIXTURES OUT_DIR
set -u
build=$1 fixtures=$2 shots=$3
mkdir -p "$shots"
user=1500000000000000001
shoot() {  # name, extra preference JSON, environment assignments...
  local name=$1 extra=$2; shift 2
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
  for _ in $(seq 1 100); do grep -Eq "profile_images/[0-9]+/" "$out/service.log" && break; sleep 0.1; done
  sleep 3  # pictures arrive
  import -window root "$shots/home_timeline_$name.png"
  kill $program $service
  wait $program 2>/dev/null
  rm -rf "$out"
}
shoot light '{}' LANG=en_US.UTF-8
# "Dark Ocean" as the theme of the light mode.
shoot dark "{\"$user.lightThemeId\": 1}" LANG=en_US.UTF-8
shoot arabic '{}' LANG=ar_EG.UTF-8 LANGUAGE=ar LC_ALL=ar_EG.UTF-8
