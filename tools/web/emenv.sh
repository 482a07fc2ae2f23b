# Sourced by ./dev and tools/web/deps.sh: Debian's emscripten set up for our builds.
# Debian's emscripten keeps its cache (the prebuilt system libraries) read-only under
# /usr/share; it wants a writable one, so it gets a tree of links to it in our cache.
# Its JS tools need Debian's node modules.

WEB_CACHE_ROOT=${DIALBEE_CACHE:-$HOME/.cache/dialbee}

web_env() {
  local ver src
  ver=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"\n ')
  src=/usr/share/emscripten/cache
  export EM_CACHE="$WEB_CACHE_ROOT/emcache-${ver:-unknown}"
  if [ ! -f "$EM_CACHE/.ready" ]; then
    rm -rf "$EM_CACHE.tmp"
    mkdir -p "$EM_CACHE.tmp"
    cp -rs "$src/." "$EM_CACHE.tmp/"
    # the lock file is written to
    rm -f "$EM_CACHE.tmp/cache.lock"
    : >"$EM_CACHE.tmp/cache.lock"
    touch "$EM_CACHE.tmp/.ready"
    rm -rf "$EM_CACHE"
    mv "$EM_CACHE.tmp" "$EM_CACHE"
  fi
  export NODE_PATH=/usr/share/nodejs
}
