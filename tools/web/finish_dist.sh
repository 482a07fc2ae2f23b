#!/usr/bin/env bash
# Completes dist/ after the link: the page's own files, the icons (the bee's face on the sky
# colour, rasterized by the desktop build's picture tool) and the service worker with the
# list of every file and a version made of their contents.
#   finish_dist.sh DIST PAGE_DIR SVG_TOOL FACE_SVG
set -euo pipefail
DIST=$1
PAGE=$2
TOOL=$3
FACE=$4

cp "$PAGE/page.js" "$PAGE/manifest.webmanifest" "$DIST/"
mkdir -p "$DIST/icons"

# The face's drawing without its <svg> element, placed on a square of the given size.
icon() {  # out.png size face_scale corner_radius
  local out=$1 size=$2 scale=$3 radius=$4 svg body off
  body=$(sed -e '1{/^<svg/d}' -e '${/^<\/svg>/d}' "$FACE")
  off=$(awk -v s="$size" -v k="$scale" 'BEGIN {printf "%.2f", (s - 380 * k) / 2}')
  svg=$(mktemp --suffix=.svg)
  cat >"$svg" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="$size" height="$size" viewBox="0 0 $size $size">
<rect x="0" y="0" width="$size" height="$size" rx="$radius" fill="#4fb3ff"/>
<g transform="translate($off $off) scale($scale)">
$body
</g>
</svg>
EOF
  "$TOOL" png "$svg" "$out" "$size" "$size" >/dev/null
  rm -f "$svg"
}
icon "$DIST/icons/icon-192.png" 192 0.44 40
icon "$DIST/icons/icon-512.png" 512 0.44 108
# Maskable: full bleed, the face inside the middle 80 %.
icon "$DIST/icons/maskable-512.png" 512 0.36 0

cd "$DIST"
files=$(find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
version=$(cat $files | sha256sum | cut -c1-16)
list=$( (echo "./"; echo "$files") | awk 'BEGIN {printf "["} {printf "%s\"%s\"", (NR > 1 ? ", " : ""), $0} END {printf "]"}')
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$PAGE/sw.js" >sw.js
