#!/usr/bin/env bash
# Runs each state-analysis benchmark shape in a process of its own, so that
# its peak memory is its own, and reports time, patterns, findings and peak
# memory per shape; the report benchmarks add what the report wrote and the
# most heap it held beyond the analysis.
#   bench/run_states.sh [benchmark filter]   (default: every shape)
#
# With --reports, runs `trovlet states` itself in every format on the report
# shapes (one entity of 64 toggled Bool columns at --max-patterns 10,000 and
# 100,000; one of 20 at the largest cap, and for JSON of 21 and 22 too; for
# the state types a one-value status column beside them): best of RUNS (default
# three) wall time and processor time (user and system, apart), peak resident
# memory and output size, and the growth of wall time from the 10,000 cap to
# the 100,000 one. With --baseline, that binary runs the same commands, its
# line below ours. Every run is held to an address space of AS_LIMIT
# (default 8G), so that a report that would take the machine's memory fails
# instead.
#   bench/run_states.sh --reports [--baseline <trovlet>]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [[ "${1:-}" != "--reports" ]]; then
  make -C "$root" bench JOBS="${JOBS:-2}" >/dev/null
  bin="$root/build/bench/bench/trovlet_state_bench"
  filter="${1:-.}"
  printf '%-42s %12s %12s %10s %10s %10s %14s\n' benchmark "time ms" patterns findings "peak MB" "output MB" \
    "report heap MB"
  for name in $("$bin" --benchmark_list_tests --benchmark_filter="$filter"); do
    "$bin" --benchmark_filter="^${name}\$" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    name = b["name"]
    if b.get("error_occurred"):
        print("%-42s %s" % (name, b["error_message"]))
        continue
    ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    extra = ""
    if "output_MB" in b:
        extra = " %10.1f %14.2f" % (b["output_MB"], b["report_heap_MB"])
    print("%-42s %12.1f %12.0f %10.0f %10.1f%s" % (name, ms, b["patterns"], b["findings"], b["peak_MB"], extra))'
  done
  exit 0
fi

shift
source "$(dirname "$0")/common.sh"
for axes in 64 20 21 22; do
  "$bin/bench/trovlet_genstates" bool "$axes" 2 >"$work/bool$axes.trov"
  # The state types write an entity with a status column only.
  "$bin/bench/trovlet_genstates" bool "$axes" 2 status >"$work/bool$axes-type-script.trov"
done

# Best of RUNS: "wall-seconds cpu-seconds peak-KB output-bytes status", the
# wall time to the millisecond; the best processor time is taken apart, as
# it is steadier on a busy machine.
measure() {
  local best="" cpu="" line start end bytes status used
  for _ in $(seq "${RUNS:-3}"); do
    start=$(date +%s%N)
    status=0
    prlimit --as="$(numfmt --from=iec "${AS_LIMIT:-8G}")" -- /usr/bin/time -f '%M %U %S' -o "$work/time" "$@" \
      2>"$work/err" | wc -c >"$work/bytes" || status=$?
    end=$(date +%s%N)
    bytes=$(cat "$work/bytes")
    grep -q "out of memory\|outgrow" "$work/err" && status=oom
    read -r kb user sys < <(tail -1 "$work/time")
    used=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    line="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $kb $bytes $status"
    if [[ -z "$best" ]] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best="$line"; fi
    if [[ -z "$cpu" ]] || awk -v a="$used" -v b="$cpu" 'BEGIN { exit !(a < b) }'; then cpu="$used"; fi
  done
  read -r secs kb bytes status <<<"$best"
  echo "$secs $cpu $kb $bytes $status"
}

printf '%-11s %-6s %-22s %-7s %8s %8s %9s %10s %8s\n' format axes cap binary "wall s" "cpu s" "peak MB" \
  "output MB" growth
for format in table csv json type-script; do
  declare -A first=()
  shapes=("64 10000" "64 100000" "20 18446744073709551615")
  # The JSON report ran out of memory from 21 columns on: two more shapes.
  [[ "$format" == json ]] && shapes+=("21 18446744073709551615" "22 18446744073709551615")
  for shape in "${shapes[@]}"; do
    read -r axes cap <<<"$shape"
    for who in ours ${baseline:+before}; do
      exe="$bin/trovlet"
      [[ "$who" == before ]] && exe="$baseline"
      model="$work/bool$axes.trov"
      [[ "$format" == type-script ]] && model="$work/bool$axes-type-script.trov"
      read -r secs cpu kb bytes status < <(measure "$exe" states --format "$format" --max-patterns "$cap" "$model")
      growth="-"
      if [[ "$axes" == 64 && "$cap" == 10000 ]]; then first[$who]="$secs"; fi
      if [[ "$axes" == 64 && "$cap" == 100000 ]]; then
        growth=$(awk -v a="$secs" -v b="${first[$who]}" 'BEGIN { printf "%.2f", a / b }')
      fi
      [[ "$status" == oom ]] && growth="out of memory"
      awk -v f="$format" -v a="$axes" -v c="$cap" -v w="$who" -v s="$secs" -v u="$cpu" -v kb="$kb" -v by="$bytes" \
        -v g="$growth" \
        'BEGIN { printf "%-11s %-6s %-22s %-7s %8.2f %8.2f %9.1f %10.1f %8s\n", f, a, c, w, s, u, kb / 1024, by / 1048576, g }'
    done
  done
  unset first
done
