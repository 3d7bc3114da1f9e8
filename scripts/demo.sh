#!/usr/bin/env bash
# The demo behind `make demo`: runs the built trovlet on examples/, writes
# what it draws and exports into out/, and lists what it wrote. `verify`
# runs when TLC is on PATH (as trovlet looks for it) and is skipped, with a
# word, when it is not.
set -euo pipefail
cd "$(dirname "$0")/.."
trovlet=${1:-./build/release/trovlet}

run() {
  echo "+ trovlet $*"
  "$trovlet" "$@"
}

mkdir -p out
run check examples/
run diagram --kind trov --out out/model examples/
run diagram --kind trov --format svg --out out/model examples/
run diagram --kind trov --format png --out out/model examples/
run diagram --kind trov --format mermaid --out out/model examples/
run export --kind openapi --out out/openapi.json examples/
csv_kinds=(actor entity matrix api api-matrix screen-constraints permission-callables actor-permission-audit
  business-inputs)
for kind in "${csv_kinds[@]}"; do run csv --kind "$kind" --out out/tables examples/; done
echo "+ trovlet lint examples/ > out/lint.txt"
"$trovlet" lint examples/ >out/lint.txt

verified=""
if command -v tlc >/dev/null || command -v tlc2 >/dev/null; then
  # A counterexample is a finding of the model, which the demo shows.
  if run verify --out out/tla/Examples.tla examples/; then
    verified="TLC found no violation"
  else
    verified="TLC reported the failure above"
  fi
else
  echo "demo: skipped verify: TLC is not on PATH (neither tlc nor tlc2); README.md, \"Setting up verify\", says how to install it"
fi

echo
echo "demo: wrote into out/:"
row() { printf '  %-40s %s\n' "$1" "$2"; }
row out/model.puml "the layered diagram as PlantUML text"
row out/model.svg "the same drawn by PlantUML, as SVG"
row out/model.png "the same as PNG"
row out/model.mmd "the same as a Mermaid flowchart"
row out/openapi.json "the OpenAPI document"
for kind in "${csv_kinds[@]}"; do row "out/tables.$kind.csv" "CSV table: $kind"; done
row out/lint.txt "the lint report with its coverage score"
if [ -n "$verified" ]; then
  row "out/tla/Examples.tla, .cfg" "the TLA+ specification verify checked: $verified"
  row out/tla/Examples.tlc.out "TLC's whole output on it"
fi
