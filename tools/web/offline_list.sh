#!/usr/bin/env bash
# Writes DIST/sw.js from the service worker's template: the list of every file of the app
# with the start of its SHA-256, and a version made of them and of the template, so a build
# whose files did not change keeps its version and its offline cache.
#   offline_list.sh DIST TEMPLATE
set -euo pipefail
DIST=$1
TEMPLATE=$(realpath "$2")
cd "$DIST"

# The data file's loader carries an id that the linker draws at random at every link; made
# of the data file's content instead, so that a relink with nothing changed is the same file.
if [ -f index.js ] && [ -f index.data ]; then
  id=$(sha256sum index.data | cut -c1-32 | sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12})$/\1-\2-\3-\4-\5/')
  sed -i -E "s/\"package_uuid\":\"[0-9a-fA-F-]{36}\"/\"package_uuid\":\"$id\"/" index.js
fi

files=$(find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
list=$(for f in $files; do printf '%s %s\n' "$(sha256sum "$f" | cut -c1-16)" "$f"; done)
version=$( (echo "$list"; cat "$TEMPLATE") | sha256sum | cut -c1-16)
# The start address ("./") is the page itself, as index.html.
json=$(echo "$list" | awk -v page="$(sha256sum index.html | cut -c1-16)" '
  BEGIN { printf "{\"./\": \"%s\"", page }
  { printf ", \"%s\": \"%s\"", $2, $1 }
  END { printf "}" }')
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$json|" "$TEMPLATE" >sw.js.tmp
mv sw.js.tmp sw.js
