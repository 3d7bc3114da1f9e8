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
  "$bin" --benchmark_filter="^${name}\$" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    name = b["name"]
    if b.get("error_occurred"):
        print("%-38s %s" % (name, b["error_message"]))
        continue
    ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    print("%-38s %12.1f %12.0f %10.0f %10.1f" % (name, ms, b["patterns"], b["findings"], b["peak_MB"]))'
done
