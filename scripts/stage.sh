#!/usr/bin/env bash
# One stage of `make test`, timed:
#   scripts/stage.sh TIMES NAME COMMAND...   runs COMMAND and notes its time in TIMES
#   scripts/stage.sh TIMES --report          prints the stages' times
# A stage that fails prints the times so far and passes on its exit status,
# so the slow stage is named even on a red run. Each stage's processor time
# (user and system, of every process it waited for) is noted beside its wall
# time: on a shared machine the wall time says little, and the processor
# time divided by the cores a CI machine has is what the stage will take there.
set -uo pipefail

times=$1
shift

report() {
  echo "stage times (wall, processor):"
  awk -F '\t' '{ printf "  %-26s %7.1f s %8.1f s  %s\n", $1, $2, $3, $4; wall += $2; cpu += $3 } END { printf "  %-26s %7.1f s %8.1f s\n", "total", wall, cpu }' "$times"
}

if [ "$1" = "--report" ]; then
  report
  exit 0
fi

name=$1
shift
started=$(date +%s.%N)
"$@"
status=$?
seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
# The processor time of the children waited for, in seconds: the second line
# of `times`, "XmY.YYYs XmY.YYYs" (user, system). `times` must run in this
# shell (in a pipe or $(...) it would time a subshell), so through a file.
times >"$times.cpu"
cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] } printf "%.1f", total }' "$times.cpu")
rm -f "$times.cpu"
if [ $status -eq 0 ]; then
  printf '%s\t%s\t%s\t\n' "$name" "$seconds" "$cpu" >>"$times"
else
  printf '%s\t%s\t%s\t(failed, status %d)\n' "$name" "$seconds" "$cpu" "$status" >>"$times"
  report
fi
exit $status
