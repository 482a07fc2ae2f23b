#!/usr/bin/env bash
# Every trace the app makes, recorded before and after a change, so a change meant to keep
# behaviour can be shown to leave them all byte for byte as they were.
#
#   tools/traces/compare.sh record BUILD DIR   # the suite's traces and the scripts' traces
#   tools/traces/compare.sh diff BEFORE AFTER [BEFORE2]
#
# record runs BUILD's whole test suite (both variants) with each in-process app and each
# runner's trace written to DIR/tests, then the runner over tests/traces/*.txt and a set of
# seeded random scripts into DIR/scripts. diff compares two recordings file by file; given
# a second recording of the same code, it passes over what differs between those two
# (the tests against real servers answer when they answer).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

# One seeded script of random hands: taps and holds anywhere, the back and space keys,
# screen jumps, pauses and display changes, offline.
random_script() {  # seed
  RANDOM=$1
  local screens=(room_main room_list room_rec room_call room_lang room_loading room_pk
    room_incoming room_sms) platforms=(android windows other) langs=(en en ru) f=1 v
  # No $(...) here: a subshell would seed RANDOM anew.
  echo "# args: --frames 3000 --seed $1 --platform ${platforms[$((RANDOM % 3))]} --lang ${langs[$((RANDOM % 3))]}"
  while [ $f -lt 2980 ]; do
    v=$((RANDOM % 100))
    if [ $v -lt 55 ]; then echo "$f tap $((RANDOM % 576)) $((RANDOM % 1024))"
    elif [ $v -lt 65 ]; then
      echo "$f down 0 $((RANDOM % 576)) $((RANDOM % 1024))"
      f=$((f + 1 + RANDOM % 150)); echo "$f up 0"
    elif [ $v -lt 72 ]; then echo "$f back"
    elif [ $v -lt 75 ]; then echo "$f space"
    elif [ $v -lt 82 ]; then echo "$f goto ${screens[$((RANDOM % 9))]}"
    elif [ $v -lt 84 ]; then echo "$f pause"
    elif [ $v -lt 85 ]; then echo "$f display $((400 + RANDOM % 1600))x$((600 + RANDOM % 1600))"
    elif [ $v -lt 88 ]; then echo "$f record $((1 + RANDOM % 12))"
    else echo "$f dump"; fi
    f=$((f + 2 + RANDOM % 60))
  done
  echo "2990 dump"
}

run_script() {  # sim, script, trace
  local args
  args=$(sed -n 's/^# args: //p' "$2" | head -1)
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$1" --script "$2" --trace "$3" $args \
    >/dev/null 2>&1 || true
}

record() {  # build, dir
  local build=$1 dir=$2
  [ -x "$build/dialbee-sim" ] || { echo "compare.sh: no $build/dialbee-sim" >&2; exit 2; }
  build=$(cd "$build" && pwd)
  rm -rf "$dir"
  mkdir -p "$dir/tests" "$dir/scripts" "$dir/random"
  dir=$(cd "$dir" && pwd)
  (cd "$build" && DIALBEE_TRACE_DUMP="$dir/tests" ASAN_OPTIONS=detect_leaks=1 \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest -j"$(nproc)" >"$dir/ctest.log" 2>&1) ||
    echo "compare.sh: some tests failed (see $dir/ctest.log)" >&2
  for s in "$ROOT"/tests/traces/*.txt; do
    run_script "$build/dialbee-sim" "$s" "$dir/scripts/$(basename "$s" .txt).jsonl"
  done
  for seed in $(seq 1 40); do
    random_script "$seed" >"$dir/random/$seed.txt"
    run_script "$build/dialbee-sim" "$dir/random/$seed.txt" "$dir/random/$seed.jsonl" &
    [ $((seed % 8)) -eq 0 ] && wait
  done
  wait
  echo "compare.sh: $(find "$dir" -name '*.jsonl' | wc -l) traces in $dir"
}

diff_dirs() {  # before, after, [before2]
  local a=$1 b=$2 a2=${3:-} same=0 differ=0 unstable=0 f rel
  while IFS= read -r f; do
    rel=${f#"$a"/}
    if [ -n "$a2" ] && ! cmp -s "$f" "$a2/$rel"; then
      unstable=$((unstable + 1)); continue
    fi
    if cmp -s "$f" "$b/$rel"; then same=$((same + 1)); else
      differ=$((differ + 1)); echo "differs: $rel"
    fi
  done < <(find "$a" -name '*.jsonl' | sort)
  while IFS= read -r f; do
    rel=${f#"$b"/}
    [ -e "$a/$rel" ] || { differ=$((differ + 1)); echo "only after: $rel"; }
  done < <(find "$b" -name '*.jsonl' | sort)
  echo "compare.sh: $same the same, $differ different, $unstable passed over as unstable"
  [ $differ -eq 0 ]
}

case "${1:-}" in
  record) record "$2" "$3" ;;
  diff) diff_dirs "$2" "$3" "${4:-}" ;;
  *) echo "usage: compare.sh record BUILD DIR | diff BEFORE AFTER [BEFORE2]" >&2; exit 2 ;;
esac
