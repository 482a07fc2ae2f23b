#!/usr/bin/env bash
# The .deb installs a tree that runs on its own: unpacked into a temporary folder with
# dpkg -x and run from there, the runner reads the installed assets (not the build tree's)
# and writes the same trace as the build tree's runner; no program carries a path of the
# build machine. lintian finds nothing to report, and the desktop entry and the AppStream
# data pass their validators. Usage: check_deb.sh BUILD_DIR SOURCE_DIR [sanitized]
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
tmp=$(cd "$(mktemp -d "${TMPDIR:-/tmp}/dialbee-deb-XXXXXX")" && pwd -P)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check_deb: $*" >&2; exit 1; }

deb=$("$src/tools/package/make_deb.sh" "$build" "$tmp/pkg" fast) || fail "make_deb.sh failed"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libc6 libcurl \
  fonts-dejavu-core; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
twice=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names $twice more than once: $depends"
# The sanitizers' runtime of a test build is no package's business.
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' >"$tmp/lintian.txt" || true
[ ! -s "$tmp/lintian.txt" ] || { cat "$tmp/lintian.txt" >&2; fail "lintian has something to say"; }
dpkg -x "$deb" "$tmp/root"
desktop-file-validate "$tmp"/root/usr/share/applications/*.desktop >&2 || fail "desktop-file-validate"
appstreamcli validate --no-net "$tmp"/root/usr/share/metainfo/*.xml >"$tmp/appstream.txt" 2>&1 ||
  { cat "$tmp/appstream.txt" >&2; fail "appstreamcli validate"; }
for f in usr/share/icons/hicolor/scalable/apps usr/share/icons/hicolor/48x48/apps \
  usr/share/icons/hicolor/256x256/apps usr/share/man/man6/dialbee.6.gz \
  usr/share/man/man6/dialbee-sim.6.gz; do
  [ -e "$tmp/root/$f" ] || fail "no $f"
done
# The font is fonts-dejavu-core's: put where that package has it, the link finds it.
font=usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$tmp/root/$(dirname $font)"
ln -s "/$font" "$tmp/root/$font"
cmp -s "$tmp/root/usr/share/dialbee/assets/fonts/DejaVuSans-Bold.ttf" "/$font" ||
  fail "the font's link does not lead to fonts-dejavu-core's file"
sim="$tmp/root/usr/games/dialbee-sim"
[ -x "$sim" ] && [ -x "$tmp/root/usr/games/dialbee" ] || fail "the programs are not in usr/games"

# A sanitizer build keeps its checks' source locations (absolute file names), and the names
# of the files it compiled (a unity build's are in the build tree), so there only the build
# tree, where the assets lie, must not be named otherwise.
paths=(-e "$build")
[ "${3:-}" = sanitized ] || paths+=(-e "$src")
# A build that counts coverage names the files its counts go to (*.gcda), in the build tree.
for bin in "$sim" "$tmp/root/usr/games/dialbee"; do
  named=$(strings -a "$bin" | grep -v '\.gcda$' | grep -F "${paths[@]}" || true)
  [ "${3:-}" != sanitized ] ||
    named=$(grep -vx "$build/CMakeFiles/[^/]*/Unity/unity_[0-9]*_cxx\.cxx" <<<"$named" || true)
  [ -z "$named" ] || fail "$bin names a build-machine path: $(head -1 <<<"$named")"
done

# Run from a folder of its own, away from the build tree.
mkdir "$tmp/run"
cd "$tmp/run"
where=$("$sim" --help | sed -n 's/^assets: //p')
[ "$where" = "$tmp/root/usr/games/../share/dialbee/assets/" ] || fail "reads its assets from $where"
script="$tmp/script.txt"
printf '%s\n' '0 tap 96 435' '2 tap 288 435' '4 tap 480 435' '6 dump' '40 tap 288 830' \
  '400 back' '402 dump' '600 goto room_pk' '660 dump' '700 goto room_list' '760 dump' >"$script"
"$sim" --script "$script" --trace "$tmp/installed.jsonl" --frames 800
"$build/dialbee-sim" --script "$script" --trace "$tmp/built.jsonl" --frames 800
[ -s "$tmp/built.jsonl" ] || fail "no trace from the build tree's runner"
cmp -s "$tmp/installed.jsonl" "$tmp/built.jsonl" ||
  { diff "$tmp/built.jsonl" "$tmp/installed.jsonl" | head -20 >&2; fail "the traces differ"; }
echo "check_deb: $(basename "$deb") runs from $tmp/root; $(wc -l <"$tmp/built.jsonl") trace lines alike"
