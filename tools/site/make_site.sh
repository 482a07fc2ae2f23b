#!/usr/bin/env bash
# The maker's side as a static site: everything the app asks its two servers for, as plain
# files at their paths (dialbee-servers --write-site: the stand-ins' own answers), the web
# app beside them under the same origin, and what a host needs to serve them right:
#   SITE/          the files to publish, with SITE/_headers for hosts that read one
#   CONF/nginx.conf the content types and cache lifetimes, for a server block over SITE
#   CONF/files.tsv  every file with its content type and cache lifetime (object stores)
# The voice-pack server's base is SITE's num_ogg_loc/, the ads-and-push server's root SITE.
#   make_site.sh SITE CONF SERVERS_BINARY [WEB_DIST]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
site=$1
conf=$2
servers=$3
web=${4:-}
rm -rf "$site" "$conf"
mkdir -p "$site" "$conf"
# The list names the OGG files: a tenth of the WAVs' size. Both are there.
"$servers" --write-site "$site" --pack-format ogg --adsrv plan --plan "$here/plan.json" >/dev/null
if [ -n "$web" ]; then
  cp -r "$web"/. "$site/"
fi

# type and cache lifetime of a path
kind() {
  case $1 in
    *.php) echo "text/plain; charset=utf-8	no-cache" ;;  # answers the maker may change any day
    num_ogg_loc/*.wav) echo "audio/wav	public, max-age=604800" ;;
    num_ogg_loc/*.ogg) echo "audio/ogg	public, max-age=604800" ;;
    icons/*.png) echo "image/png	public, max-age=86400" ;;
    *.png) echo "image/png	public, max-age=3600" ;;
    *.html) echo "text/html; charset=utf-8	no-cache" ;;
    *.js) echo "text/javascript; charset=utf-8	no-cache" ;;
    *.wasm) echo "application/wasm	no-cache" ;;
    *.data) echo "application/octet-stream	no-cache" ;;
    *.webmanifest) echo "application/manifest+json	no-cache" ;;
    *.css) echo "text/css; charset=utf-8	no-cache" ;;
    *.svg) echo "image/svg+xml	public, max-age=86400" ;;
    *.json) echo "application/json	no-cache" ;;
    *.ico) echo "image/x-icon	public, max-age=86400" ;;
    *.txt) echo "text/plain; charset=utf-8	no-cache" ;;
    *) echo "unknown: $1" >&2; return 1 ;;
  esac
}
(cd "$site" && find . -type f ! -name _headers | sed 's|^\./||' | LC_ALL=C sort) >"$conf/paths"
while read -r path; do
  printf '%s\t%s\n' "$path" "$(kind "$path")"
done <"$conf/paths" >"$conf/files.tsv"
rm "$conf/paths"

# Netlify, Cloudflare Pages and alike read this from the published folder.
awk -F'\t' '{ printf "/%s\n  Content-Type: %s\n  Cache-Control: %s\n", $1, $2, $3 }' \
  "$conf/files.tsv" >"$site/_headers"

cat >"$conf/nginx.conf" <<'CONF'
# Dialbee's site: include this in a server block whose root is the site folder. The
# answers' names end in .php, but they are plain text for any static host.
types {
    text/plain                php;
    audio/wav                 wav;
    audio/ogg                 ogg;
    image/png                 png;
    text/html                 html;
    text/javascript           js;
    application/wasm          wasm;
    application/octet-stream  data;
    application/manifest+json webmanifest;
    text/css                  css;
    image/svg+xml             svg;
    application/json          json;
    image/x-icon              ico;
    text/plain                txt;
}
default_type application/octet-stream;
charset utf-8;
charset_types text/plain text/javascript text/css;
etag on;
location ~ \.php$ { add_header Cache-Control "no-cache"; }
location /num_ogg_loc/ {
    location ~ \.php$ { add_header Cache-Control "no-cache"; }
    add_header Cache-Control "public, max-age=604800";
}
location ^~ /icons/ { add_header Cache-Control "public, max-age=86400"; }
location ~ \.png$ { add_header Cache-Control "public, max-age=3600"; }
location ~ \.(svg|ico)$ { add_header Cache-Control "public, max-age=86400"; }
location / { add_header Cache-Control "no-cache"; }
location = /_headers { return 404; }
CONF
echo "site: $(wc -l <"$conf/files.tsv") files in $site"
