#!/usr/bin/env bash
# The browser test: the web page served by berrygrove-server serve --web, played in headless
# Chromium (tests/web/browser_test.js). Everything it starts ends with it.
#   tests/web/run.sh BUILD_DIR WEB_DIR
set -euo pipefail
BUILD=$(realpath "${1:-build}")
WEB=$(realpath "${2:-build-web}")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
"$BUILD/berrygrove-server" serve --listen 127.0.0.1:0 --data "$WORK/server" --web "$WEB" >"$WORK/server.out" 2>"$WORK/server.log" &
SERVER_PID=$!
URL=""
for _ in $(seq 1 100); do
  URL=$(sed -n 's/^listening on \(http:[^ ]*\)$/\1/p' "$WORK/server.out")
  [ -n "$URL" ] && break
  sleep 0.1
done
if [ -z "$URL" ]; then
  cat "$WORK/server.log" >&2
  echo "the server did not start" >&2
  exit 1
fi
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Chromium keeps its profile and caches in the run's folder; HOME too, for what it writes there.
HOME="$WORK" timeout 360 node "$HERE/browser_test.js" "${URL}index.html" "$BUILD/berrygrove" "$WORK"
