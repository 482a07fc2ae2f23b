#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, as many at once as there are
# cores, starting from the seeds in fuzz/corpus/<target>/ and what earlier runs found
# (BUILD/corpus/<target>/). A crash, a sanitizer report, a leak, a timeout (10 s for one
# input) and a broken property are all failures; the input is kept in BUILD/findings/.
set -uo pipefail
B=${1:-build/libfuzzer}
S=${2:-60}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${FUZZ_JOBS:-$(nproc)}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$B/corpus" "$B/findings" "$B/logs"
rm -f "$B"/logs/*
export B S ROOT
run_one() {
  local t=$1
  mkdir -p "$B/corpus/$t"
  "$B/fuzzers/$t" -max_total_time="$S" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$B/findings/$t-" "$B/corpus/$t" "$ROOT/fuzz/corpus/$t" \
    >"$B/logs/$t.log" 2>&1
  echo $? >"$B/logs/$t.rc"
}
export -f run_one
targets=$(ls "$B/fuzzers")
start=$(date +%s)
printf '%s\n' $targets | xargs -P "$JOBS" -I{} bash -c 'run_one {}'
wall=$(( $(date +%s) - start ))

failed=0 total=0
printf '%-16s %12s %10s %8s  %s\n' target runs runs/s corpus result
for t in $targets; do
  log=$B/logs/$t.log
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  runs=$(stat number_of_executed_units); rate=$(stat average_exec_per_sec)
  corpus=$(ls "$B/corpus/$t" | wc -l)
  rc=$(cat "$B/logs/$t.rc" 2>/dev/null || echo 1)
  result=passed
  if [ "$rc" != 0 ]; then
    failed=$((failed + 1))
    result="FAILED: $(grep -m1 -E 'dialbee fuzz fault|ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error' "$log" | cut -c1-100)"
  fi
  total=$((total + ${runs:-0}))
  printf '%-16s %12s %10s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$corpus" "$result"
done
echo "fuzz: $total runs of $(echo $targets | wc -w) targets, ${S} s each, in $wall s on $JOBS jobs"
if [ "$failed" -gt 0 ]; then
  echo "fuzz: $failed target(s) failed; inputs in $B/findings/, logs in $B/logs/" >&2
  exit 1
fi
