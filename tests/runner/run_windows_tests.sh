#!/usr/bin/env bash
# Builds the Windows runner with its tests in a tree of its own and runs them
# under Wine on a virtual display. Exit 77 (skipped) only when Wine cannot
# start at all.
# Usage: run_windows_tests.sh SOURCE_DIR BUILD_DIR [gtest options]
set -euo pipefail
source_dir=$(cd "$1" && pwd)
tree=$2
shift 2
mkdir -p "$tree"
tree=$(cd "$tree" && pwd)

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres xvfb-run; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: run scripts/install-deps" >&2
    exit 1
  fi
done
if ! command -v wine >/dev/null; then
  echo "skipped: wine is not installed"
  exit 77
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$source_dir}
if [ ! -f "$tree/build.ninja" ]; then
  cmake -S "$source_dir/src/runner" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" -DPLOVIX_RUNNER_TESTS=ON
fi
cmake --build "$tree" -j "${PLOVIX_RUNNER_JOBS:-2}"

# A prefix of our own inside the build tree, made once. Its windows are not
# handed to a window manager: with none on the virtual display, Wine would
# wait for one at every window that closes.
export WINEPREFIX="$tree/wineprefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/.plovix-ready" ]; then
  rm -rf "$WINEPREFIX"
  if ! wine wineboot --init >"$tree/wineboot.log" 2>&1 ||
    ! wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$tree/wineboot.log" 2>&1; then
    wineserver -k 2>/dev/null || true
    echo "skipped: wine cannot start (see $tree/wineboot.log)"
    exit 77
  fi
  wineserver -w
  touch "$WINEPREFIX/.plovix-ready"
fi

status=0
xvfb-run -a -s "-screen 0 3840x2160x24" wine "$tree/bin/runner_tests.exe" "$@" || status=$?
# End this prefix's server now rather than after its idle delay.
wineserver -k 2>/dev/null || true
exit $status
