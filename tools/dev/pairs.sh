#!/usr/bin/env bash
# Runs ./dev commands in one sequence in which every ordered pair of them follows once (a
# round trip through every pair), so a command that leaves a build tree in a state another
# cannot use shows: every ./dev command must work after any other. Each pair costs a
# command's run, minutes for all of them, so it is run by hand, not by CI.
#   tools/dev/pairs.sh [COMMAND ...]   e.g. tools/dev/pairs.sh build test "fuzz 1" package
# Without commands: build, test, package, "fuzz 1", shot and "soak 2000" (31 runs).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -gt 0 ] || set -- build test package "fuzz 1" shot "soak 2000"
LOG=${PAIRS_LOG:-$ROOT/out/pairs}
mkdir -p "$LOG"

# The order: an Euler circuit of the complete directed graph on the commands.
mapfile -t order < <(python3 - "$#" <<'PY'
import sys
n = int(sys.argv[1])
left = {a: [b for b in range(n) if b != a] for a in range(n)}
stack, circuit = [0], []
while stack:
    a = stack[-1]
    if left[a]:
        stack.append(left[a].pop())
    else:
        circuit.append(stack.pop())
for a in reversed(circuit):
    print(a)
PY
)
cmds=("$@")
prev=""
step=0
for i in "${order[@]}"; do
  step=$((step + 1))
  cmd=${cmds[$i]}
  log="$LOG/$step-${cmd// /_}.log"
  start=$(date +%s)
  # shellcheck disable=SC2086
  if "$ROOT/dev" $cmd >"$log" 2>&1; then
    echo "pairs: $step/${#order[@]} ${prev:+after $prev: }./dev $cmd passed ($(($(date +%s) - start)) s)"
  else
    echo "pairs: $step/${#order[@]} ${prev:+after $prev: }./dev $cmd FAILED (see $log)" >&2
    exit 1
  fi
  prev=$cmd
done
echo "pairs: every ordered pair of ${#cmds[@]} commands passed"
