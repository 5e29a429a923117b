#!/usr/bin/env bash
# Runs the real program against the fake service on a virtual display (run
# under xvfb-run): a stored made-up session, the home timeline; a tweet with
# a picture composed and posted, its link shared, another tweet bookmarked,
# the posted tweet deleted; mentions and bookmarks; a scroll to the home
# timeline's next page, a tweet's page and back, then two back presses that
# close the window. A second start searches the kept bookmarks offline,
# signs out from the drawer, signs in again with a cookie on the sign-in
# page and opens a list's timeline; a third shows the bookmarks in the
# bookmark-manager edition. Leaves app.log, service.log, steps.log and
# app.status in the output folder, and a screenshot of each screen in
# OUT/shots.
#   end_to_end.sh PROGRAM FAKE_SERVICE FIXTURES OUT
set -u
app=$1 fake=$2 fixtures=$3 out=$4
mkdir -p "$out/data/plovix" "$out/shots"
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
# Waits up to $3 tenths of a second until the service has answered the
# pattern $1 more than $2 times.
wait_more() {
  for _ in $(seq 1 "$3"); do
    [ "$(count "$out/service.log" "$1")" -gt "$2" ] && return 0
    sleep 0.1
  done
  echo "timed out waiting for another $1" >&2
  return 1
}
# The window is 800 x 980, centred on the 1280 x 1024 screen: the rail's
# destinations and the home timeline's first card sit at these points.
rail_x=276
rail_home=88 rail_compose=176 rail_mentions=219 rail_bookmarks=307 rail_lists=396
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-2}"; }
# Screenshots to look at, where imagemagick is at hand.
shot() { command -v import > /dev/null && import -window root "$out/shots/$1.png"; }
step() { echo "$1" >> "$out/steps.log"; }
# Starts the program ($1, its output in $2.log) and waits until it has
# restored the session and shows its window. (The authors' pictures of a
# first start come from the service, those of a later one from the disk
# cache.)
start_program() {
  local restored
  restored=$(count "$out/service.log" "GET /home -> 200")
  QT_QPA_PLATFORM=xcb ProgramData="$out/data" "$1" > "$out/$2.log" 2>&1 &
  program=$!
  wait_more "GET /home -> 200" "$restored" 300
  for _ in $(seq 1 50); do
    window=$(xdotool search --onlyvisible --name '^Plovix$' | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window" >&2; kill $program; return 1; }
  sleep 2
}
# The rail's bookmarks, once the page has its first answer.
open_bookmarks() {
  local asked
  asked=$(count "$out/service.log" "Bookmarks -> 200")
  click $rail_x $rail_bookmarks 0.2
  wait_more "Bookmarks -> 200" "$asked" 100
  sleep 1.5
}
stop_program() {
  kill $program 2>/dev/null
  for _ in $(seq 1 50); do
    kill -0 $program 2>/dev/null || break
    sleep 0.1
  done
  kill -9 $program 2>/dev/null
  wait $program 2>/dev/null
}

"$fake" --fixtures "$fixtures" --preferences "$prefs" > "$out/service.log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null' EXIT
wait_for "$out/service.log" 50 "listening on" || exit 1
# A made-up session, as an older version left it in the preference file.
# Without a secret service here the credential store keeps it in memory
# only, so every start is given it again.
store_session() {
  python3 - "$prefs" <<'PY'
import json, sys
path = sys.argv[1]
values = json.load(open(path))
values.update({"cookie": "ct0=madeupcsrf; auth_token=madeuptoken",
               "userId": "1500000000000000001", "userName": "plovix_tester"})
json.dump(values, open(path, "w"))
PY
}
store_session

# A real window on the virtual display, whatever the test runner set.
start_program "$app" app || exit 1
wait_for "$out/service.log" 300 "HomeTimeline -> 200" || exit 1
wait_for "$out/service.log" 300 "profile_images/[0-9]+/" || exit 1
shot home

# Compose a tweet with a picture and post it; the post dialog closes with
# Esc, and home shows the tweet on top.
python3 - "$out/picture.png" <<'PY'
import struct, sys, zlib
w, h = 120, 80
rows = b"".join(b"\0" + b"\x87\xce\xeb" * w for _ in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
click $rail_x $rail_compose
click 500 170 1
xdotool type --delay 10 "Posted by the end-to-end run"
click 364 389 3
xdotool type --delay 10 "$out/picture.png"
xdotool key Return
sleep 2
shot compose
# With the picture attached the post button sits lower.
click 988 853 0.2
wait_more "CreateTweet -> 200" 0 100
sleep 1
shot posted_dialog
click 680 500 1
xdotool key Escape
sleep 2
click $rail_x $rail_home 0.2
# The posted tweet's card fetches its author's picture, which no other has.
wait_for "$out/service.log" 50 "posted_author" && step "posted tweet shown"
sleep 1
shot home_with_posted_tweet

# Share its link: the clipboard holds it.
click 991 104 2
click 392 783 2
xclip -o -selection clipboard > "$out/clipboard.txt" 2>/dev/null
# Bookmark the next tweet.
click 515 375 0.2
wait_more "CreateBookmark -> 200" 0 50
# Delete the posted tweet.
click 991 104 2
shot own_tweet_menu
click 394 645 3
shot delete_asked
xdotool key Return
wait_more "DeleteTweet -> 200" 0 50
sleep 1
shot home_after_delete

# Mentions and the bookmarks page.
click $rail_x $rail_mentions 0.2
wait_more "notifications/mentions.json -> 200" 0 100
sleep 1.5
shot mentions
open_bookmarks
shot bookmarks
click $rail_x $rail_home 2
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
wait_more "TweetDetail -> 200" 0 50 && step "detail asked"
sleep 0.5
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

# A second start: the bookmarks kept by the first are found offline.
store_session
start_program "$app" app2 || exit 1
open_bookmarks
click 680 106 1
xdotool type --delay 10 "Overhauled"
xdotool key Return
sleep 3
shot bookmarks_offline_search

# Sign out from the drawer (the home page's first tab): the sign-in page
# follows, and no cookie is left in the preference file. Clicks on a busy
# machine can land before a page is in place: the rail's home brings the
# home page back for another try.
kept_cookie() {
  python3 - "$prefs" <<'PY'
import json, sys
try:
    print(json.load(open(sys.argv[1])).get("cookie", ""))
except (OSError, ValueError):
    print("the preference file cannot be read")
PY
}
# The tab bar is centred and as wide as its tabs: with "For You" selected
# the drawer's tab sits left of its label, with the drawer selected "For
# You" is the middle icon.
for attempt in 1 2 3; do
  click $rail_x $rail_home 2
  click 597 969 3
  shot drawer
  click 412 843 2
  shot logout_dialog
  click 739 549 4
  [ -z "$(kept_cookie)" ] && break
  # A sign-out written late is not taken for a missed one.
  sleep 2
  [ -z "$(kept_cookie)" ] && break
  step "sign-out attempt $attempt left the cookie"
done
shot signed_out
kept_cookie > "$out/cookie_after_sign_out.txt"

# A new user's sign-in on that page: "Twitter Cookies Login" opens the
# cookie page, whose field takes a cookie; the session it holds opens home.
restored=$(count "$out/service.log" "GET /home -> 200")
click 676 936 0.5
click 676 200 0.3
xdotool type --delay 10 "ct0=newusercsrf; auth_token=newusertoken"
# The page's sign-in button grows in after 2.2 s.
sleep 2.5
shot cookie_sign_in_page
xdotool key Return
# The service confirms the session; home comes back on the drawer, its tab
# at sign-out, and shows its "For You" tab on a tap.
wait_more "GET /home -> 200" "$restored" 100 && step "signed in by cookie"
sleep 1
click 675 969 2
shot home_after_cookie_sign_in
python3 - "$prefs" > "$out/user_after_cookie_sign_in.txt" <<'PY'
import json, sys
print(json.load(open(sys.argv[1])).get("userId", ""))
PY

# A list timeline: the rail's lists, then the first list.
click $rail_x $rail_lists 0.2
wait_more "ListsManagementPageTimeline -> 200" 0 100
sleep 1
shot lists
lists=$(count "$out/service.log" "ListLatestTweetsTimeline -> 200")
click 522 122 0.2
wait_more "ListLatestTweetsTimeline -> 200" "$lists" 100 && step "list timeline shown"
sleep 1.5
shot list_timeline
stop_program

# The bookmark-manager edition shows the kept bookmarks on its home page.
store_session
start_program "$(dirname "$app")/plovixmarks" marks || exit 1
sleep 2
shot bookmark_manager_edition
stop_program

exit 0
