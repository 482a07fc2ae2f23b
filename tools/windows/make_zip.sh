#!/usr/bin/env bash
# DIST/dialbee-windows-x64.zip from a Windows build: the two programs (linked statically, so
# no DLLs), their assets beside them, a short README and the notices of every library
# linked into them. The same commit makes the same zip byte for byte: the files carry the
# commit's time, the entries come in one order, and nothing of this machine is kept.
#   make_zip.sh BUILD_DIR DIST_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1
dist=$2
name=dialbee-windows-x64
dir=$dist/$name
rm -rf "$dir" "$dist/$name.zip"
mkdir -p "$dir"
when=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1798761600)}
cp "$build/dialbee.exe" "$build/dialbee-sim.exe" "$dir/"
# strip writes the time into a program's header, unless it is given one.
SOURCE_DATE_EPOCH=$when x86_64-w64-mingw32-strip "$dir"/*.exe
cp -r "$build/assets" "$dir/assets"
sed 's/$/\r/' tools/windows/README.txt >"$dir/README.txt"

# The libraries' own notices, from Debian's packages of the sources the build compiled.
notices() {
  echo "Dialbee for Windows has these libraries linked into its programs, each under the"
  echo "licence that follows it (the notices of Debian's packages of the same sources)."
  echo "The font's licence is assets\\fonts\\LICENSE-DejaVu.txt. GCC's runtime libraries are"
  echo "linked under the GCC Runtime Library Exception, which asks for no notice."
  local entry lib pkg
  for entry in "SDL2:libsdl2-2.0-0" "SDL2_mixer, with stb_vorbis:libsdl2-mixer-2.0-0" \
    "SDL2_image, with stb_image and nanosvg:libsdl2-image-2.0-0" "SDL2_ttf:libsdl2-ttf-2.0-0" \
    "FreeType:libfreetype6" "HarfBuzz:libharfbuzz0b" "libcurl:libcurl4" \
    "JSON for Modern C++:nlohmann-json3-dev" "mingw-w64 runtime and winpthreads:mingw-w64-x86-64-dev"; do
    lib=${entry%:*}
    pkg=${entry##*:}
    [ -f "/usr/share/doc/$pkg/copyright" ] || { echo "make_zip: no notice of $pkg" >&2; return 1; }
    printf '\n\n==== %s (%s) ====\n\n' "$lib" "$pkg"
    cat "/usr/share/doc/$pkg/copyright"
  done
}
notices | sed 's/$/\r/' >"$dir/THIRD-PARTY-NOTICES.txt"

find "$dir" -type d -exec chmod 755 {} +
find "$dir" -type f -exec chmod 644 {} +
chmod 755 "$dir"/*.exe
find "$dir" -exec touch -h -d "@$when" {} +
(cd "$dist" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -qX -D "$name.zip" -@)
