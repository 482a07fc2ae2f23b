#!/usr/bin/env bash
# Completes dist/ after the link: the page's own files, the icons (the bee's face on the sky
# colour, rasterized by the desktop build's picture tool) and the service worker with the
# list of every file and a version made of their contents (offline_list.sh).
#   finish_dist.sh DIST PAGE_DIR SVG_TOOL FACE_SVG
set -euo pipefail
DIST=$1
PAGE=$2
TOOL=$3
FACE=$4

# The page's script learns the wasm's size for its loading bar.
sed -e "s|@WASM_BYTES@|$(stat -c %s "$DIST/index.wasm")|" "$PAGE/page.js" >"$DIST/page.js"
cp "$PAGE/manifest.webmanifest" "$DIST/"
mkdir -p "$DIST/icons"

# The face's drawing without its <svg> element, on a square of the given size. In its
# 380-unit box the bee (wings to wings, antennae to shadow) spans x 45-334 and y 28-368; it
# is centred, `width` of the icon wide.
icon() {  # out.png size width corner_radius
  local out=$1 size=$2 width=$3 radius=$4 svg body k dx dy
  body=$(sed -e '1{/^<svg/d}' -e '${/^<\/svg>/d}' "$FACE")
  k=$(awk -v s="$size" -v w="$width" 'BEGIN {printf "%.4f", w * s / 289}')
  dx=$(awk -v s="$size" -v k="$k" 'BEGIN {printf "%.2f", s / 2 - 189.5 * k}')
  dy=$(awk -v s="$size" -v k="$k" 'BEGIN {printf "%.2f", s / 2 - 198 * k}')
  svg=$(mktemp --suffix=.svg)
  cat >"$svg" <<EOF
<svg xmlns="http://www.w3.org/2000/svg" width="$size" height="$size" viewBox="0 0 $size $size">
<rect x="0" y="0" width="$size" height="$size" rx="$radius" fill="#4fb3ff"/>
<g transform="translate($dx $dy) scale($k)">
$body
</g>
</svg>
EOF
  "$TOOL" png "$svg" "$out" "$size" "$size" >/dev/null
  rm -f "$svg"
}
icon "$DIST/icons/icon-192.png" 192 0.72 40
icon "$DIST/icons/icon-512.png" 512 0.72 108
# Maskable: full bleed; a launcher may show no more than a circle 80 % of the width across.
icon "$DIST/icons/maskable-512.png" 512 0.56 0
# iOS rounds the corners itself and shows transparent ones black: opaque and square.
icon "$DIST/icons/apple-touch-icon.png" 180 0.72 0

"$(dirname "$0")/offline_list.sh" "$DIST" "$PAGE/sw.js"
