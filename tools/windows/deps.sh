#!/usr/bin/env bash
# Builds the libraries of the Windows build from Debian's own source packages, for
# x86_64-w64-mingw32 with the posix-thread compilers, as static libraries with only what
# the app uses. They go into ${DIALBEE_CACHE:-~/.cache/dialbee}/mingw-<key>, the key made
# from the source package versions, the compiler's version and this script, so a second run
# reuses them and a new version builds afresh. The last line printed is that folder.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
CACHE=${DIALBEE_CACHE:-$HOME/.cache/dialbee}
TOOLCHAIN=$ROOT/cmake/mingw-w64.cmake
CC=x86_64-w64-mingw32-gcc-posix
SOURCES=(libsdl2 libsdl2-mixer libsdl2-image freetype harfbuzz libsdl2-ttf curl googletest
  benchmark nlohmann-json3 cpp-httplib)

say() { echo "windows deps: $*" >&2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# apt-get source needs deb-src entries beside the deb ones; add them for the same sources.
ensure_deb_src() {
  apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1 && return 0
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -q '^Types: *deb *$' "$f"; then
      as_root sed -i 's/^Types: *deb *$/Types: deb deb-src/' "$f"
    fi
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    if grep -q '^deb ' "$f" && ! grep -q '^deb-src ' "$f"; then
      sed -n 's/^deb /deb-src /p' "$f" | as_root tee -a "$f" >/dev/null
    fi
  done
  say "reading the package lists"
  as_root flock /tmp/dialbee-apt.lock apt-get update -qq >/dev/null
}

# "name_version" of every source package, as apt-get source would fetch it.
versions() {
  apt-get source --print-uris -qq "${SOURCES[@]}" | sed -n "s/^'[^']*' \([^ ]*\)\.dsc .*/\1/p" | sort
}

ensure_deb_src
VERSIONS=$(versions)
if [ "$(echo "$VERSIONS" | grep -c .)" -ne "${#SOURCES[@]}" ]; then
  say "cannot find every source package (${SOURCES[*]})"
  exit 1
fi
KEY=$( { echo "$VERSIONS"; $CC -dumpfullversion; cat "$0" "$TOOLCHAIN"; } | sha256sum | cut -c1-12)
PREFIX=$CACHE/mingw-$KEY
mkdir -p "$CACHE"
exec 9>"$PREFIX.lock"
flock 9  # another build of the same key waits here, then finds it done

if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

WORK=$CACHE/mingw-$KEY.work
rm -rf "$PREFIX" "$WORK"
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$WORK/src" "$WORK/log"
JOBS=$(nproc)
# The libraries' assertion texts name their source files: keep this machine's folders out.
export CFLAGS="-ffile-prefix-map=$WORK/src/=" CXXFLAGS="-ffile-prefix-map=$WORK/src/="
START=$(date +%s)

say "fetching the sources into $WORK"
(cd "$WORK/src" && apt-get source -qq "${SOURCES[@]}" >"$WORK/log/fetch.log" 2>&1) || {
  tail -20 "$WORK/log/fetch.log" >&2
  exit 1
}
src() { find "$WORK/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

# cmake NAME SOURCE-DIR ARGS...: configure, build and install one library.
build() {
  local name=$1 dir=$2
  shift 2
  local log=$WORK/log/$name.log
  {
    cmake -S "$dir" -B "$WORK/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
      -DDIALBEE_MINGW_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
      -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      -DBUILD_TESTING=OFF -Wno-dev "$@" &&
      ninja -C "$WORK/build/$name" -j"$JOBS" install
  } >"$log" 2>&1 || {
    say "$name failed; the end of $log:"
    tail -30 "$log" >&2
    return 1
  }
  say "$name done ($(($(date +%s) - START)) s)"
}

# Headers only: the single-header JSON library and the HTTP server of the local stand-ins.
cp -r "$(src nlohmann-json3)/single_include/nlohmann" "$PREFIX/include/"
mkdir -p "$PREFIX/share/cmake/nlohmann_json"
cat >"$PREFIX/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
EOF
cp "$(src cpp-httplib)/httplib.h" "$PREFIX/include/"
cat >"$PREFIX/lib/pkgconfig/cpp-httplib.pc" <<EOF
prefix=$PREFIX
Name: cpp-httplib
Description: header-only HTTP server and client
Version: $(echo "$VERSIONS" | sed -n 's/^cpp-httplib_\([0-9.]*\).*/\1/p')
Cflags: -I\${prefix}/include
Libs: -lws2_32
EOF

sdl_chain() {
  build sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=OFF \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_HIDAPI=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF \
    -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON \
    -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON || return 1
  build sdl2_mixer "$(src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVE=ON &
  local m=$!
  build sdl2_image "$(src libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF || return 1
  # Its package file asks for libpng even when stb_image reads the PNGs; nothing links it.
  sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
    "$PREFIX/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
  wait "$m"
}

font_chain() {
  build freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON || return 1
  build harfbuzz "$(src harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
}

test_chain() {
  build googletest "$(src googletest)" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON || return 1
  build benchmark "$(src benchmark)" -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_ENABLE_LTO=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
    -DGIT_VERSION="$(echo "$VERSIONS" | sed -n 's/^benchmark_\([0-9.]*\)-.*/\1/p')"
}

curl_chain() {
  build curl "$(src curl)" -DBUILD_CURL_EXE=OFF -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DHTTP_ONLY=ON -DCURL_ZLIB=OFF \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DCURL_USE_LIBSSH2=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_LDAP=ON \
    -DENABLE_MANUAL=OFF -DCURL_DISABLE_INSTALL=OFF
}

# Four independent chains side by side: configure steps run one thread each, so the
# cores stay busy while another chain configures. The text shaper waits for SDL and the
# font renderer.
sdl_chain & a=$!
font_chain & b=$!
curl_chain & c=$!
test_chain & d=$!
fail=0
wait $b || fail=1
wait $a || fail=1
[ $fail -eq 0 ] && { build sdl2_ttf "$(src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF || fail=1; }
wait $c || fail=1
wait $d || fail=1
if [ $fail -ne 0 ]; then
  say "failed; logs in $WORK/log"
  exit 1
fi

echo "$VERSIONS" >"$PREFIX/versions.txt"
touch "$PREFIX/.complete"
rm -rf "$WORK"
say "built in $(($(date +%s) - START)) s into $PREFIX"
echo "$PREFIX"
