#!/usr/bin/env bash
# Installs the Debian packages trovlet builds with, when any is missing.
# Idempotent and quick when everything is present.
set -euo pipefail
"$(dirname "$0")/install-consumers.sh"

packages=(g++ clang cmake ninja-build make libfmt-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev libjemalloc-dev plantuml graphviz default-jre-headless chromium)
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
