#!/usr/bin/env bash
# The sounds for the web build: every WAV of the desktop build's sound folder as OGG Vorbis
# (quality 5, about 160 kbit/s for speech: espeak's voices stay clear, the whole set is
# under 2 MB against 26 MB of WAV), and a sounds.json naming the OGG files. The encoder takes
# some of the highs the loudness weighs: a sound it moved off the app's one loudness is
# encoded once more with that given back. A sound still more than 0.25 dB off, or that clips
# after encoding, fails the build (the loudness measured by server_assets, the peak by sox).
#   encode_sounds.sh IN_DIR OUT_DIR SERVER_ASSETS
set -euo pipefail
IN=$1
OUT=$2
TOOL=$3
QUALITY=5
TMP="$OUT.tmp"
rm -rf "$TMP"
mkdir -p "$TMP"

peak() {  # file -> its peak (linear)
  sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ {mx=$3} /^Minimum amplitude/ {mn=$3}
    END {if (-mn > mx) mx=-mn; print mx}'
}

miss() {  # ogg -> the dB it misses the loudness by; fails when that is over 0.25 dB
  sox "$1" -t raw -r 48000 -c 1 -b 16 -e signed-integer -L "$TMP/check.raw"
  "$TOOL" loudness "$TMP/check.raw" 48000 2>/dev/null
}

bad=0
for wav in "$IN"/*.wav; do
  name=$(basename "$wav" .wav)
  ogg="$TMP/$name.ogg"
  sox "$wav" -C "$QUALITY" "$ogg"
  if ! m=$(miss "$ogg"); then
    sox "$wav" -C "$QUALITY" "$ogg" gain "$m"
    m=$(miss "$ogg") || { echo "encode_sounds: $name: loudness off by $m dB after encoding" >&2; bad=1; }
  fi
  p=$(peak "$ogg")
  if awk -v p="$p" 'BEGIN {exit !(p >= 0.9999)}'; then
    echo "encode_sounds: $name: clips after encoding (peak $p)" >&2
    bad=1
  fi
done
rm -f "$TMP/check.raw"
[ "$bad" -eq 0 ] || exit 1

# The manifest: the desktop's, each sound's file now its OGG.
python3 - "$IN/sounds.json" "$TMP/sounds.json" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
sounds = doc.get("sounds", doc) if isinstance(doc, dict) else doc
for name, v in sounds.items():
    if isinstance(v, dict):
        v["file"] = name + ".ogg"
json.dump(doc, open(sys.argv[2], "w"), indent=1, sort_keys=True)
EOF
rm -rf "$OUT"
mv "$TMP" "$OUT"
