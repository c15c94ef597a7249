#!/usr/bin/env bash
# Formats the game's C++ sources (src, tests, bench, fuzz) in place with the repository's
# .clang-format. With --check nothing is changed: the files that are not formatted are listed, and
# the exit status is 1 when there are any.
# The tree is formatted with clang-format 14, Debian's version; another version may format a few
# constructs differently, so it is named when it is not 14.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "format: $CLANG_FORMAT not found (make deps installs it)" >&2
  exit 2
fi
version="$("$CLANG_FORMAT" --version | sed -n 's/.*version \([0-9][0-9]*\).*/\1/p')"
if [ "$version" != 14 ]; then
  echo "format: $CLANG_FORMAT is version ${version:-unknown}; the tree is formatted with version 14" >&2
fi

mapfile -t files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)

if [ "${1:-}" != --check ]; then
  printf '%s\0' "${files[@]}" | xargs -0 "$CLANG_FORMAT" -i --style=file
  exit 0
fi

# Each file is compared with what clang-format makes of it; the names of those that differ are
# collected (in parallel: one clang-format start per file is most of the time).
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "${JOBS:-$(nproc 2>/dev/null || echo 2)}" sh -c \
    '"$0" --style=file "$1" | cmp -s - "$1" || printf "%s\n" "$1"' "$CLANG_FORMAT" | LC_ALL=C sort)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "format: ${#unformatted[@]} of ${#files[@]} files are not formatted (make format fixes them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format: all ${#files[@]} files are formatted"
