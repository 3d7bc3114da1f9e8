#!/usr/bin/env bash
# Whole module against rule by rule: runs `trovlet verify` on realistic
# models (bench/verify_clinic.trov and its two-rows form, or the models
# given), which checks each rule on the module of its own cone, several at
# once, and then TLC once on the module of every rule that verify writes
# beside those, as verify did before it cut modules by rule. Prints each
# verdict and wall time; a figure for the record, not a test.
# CORES=0,1 runs both under `taskset -c 0,1` (two cores, as CI has), and
# verify then with --jobs 2; TROVLET_TLC_TIMEOUT bounds each TLC run
# (default 300 s), the whole-module run included.
#   bench/run_verify_rules.sh [model.trov ...]
# Measured (CORES=1,0 on a shared machine of 8 cores under a load of ~14,
# the Release bench build): the clinic, one row each, rule by rule is 9 runs
# of 3 to 6 distinct states each, 14.6 s in all, Java's starts most of it;
# the whole module, 194,400 distinct states, 9.4 s. Two rows each: rule by
# rule 9 runs of 9 to 36 distinct states, 12.8 s; the whole module had no
# verdict in 300 s (8,429,920 distinct states by then).
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [[ $# -eq 0 ]]; then
  # One row each, and two rows each: a rule across entities makes every
  # entity two rows.
  cp "$root/bench/verify_clinic.trov" "$work/clinic.trov"
  { cat "$root/bench/verify_clinic.trov"; echo 'forbidden(Room, Doctor, Room.status == occupied, Room.sterile == false)'; } \
    >"$work/clinic_two_rows.trov"
  set -- "$work/clinic.trov" "$work/clinic_two_rows.trov"
fi
tlc_setup

printf '%-22s %-14s %-15s %6s %10s\n' model how verdict runs "wall s"
for model in "$@"; do
  verify_line "$model" "rule by rule"
  # The module of every rule, once, as verify ran it before.
  [[ -f "$dir/Spec.tla" ]] || continue
  mkdir -p "$dir/whole"
  cp "$dir/Spec.tla" "$dir/Spec.cfg" "$dir/whole/"
  start=$(date +%s%N)
  status=0
  (cd "$dir/whole" && "${pin[@]}" timeout "$limit" tlc -config Spec.cfg Spec.tla >out 2>&1) || status=$?
  end=$(date +%s%N)
  verdict=ok
  [[ $status -eq 124 ]] && verdict="timed out"
  [[ $status -ne 0 && $status -ne 124 ]] && verdict=counterexample
  grep -q "is violated" "$dir/whole/out" || { [[ $status -ne 0 && $status -ne 124 ]] && verdict=tool_error; }
  distinct=$(grep -o '[0-9,]* distinct states found' "$dir/whole/out" | tail -1 | cut -d' ' -f1)
  printf '%-22s %-14s %-15s %6s %10.1f  %s distinct states\n' "$name" "whole module" "$verdict" 1 \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print (b - a) / 1e9 }')" "${distinct:--}"
done
