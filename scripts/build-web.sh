#!/usr/bin/env bash
# `make web`: the game compiled to WebAssembly with Debian's emscripten into OUT (default
# build-web): index.html, berrygrove.js, berrygrove.wasm and berrygrove.data (the resources), a
# folder any static web server can serve.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-build-web}")
# What the build makes on the way (the libraries, the objects) stays beside the page, not in it.
WORK="$OUT-work"
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Debian's emscripten runs its JavaScript tools on the system's node, whose modules (acorn) lie
# where Debian puts them.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$OUT" "$WORK"
JOBS=$JOBS ./scripts/web-deps.sh "$WORK/deps"
emcmake cmake -S web -B "$WORK/obj" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBG_WEB_DEPS="$WORK/deps/sysroot" \
  -DBG_WEB_OUT="$OUT" >"$WORK/configure.log" 2>&1 || { cat "$WORK/configure.log" >&2; exit 1; }
cmake --build "$WORK/obj" -j "$JOBS"
cp web/index.html "$OUT/index.html"
echo "the game's page is in $OUT (serve it with: build/berrygrove-server serve --web $OUT)"
