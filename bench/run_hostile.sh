#!/usr/bin/env bash
# Runs `trovlet check` on hostile shapes and reports wall time and peak
# memory per megabyte of source:
#   - one long line of statements (every reference undefined) against the
#     same text in lines: locating n diagnostics must cost O(text + n);
#   - floods of bad characters, of "(" and of nesting inside always( (plain
#     parentheses, "not (" and "~("): errors and nesting levels must stay
#     cheap until printed.
#   bench/run_hostile.sh [--baseline <trovlet>] [flood MB]   (default 50)
# Best of RUNS (default three) for each. With --baseline, that binary runs
# on the same files, its line below ours.
set -euo pipefail
command -v python3 >/dev/null || { echo "needs python3" >&2; exit 1; }
source "$(dirname "$0")/common.sh"
flood_mb="${1:-50}"

python3 - "$work" "$flood_mb" <<'PY'
import sys
work, mb = sys.argv[1], int(sys.argv[2])
size = 1 << 20
stmts = []
n = 0
while n < size:
    s = f"performs(A{len(stmts)}, U) "
    stmts.append(s)
    n += len(s)
open(f"{work}/line.trov", "w").write("".join(stmts))
open(f"{work}/lines.trov", "w").write("\n".join(stmts))
open(f"{work}/bad_chars.trov", "w").write("#" * (mb << 20))
open(f"{work}/open_parens.trov", "w").write("(" * (mb << 20))
nest = max(1, mb // 5)
open(f"{work}/nested_parens.trov", "w").write("property p always(" + "(" * (nest << 20))
open(f"{work}/nested_nots.trov", "w").write("property p always(" + "not (" * ((nest << 20) // 5))
open(f"{work}/nested_tildes.trov", "w").write("property p always(" + "~(" * ((nest << 20) // 2))
PY

printf '%-16s %-7s %10s %10s %12s %12s\n' shape binary "src MB" "time s" "peak MB" "MB per MB"
for shape in line lines bad_chars open_parens nested_parens nested_nots nested_tildes; do
  file="$work/$shape.trov"
  mb=$(stat -c %s "$file" | awk '{printf "%.2f", $1/1048576}')
  for who in ours ${baseline:+before}; do
    exe="$bin/trovlet"
    [[ "$who" == before ]] && exe="$baseline"
    read -r secs kb < <(measure "$exe" check "$file")
    awk -v n="$shape" -v w="$who" -v mb="$mb" -v s="$secs" -v kb="$kb" \
      'BEGIN { printf "%-16s %-7s %10.2f %10.3f %12.1f %12.2f\n", n, w, mb, s, kb/1024, kb/1024/mb }'
  done
done
