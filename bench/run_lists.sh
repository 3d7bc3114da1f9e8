#!/usr/bin/env bash
# Runs `trovlet lint` in every format and `trovlet list` of every kind on one
# generated model (default 100 modules of 100 groups, about 35 MB of
# source), with `check` on the same model as the yardstick: best of RUNS
# (default three) wall time and peak resident memory, the peak against
# check's, and the output size. lint and list write their rows as they make
# them, so their peak should stay within check's plus a tenth.
#   bench/run_lists.sh [--baseline <trovlet>] [modules groups-per-module]
# With --baseline, that binary runs the same commands, its line below ours,
# and its output must be byte for byte ours.
set -euo pipefail
source "$(dirname "$0")/common.sh"
modules="${1:-100}"
groups="${2:-100}"
"$bin/bench/trovlet_genmodel" "$work/model" "$modules" "$groups"
mb=$(du -sb "$work/model" | awk '{printf "%.2f", $1/1048576}')
echo "model: $modules modules of $groups groups, $mb MB of source"

commands=("check" "lint" "lint --format json" "lint --format csv")
for kind in actor entity requirement adr adr-impact nfr quality constraint concept domain-object aggregate \
  value-object buc flow step usecase field system api dto permission-callables actor-permission-audit \
  business-inputs; do
  commands+=("list --kind $kind")
done
commands+=("list --kind entity --format json" "list --kind entity --format csv")

printf '%-44s %-7s %8s %9s %9s %10s\n' command binary "time s" "peak MB" "vs check" "output MB"
declare -A check_kb=()
for command in "${commands[@]}"; do
  read -r -a args <<<"$command"
  for who in ours ${baseline:+before}; do
    exe="$bin/trovlet"
    [[ "$who" == before ]] && exe="$baseline"
    read -r secs kb < <(measure "$exe" "${args[@]}" "$work/model")
    bytes=$(stat -c %s "$work/out")
    if [[ "$who" == ours ]]; then
      cp "$work/out" "$work/ours"
    elif ! cmp -s "$work/out" "$work/ours"; then
      echo "$command: the output differs from the baseline's" >&2
      exit 1
    fi
    [[ "$command" == check ]] && check_kb[$who]="$kb"
    awk -v c="$command" -v w="$who" -v s="$secs" -v kb="$kb" -v ck="${check_kb[$who]}" -v b="$bytes" \
      'BEGIN { printf "%-44s %-7s %8.3f %9.1f %9.3f %10.1f\n", c, w, s, kb / 1024, kb / ck, b / 1048576 }'
  done
done
