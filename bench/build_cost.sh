#!/usr/bin/env bash
# What a first build and test run costs a new contributor: a fresh clone,
# configured, built and tested with the compiler cache off. Prints wall time
# and CPU minutes (user + system, of every process each step waited for) for
# configure, build and tests apart, and the ten costliest build steps. Not a
# test: it takes the whole machine for a while.
#   bench/build_cost.sh [JOBS] [COMMIT]
# JOBS defaults to the number of cores, COMMIT to HEAD (committed work only).
# The clone sits beside this checkout, so the captured service answers in
# ../shared are found as in any checkout. KEEP=1 keeps it afterwards.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${1:-$(nproc)}
commit=${2:-HEAD}
commit=$(git -C "$root" rev-parse --verify "$commit^{commit}")

clone=$(mktemp -d "$(dirname "$root")/build-cost.XXXXXX")
if [ "${KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$clone"' EXIT
fi
git clone --quiet --no-checkout "$root" "$clone/plovix"
git -C "$clone/plovix" checkout --quiet "$commit"
# The clone's ../shared must be the checkout's.
ln -s "$(cd "$root/../shared" 2>/dev/null && pwd || echo /nonexistent)" "$clone/shared"
src=$clone/plovix
export CCACHE_DISABLE=1

# Runs "$@" and appends "NAME WALL USER SYS" (seconds) to $clone/times.
timed() {
  local name=$1
  shift
  /usr/bin/time -o "$clone/time.$name" -f "%e %U %S" "$@" || {
    local status=$?
    echo "$name failed (exit $status)" >&2
    echo "$name $(tail -1 "$clone/time.$name")" >> "$clone/times"
    return $status
  }
  echo "$name $(tail -1 "$clone/time.$name")" >> "$clone/times"
}

echo "commit $(git -C "$src" log -1 --format='%h %s')"
echo "jobs $jobs on $(nproc) cores; load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
timed configure cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  > "$clone/configure.log" 2>&1 || status=$?
if [ $status -eq 0 ]; then
  timed build cmake --build "$src/build" -j "$jobs" > "$clone/build.log" 2>&1 || status=$?
fi
if [ $status -eq 0 ]; then
  (cd "$src/build" && QT_QPA_PLATFORM=offscreen timed tests ctest -j "$jobs" --output-on-failure) \
    > "$clone/tests.log" 2>&1 || status=$?
  grep -E "tests passed|tests failed" "$clone/tests.log" || true
fi
echo "load at end: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ $status -ne 0 ]; then
  trap - EXIT
  echo "a step failed: the clone and its logs are kept in $clone" >&2
fi

echo
printf '%-10s %10s %12s %10s %10s\n' step wall_s cpu_min user_min sys_min
awk '{ printf "%-10s %10.0f %12.1f %10.1f %10.1f\n", $1, $2, ($3 + $4) / 60, $3 / 60, $4 / 60
       w += $2; u += $3; s += $4 }
     END { printf "%-10s %10.0f %12.1f %10.1f %10.1f\n", "total", w, (u + s) / 60, u / 60, s / 60 }' \
  "$clone/times"

if [ -f "$src/build/.ninja_log" ]; then
  echo
  echo "costliest build steps (s; the build's job time in all: $(awk -F'\t' 'NR > 1 { t[$4] = $2 - $1 }
    END { for (f in t) s += t[f]; printf "%.1f min", s / 60000 }' "$src/build/.ninja_log"))"
  # A step rerun within the build keeps its last time.
  awk -F'\t' 'NR > 1 { t[$4] = $2 - $1 } END { for (f in t) printf "%8.1f  %s\n", t[f] / 1000, f }' \
    "$src/build/.ninja_log" | sort -rn | head -10
fi
exit $status
