#!/usr/bin/env bash
# Runs `trovlet verify` on the shop of four entities (bench/verify_shop.trov,
# or the models given) and prints what TLC reports: its verdict, the states
# it generated, the distinct states it found and the time it took, beside
# the wall time of the whole run. A figure for the record, not a test.
# CORES=0,1 runs verify under `taskset -c 0,1` (two cores, as CI has);
# TROVLET_TLC_TIMEOUT bounds TLC as verify's users have it (default 300 s).
# With --baseline, that binary runs the same models, its line below ours.
#   bench/run_verify.sh [--baseline <trovlet>] [model.trov ...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
[[ $# -gt 0 ]] || set -- "$root/bench/verify_shop.trov"
export PATH="$root/../shared/tools/tla:$PATH"
command -v tlc >/dev/null || { echo "needs TLC on PATH (the TLA+ tools, ../shared/tools/tla)" >&2; exit 1; }
pin=()
[[ -n "${CORES:-}" ]] && pin=(taskset -c "$CORES")

printf '%-24s %-8s %-15s %14s %14s %12s %8s\n' model binary verdict states distinct "TLC time" "wall s"
for model in "$@"; do
  for who in ours ${baseline:+before}; do
    exe="$bin/trovlet"
    [[ "$who" == before ]] && exe="$baseline"
    out="$work/$who/Shop.tla"
    mkdir -p "$work/$who"
    rm -f "$work/$who"/*
    start=$(date +%s%N)
    "${pin[@]}" "$exe" verify --out "$out" "$model" >"$work/stdout" 2>"$work/stderr" || true
    end=$(date +%s%N)
    verdict=$(grep -ho '^tlc_result: [a-z_]*' "$work/stdout" "$work/stderr" | head -1 | cut -d' ' -f2)
    [[ -n "$verdict" ]] || verdict="refused"
    grep -q "^Error: TLC took longer than" "$work/stderr" && verdict="timed out"
    # TLC's last count of states (its final line, or its last progress line
    # where it was stopped) and its own time; "-" where it did not finish.
    python3 - "$work/$who/Shop.tlc.out" "$(basename "$model")" "$who" "${verdict}" "$start" "$end" <<'PY'
import os, re, sys
path, model, who, verdict, start, end = sys.argv[1:]
text = open(path).read() if os.path.exists(path) else ""
counts = re.findall(r"([\d,]+) states generated(?: \([^)]*\))?, ([\d,]+) distinct states found", text)
generated, distinct = (c.replace(",", "") for c in counts[-1]) if counts else ("-", "-")
took = re.findall(r"Finished in (.+?) at", text)
print("%-24s %-8s %-15s %14s %14s %12s %8.1f" % (model[:24], who, verdict, generated, distinct,
      took[-1] if took else "-", (int(end) - int(start)) / 1e9))
PY
  done
done
