#!/usr/bin/env bash
# Installs the Debian packages trovlet builds and draws with, when any is
# missing, and what only the tests use (the npm readers of
# install-consumers.sh, Chromium for Mermaid) unless called with
# --no-test-readers, as the demo is. Idempotent and quick when everything is
# present.
set -euo pipefail
test_readers=true
[ "${1:-}" = "--no-test-readers" ] && test_readers=false
"$test_readers" && "$(dirname "$0")/install-consumers.sh"

packages=(g++ clang cmake ninja-build make libfmt-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev libjemalloc-dev plantuml graphviz default-jre-headless)
# Java draws a PNG's text with the machine's fonts: Symbola has most of the
# diagrams' icons, Unifont the newer ones and the sequence notes' Japanese.
packages+=(fontconfig fonts-symbola fonts-unifont)
# The test build links with lld: its sanitized programs took GNU ld 33 s of
# the build's time, lld 7.
"$test_readers" && packages+=(chromium lld)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends "${missing[@]}" ||
  { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
