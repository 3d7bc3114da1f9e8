#!/usr/bin/env bash
# One stage of `make test`, timed:
#   scripts/stage.sh TIMES NAME COMMAND...   runs COMMAND and notes its time in TIMES
#   scripts/stage.sh TIMES --report          prints the stages' times
# A stage that fails prints the times so far and passes on its exit status,
# so the slow stage is named even on a red run.
set -uo pipefail

times=$1
shift

report() {
  echo "stage times:"
  awk -F '\t' '{ printf "  %-26s %7.1f s  %s\n", $1, $2, $3; total += $2 } END { printf "  %-26s %7.1f s\n", "total", total }' "$times"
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
if [ $status -eq 0 ]; then
  printf '%s\t%s\t\n' "$name" "$seconds" >>"$times"
else
  printf '%s\t%s\t(failed, status %d)\n' "$name" "$seconds" "$status" >>"$times"
  report
fi
exit $status
