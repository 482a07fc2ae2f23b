#!/usr/bin/env bash
# Runs every benchmark against the build folder given (default build/); exits 1 when a
# budget is missed. The window app is measured in a real X window (Xvfb at 720 x 1138, so
# its window is the layout's 576 x 1024) against a bare SDL window of the same size, with
# Mesa's software GL on the app's own thread (LP_NUM_THREADS=0) and the dummy audio driver.
set -uo pipefail
B=${1:-build}
missed=()

echo "== engine: one frame of the main screen (budget: 50 us median)"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$B/bench/bench_frame" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

store=$(mktemp -d)
exec 5< <(Xvfb -displayfd 1 -screen 0 720x1138x24 -nolisten tcp 2>"$store/xvfb.err" & echo $! >"$store/xvfb.pid"; wait)
read -r -t 20 display <&5 || { echo "bench: Xvfb did not start: $(cat "$store/xvfb.err")" >&2; exit 1; }
trap 'kill "$(cat "$store/xvfb.pid")" 2>/dev/null; rm -rf "$store"' EXIT
export DISPLAY=:$display LP_NUM_THREADS=0 SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

# A check: "label value budget" appends to missed when value > budget.
over() {
  if awk -v v="$2" -v b="$3" 'BEGIN {exit !(v > b)}'; then missed+=("$1 $2 (budget $3)"); fi
}

echo
echo "== window app at rest on the main screen, 12 s after the start for 20 s, against a bare window"
echo "   (--network off, idle calls off; budget: at most 2 % of a core and 10 wakeups a second more)"
mkdir -p "$store/rest"
printf '[main]\nidle=0\n' >"$store/rest/mod.ini"
read -r _ acpu _ awake _ < <("$B/bench/at_rest" 12 20 -- "$B/dialbee" --storage "$store/rest" --network off 2>/dev/null)
read -r _ bcpu _ bwake _ < <("$B/bench/at_rest" 12 20 -- "$B/bench/bare_sdl" --rest 2>/dev/null)
if [ -z "${acpu:-}" ] || [ -z "${bcpu:-}" ]; then
  echo "bench: the window app or the bare window did not stay up to be measured" >&2
  missed+=("at rest: not measured")
else
  awk -v ac="$acpu" -v aw="$awake" -v bc="$bcpu" -v bw="$bwake" 'BEGIN {
    printf "dialbee at rest          %.2f %% of a core, %.1f wakeups a second\n", ac * 100, aw
    printf "bare window at rest      %.2f %% of a core, %.1f wakeups a second\n", bc * 100, bw
    printf "difference               %+.2f %% of a core (budget 2 %%), %+.1f wakeups a second (budget 10)\n", (ac - bc) * 100, aw - bw
  }'
  over "CPU at rest above the bare window (% of a core)" "$(awk -v a="$acpu" -v b="$bcpu" 'BEGIN {print (a - b) * 100}')" 2
  over "wakeups a second above the bare window" "$(awk -v a="$awake" -v b="$bwake" 'BEGIN {print a - b}')" 10
fi

echo
echo "== window app: start to first frame, against the bare window with SDL2_mixer measured in the same run"
echo "   (budget: a later start 1.25x time, a first start 1.6x, +32 MiB peak)"
# Start to first frame: from just before the program is started to the moment it says its
# first frame is on screen ("first frame at NS ns" on standard error), so closing down is
# not counted. Peak memory is the whole run's. The machine may be busy with other work, so
# the three are run in turn, RUNS rounds (DIALBEE_BENCH_RUNS, default 21), and each is judged
# by the median of its rounds' ratios to the bare window's time of the same round, the best
# times shown beside.
RUNS=${DIALBEE_BENCH_RUNS:-21}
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
awk -v runs="$RUNS" -v bt="$bt" -v bmed="$bmed" -v bm="$bm" -v at="$at" -v amed="$amed" -v am="$am" \
    -v ct="$ct" -v cmed="$cmed" -v cm="$cm" -v ar="$ar" -v cr="$cr" 'BEGIN {
  printf "%d rounds; times best (median); ratios the median of each round'"'"'s, and of the best times\n", runs
  printf "dialbee, a later start   %.3f s (%.3f)  %.1f MiB peak\n", at, amed, am/1024
  printf "dialbee, first start     %.3f s (%.3f)  %.1f MiB peak\n", ct, cmed, cm/1024
  printf "bare SDL                 %.3f s (%.3f)  %.1f MiB peak\n", bt, bmed, bm/1024
  printf "ratio (later start)      %.2f x time (best %.2f), %+.1f MiB   (budget 1.25 x, +32 MiB)\n", ar, (bt > 0 ? at/bt : 0), (am-bm)/1024
  printf "ratio (first start)      %.2f x time (best %.2f), %+.1f MiB   (budget 1.60 x, +32 MiB)\n", cr, (bt > 0 ? ct/bt : 0), (cm-bm)/1024
}'
over "later start (x the bare window)" "$ar" 1.25
over "first start (x the bare window)" "$cr" 1.60
over "later start's peak memory above the bare window (MiB)" "$(awk -v a="$am" -v b="$bm" 'BEGIN {print (a - b) / 1024}')" 32
over "first start's peak memory above the bare window (MiB)" "$(awk -v a="$cm" -v b="$bm" 'BEGIN {print (a - b) / 1024}')" 32
cache=$(du -sb "$store/cold/raster-cache" 2>/dev/null | cut -f1)
awk -v c="${cache:-0}" 'BEGIN {printf "picture cache after a first start   %.2f MB (budget 10 MB)\n", c / 1e6}'
over "picture cache after a first start (MB)" "$(awk -v c="${cache:-0}" 'BEGIN {print c / 1e6}')" 10

export SDL_VIDEODRIVER=offscreen
for extra in "$B"/bench/bench_*; do
  case "$extra" in */bench_frame) continue ;; esac
  [ -x "$extra" ] || continue
  echo
  echo "== $(basename "$extra")"
  "$extra" | tee "$store/out" || missed+=("$(basename "$extra")")
  # A pack at the network's pace: ready within 3x the client's own floor.
  r=$(sed -n 's/^PackAtTheNetworksPace.* ratio=\([0-9.e+-]*\).*/\1/p' "$store/out")
  [ -z "$r" ] || over "a pack's time at the network's pace (x the floor)" "$r" 3
done

echo
if [ ${#missed[@]} -eq 0 ]; then
  echo "bench: every budget met"
else
  echo "bench: budgets MISSED:" >&2
  for m in "${missed[@]}"; do echo "  $m" >&2; done
  exit 1
fi
