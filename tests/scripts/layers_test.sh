#!/usr/bin/env bash
# The house-order check (scripts/layers.sh) run on small planted trees: each case plants a few
# files, one of them with the include under test, and says whether the check must pass or name
# that file and line.
set -uo pipefail
CHECK=${1:?usage: layers_test.sh PATH/TO/layers.sh}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# Every case: a name, the expected outcome (pass, or the FILE:LINE the check must name), the file
# that includes, and what it includes.
CASES='
down-to-engine          pass                          game/level/a.cpp       engine/x.h
level-to-board          pass                          game/level/a.cpp       game/board/x.h
ui-to-every-game-floor  pass                          ui/a.cpp               services/backend/x.h
own-folder              pass                          progress/a.h           progress/x.h
passed-on-core-types    pass                          game/core/a.h          game/types.h
level-up-to-backend     src/game/level/a.cpp:2        game/level/a.cpp       services/backend/x.h
board-up-to-level       src/game/board/a.cpp:2        game/board/a.cpp       game/level/x.h
progress-up-to-ui       src/progress/a.cpp:2          progress/a.cpp         ui/x.h
core-to-engine          src/game/core/a.h:2           game/core/a.h          engine/x.h
platform-to-art         src/platform/a.cpp:2          platform/a.cpp         art/x.h
server-to-game          src/server/a.cpp:2            server/a.cpp           game/level/x.h
relative-back-up        src/services/store/a.cpp:2    services/store/a.cpp   ../../ui/x.h
unplaced-folder         src/gadgets/a.cpp:2           gadgets/a.cpp          engine/x.h
'

while read -r name expect file inc; do
  [ -n "$name" ] || continue
  tree="$WORK/$name/src"
  mkdir -p "$tree/engine" "$tree/game/level" "$tree/game/board" "$tree/services/backend" "$tree/progress" \
    "$tree/ui" "$tree/art"
  for h in engine/x.h game/level/x.h game/board/x.h services/backend/x.h progress/x.h ui/x.h art/x.h; do
    echo "#pragma once" >"$tree/$h"
  done
  mkdir -p "$(dirname "$tree/$file")"
  printf '// planted\n#include "%s"\n#include <vector>\n' "$inc" >"$tree/$file"
  out=$("$CHECK" "$tree" 2>&1)
  status=$?
  if [ "$expect" = pass ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL $name: the check refused an include the house order allows:"
      echo "$out"
      failures=$((failures + 1))
    fi
  elif [ $status -ne 1 ] || ! grep -q "^$expect: " <<<"$out"; then
    echo "FAIL $name: expected status 1 naming $expect, got status $status:"
    echo "$out"
    failures=$((failures + 1))
  fi
done <<<"$CASES"

# A source folder that is not there is an error, not a clean tree.
if "$CHECK" "$WORK/none" >/dev/null 2>&1; then
  echo "FAIL: a missing source folder passed"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "all cases as expected"
exit $((failures > 0))
