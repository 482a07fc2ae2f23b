#!/usr/bin/env bash
# A release build never carries the stand-ins' addresses: configured without the maker's
# servers, or with loopback ones, it stops at once and says why.
#   release_refuses.sh SOURCE_DIR
set -uo pipefail
src=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/dialbee-release-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
try() {  # name, cmake arguments...
  local name=$1
  shift
  if cmake -S "$src" -B "$tmp/$name" -G Ninja -DDIALBEE_RELEASE=ON "$@" >"$tmp/$name.log" 2>&1; then
    echo "FAILED: a release configured with $*"
    exit 1
  fi
  grep -q "A release build needs the maker's servers" "$tmp/$name.log" ||
    { echo "FAILED: no reason given for $*:"; tail -5 "$tmp/$name.log"; exit 1; }
}
try none
try loopback -DDIALBEE_VOICE_SERVER=http://127.0.0.1:8370/num_ogg_loc/ -DDIALBEE_ADS_SERVER=https://dialbee.example.com/
try no-slash -DDIALBEE_VOICE_SERVER=https://dialbee.example.com/num_ogg_loc -DDIALBEE_ADS_SERVER=https://dialbee.example.com/
echo "passed: a release refuses to be configured without the maker's servers"
