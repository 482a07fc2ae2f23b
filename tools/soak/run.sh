#!/usr/bin/env bash
# The soak: FRAMES frames of random hands on the app in all, over many seeds at once (one
# job a core), against one local server whose faults switch every 1.5 s. Every seed is a
# run of build/dialbee-soak of a sanitized build; the figures are summed up at the end.
set -uo pipefail
B=${1:-build/asan}
FRAMES=${2:-1000000}
JOBS=${SOAK_JOBS:-$(nproc)}
OUT=$B/soak
rm -rf "$OUT"
mkdir -p "$OUT"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# A smaller quarantine keeps a job's memory near the app's own, with as many jobs as cores.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}

"$B/dialbee-servers" --port 0 --fault-cycle 1.5 --stall-secs 3 --log /dev/null >"$OUT/servers.out" 2>&1 &
SERVERS=$!
trap 'kill $SERVERS 2>/dev/null; wait $SERVERS 2>/dev/null' EXIT
PORT=
for _ in $(seq 100); do
  PORT=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$OUT/servers.out")
  [ -n "$PORT" ] && break
  sleep 0.1
done
[ -n "$PORT" ] || { echo "soak: the local servers did not start" >&2; exit 1; }

# Seeds of about 25,000 frames each, at least one a job.
SEEDS=$(( (FRAMES + 24999) / 25000 ))
[ "$SEEDS" -lt "$JOBS" ] && SEEDS=$JOBS
PER=$(( (FRAMES + SEEDS - 1) / SEEDS ))
echo "soak: $FRAMES frames, $SEEDS seeds of $PER frames, $JOBS at once"
export B OUT PORT PER
start=$(date +%s.%N)
seq 1 "$SEEDS" | xargs -P "$JOBS" -I{} sh -c \
  '"$B/dialbee-soak" --seed {} --frames "$PER" --max-heap-mb 200 \
     --voice-server "http://127.0.0.1:$PORT/num_ogg_loc/" --ads-server "http://127.0.0.1:$PORT/" \
     >"$OUT/{}.json" 2>"$OUT/{}.err" || echo {} >>"$OUT/failed"'
end=$(date +%s.%N)

cat "$OUT"/[0-9]*.json 2>/dev/null | awk -v start="$start" -v end="$end" -v jobs="$JOBS" '
  BEGIN { wall = end - start }
  function num(k,   m) { return match($0, "\"" k "\":[0-9.]+") ? substr($0, RSTART + length(k) + 3, RLENGTH - length(k) - 3) + 0 : 0 }
  { frames += num("frames"); secs += num("seconds"); restarts += num("restarts")
    if (num("worst_frame_ms") > worst) worst = num("worst_frame_ms")
    if (num("worst_frame_cpu_ms") > cpu) { cpu = num("worst_frame_cpu_ms"); where = $0; sub(/.*"worst_cpu_frame":"/, "", where); sub(/".*/, "", where); seed = num("seed") }
    if (num("peak_heap_mb") > heap) heap = num("peak_heap_mb")
    if (num("peak_rss_mb") > rss) rss = num("peak_rss_mb") }
  END { printf "soak: %d frames in %.1f s: %.0f frames/s on %d jobs (%.0f a job), %d restarts\n", frames, wall, frames / wall, jobs, frames / secs, restarts
        printf "soak: worst frame %.2f ms of wall time, %.2f ms of its thread'"'"'s time (seed %d, %s)\n", worst, cpu, seed, where
        printf "soak: peak held by the app %.1f MiB, peak resident %.0f MiB (sanitized)\n", heap, rss }'
if [ -s "$OUT/failed" ]; then
  for s in $(sort -n "$OUT/failed"); do
    echo "soak: seed $s failed:" >&2
    tail -5 "$OUT/$s.err" >&2
  done
  exit 1
fi
echo "soak: every invariant held"
