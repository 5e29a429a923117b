#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for FUZZ_SECONDS each (default 180), one
# after the other, or all at once under nice with FUZZ_PARALLEL=1. The corpus
# grows in the build tree: the hand-made seeds, the kept regressions and the
# captured answers (minified and indented) are copied in at the start.
# Usage: fuzz/run.sh BUILD_DIR [TARGET...]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [TARGET...]}" && pwd)"
shift
seconds="${FUZZ_SECONDS:-180}"
# The captured answers: as the build was configured, unless the caller says.
fixtures="${PLOVIX_FIXTURES_DIR:-$(sed -n 's/^PLOVIX_FIXTURES_DIR:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null)}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(records flattening home_page iso_date service_date cookies
  tweet_text files router hls prefs filter_store tabs)

out="$build/fuzz"
mkdir -p "$out/corpus" "$out/findings" "$out/logs"

# The captured answers as the service sends them, once more indented, and
# cut down to two items per list: small seeds keep the fuzzers fast.
seed_answers() {
  local dir="$1"
  [ -d "$fixtures" ] || return 0
  python3 - "$fixtures" "$dir" <<'PY'
import json, pathlib, sys
src, dst = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
for f in sorted(src.glob("*.json")):
    try:
        doc = json.loads(f.read_text(encoding="utf-8"))
    except ValueError:
        continue
    (dst / ("min_" + f.name)).write_text(json.dumps(doc, separators=(",", ":"), ensure_ascii=False), encoding="utf-8")
    (dst / ("indented_" + f.name)).write_text(json.dumps(doc, indent=2, ensure_ascii=False), encoding="utf-8")
    def cut(v):
        if isinstance(v, list):
            return [cut(x) for x in v[:2]]
        if isinstance(v, dict):
            return {k: cut(x) for k, x in v.items()}
        return v
    (dst / ("cut_" + f.name)).write_text(json.dumps(cut(doc), separators=(",", ":"), ensure_ascii=False), encoding="utf-8")
PY
}

run_one() {
  local t="$1" corpus="$out/corpus/$1"
  mkdir -p "$corpus" "$out/findings/$t"
  for d in "$here/seeds/$t" "$here/regressions/$t"; do
    [ -d "$d" ] && cp -n "$d"/* "$corpus"/ 2>/dev/null || true
  done
  case "$t" in records | flattening) seed_answers "$corpus" ;; esac
  local opts=()
  case "$t" in records | flattening | home_page) opts=(-dict="$out/schema.dict") ;; esac
  # The answers are large; mutants stay below this many bytes (FUZZ_MAX_LEN).
  case "$t" in records | flattening) opts+=(-max_len="${FUZZ_MAX_LEN:-32768}") ;; esac
  echo "fuzzing $t for ${seconds}s (log: $out/logs/$t.log)"
  "$out/fuzz_$t" "$corpus" "${opts[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t/" -rss_limit_mb=4096 -timeout=30 >"$out/logs/$t.log" 2>&1
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  pids=()
  for t in "${targets[@]}"; do
    nice -n 19 bash -c "$(declare -f run_one seed_answers); here='$here' out='$out' seconds='$seconds' fixtures='$fixtures' run_one $t" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for t in "${targets[@]}"; do run_one "$t" || status=1; done
fi

for t in "${targets[@]}"; do
  echo "== $t"
  grep -E "^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+[[:space:]]+DONE)" "$out/logs/$t.log" || true
  ls "$out/findings/$t" 2>/dev/null | sed 's/^/finding: /'
done
exit "$status"
