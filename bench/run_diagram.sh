#!/usr/bin/env bash
# Runs `trovlet diagram` on generated models of about 13, 26 and 52 MB (32,
# 64 and 128 modules of 120 groups, each size twice the one before), every
# kind in PlantUML and Mermaid. Reports the best of RUNS (default three)
# wall time, MB/s, the growth of time from each size to the next (twice the
# input should cost twice the time: 2.00), and peak memory. The first line
# of each size is the load alone (`list --kind actor`, which loads the model
# and prints a short table), so that what the diagram adds can be told apart.
#   bench/run_diagram.sh [--baseline <trovlet>] [kind...]   (default: every kind but diff)
# With --baseline, that binary runs on the same models, its line below ours.
set -euo pipefail
RUNS="${RUNS:-3}"
source "$(dirname "$0")/common.sh"
gen="$bin/bench/trovlet_genmodel"
kinds=("${@:-trov boundaryless-graph state sequence er event-flow business-area technical-area}")
read -r -a kinds <<<"${kinds[*]}"

for modules in 32 64 128; do "$gen" "$work/m$modules" "$modules" 120; done

printf '%-34s %-5s %-7s %8s %8s %8s %8s %9s\n' command size binary "src MB" "time s" "MB/s" growth "peak MB"
run() {
  local label="$1"
  shift
  declare -A last=()
  for modules in 32 64 128; do
    local model="$work/m$modules"
    local mb
    mb=$(du -sb "$model" | awk '{printf "%.2f", $1/1048576}')
    for who in ours ${baseline:+before}; do
      local exe="$bin/trovlet"
      [[ "$who" == before ]] && exe="$baseline"
      read -r secs kb < <(measure "$exe" "$@" "$model")
      local growth="-"
      [[ -n "${last[$who]:-}" ]] && growth=$(awk -v a="$secs" -v b="${last[$who]}" 'BEGIN { printf "%.2f", a / b }')
      last[$who]="$secs"
      awk -v l="$label" -v n="${modules}m" -v w="$who" -v mb="$mb" -v s="$secs" -v g="$growth" -v kb="$kb" \
        'BEGIN { printf "%-34s %-5s %-7s %8.2f %8.3f %8.1f %8s %9.1f\n", l, n, w, mb, s, mb / s, g, kb / 1024 }'
    done
  done
}

run "load (list --kind actor)" list --kind actor
for kind in "${kinds[@]}"; do
  run "diagram --kind $kind" diagram --kind "$kind" -o "$work/out"
  run "diagram --kind $kind (mermaid)" diagram --kind "$kind" --format mermaid -o "$work/out"
done
