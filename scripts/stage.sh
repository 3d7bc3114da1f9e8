#!/usr/bin/env bash
# One stage of `make test`, timed:
#   scripts/stage.sh TIMES NAME COMMAND...   runs COMMAND and notes its time in TIMES
#   scripts/stage.sh TIMES --report          prints the stages' times
# A stage that fails prints the times so far and passes on its exit status,
# so the slow stage is named even on a red run. Each stage's processor time
# (user and system, of every process it waited for) is noted beside its wall
# time: on a shared machine the wall time says little, and the processor
# time divided by the cores a CI machine has is what the stage will take there.
# The TLC starts of a stage are counted too: the tests' `tlc` (the build's
# tla-tools) notes each in the file TROVLET_TLC_STARTS names.
set -uo pipefail

times=$1
shift

report() {
  echo "stage times (wall, processor, TLC starts):"
  awk -F '\t' '{ printf "  %-26s %7.1f s %8.1f s %6d  %s\n", $1, $2, $3, $5, $4; wall += $2; cpu += $3; tlc += $5 } END { printf "  %-26s %7.1f s %8.1f s %6d\n", "total", wall, cpu, tlc }' "$times"
}

if [ "$1" = "--report" ]; then
  report
  exit 0
fi

name=$1
shift
started=$(date +%s.%N)
starts="$times.tlc"
: >"$starts"
TROVLET_TLC_STARTS="$(realpath "$starts")" "$@"
status=$?
tlc=$(wc -l <"$starts")
rm -f "$starts"
seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
# The processor time of the children waited for, in seconds: the second line
# of `times`, "XmY.YYYs XmY.YYYs" (user, system). `times` must run in this
# shell (in a pipe or $(...) it would time a subshell), so through a file.
times >"$times.cpu"
cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] } printf "%.1f", total }' "$times.cpu")
rm -f "$times.cpu"
if [ $status -eq 0 ]; then
  printf '%s\t%s\t%s\t\t%s\n' "$name" "$seconds" "$cpu" "$tlc" >>"$times"
else
  printf '%s\t%s\t%s\t(failed, status %d)\t%s\n' "$name" "$seconds" "$cpu" "$status" "$tlc" >>"$times"
  report
fi
exit $status
