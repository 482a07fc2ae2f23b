#!/usr/bin/env bash
# The sounds for the web build: every WAV of the desktop build's sound folder as OGG Vorbis
# (quality 5, about 160 kbit/s for speech: espeak's voices stay clear, the whole set is
# under 2 MB against 26 MB of WAV), and a sounds.json naming the OGG files. The levels are
# checked with sox: a sound whose RMS level moved by more than 0.5 dB, or that clips after
# encoding, fails the build.
#   encode_sounds.sh IN_DIR OUT_DIR
set -euo pipefail
IN=$1
OUT=$2
QUALITY=5
TMP="$OUT.tmp"
rm -rf "$TMP"
mkdir -p "$TMP"

level() {  # file -> "peak rms" (linear)
  sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ {mx=$3} /^Minimum amplitude/ {mn=$3}
    /^RMS +amplitude/ {r=$3} END {if (-mn > mx) mx=-mn; print mx, r}'
}

bad=0
for wav in "$IN"/*.wav; do
  name=$(basename "$wav" .wav)
  sox "$wav" -C "$QUALITY" "$TMP/$name.ogg"
  read -r wp wr < <(level "$wav")
  read -r op or < <(level "$TMP/$name.ogg")
  if ! awk -v wp="$wp" -v wr="$wr" -v op="$op" -v or="$or" 'BEGIN {
      if (op >= 0.9999) exit 1
      if (wr > 0 && or > 0) { d = 20 * log(or / wr) / log(10); if (d > 0.5 || d < -0.5) exit 1 }
      exit 0 }'; then
    echo "encode_sounds: $name: level changed (wav peak $wp rms $wr, ogg peak $op rms $or)" >&2
    bad=1
  fi
done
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
