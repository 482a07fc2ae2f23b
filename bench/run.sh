#!/usr/bin/env bash
# Runs every benchmark against the build folder given (default build/).
set -uo pipefail
B=${1:-build}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

echo "== engine: one frame of the main screen (budget: 50 us median)"
"$B/bench/bench_frame" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo
echo "== window app: start to first frame, against a bare SDL2 window with SDL2_mixer measured in the same run"
echo "   (budget: a later start 1.25x time, a first start 1.6x, +32 MiB peak)"
# Start to first frame: from just before the program is started to the moment it says its
# first frame is on screen ("first frame at NS ns" on standard error), so closing down is
# not counted. Peak memory is the whole run's. Prints "seconds max_rss_kib", best of 7.
measure() {
  local best_t=999 best_m=0
  for _ in 1 2 3 4 5 6 7; do
    [ -n "${FRESH:-}" ] && rm -rf "$FRESH"
    local tf ef t0 t1 m t
    tf=$(mktemp)
    ef=$(mktemp)
    t0=$(date +%s%N)
    /usr/bin/time -o "$tf" -f "%M" "$@" >/dev/null 2>"$ef"
    t1=$(sed -n 's/^first frame at \([0-9]*\) ns$/\1/p' "$ef" | head -1)
    m=$(tail -1 "$tf")
    rm -f "$tf" "$ef"
    [ -n "$t1" ] || { echo "bench: $1 showed no first frame" >&2; continue; }
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f", (b - a) / 1e9}')
    if awk "BEGIN{exit !($t < $best_t)}"; then best_t=$t; best_m=$m; fi
  done
  echo "$best_t $best_m"
}
store=$(mktemp -d)
# The first start of an install rasterizes its pictures and keeps the slow ones; a later
# start (every start after the first) reads them back.
read -r ct cm < <(FRESH="$store/cold" measure "$B/dialbee" --storage "$store/cold" --network off --quit-after-frames 1)
"$B/dialbee" --storage "$store/warm" --network off --quit-after-frames 1 >/dev/null 2>&1
read -r at am < <(measure "$B/dialbee" --storage "$store/warm" --network off --quit-after-frames 1)
read -r bt bm < <(measure "$B/bench/bare_sdl")
rm -rf "$store"
awk -v ct="$ct" -v cm="$cm" -v at="$at" -v am="$am" -v bt="$bt" -v bm="$bm" 'BEGIN {
  printf "dialbee, a later start   %.3f s  %.1f MiB peak\n", at, am/1024
  printf "dialbee, first start     %.3f s  %.1f MiB peak\n", ct, cm/1024
  printf "bare SDL                 %.3f s  %.1f MiB peak\n", bt, bm/1024
  printf "ratio (later start)      %.2f x time, %+.1f MiB   (budget 1.25 x, +32 MiB)\n", (bt > 0 ? at/bt : 0), (am-bm)/1024
  printf "ratio (first start)      %.2f x time, %+.1f MiB   (budget 1.60 x, +32 MiB)\n", (bt > 0 ? ct/bt : 0), (cm-bm)/1024
}'

for extra in "$B"/bench/bench_*; do
  case "$extra" in */bench_frame) continue ;; esac
  [ -x "$extra" ] || continue
  echo
  echo "== $(basename "$extra")"
  "$extra"
done
