#!/usr/bin/env bash
# Installs every Debian package the game, its backend server, tools, tests and benchmarks need.
# Safe to run again: packages already present are skipped.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev
  libfreetype-dev libpng-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libpugixml-dev nlohmann-json3-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpqxx-dev postgresql
  xvfb xauth
  clang-format clang-tidy
  clang libclang-rt-14-dev
  emscripten node-acorn dpkg-dev tcl
  chromium node-ws
)
# The web build compiles its libraries from Debian's source packages (`apt-get source`), which needs
# source lines beside the binary ones: the same archives, as deb-src.
add_source_lines() {
  local list=/etc/apt/sources.list.d/berrygrove-src.sources
  [ -f "$list" ] && return 1
  local made
  made=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$made"
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$made"
  fi
  if grep -q "deb-src" "$made"; then
    ${SUDO_CMD:-} install -m 0644 "$made" "$list"
    rm -f "$made"
    return 0
  fi
  rm -f "$made"
  return 1
}
if [ "$(id -u)" -ne 0 ]; then SUDO_CMD="sudo"; fi
sources_added=""
if ! grep -rqs "^Types: deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if add_source_lines; then sources_added=1; fi
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  if [ -n "$sources_added" ]; then ${SUDO_CMD:-} apt-get update -q; fi
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
