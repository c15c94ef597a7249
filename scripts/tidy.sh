#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the game's own sources (src, tests, bench),
# using the compile commands of a configured build folder (default: build). Each finding is
# printed once, even when a header is reached from many files; the exit status is 1 when there is
# any finding (compiler errors included). TIDY_CHECKS narrows the run to some of the checks (a
# clang-tidy --checks list, e.g. '-*,readability-function-size'), TIDY_DIRS to some of the folders
# (e.g. 'src').
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
CLANG_TIDY="${CLANG_TIDY:-clang-tidy}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
checks="${TIDY_CHECKS:-}"
dirs="${TIDY_DIRS:-src|tests|bench}"
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "tidy: $db not found; configure the build first (make configure)" >&2
  exit 2
fi
if ! command -v "$CLANG_TIDY" >/dev/null; then
  echo "tidy: $CLANG_TIDY not found (make deps installs it)" >&2
  exit 2
fi

# CMake writes one "file" entry per compiled source; generated stand-ins in the build folder and
# anything outside the three source folders are left alone.
mapfile -t files < <(sed -n 's/^ *"file": *"\(.*\)",\{0,1\} *$/\1/p' "$db" |
  grep -E "^$root/($dirs)/" | LC_ALL=C sort -u)
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no sources of $root in $db" >&2
  exit 2
fi

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# One output file per source, so parallel runs do not interleave their lines.
status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "$jobs" sh -c \
    '"$0" -p "$1" --quiet ${4:+--checks="$4"} --header-filter="^$2/($5)/" "$6" > "$3/$(printf %s "$6" | tr / _).txt" 2>&1' \
    "$CLANG_TIDY" "$build" "$root" "$out" "$checks" "$dirs" || status=$?

# A finding is its first line and the lines that follow it (source excerpt, notes) up to the next
# finding; the same finding from another file is dropped.
awk -v root="$root/" '
  function relative(s,    i, r) {
    r = ""
    while ((i = index(s, root)) > 0) { r = r substr(s, 1, i - 1); s = substr(s, i + length(root)) }
    return r s
  }
  FNR == 1 { cur = ""; keep = 0 }
  /^[0-9]+ (warning|error)s? generated\.$/ || /^Suppressed [0-9]+ warnings/ || /^Use -header-filter/ { next }
  /^\/[^:]+:[0-9]+:[0-9]+: (warning|error): / {
    keep = !($0 in seen); seen[$0] = 1
    if (keep) { n++; order[n] = $0 }
    cur = $0
  }
  cur == "" { print relative($0); next }
  keep { text[cur] = text[cur] (text[cur] == "" ? "" : "\n") $0 }
  END {
    for (i = 1; i <= n; i++) print relative(text[order[i]])
    printf "tidy: %d finding%s\n", n, n == 1 ? "" : "s" > "/dev/stderr"
    exit n > 0
  }' "$out"/*.txt || exit 1
# clang-tidy fails without printing a finding only when it could not run at all.
exit "$status"
