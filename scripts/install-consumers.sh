#!/usr/bin/env bash
# Installs the npm readers of trovlet's outputs for the consumer-validity stage
# (tests/consumers): the packages pinned in tests/consumers/package-lock.json,
# into build/consumers, never globally. Idempotent and quick when present.
# PlantUML, Graphviz and Java come with install-deps.sh's Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "install-consumers: node 20 and npm are needed for the consumer stage" >&2
  exit 1
fi
node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' ||
  { echo "install-consumers: node $(node --version) is too old; the readers need node 20 or later" >&2; exit 1; }

src=tests/consumers
dest=build/consumers
want=$(cat "$src/package.json" "$src/package-lock.json" | sha256sum | cut -d' ' -f1)
stamp="$dest/node_modules/.trovlet-lock-sha256"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0

echo "installing the npm readers into $dest"
mkdir -p "$dest"
cp "$src/package.json" "$src/package-lock.json" "$dest/"
# No install scripts: none of the readers needs one, and one only reports usage.
(cd "$dest" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
echo "$want" >"$stamp"
