#!/usr/bin/env bash
# What the never-ran check costs. Four forms on the module `trovlet verify`
# writes: a bare TLC run (`tlc -config NAME.cfg NAME.tla`); TLC as verify
# runs it, with the step count that tells which use cases ran (its action
# coverage and the postcondition, `counted`); TLC with its coverage
# statistics (`-coverage`, the check's former form); and `trovlet verify`
# itself, which may split the module into a run per rule. On the shop of
# four entities and the courses of five (bench/verify_*.trov), or the
# models given. Each form runs ROUNDS times (default 3), the forms in turn,
# pinned to the cores CORES names (default 0,1: two, as CI has);
# the figures are processor seconds (user and system, TLC's JVM included),
# the least and the median of the rounds, and the least against bare TLC's.
# On a machine others share, only the least of several rounds means much.
# A figure for the record, not a test.
#   bench/run_verify_cost.sh [model.trov ...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
[[ $# -gt 0 ]] || set -- "$root/bench/verify_shop.trov" "$root/bench/verify_courses.trov"
tools="$root/../shared/tools/tla"
export PATH="$tools:$PATH"
command -v tlc >/dev/null || { echo "needs TLC on PATH (the TLA+ tools, ../shared/tools/tla)" >&2; exit 1; }
# TLC's JVM leaves its unpacked modules in its temporary folder: ours.
export JAVA_TOOL_OPTIONS="-Djava.io.tmpdir=$work/java"
mkdir -p "$work/java"
export TROVLET_TLC_TIMEOUT="${TROVLET_TLC_TIMEOUT:-3600}"
pin=(taskset -c "${CORES:-0,1}")

# Runs one form in a folder of its own; prints its processor seconds, or
# "failed" with what went wrong on standard error.
run_form() {
  local form="$1" model="$2" dir="$work/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$work/module/Bench.tla" "$work/module/Bench.cfg" "$dir/"
  local command=()
  case "$form" in
    verify) command=("$bin/trovlet" verify --out "$dir/Bench.tla" "$model") ;;
    bare) command=(tlc -config Bench.cfg Bench.tla) ;;
    counted)
      "$bin/bench/trovlet_step_count" "$dir/Bench.tla" "$dir/Bench.cfg"
      command=(env "JAVA_TOOL_OPTIONS=$JAVA_TOOL_OPTIONS -Dtlc2.TLCGlobals.coverage=1" tlc -config Bench.cfg Bench.tla)
      ;;
    coverage) command=(tlc -config Bench.cfg Bench.tla -coverage 10081) ;;
  esac
  if ! (cd "$dir" && "${pin[@]}" /usr/bin/time -f '%U %S' -o "$dir/time" "${command[@]}" >"$dir/out" 2>&1); then
    echo "$form failed on $(basename "$model"):" >&2
    tail -5 "$dir/out" >&2
    echo failed
    return
  fi
  awk '{ printf "%.1f\n", $1 + $2 }' "$dir/time"
}

printf '%-22s %-9s %8s %8s %8s  %s\n' model form least median "vs bare" "seconds of each round"
for model in "$@"; do
  # verify runs in the form's own folder: a path given relative would miss.
  model="$(realpath "$model")"
  # The module verify writes, for the runs of TLC alone.
  rm -rf "$work/module" && mkdir -p "$work/module"
  TROVLET_TLC_TIMEOUT=1 "$bin/trovlet" verify --out "$work/module/Bench.tla" "$model" >/dev/null 2>&1 || true
  [[ -f "$work/module/Bench.cfg" ]] || { echo "verify wrote no module for $model" >&2; exit 1; }
  declare -A seconds=()
  for _ in $(seq "${ROUNDS:-3}"); do
    for form in bare counted coverage verify; do
      seconds[$form]+="$(run_form "$form" "$model") "
    done
  done
  python3 - "$(basename "$model")" "${seconds[bare]}" "${seconds[counted]}" "${seconds[coverage]}" \
    "${seconds[verify]}" <<'PY'
import statistics, sys
model, *runs = sys.argv[1:]
forms = dict(zip(["bare", "counted", "coverage", "verify"], (r.split() for r in runs)))
least = {f: min((float(s) for s in r if s != "failed"), default=None) for f, r in forms.items()}
for form, rounds in forms.items():
    done = [float(s) for s in rounds if s != "failed"]
    median = "%8.1f" % statistics.median(done) if done else "       -"
    against = "%+7.0f%%" % (100 * (least[form] / least["bare"] - 1)) if done and least["bare"] else "       -"
    print("%-22s %-9s %8s %s %s  %s" % (model[:22], form, "%.1f" % least[form] if done else "-", median, against,
                                         " ".join(rounds)))
PY
  unset seconds
done
