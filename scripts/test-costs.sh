#!/usr/bin/env bash
# scripts/test-costs.sh [BUILD] [COUNT]   (`make test-costs`)
#
# Where the unit and golden tests' time goes, from the last `make test` (or
# `ctest --test-dir BUILD`, default build/test): the COUNT (default 25)
# slowest tests and suites by processor time, with their wall time and
# their TLC starts, then each shard's. Processor time is the test process's
# own (user and system) and that of every program it started (TLC's JVMs,
# trovlet, PlantUML): what a test costs a machine of few cores, where the
# wall time on a busy one says little. Each test process notes its tests in
# BUILD/test-costs (tests/test_costs.cpp).
set -euo pipefail
build=${1:-build/test}
count=${2:-25}
costs="$build/test-costs"
shopt -s nullglob
files=("$costs"/*.tsv)
if [ ${#files[@]} -eq 0 ]; then
  echo "test-costs: nothing noted in $costs: run the tests under ctest first (make test)" >&2
  exit 1
fi

# suite, test, wall, own processor, children's processor, TLC starts
all=$(mktemp)
trap 'rm -f "$all"' EXIT
for file in "${files[@]}"; do
  awk -F '\t' -v shard="$(basename "$file" .tsv)" 'NF == 6 { print shard "\t" $0 }' "$file"
done >"$all"

header() { printf '%9s %9s %8s  %s\n' "processor" "wall" "TLC" "$1"; }
awk -F '\t' '{ n++; wall += $4; own += $5; kids += $6; tlc += $7 }
  END { printf "%d tests: %.0f s of processor time (%.0f s the tests, %.0f s what they started), %.0f s of wall time, %d TLC starts\n", n, own + kids, own, kids, wall, tlc }' "$all"

echo
echo "the $count slowest tests:"
header "test"
awk -F '\t' '{ printf "%9.1f %9.1f %8d  %s.%s\n", $5 + $6, $4, $7, $2, $3 }' "$all" | sort -k1,1 -rn | awk -v n="$count" 'NR <= n'

echo
echo "the $count slowest suites:"
header "suite (tests)"
awk -F '\t' '{ cpu[$2] += $5 + $6; wall[$2] += $4; tlc[$2] += $7; n[$2]++ }
  END { for (s in cpu) printf "%9.1f %9.1f %8d  %s (%d)\n", cpu[s], wall[s], tlc[s], s, n[s] }' "$all" |
  sort -k1,1 -rn | awk -v n="$count" 'NR <= n'

echo
echo "the shards, slowest first (a shard far above the rest holds a core at the end):"
header "shard (tests)"
awk -F '\t' '{ cpu[$1] += $5 + $6; wall[$1] += $4; tlc[$1] += $7; n[$1]++ }
  END { for (s in cpu) printf "%9.1f %9.1f %8d  %s (%d)\n", cpu[s], wall[s], tlc[s], s, n[s] }' "$all" |
  sort -k2,2 -rn
