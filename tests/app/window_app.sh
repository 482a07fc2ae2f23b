#!/usr/bin/env bash
# The window app on an X display with no window manager, as a kiosk has it: --fullscreen
# covers the screen and fits the phone to it, so clicks land where the keys are drawn; the
# keyboard's digits (the row and the number pad) and Enter press the keys as clicks do.
#   window_app.sh DIALBEE_BINARY
set -uo pipefail
app=$1
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "no $tool here (./dev installs it)"; exit 1; }
done
dir=$(mktemp -d "${TMPDIR:-/tmp}/dialbee-window-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- the app's last lines:"
  tail -n 5 "$dir/app.log"
  exit 1
}
# Waits up to 60 s for $2 (default 1) lines of the app's output holding $1.
await() {
  for _ in $(seq 600); do
    [ "$(grep -cF -- "$1" "$dir/app.log")" -ge "${2:-1}" ] && return 0
    sleep 0.1
  done
  fail "not ${2:-1} of $1 in 60 s"
}

W=800 H=600
exec 8>"$dir/display"
Xvfb -displayfd 8 -screen 0 ${W}x${H}x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$dir/display")
unset WAYLAND_DISPLAY SDL_VIDEODRIVER  # the suite's offscreen driver would open no window

mkdir -p "$dir/store"
printf '[main]\nidle="0"\n' >"$dir/store/mod.ini"  # no call comes in meanwhile
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy "$app" --fullscreen --debug --network off \
  --storage "$dir/store" >"$dir/app.log" 2>&1 &
pids+=($!)
win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Dialbee$' | head -1)
[ -n "$win" ] || fail "no window in 60 s"
# SDL may make the window again for its renderer: it is looked up afresh each time.
X= Y= WIDTH= HEIGHT=
for _ in $(seq 600); do
  for win in $(xdotool search --onlyvisible --name '^Dialbee$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$W,$H" ] && break 2
  done
  sleep 0.1
done
[ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$W,$H" ] || fail "the window stands at $X,$Y, $WIDTH x $HEIGHT"
await '"screen","name":"room_main"'

# Layout units to screen pixels: the 1024 units high view fitted to the screen's height,
# the layout's 576 units in its middle.
at() { awk -v x="$1" -v y="$2" -v w=$W -v h=$H 'BEGIN {
  k = h / 1024; if (w / 576 < k) k = w / 576
  printf "%d %d", w / 2 + (x - 288) * k, h / 2 + (y - 512) * k }'; }
xdotool mousemove $(at 288 300)  # the keyboard goes to the window under the pointer
xdotool key 3
await '"name":"snd_note3"'
xdotool key KP_3  # Num Lock is off on a new display: the pad's 3 is Page Down by name
await '"name":"snd_note3"' 2
xdotool mousemove $(at 288 435) click 1  # key 2
await '"name":"snd_note2"'
xdotool key Return  # "332" is the sheep's number: the call key rings it
await '"screen","name":"room_call"'
echo "passed: full screen without a window manager, keys and clicks on the keypad"
