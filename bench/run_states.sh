#!/usr/bin/env bash
# Runs each state-analysis benchmark shape in a process of its own, so that
# its peak memory is its own, and reports time, patterns, findings and peak
# memory per shape.
#   bench/run_states.sh [benchmark filter]   (default: every shape)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
make -C "$root" bench >/dev/null
bin="$root/build/bench/bench/trovlet_state_bench"
filter="${1:-.}"
printf '%-38s %12s %12s %10s %10s\n' benchmark "time ms" patterns findings "peak MB"
for name in $("$bin" --benchmark_list_tests --benchmark_filter="$filter"); do
  "$bin" --benchmark_filter="^${name}\$" --benchmark_format=csv 2>/dev/null | awk -F, -v n="$name" '
    { gsub(/"/, "") }
    NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    $col["error_occurred"] == "true" { printf "%-38s %s\n", n, $col["error_message"]; next }
    { printf "%-38s %12.1f %12d %10d %10.1f\n", n, $col["real_time"], $col["patterns"], $col["findings"], $col["peak_MB"] }'
done
