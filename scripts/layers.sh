#!/usr/bin/env bash
# The house order of src/: a folder may include only itself and the folders it stands on. Reads
# every #include "..." under the source folder (default: this repository's src) and names each one
# that runs from a lower folder up to a higher one, or from a folder that the table below does not
# place. Exits 1 when it finds any.
#
#   scripts/layers.sh [SRC_DIR]
set -euo pipefail
SRC=${1:-"$(dirname "$0")/../src"}
if [ ! -d "$SRC" ]; then
  echo "layers: no source folder $SRC" >&2
  exit 2
fi

# One layer a line, bottom to top: its name, its folders (a file of src/game itself counts with the
# level core it passes on), and the layers it stands on directly ("-" for none). What a layer
# stands on includes what those stand on in turn.
LAYERS='
engine        engine                           -
platform      platform                         engine
art           art                              engine
core          game/core,game/types.h           -
localisation  localisation                     platform,art,core
ads           services/ads                     localisation
crosspromo    services/crosspromo              ads
progress      progress                         crosspromo
board         game/board                       progress
level         game/level                       board
backend       services/backend                 level
store         services/store                   backend
ui            ui                               store
scenes        scenes                           ui
app           app                              scenes
server        server                           platform
'

cd "$SRC"
find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  awk -v layers="$LAYERS" '
    function folder_of(path,   best, f) {
      best = ""
      for (f in layer_of)
        if ((path == f || index(path, f "/") == 1) && length(f) > length(best)) best = f
      return best
    }
    # A path relative to the including file, with its "." and ".." steps taken.
    function resolve(dir, inc,   n, parts, out, m, i) {
      n = split(dir "/" inc, parts, "/")
      m = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (m > 0) m--; continue }
        out[++m] = parts[i]
      }
      path = ""
      for (i = 1; i <= m; i++) path = path (i > 1 ? "/" : "") out[i]
      return path
    }
    function allows(a, b,   k, n, below) {
      if (a == b) return 1
      n = split(stands_on[a], below, ",")
      for (k = 1; k <= n; k++)
        if (below[k] != "-" && allows(below[k], b)) return 1
      return 0
    }
    BEGIN {
      n = split(layers, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (split(lines[i], w, " ") < 3) continue
        m = split(w[2], fs, ",")
        for (j = 1; j <= m; j++) layer_of[fs[j]] = w[1]
        stands_on[w[1]] = w[3]
      }
      bad = 0
    }
    {
      # ./FILE:LINE:#include "PATH"
      colon = index($0, ":")
      file = substr($0, 3, colon - 3)
      rest = substr($0, colon + 1)
      line = substr(rest, 1, index(rest, ":") - 1)
      inc = rest
      sub(/^[^"]*"/, "", inc)
      sub(/".*$/, "", inc)
      from = folder_of(file)
      if (from == "") {
        printf "src/%s:%s: %s is in no layer of the house order\n", file, line, file
        bad++
        next
      }
      target = folder_of(inc)
      if (target == "") {
        dir = file
        sub(/\/[^\/]*$/, "", dir)
        target = folder_of(resolve(dir, inc))
      }
      # A header of no folder of src/ (a generated or system header named with quotes) is not ours to place.
      if (target == "") next
      if (!allows(layer_of[from], layer_of[target])) {
        printf "src/%s:%s: %s (%s) includes \"%s\" of %s (%s), a layer it does not stand on\n", file, line,
               from, layer_of[from], inc, target, layer_of[target]
        bad++
      }
    }
    END {
      if (bad) {
        printf "%d include(s) against the house order\n", bad
        exit 1
      }
    }'
