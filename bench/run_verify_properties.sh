#!/usr/bin/env bash
# Each eventually and leads_to on the module of its own use cases against
# the whole module: runs `trovlet verify` on realistic models with two or
# three such properties, which checks each property on the module of the
# use cases that change what it reads, and then TLC once on the whole
# module `export --kind tla` writes, every use case's fairness in it,
# checking the same properties, as verify did before it cut them. The
# models, one row each and two rows each (a rule across entities makes
# every entity two rows): bench/verify_clinic.trov with three properties,
# and the library and the hiring of bench/verify_models with their own,
# their rules left out but those across entities in the two-row form (or
# the models given, as they are).
# Prints each verdict and wall time; a figure for the record, not a test.
# CORES=0,1 runs both under `taskset -c 0,1` (two cores, as CI has), and
# verify then with --jobs 2; TROVLET_TLC_TIMEOUT bounds each TLC run
# (default 300 s), the whole-module run included.
#   bench/run_verify_properties.sh [model.trov ...]
# Measured, each large run tried first on its looser module (the Release
# bench build, CORES=4,5 on a shared machine of 8 cores under a load of 6
# to 10; seconds, verify's runs on the cut against TLC once on the whole
# module):
#   clinic            cut ok 22.5 (12 runs)     | whole ok 174 (194,400 states)
#   clinic two rows   cut counterexample 20     | whole no verdict in 300 (194,485 states)
#   library           cut ok 5.5 (4 runs)       | whole ok 4 (3,843 states)
#   library two rows  cut ok 12 (6 runs)        | whole no verdict in 300 (229,749 states)
#   hiring            cut ok 6.5 (6 runs)       | whole ok 24 (27,054 states)
#   hiring two rows   cut ok 45 (10 runs)       | whole no verdict in 300 (218,789 states)
# Before the looser modules (CORES=0,1, load 15 to 21): clinic cut ok 36,
# two rows counterexample 28; library cut ok 21, two rows no verdict in
# 600; hiring cut ok 26, two rows no verdict in 902.
# The clinic's counterexample with two rows is right under fairness of each
# use case: one room is used and cleaned again and again, which is Clean
# taken, while the other waits in cleaning for ever.
set -euo pipefail
source "$(dirname "$0")/common.sh"
properties='property RoomCleaned leads_to(Room.status == cleaning, Room.status == free)
property PrescriptionSettled leads_to(Prescription.status == signed, Prescription.status == dispensed)
property InvoiceSettled eventually(Invoice.status == paid or Invoice.status == void)'
if [[ $# -eq 0 ]]; then
  # One row each, and two rows each: a rule across entities makes every
  # entity two rows.
  { cat "$root/bench/verify_clinic.trov"; echo "$properties"; } >"$work/clinic.trov"
  { cat "$work/clinic.trov"; echo 'forbidden(Room, Doctor, Room.status == occupied, Room.sterile == false)'; } \
    >"$work/clinic_two_rows.trov"
  set -- "$work/clinic.trov" "$work/clinic_two_rows.trov"
  # A realistic model's structure and properties: no rule over one entity,
  # and a rule across entities only in the two-row form.
  for name in library hiring; do
    rules='^(forbidden|invariant|after|exclusive)\('
    grep -Ev "$rules|^when\(" "$root/bench/verify_models/$name.trov" >"$work/$name.trov"
    grep -Ev "$rules" "$root/bench/verify_models/$name.trov" >"$work/${name}_two_rows.trov"
    set -- "$@" "$work/$name.trov" "$work/${name}_two_rows.trov"
  done
fi
tlc_setup

printf '%-22s %-14s %-15s %6s %10s\n' model how verdict runs "wall s"
for model in "$@"; do
  verify_line "$model" "cut"
  # The whole module, its properties only, in one run.
  mkdir -p "$dir/whole"
  "$bin/trovlet" export --kind tla --out "$dir/whole/Spec.tla" "$model" >/dev/null 2>&1 || continue
  { printf 'SPECIFICATION Spec\nCHECK_DEADLOCK FALSE\n'; grep -o '^PROPERTY .*' "$dir/whole/Spec.cfg"; } >"$dir/whole/Only.cfg"
  start=$(date +%s%N)
  status=0
  (cd "$dir/whole" && "${pin[@]}" timeout "$limit" tlc -config Only.cfg Spec.tla >out 2>&1) || status=$?
  end=$(date +%s%N)
  verdict=ok
  [[ $status -eq 124 ]] && verdict="timed out"
  [[ $status -ne 0 && $status -ne 124 ]] && verdict=counterexample
  grep -qi "violated" "$dir/whole/out" || { [[ $status -ne 0 && $status -ne 124 ]] && verdict=tool_error; }
  distinct=$(grep -o '[0-9,]* distinct states found' "$dir/whole/out" | tail -1 | cut -d' ' -f1)
  printf '%-22s %-14s %-15s %6s %10.1f  %s distinct states\n' "$name" "whole module" "$verdict" 1 \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print (b - a) / 1e9 }')" "${distinct:--}"
done
