#!/usr/bin/env bash
# The Windows build under Wine (./dev test windows, after ./dev windows):
#   1. the whole test binary, in shards side by side, with the offscreen and dummy drivers;
#   2. the scripts of tests/traces/ run by dialbee-sim and dialbee-sim.exe (online against
#      one local server where the script asks for it): the same trace, standard error and
#      exit code once line endings are normalised;
#   3. the --tour screenshots of both within a small difference per colour channel;
#   4. the window app on Xvfb, clicked with xdotool (3, 4, 5: the character's face shows),
#      its picture held against the Linux window app's, then closed with the back key.
# Prints "windows: N passed, N failed" last; exits non-zero when anything failed.
#   5. the zip unpacked in a folder of its own: no path of this machine inside, the same trace
#      as the build's, and the window app of step 4 is the unpacked one.
#   6. the window app started twice in the default folder of a user named "Мария": every file
#      it stored is there at the second start, its device identifier the same.
#   7. the published site (tools/site) served by nginx over HTTPS with a test authority: the
#      Windows HTTP client (Schannel) gets a pack, the plan and the house ad from it.
# Everything runs as that user, so the app's folders in the profile have letters that no
# narrow Windows call takes whole.
# DIALBEE_WINDOWS_TESTS picks some of "units traces tour zip app profile site" (default: all).
set -uo pipefail
PARTS=" ${DIALBEE_WINDOWS_TESTS:-units traces tour zip app profile site} "
part() { [[ $PARTS == *" $1 "* ]]; }
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
B=$ROOT/build/windows    # the Windows build
# The build for this machine that the Windows build took its sounds from (build/ or
# build/asan); its programs are the Linux side of every comparison.
N=$(sed -n 's/^DIALBEE_NATIVE_BUILD:PATH=//p' "$B/CMakeCache.txt" 2>/dev/null)
N=${N:-$ROOT/build}
export ASAN_OPTIONS=detect_leaks=0  # leaks are ./dev test's; here only what the programs do
CACHE=${DIALBEE_CACHE:-$HOME/.cache/dialbee}
OUT=$ROOT/out/windows-test
TOLERANCE=6              # largest difference of one colour channel, of 255

rm -rf "$OUT"
mkdir -p "$OUT"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "windows: FAILED $*" >&2
}

# --- Wine: a prefix of our own, made once and quietly --------------------------------------
# Windows made without a display go to Wine's null driver, so the tests that open one run
# anywhere; the window app on Xvfb gets the X11 driver.
WINE_KEY=$( { WINEDEBUG=-all wine --version; sed -n '/^wine_init()/,/^}/p' "$0"; } | sha256sum | cut -c1-12)
export WINEPREFIX=$CACHE/wine-$WINE_KEY WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_init() {
  # The profile of the user the tests run as, made whole (Wine makes one on the fly for a new
  # user, without the folders its certificate checks keep their cache in).
  # Its temporary folder is the system's: the tests' own helpers name files in narrow text,
  # and the tests of the app's storage put such letters in their folders themselves.
  USER=Мария LOGNAME=Мария wineboot -i >/dev/null 2>&1 &&
    wine reg add 'HKCU\Environment' /v TEMP /d 'C:\windows\temp' /f >/dev/null 2>&1 &&
    wine reg add 'HKCU\Environment' /v TMP /d 'C:\windows\temp' /f >/dev/null 2>&1 &&
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f >/dev/null 2>&1 &&
    wineserver -w
}
mkdir -p "$CACHE"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.complete" ]; then
    rm -rf "$WINEPREFIX"
    env -u DISPLAY -u WAYLAND_DISPLAY bash -c "$(declare -f wine_init); wine_init" &&
      touch "$WINEPREFIX/.complete"
  fi
) 9>"$WINEPREFIX.lock"
[ -f "$WINEPREFIX/.complete" ] || { echo "windows: cannot make the Wine prefix" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Wine's desktop lives as long as its session: the first parts run in one with no display
# (a session left from a run on an X display that is gone could open no windows), the
# window app in one of its own on Xvfb.
unset DISPLAY WAYLAND_DISPLAY
wineserver -k 2>/dev/null
# Wine names the profile after the user it runs as.
export USER=Мария LOGNAME=Мария
PROFILE=$WINEPREFIX/drive_c/users/$USER

# --- 1. the test binary ------------------------------------------------------------------------
if part units; then
cores=$(nproc)
shards=$((cores < 4 ? 4 : (cores > 8 ? 8 : cores)))
start=$(date +%s)
for ((i = 0; i < shards; i++)); do
  (cd "$B" && GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
    wine tests/dialbee_tests.exe --gtest_brief=1 >"$OUT/unit-$i.log" 2>&1
  echo $? >"$OUT/unit-$i.rc") &
done
wait
units_ok=0
units_bad=0
for ((i = 0; i < shards; i++)); do
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$OUT/unit-$i.log" | tail -1)
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$OUT/unit-$i.log" | tail -1)
  units_ok=$((units_ok + ${p:-0}))
  units_bad=$((units_bad + ${f:-0}))
  if [ "$(cat "$OUT/unit-$i.rc")" != 0 ]; then
    grep '^\[  FAILED  \]' "$OUT/unit-$i.log" >&2
    [ -n "$f" ] || units_bad=$((units_bad + 1))  # it stopped before its summary
  fi
done
passed=$((passed + units_ok))
failed=$((failed + units_bad))
echo "windows: test binary under Wine, $units_ok passed, $units_bad failed" \
  "($shards shards, $(($(date +%s) - start)) s; logs in out/windows-test/)"
fi

# --- 2. the same trace from both runners ---------------------------------------------------------
# A script with a line "# server: OPTIONS" runs online against one local server that both
# runners share (so the same port is in both traces); the runner hands its answers to the
# app at fixed frames, so the traces still match line for line.
start_server() {  # name, server options...
  local name=$1 port=""
  shift
  "$N/dialbee-servers" --port 0 "$@" >"$OUT/$name.servers" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 200); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$OUT/$name.servers")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { fail "the local servers for $name did not start"; return 1; }
  args+=(--network on --voice-server "http://127.0.0.1:$port/num_ogg_loc/"
    --ads-server "http://127.0.0.1:$port/")
}
part traces &&
for script in "$ROOT"/tests/traces/*.txt; do
  name=$(basename "$script" .txt)
  read -r -a args <<<"$(sed -n 's/^# args: //p' "$script")"
  SERVER_PID=
  if grep -q '^# server:' "$script"; then
    read -r -a server <<<"$(sed -n 's/^# server: *//p' "$script")"
    start_server "$name" "${server[@]}" || continue
  fi
  "$N/dialbee-sim" --script "$script" --trace "$OUT/$name.linux" "${args[@]}" 2>"$OUT/$name.linux.err"
  echo "exit $?" >>"$OUT/$name.linux.err"
  (cd "$B" && wine ./dialbee-sim.exe --script "$script" --trace "$OUT/$name.windows" "${args[@]}") \
    2>"$OUT/$name.windows.err"
  echo "exit $?" >>"$OUT/$name.windows.err"
  [ -z "$SERVER_PID" ] || kill "$SERVER_PID" 2>/dev/null
  for f in "$OUT/$name".{linux,windows}{,.err}; do
    [ -f "$f" ] || : >"$f"
    sed -i 's/\r$//' "$f"
  done
  if cmp -s "$OUT/$name.linux" "$OUT/$name.windows" &&
    cmp -s "$OUT/$name.linux.err" "$OUT/$name.windows.err"; then
    pass
  else
    fail "trace of tests/traces/$name.txt differs:"
    diff "$OUT/$name.linux" "$OUT/$name.windows" | head -5 >&2
    diff "$OUT/$name.linux.err" "$OUT/$name.windows.err" | head -5 >&2
  fi
done
part traces && echo "windows: traces compared"

# --- 3. the tour's screenshots ---------------------------------------------------------------------
# Largest difference of one channel between two pictures of the same size, of 255.
channel_diff() {
  local r
  r=$(compare -metric PAE "$1" "$2" null: 2>&1) || [ $? -eq 1 ] || { echo 999; return; }
  r=$(echo "$r" | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  [ -n "$r" ] || { echo 999; return; }
  awk -v r="$r" 'BEGIN { printf "%d", r * 255 + 0.5 }'
}
if part tour; then
mkdir -p "$OUT/tour-linux" "$OUT/tour-windows"
"$N/dialbee-sim" --tour "$OUT/tour-linux" >/dev/null
(cd "$B" && wine ./dialbee-sim.exe --tour "$OUT/tour-windows" >/dev/null 2>&1)
shots=0
for a in "$OUT"/tour-linux/*.png; do
  shots=$((shots + 1))
  b=$OUT/tour-windows/$(basename "$a")
  d=$(channel_diff "$a" "$b")
  if [ "$d" -le $TOLERANCE ]; then pass; else fail "tour picture $(basename "$a") differs by $d of 255"; fi
done
[ $shots -gt 0 ] || fail "the tour made no pictures"
echo "windows: $shots tour pictures compared"
fi

# --- 4. the zip, unpacked elsewhere ----------------------------------------------------------------
APP_DIR=$B
if part zip; then
  zip=$ROOT/dist/dialbee-windows-x64.zip
  unpacked=$(mktemp -d "${TMPDIR:-/tmp}/dialbee-zip-XXXXXX")
  if [ -f "$zip" ] && unzip -q "$zip" -d "$unpacked"; then
    APP_DIR=$unpacked/dialbee-windows-x64
    if grep -qaF -e "$ROOT/" -e "$CACHE/" "$APP_DIR"/*.exe; then
      fail "the zip's programs name this machine's $ROOT or $CACHE"
    else
      pass
    fi
    script=$ROOT/tests/traces/call.txt
    read -r -a args <<<"$(sed -n 's/^# args: //p' "$script")"
    cp "$script" "$unpacked/script.txt"
    [ -f "$OUT/call.linux" ] || "$N/dialbee-sim" --script "$script" --trace "$OUT/call.linux" "${args[@]}"
    (cd "$unpacked" && wine dialbee-windows-x64/dialbee-sim.exe --script script.txt \
      --trace trace.jsonl "${args[@]}" >/dev/null 2>&1)
    sed -i 's/\r$//' "$unpacked/trace.jsonl" 2>/dev/null
    if [ -s "$unpacked/trace.jsonl" ] && cmp -s "$unpacked/trace.jsonl" "$OUT/call.linux"; then
      pass
    else
      fail "the unpacked dialbee-sim.exe's trace of tests/traces/call.txt is not the build's"
    fi
    # The notices of every library linked in.
    for lib in SDL2 SDL2_mixer SDL2_image SDL2_ttf FreeType HarfBuzz libcurl "JSON for Modern C++" \
      mingw-w64; do
      grep -q "^==== $lib" "$APP_DIR/THIRD-PARTY-NOTICES.txt" || fail "the zip's notices lack $lib"
    done
    # The same commit makes the same zip: both programs linked anew, then zipped anew.
    again=$(mktemp -d "${TMPDIR:-/tmp}/dialbee-zip-again-XXXXXX")
    rm -f "$B/dialbee.exe" "$B/dialbee-sim.exe"
    if ninja -C "$B" --quiet dialbee dialbee-sim >"$OUT/relink.log" 2>&1 &&
      "$ROOT/tools/windows/make_zip.sh" "$B" "$again" && cmp -s "$zip" "$again/dialbee-windows-x64.zip"; then
      pass
    else
      fail "the zip made again from the same commit is not the same (out/windows-test/relink.log)"
    fi
    rm -rf "$again"
  else
    fail "no dist/dialbee-windows-x64.zip to unpack (./dev windows makes it)"
  fi
fi

# --- 5. the window app on Xvfb -------------------------------------------------------------------
if ! part app; then
  :
elif ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  fail "no Xvfb or xdotool here"
else
  exec 8>"$OUT/xvfb.display"
  Xvfb -displayfd 8 -screen 0 1080x1350x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$OUT/xvfb.display" ] && break; sleep 0.1; done
  wineserver -w
  export DISPLAY=:$(head -1 "$OUT/xvfb.display")
  unset SDL_VIDEODRIVER  # a real window this time; sound still goes nowhere

  # Starts a window app, types 3, 4, 5 and keeps a picture of its window before and after;
  # then the back key twice ends it. $1: a name for the files; $2: a picture of the keypad
  # of a started app to wait for ("" waits 5 s); the rest: the command.
  click_run() {
    local tag=$1 ready=$2
    shift 2
    "$@" >"$OUT/$tag.log" 2>&1 &
    local pid=$! win="" w h
    local t0=$SECONDS
    win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Dialbee$' 2>>"$OUT/$tag.steps" | head -1)
    if [ -z "$win" ]; then
      kill "$pid" 2>/dev/null
      echo "no window in 60 s" >>"$OUT/$tag.steps"
      return 1
    fi
    echo "window after $((SECONDS - t0)) s" >>"$OUT/$tag.steps"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    w=$WIDTH
    h=$HEIGHT
    # Layout units to window pixels: the 576 x 1024 layout fitted with bars.
    at() { awk -v x="$1" -v y="$2" -v w="$w" -v h="$h" 'BEGIN {
      k = w / 576; if (h / 1024 < k) k = h / 1024
      printf "%d %d", (w - 576 * k) / 2 + x * k, (h - 1024 * k) / 2 + y * k }'; }
    crop() {  # picture, layout box x0 y0 x1 y1, out
      local a b c d
      read -r a b < <(at "$2" "$3")
      read -r c d < <(at "$4" "$5")
      convert "$1" -crop "$((c - a))x$((d - b))+$a+$b" +repage "$6"
    }
    # The keypad, where the side panel lies while it shows at the start: the first app's is
    # taken once it holds still, the second waits for a keypad like the first's.
    if [ -z "$ready" ]; then
      local last="" d=999
      for _ in $(seq 30); do
        sleep 1
        import -window "$win" "$OUT/$tag-before.png" || continue
        crop "$OUT/$tag-before.png" 0 380 576 820 "$OUT/$tag-keypad.png"
        [ -n "$last" ] && d=$(channel_diff "$last" "$OUT/$tag-keypad.png")
        [ $((SECONDS - t0)) -ge 4 ] && [ "$d" -eq 0 ] && break
        last=$OUT/$tag-keypad-last.png
        cp "$OUT/$tag-keypad.png" "$last"
      done
      echo "keypad still after $((SECONDS - t0)) s" >>"$OUT/$tag.steps"
    else
      local d=999
      for _ in $(seq 60); do
        sleep 1
        import -window "$win" "$OUT/$tag-before.png" || continue
        crop "$OUT/$tag-before.png" 0 380 576 820 "$OUT/$tag-keypad.png"
        d=$(channel_diff "$ready" "$OUT/$tag-keypad.png")
        [ "$d" -le $TOLERANCE ] && break
      done
      echo "keypad off the Linux one's by $d after $((SECONDS - t0)) s" >>"$OUT/$tag.steps"
    fi
    crop "$OUT/$tag-before.png" 0 380 576 820 "$OUT/$tag-keypad.png"
    for key in "480 435" "96 545" "288 545"; do
      xdotool mousemove --window "$win" $(at $key) click 1
      sleep 0.5
    done
    sleep 1.5
    import -window "$win" "$OUT/$tag-after.png"
    # The dialer's display, where the digits and the face show.
    crop "$OUT/$tag-before.png" 40 150 536 350 "$OUT/$tag-display-before.png"
    crop "$OUT/$tag-after.png" 40 150 536 350 "$OUT/$tag-display-after.png"
    # Twice ends it: the exit prompt, then the end. A call that came in meanwhile would take
    # one more, so the back key goes on until the app says it ends (its trace's quit line):
    # Wine takes a second or two more to close the window and end the process, and keys
    # pressed meanwhile were once counted as needed.
    local backs=0
    while ! grep -q '"ev":"quit"' "$OUT/$tag.log" && kill -0 "$pid" 2>/dev/null && [ $backs -lt 8 ]; do
      xdotool key --window "$win" Escape 2>>"$OUT/$tag.steps"
      backs=$((backs + 1))
      echo "back key $backs at $(date +%s.%N)" >>"$OUT/$tag.steps"
      for _ in $(seq 20); do grep -q '"ev":"quit"' "$OUT/$tag.log" && break; sleep 0.1; done
    done
    echo "$backs back keys after $((SECONDS - t0)) s" >>"$OUT/$tag.steps"
    echo "$backs" >"$OUT/$tag.backs"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      wait "$pid" 2>/dev/null
      echo "did not end at the back key" >>"$OUT/$tag.steps"
      return 2
    fi
    wait "$pid" 2>/dev/null
    echo "ended at $(date +%s.%N)" >>"$OUT/$tag.steps"
    return 0
  }

  show_end() {  # the end of a window app's output and the test's steps with it
    { tail -n 5 "$OUT/$1.log"; grep -v XGetInputFocus "$OUT/$1.steps" | tail -n 8; } >&2
  }
  # Linux first: it starts at once, and its keypad tells when the Windows app is ready.
  store=$OUT/window-storage
  # A new install's storage with idle calls switched off, as a parent can: a call that came
  # in while a slow start was awaited would take the clicks.
  fresh_store() {
    rm -rf "${store:?}/$1" && mkdir -p "$store/$1" && printf '[main]\nidle="0"\n' >"$store/$1/mod.ini"
  }
  fresh_store linux
  fresh_store windows
  if click_run app-linux "" "$N/dialbee" --debug --storage "$store/linux" --network off; then
    win_app() {
      (cd "$APP_DIR" && click_run app-windows "$OUT/app-linux-keypad.png" wine ./dialbee.exe \
        --debug --storage "$store/windows" --network off)
    }
    # A window driven through Wine and Xvfb gets a second try; the first one's steps are shown.
    if win_app || {
      echo "windows: the window app's first try failed; its steps and the end of its log:" >&2
      show_end app-windows
      mv "$OUT/app-windows.steps" "$OUT/app-windows-first.steps" 2>/dev/null
      mv "$OUT/app-windows.log" "$OUT/app-windows-first.log" 2>/dev/null
      fresh_store windows
      wineserver -k 2>/dev/null
      win_app
    }; then
      pass
      # The face and the digits came up, and look as they do on Linux.
      moved=$(channel_diff "$OUT/app-windows-display-before.png" "$OUT/app-windows-display-after.png")
      same=$(channel_diff "$OUT/app-linux-display-after.png" "$OUT/app-windows-display-after.png")
      if [ "$moved" -gt 64 ] && [ "$same" -le $TOLERANCE ]; then
        pass
      else
        fail "the window app's display after 3, 4, 5: changed by $moved, off Linux's by $same (of 255)"
      fi
      # The back key ends both alike.
      if [ "$(cat "$OUT/app-linux.backs")" = "$(cat "$OUT/app-windows.backs")" ]; then
        pass
      else
        fail "the back key ended the Linux app after $(cat "$OUT/app-linux.backs") presses, the Windows app after $(cat "$OUT/app-windows.backs")"
      fi
    else
      fail "the Windows window app did not open, answer or end; the end of out/windows-test/app-windows.log and its steps:"
      show_end app-windows
    fi
  else
    fail "the Linux window app did not run under Xvfb; the end of out/windows-test/app-linux.log and its steps:"
    show_end app-linux
  fi
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
fi

# --- 6. the window app in the profile's own folder ---------------------------------------------
if part profile; then
  data=$PROFILE/AppData/Local/nestlark/dialbee
  rm -rf "$data"
  snapshot() { (cd "$data" 2>/dev/null && find . -type f ! -name gruns.dat -print0 | xargs -0r sha256sum | sort); }
  # With a network, so the push registration makes the device identifier (an offline start
  # sends nothing and keeps only its start count and pictures); nothing answers the build's
  # local servers here.
  two_starts() {
    (cd "$APP_DIR" && SDL_VIDEODRIVER=offscreen wine ./dialbee.exe --network on \
      --quit-after-frames 120 >"$OUT/profile-$1.log" 2>&1)
  }
  if two_starts 1 && snapshot >"$OUT/profile-1.files" && two_starts 2; then
    snapshot >"$OUT/profile-2.files"
    if [ "$(cat "$data/gruns.dat" 2>/dev/null)" = 2 ] && grep -q 'myid.dat' "$OUT/profile-1.files" &&
      grep -q 'raster-cache/' "$OUT/profile-1.files" &&
      [ -z "$(comm -23 "$OUT/profile-1.files" "$OUT/profile-2.files")" ] &&
      ! grep -q '\.part' "$OUT/profile-2.files"; then
      pass
    else
      fail "the window app in $data did not find what it stored (out/windows-test/profile-*.files):"
      comm -23 "$OUT/profile-1.files" "$OUT/profile-2.files" | head -5 >&2
    fi
  else
    fail "the window app did not run in a profile named $USER (out/windows-test/profile-*.log)"
  fi
  echo "windows: the window app kept its files in the profile of $USER"
fi

# --- 7. the published site over HTTPS ------------------------------------------------------------
if part site; then
  sitework=$(mktemp -d "${TMPDIR:-/tmp}/dialbee-site-XXXXXX")
  if "$ROOT/tools/site/make_site.sh" "$sitework/site" "$sitework/conf" "$N/dialbee-servers" >"$OUT/site.log" 2>&1; then
    "$ROOT/tools/site/https_site.sh" "$sitework/site" "$sitework/conf" "$sitework/https" >"$OUT/site.line" 2>>"$OUT/site.log" &
    nginx=$!
    for _ in $(seq 100); do [ -s "$OUT/site.line" ] && break; sleep 0.1; done
    read -r _ _ url _ ca <"$OUT/site.line"
    # The authority by its Windows name: Schannel reads the file itself.
    (cd "$B" && DIALBEE_SITE="$url ca $(winepath -w "$ca" 2>/dev/null)" \
      wine tests/dialbee_tests.exe --gtest_filter='Site.*' >"$OUT/site-test.log" 2>&1)
    if grep -q '^\[  PASSED  \] 1 test' "$OUT/site-test.log"; then
      pass
    else
      fail "the Windows client and the site over HTTPS (out/windows-test/site-test.log):"
      grep -A3 'Failure' "$OUT/site-test.log" | head -12 >&2
    fi
    kill "$nginx" 2>/dev/null
    wait "$nginx" 2>/dev/null
  else
    fail "make_site.sh failed (out/windows-test/site.log)"
  fi
  rm -rf "$sitework"
  echo "windows: the site over HTTPS from nginx"
fi

[ -n "${unpacked:-}" ] && rm -rf "$unpacked"

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
