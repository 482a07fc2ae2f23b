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
# not counted. Peak memory is the whole run's. The machine may be busy with other work, so
# the three are run in turn, RUNS rounds (DIALBEE_BENCH_RUNS, default 21), and each is judged
# by its best round (the least disturbed), its median shown beside.
RUNS=${DIALBEE_BENCH_RUNS:-21}
store=$(mktemp -d)
log="$store/times"
once() {  # label, command...: appends "label seconds max_rss_kib" to the log
  local label=$1 tf ef t0 t1
  shift
  tf="$store/time" ef="$store/err"
  t0=$(date +%s%N)
  /usr/bin/time -o "$tf" -f "%M" "$@" >/dev/null 2>"$ef"
  t1=$(sed -n 's/^first frame at \([0-9]*\) ns$/\1/p' "$ef" | head -1)
  if [ -z "$t1" ]; then echo "bench: $label showed no first frame" >&2; return; fi
  awk -v l="$label" -v a="$t0" -v b="$t1" -v m="$(tail -1 "$tf")" \
    'BEGIN {printf "%s %.4f %s\n", l, (b - a) / 1e9, m}' >>"$log"
}
# A later start (every start after the first) reads back the pictures the first one kept;
# the first start of an install rasterizes them.
"$B/dialbee" --storage "$store/warm" --network off --quit-after-frames 1 >/dev/null 2>&1
for _ in $(seq "$RUNS"); do
  once bare "$B/bench/bare_sdl"
  once later "$B/dialbee" --storage "$store/warm" --network off --quit-after-frames 1
  rm -rf "$store/cold"
  once first "$B/dialbee" --storage "$store/cold" --network off --quit-after-frames 1
done
# "best median peak_kib" of a label
stats() {
  awk -v l="$1" '$1 == l {print $2, $3}' "$log" | sort -n |
    awk '{t[NR] = $1; m[NR] = $2} END {if (NR) printf "%s %s %s\n", t[1], t[int((NR + 1) / 2)], m[int((NR + 1) / 2)]; else print "0 0 0"}'
}
# The median over the rounds of label's time over the bare window's of the same round: the
# three of a round ran within a fraction of a second, under the same load.
paired() {
  awk -v l="$1" '{n[$1]++; t[$1, n[$1]] = $2} END {for (i = 1; i <= n[l] && i <= n["bare"]; i++) print t[l, i] / t["bare", i]}' "$log" |
    sort -n | awk '{r[NR] = $1} END {printf "%.2f\n", NR ? r[int((NR + 1) / 2)] : 0}'
}
read -r bt bmed bm < <(stats bare)
read -r at amed am < <(stats later)
read -r ct cmed cm < <(stats first)
ar=$(paired later)
cr=$(paired first)
rm -rf "$store"
awk -v runs="$RUNS" -v bt="$bt" -v bmed="$bmed" -v bm="$bm" -v at="$at" -v amed="$amed" -v am="$am" \
    -v ct="$ct" -v cmed="$cmed" -v cm="$cm" -v ar="$ar" -v cr="$cr" 'BEGIN {
  printf "%d rounds; times best (median); ratios the median of each round'"'"'s, and of the best times\n", runs
  printf "dialbee, a later start   %.3f s (%.3f)  %.1f MiB peak\n", at, amed, am/1024
  printf "dialbee, first start     %.3f s (%.3f)  %.1f MiB peak\n", ct, cmed, cm/1024
  printf "bare SDL                 %.3f s (%.3f)  %.1f MiB peak\n", bt, bmed, bm/1024
  printf "ratio (later start)      %.2f x time (best %.2f), %+.1f MiB   (budget 1.25 x, +32 MiB)\n", ar, (bt > 0 ? at/bt : 0), (am-bm)/1024
  printf "ratio (first start)      %.2f x time (best %.2f), %+.1f MiB   (budget 1.60 x, +32 MiB)\n", cr, (bt > 0 ? ct/bt : 0), (cm-bm)/1024
}'


for extra in "$B"/bench/bench_*; do
  case "$extra" in */bench_frame) continue ;; esac
  [ -x "$extra" ] || continue
  echo
  echo "== $(basename "$extra")"
  "$extra"
done
