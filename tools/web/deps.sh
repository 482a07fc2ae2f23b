#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_mixer, SDL2_image, freetype,
# harfbuzz, SDL2_ttf) from Debian's source packages with emscripten, into
# $DIALBEE_CACHE/wasm-<key>, the key made of the source versions, the compiler's version
# and this script's hash. Prints that folder.
#
# The sources are compiled from lists with one generated ninja file, not through each
# project's configure step: those run hundreds of checks, each a full emscripten link, and
# took longer than everything else together. The lists hold only what the app uses: SDL2's
# emscripten video, audio, events and renderers (its own configuration header for
# emscripten); WAV and OGG (stb_vorbis) in the mixer; PNG (stb_image) and SVG (nanosvg) in
# SDL2_image (its other formats compiled as the stubs they are then); freetype's TrueType driver, smooth rasterizer and auto-hinter; harfbuzz with
# its freetype helpers, so SDL2_ttf lays text out as on Linux.
set -Eeuo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/emenv.sh"

PKGS=(libsdl2 libsdl2-mixer libsdl2-image freetype harfbuzz libsdl2-ttf)

src_version() {  # the candidate source version of a package
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

versions=""
for p in "${PKGS[@]}"; do
  v=$(src_version "$p")
  if [ -z "$v" ]; then
    echo "web deps: no source package $p (deb-src missing from the apt sources?)" >&2
    exit 1
  fi
  versions+="$p=$v "
done
emver=$(tr -d '"\n ' </usr/share/emscripten/emscripten-version.txt)
key=$( (echo "$versions emscripten=$emver"; cat "$0" "$HERE/emenv.sh") | sha256sum | cut -c1-16)
PREFIX="$WEB_CACHE_ROOT/wasm-$key"
if [ -f "$PREFIX/.done" ]; then
  echo "$PREFIX"
  exit 0
fi

web_env
WORK="$PREFIX.work"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK"
LOG="$WORK/build.log"
trap 'echo "web deps: failed; the last lines of $LOG:" >&2; tail -30 "$LOG" >&2' ERR

(
  cd "$WORK"
  for p in "${PKGS[@]}"; do
    apt-get source -qq --only-source "$p=$(src_version "$p")"
  done
) >>"$LOG" 2>&1

srcdir() { find "$WORK" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }
SDL=$(srcdir libsdl2)
MIX=$(srcdir libsdl2-mixer)
IMG=$(srcdir libsdl2-image)
FT=$(srcdir freetype)
HB=$(srcdir harfbuzz)
TTF=$(srcdir libsdl2-ttf)

mkdir -p "$PREFIX/include/SDL2" "$PREFIX/lib" "$WORK/cfg/freetype/config"

# freetype: the modules below only, and no zlib from outside (its own copy serves WOFF).
cat >"$WORK/cfg/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF

N="$WORK/build.ninja"
{
  echo "rule cc"
  echo "  command = emcc -O2 -w \$flags -MMD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "rule cxx"
  echo "  command = em++ -O2 -w \$flags -MMD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "rule ar"
  echo "  command = rm -f \$out && emar rcs \$out \$in"
} >"$N"

lib() {  # name "flags" sources...
  local name=$1 flags=$2 objs="" s o rule; shift 2
  for s in "$@"; do
    o="obj/$name/${s#"$WORK"/}.o"
    rule=cc
    case "$s" in *.cc|*.cpp) rule=cxx ;; esac
    printf 'build %s: %s %s\n  flags = %s\n' "$o" "$rule" "$s" "$flags" >>"$N"
    objs+=" $o"
  done
  printf 'build %s: ar%s\n' "$PREFIX/lib/lib$name.a" "$objs" >>"$N"
}

in_dirs() {  # root dirs...: the .c files directly in each
  local root=$1; shift
  for d in "$@"; do ls "$root/$d"/*.c; done
}

lib SDL2 "-I$SDL/include" $(in_dirs "$SDL/src" . atomic audio audio/emscripten audio/disk \
  audio/dummy cpuinfo dynapi events file filesystem/emscripten haptic haptic/dummy joystick \
  joystick/emscripten libm loadso/dlopen locale locale/emscripten misc misc/emscripten power \
  power/emscripten render render/opengles2 render/software sensor sensor/dummy stdlib thread \
  thread/generic timer timer/unix video video/emscripten video/yuv2rgb) \
  "$SDL/src/hidapi/SDL_hidapi.c"

lib freetype "-DFT2_BUILD_LIBRARY -I$WORK/cfg -I$FT/include" \
  "$FT"/src/base/{ftsystem,ftinit,ftdebug,ftbase,ftbbox,ftbitmap,ftglyph,ftmm,ftstroke,ftsynth}.c \
  "$FT"/src/{truetype/truetype,sfnt/sfnt,smooth/smooth,autofit/autofit,psnames/psnames,gzip/ftgzip}.c

lib harfbuzz "-std=c++11 -fno-exceptions -fno-rtti -DHB_NO_MT -DHAVE_FREETYPE \
  -DHAVE_FT_GET_VAR_BLEND_COORDINATES -DHAVE_FT_SET_VAR_BLEND_COORDINATES -DHAVE_FT_DONE_MM_VAR \
  -DHAVE_FT_GET_TRANSFORM -I$FT/include -I$WORK/cfg" "$HB/src/harfbuzz.cc"

lib SDL2_ttf "-DTTF_USE_HARFBUZZ=1 -I$SDL/include -I$FT/include -I$WORK/cfg -I$HB/src" \
  "$TTF/SDL_ttf.c"

lib SDL2_image "-DLOAD_PNG -DLOAD_SVG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1 -I$SDL/include" \
  $(ls "$IMG"/IMG*.c | grep -v IMG_WIC.c)

lib SDL2_mixer "-DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -I$SDL/include -I$MIX/include -I$MIX/src \
  -I$MIX/src/codecs" \
  "$MIX"/src/{mixer,music,utils,effect_position,effect_stereoreverse,effects_internal}.c \
  "$MIX"/src/codecs/{music_wav,music_ogg,music_ogg_stb,load_aiff,load_voc,mp3utils}.c

t0=$SECONDS
ninja -C "$WORK" -j"$(nproc)" >>"$LOG" 2>&1
echo "compile $((SECONDS - t0)) s on $(nproc) cores" >"$PREFIX/build-times.txt"

cp "$SDL"/include/*.h "$PREFIX/include/SDL2/"
cp "$MIX/include/SDL_mixer.h" "$IMG/SDL_image.h" "$TTF/SDL_ttf.h" "$PREFIX/include/SDL2/"
# The JSON library is header-only; the build sees it without the rest of /usr/include.
cp -r /usr/include/nlohmann "$PREFIX/include/"
echo "$versions emscripten=$emver" >"$PREFIX/versions.txt"
touch "$PREFIX/.done"
trap - ERR
rm -rf "$WORK"
echo "$PREFIX"
