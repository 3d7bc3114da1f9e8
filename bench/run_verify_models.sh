#!/usr/bin/env bash
# `trovlet verify` on realistic models, as a new user writes them: the
# models of bench/verify_models (a library, a ticket desk, hiring, a
# coworking space, a vet practice, an airline, a bank and bike sharing; a
# file or a folder each, seven entities, rules over one entity and across
# entities, so two rows each, and two to four eventually/leads_to; each
# holding, and beside it a broken form; bank_dated_broken, a bank of
# five entities whose transfers are dated from the clock, broken in six
# steps; and port, a container terminal of nine entities in three modules
# whose rules follow paths of three and four entities, with rows there from
# the start, replacements and safety properties over two entities, and its
# broken twin, whose vessel can leave while a crane still works it), or the
# models given. Prints each model's size, then per model verify's
# verdict, its wall time, its runs (and how many gave no verdict), the
# distinct states TLC found (all runs together, and the largest run; each
# run's last count: its final one or, for a run stopped, its last progress
# line, which TLC prints once a minute), when the first counterexample was
# found, seconds after verify started (by TLC's own clock: verify may
# answer much later), and the load average after the run; below that, TLC
# on the whole module `export --kind tla` writes, run directly, as verify
# ran every model before it cut them by rule. A figure for the record, not
# a test.
# CORES=0,1 runs both under `taskset -c 0,1` (two cores, as CI has; a
# list of cores, with commas): verify with --jobs 2, TLC on the whole
# module with -workers 2.
# TROVLET_TLC_TIMEOUT bounds each TLC run (default 300 s), the whole-module
# run included; verify makes its runs --jobs at a time, so it may take a
# multiple of that. VERIFY_TIMEOUT, where set, bounds a whole verify too
# (stopped, it keeps no run's output). "no verdict" is a bound reached.
# WHOLE=0 leaves out the whole-module runs; KEEP=folder keeps there what
# verify and TLC wrote (the modules, each run's output, verify's own
# output with its verdict per rule), per model. ALL_RULES=1 runs verify
# with --all-rules, so that every rule gets a verdict of its own.
# With --baseline, that binary runs the same models, its lines below ours.
#   bench/run_verify_models.sh [--baseline <trovlet>] [model.trov|folder ...]
# port and port_broken (Release build, verify --jobs 2 under taskset on two
# cores, TROVLET_TLC_TIMEOUT=300, on a shared machine of 8 cores under a
# load of 7 to 10; seconds): port --all-rules 101, OK, 30 TLC runs, the
# largest the four-entity path rule's own module, 270,240 distinct states in
# 38 (its looser module's counterexample, 25 states, is no run of the
# model); port_broken 29 to its first counterexample (a running job whose
# vessel is not being worked), 72 with --all-rules (five rules broken).
# With the rows of each entity held in two alike (symmetric modules; the
# same Release build, before with TROVLET_SYMMETRY_ABOVE=999999999999,
# --all-rules, WHOLE=0, CORES=0,1, under a load of 16 to 28; seconds,
# before -> after, three pairs): port 100 -> 125, 354 -> 174, 150 -> 85,
# OK each time, 25 runs, 30 TLC runs; its largest run, the four-entity
# path rule, 270,240 distinct states in 61 -> 29,318 in 21 (its symmetric
# module; 15 of its 26 runs have one, most decided by their looser
# modules first); every run together 363,290 -> 90,116 distinct states.
# port_broken to its first counterexample 55 -> 37 (the same rule, its
# largest run 3,170 distinct states either way). The load, not the
# models, decides most of the wall time at such loads. The other models
# (--all-rules, load 7 to 18, before -> after): their runs with a symmetric
# module are all decided by their looser modules, so each explores the same
# states either way and only the noise moves: bikes 96 -> 102,
# bikes_broken 72 -> 92, library 10 -> 10, library_broken 8 -> 8, airline
# 15 -> 14, airline_broken 16 -> 15, hiring 15 -> 14, hiring_broken 9 -> 9,
# bank 9 -> 11, bank_broken 25 -> 23, ticket_desk 10 -> 9,
# ticket_desk_broken 11 -> 9, vet_practice 12 -> 14; port_broken with
# --all-rules 95 -> 96 (52,814 -> 46,012 distinct states).
# vet_practice_broken --all-rules takes 15 or 70 either way (before,
# after, two pairs at load 12 to 19: 70 and 70 -> 58 and 69; once 15 after):
# its largest run is the replay of InvoicesSettled's lasso, which has no
# symmetric module, and holds 3,125 distinct states where TLC's first check
# of the graph so far finds the loop, 57,036 to 75,186 where only its check
# of the whole graph does. Its run with rows alike (Quantifier_0, 1,640
# distinct states against 4,653 in its own module) is decided by its looser
# module before it starts. port again (after, before; load 14, 9): 61, 58,
# its largest run 29,318 and 270,240 distinct states.
# bank_dated_broken (Release builds, verify --jobs 2 under taskset on two
# cores, TROVLET_TLC_TIMEOUT=300, WHOLE=0, on a shared machine of 8 cores
# under a load of 45 to 62; seconds, before -> after): its FeeRefunded
# broken at 88 and 92 -> 24 and 27. Its run is large, so it starts by its
# looser module, whose lasso comes at about 20 (64,914 distinct states);
# before, the replay held only the status and the fee to it and left the
# clock and the two dates free: 212,191 to 248,946 distinct states
# before TLC's check of the graph so far found the loop, about a minute.
# The replay held to every value the lasso shows takes a few seconds. With
# TROVLET_TLC_TIMEOUT=60 (a Debug build, load 13 to 20) the replay and the
# run's own module each took longer than the limit, no verdict in 159,
# where now the break comes in 16. bank and bank_broken, the same set-up
# and load: 13 -> 15 (OK) and 23 -> 24 (FeeRefunded broken by their runs'
# own modules; no replay).
# The bank (Release builds, verify --jobs 2 under taskset on two cores,
# TROVLET_TLC_TIMEOUT=300, WHOLE=0; seconds). Since each run of a form is
# the module TLC checks (7ff5bab), bank_broken's FeeRefunded shares a run
# small enough to need no looser module (11,781 distinct states): its own
# module answers it broken in 52 (that TLC run 16 s; load 14 to 24), and
# bank is OK in 19 to 30, every rule and property holding (load 13 to 35). The
# replay is not reached by either. Before that commit (bfd7ee2, the same
# models): bank_broken answered FeeRefunded broken at 268 (its looser
# module's lasso at 66, then 190 for the replay on the run's own module,
# 238,227 distinct states; load 7 to 25), and, measured again under a load
# of 12 to 30, had no verdict in 768 (lasso at 134, the replay stopped at
# 300 with 165,422 distinct states, the own module at 300 with 380,430).
# A replay holding every variable the lasso shows, not only those the
# property reads, was tried there: 16 distinct states in 4 s, but no
# counterexample: the model drafts a transfer only for a beneficiary, and
# the lasso adds none (its looser module left that guard out), so the
# strict replay never passes the draft; the replay keeps holding only what
# the checks read.
# bank had FeeRefunded without a verdict then (its looser module took
# longer than 300: 419,269 distinct states), its other rules and property
# holding, in 315.
# With fairness of each use case on each row (Release build, verify --jobs
# 2, TROVLET_TLC_TIMEOUT=300, no taskset, load 8 to 25; seconds, before ->
# after): library 10-24 -> 12-29, hiring 32-77 -> 34-79, each OK; airline
# 314 (HeldSeatsSettled no verdict) -> 69, every rule and property holding,
# HeldSeatsSettled decided by its looser module; ticket_desk 341
# (ResolvedMovesOn broken by its own module after 256 s, through another
# ticket's loop) -> 304, ResolvedMovesOn no verdict in 300 s (its looser
# module at 451,000 distinct states, about as many per second as before).
# Measured before both, each large run tried first on its looser module (the
# Release bench build; verify --jobs 2 under taskset on two cores,
# TROVLET_TLC_TIMEOUT=300, WHOLE=0, on a shared machine of 8 cores under a
# load of 6 to 10; seconds):
#   holding: library 17, vet_practice 20, coworking 62, hiring 64, each OK
#   with every rule and property; airline 320 (its 13 rules and two of its
#   three leads_to hold; HeldSeatsSettled no verdict in 300 s);
#   ticket_desk 377 (every rule and EscalationsHandled hold;
#   ResolvedMovesOn no verdict in 300 s). Those two properties are broken
#   with two rows under fairness per use case (one seat, one ticket, waits
#   while the other row takes the use case again and again): their looser
#   modules find that at once, but a looser counterexample decides nothing,
#   and the runs' own modules take longer than 300 s.
#   broken: hiring 7, vet_practice 10, library 12, coworking 14, airline 21,
#   ticket_desk 137 (its broken leads_to's own run takes 128 s), each naming
#   its broken rule.
# TLC's JVM started from an archive of its classes, small runs with the
# quick compiler alone (Release builds before, 7b44a8e, and after; verify
# --all-rules --jobs 2 under taskset on two cores, TROVLET_TLC_TIMEOUT=300,
# WHOLE=0, a quiet machine, load 3; seconds, before -> after): bikes 48.1
# -> 41.9 (OK, every verdict), bikes_broken 49.5 -> 48.4, airline 17.2 ->
# 11.6 (OK); the same runs and distinct states.
# The bike-sharing service (bikes, bikes_broken: three modules, 22 use
# cases, 6 of its 10 rules across entities, 2 after-assertions, 4
# leads_to), verify --all-rules --jobs 2 under taskset on two cores,
# TROVLET_TLC_TIMEOUT=300, load 13 to 15, with the rows one run works on
# tied, properties over related rows, fairness per row and each check
# read with its own rows (14 runs, 11 with a looser module; seconds from
# verify's start):
#   bikes 87: TLC: OK, every rule, assertion and property holding, no use
#   case that never ran.
#   bikes_broken 91: its broken rule (a paid rental has a settled payment:
#   a chargeback takes a settled payment back to failed) answered
#   at 43 by its looser module's counterexample replayed on its run's own
#   module, the 15 others holding.
# Before (the same models, ALL_RULES=1 WHOLE=0, load 29 to 39; seconds
# from verify's start to each answer, by TLC's clock):
#   bikes 641: the rules of one entity and the two after-assertions hold
#   (3 to 14 s; the rental's two rules and after(StartRental) in one run
#   of 65,922 states, 201 s), DisputeDecided holds (31 s); the six rules
#   across entities are broken (221 to 263 s, each TLC run 3 to 7 s, all
#   queued behind the longer runs), each through rows the use case does
#   not tie (a rental StartRental makes of another bike or account, a
#   repair ReportBroken makes of another bike, a payment EndRental makes of
#   another rental, a dispute DisputeCharge makes of another rental);
#   BrokenBikeComesBack, RentalEnds and FailedPaymentSettled no verdict in
#   300 s (looser modules stopped at 85,827, 65,135 and 40,124 distinct).
#   bikes_broken 640: the same, but its broken rule's counterexample is its
#   own (the chargeback, one row each, 284 s).
# Measured before the looser modules (same set-up, load 4 to 8):
#   broken: library 5, hiring 5, coworking 4, vet_practice 12, airline 67,
#   ticket_desk 189, each naming its broken rule.
#   holding: vet_practice 319 (every rule holds; two leads_to no verdict),
#   library 674 (an after-assertion and two properties no verdict),
#   coworking 621 (a date rule and three properties no verdict), airline 653
#   (its 13 rules hold; three leads_to no verdict), hiring none in 900,
#   ticket_desk 308 (ResolvedMovesOn broken: a second ticket's loop takes
#   Close on that ticket in every round, which meets Close's fairness).
# Measured before (verify as of its cut by rule and
# fairness of the whole step; TROVLET_TLC_TIMEOUT=60, the holding models on
# CORES=0,1 while the broken ones ran on CORES=2,3, on a shared machine of
# 8 cores under a load of 20 to 42; seconds):
#   model           verify: verdict, wall, runs out of time, 1st cex | whole module
#   library         property cex  184  5 of 6   71 | no verdict 60
#   ticket_desk     no verdict    185  6 of 6    - | no verdict 60
#   hiring          property cex  244  7 of 8  192 | property cex 12
#   coworking       no verdict    246  7 of 8    - | no verdict 60
#   vet_practice    property cex  184  4 of 8  139 | property cex 12
#   airline         no verdict    245  7 of 11   - | no verdict 60
#   *_broken: library 183 (1st cex 72), ticket_desk no verdict 184 (6 of 6
#   out of time), hiring 200 (74), coworking 199 (197), vet_practice 141
#   (10), airline 248 (48), each naming its broken rule (ticket_desk none);
#   the whole module found a counterexample in each in 9 to 23 s.
# The property counterexamples of the holding models are loops of another
# entity (members suspended and reinstated for ever, as the fairness of
# the whole step allows). With 300 s a run (library on 0,1, ticket_desk on
# 2,3): verify 753 and 681 s, four rule runs each out of time at 0.3 to
# 1.8 million distinct states, both properties broken by such loops in about
# a minute each; the whole module 69 and 75 s to the same. With the rules
# across entities and the properties left out (one row each), every
# holding model is OK in 10 to 30 s.
set -euo pipefail
source "$(dirname "$0")/common.sh"
[[ $# -gt 0 ]] || set -- "$root"/bench/verify_models/*
export PATH="$root/../shared/tools/tla:$PATH"
command -v tlc >/dev/null || { echo "needs TLC on PATH (the TLA+ tools, ../shared/tools/tla)" >&2; exit 1; }
pin=()
jobs=()
workers=()
every=()
[[ "${ALL_RULES:-0}" == 1 ]] && every=(--all-rules)
if [[ -n "${CORES:-}" ]]; then
  pin=(taskset -c "$CORES")
  count="$(awk -F, '{ print NF }' <<<"$CORES")"
  jobs=(--jobs "$count")
  workers=(-workers "$count")
fi
export TROVLET_TLC_TIMEOUT="${TROVLET_TLC_TIMEOUT:-300}"
bound=()
[[ -n "${VERIFY_TIMEOUT:-}" ]] && bound=(timeout -k 10 "$VERIFY_TIMEOUT")
echo "each TLC run within ${TROVLET_TLC_TIMEOUT} s, each verify ${VERIFY_TIMEOUT:+within $VERIFY_TIMEOUT s}${VERIFY_TIMEOUT:-as long as its runs};" \
  "cores: ${CORES:-any}; load at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# Sizes as written: entities, use cases, rules (after-assertions counted)
# and temporal properties.
printf '%-22s %8s %9s %6s %10s\n' model entities usecases rules properties
for model in "$@"; do
  files=("$model")
  [[ -d "$model" ]] && mapfile -t files < <(find "$model" -name '*.trov' | sort)
  printf '%-22s %8s %9s %6s %10s\n' "$(basename "$model" .trov)" \
    "$(cat "${files[@]}" | grep -c '^entity ')" "$(cat "${files[@]}" | grep -c '^usecase ')" \
    "$(cat "${files[@]}" | grep -cE '^(forbidden|required|exclusive|invariant|when|after)\(')" \
    "$(cat "${files[@]}" | grep -c '^property ')"
done
echo

# Reads a folder of verify's output (or of the whole module's TLC run) and
# prints: the runs (a configuration each, written before TLC starts) and,
# after a slash, the TLC runs made on their modules and replays, those
# without a verdict (TLC's output is kept only when verify ends, so where
# verify was stopped, none has one), the distinct states found (all runs
# together, and the largest run), and the seconds from $1 (epoch) to the
# first run that found a counterexample, by TLC's own clock.
read_runs() {
  python3 - "$@" <<'PY'
import glob, os, re, sys, time
start, folder = float(sys.argv[1]), sys.argv[2]
# A run's looser and symmetric modules and their replays (..._loose,
# ..._replay, ..._replay_wide, ..._symmetric, ..._symmetric_replay[_N]) are
# TLC runs of that run. It is decided by its own module's run that
# finished, by its looser module's that finished with no counterexample or
# with one that is a run of the model (the own module's notes say so), by
# its symmetric module's that finished with none, or by a replay's that
# found one.
kinds = r"_(symmetric_replay(?:_\d+)?|symmetric|loose|replay_wide|replay)"
def run_of(path):
    stem = os.path.basename(path).split(".")[0]
    return re.sub(kinds + "$", "", stem)
configs = [p for p in glob.glob(os.path.join(folder, "*.cfg"))
           if not p.endswith("/Spec.cfg") and not re.search(kinds + r"\.cfg$", p)]
runs = len(configs) or 1
decided = set()
counts, found = [], []
tlc_runs = 0
for path in sorted(glob.glob(os.path.join(folder, "*.tlc.out")) + glob.glob(os.path.join(folder, "out"))):
    text = open(path, errors="replace").read()
    tlc_runs += len(re.findall(r"^TLC2 Version", text, re.M))
    distinct = re.findall(r"([\d,]+) distinct states found", text)
    counts.append(int(distinct[-1].replace(",", "")) if distinct else 0)
    finished = re.search(r"Finished in .*? at \((\d+-\d+-\d+ \d+:\d+:\d+)\)", text)
    if not finished:
        continue
    violated = re.search(r"is violated|properties were violated", text) is not None
    kind = re.search(kinds + r"\.tlc\.out$", path)
    if kind and kind.group(1) == "symmetric" and violated:
        continue
    if kind and kind.group(1) == "loose" and violated:
        own = os.path.join(folder, run_of(path) + ".tlc.out")
        notes = open(own, errors="replace").read() if os.path.exists(own) else ""
        if "did not run TLC on it: its looser module's counterexample is a run" not in notes:
            continue
    if kind and "replay" in kind.group(1) and not violated:
        continue
    decided.add(run_of(path))
    if violated:
        found.append(time.mktime(time.strptime(finished.group(1), "%Y-%m-%d %H:%M:%S")) - start)
print("%d/%d" % (runs, tlc_runs), max(runs - len(decided), 0), sum(counts) if counts else "-", max(counts) if counts else "-",
      "%.0f" % min(found) if found else "-")
PY
}

printf '%-22s %-8s %-13s %-15s %8s %5s %9s %11s %11s %9s %6s\n' model binary how verdict "wall s" runs "no verd." \
  "distinct" "largest" "cex at s" load
for model in "$@"; do
  model="$(realpath "$model")"
  name="$(basename "$model" .trov)"
  for who in ours ${baseline:+before}; do
    exe="$bin/trovlet"
    [[ "$who" == before ]] && exe="$baseline"
    dir="$work/$name/$who"
    rm -rf "$dir" && mkdir -p "$dir/verify" "$dir/whole"
    start=$(date +%s.%N)
    status=0
    "${pin[@]}" "${bound[@]}" "$exe" verify "${every[@]}" "${jobs[@]}" --out "$dir/verify/Spec.tla" "$model" \
      >"$dir/stdout" 2>"$dir/stderr" || status=$?
    end=$(date +%s.%N)
    verdict=$(grep -ho '^tlc_result: [a-z_]*' "$dir/stdout" "$dir/stderr" | head -1 | cut -d' ' -f2 || true)
    [[ -n "$verdict" ]] || verdict="refused"
    [[ "$verdict" == tool_error ]] && grep -q "took longer than" "$dir/stderr" && verdict="no verdict"
    [[ $status -eq 124 || $status -eq 137 ]] && verdict="no verdict"
    printf '%-22s %-8s %-13s %-15s %8.1f %5s %9s %11s %11s %9s %6s\n' "${name:0:22}" "$who" "verify, cut" "$verdict" \
      "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" $(read_runs "$start" "$dir/verify") \
      "$(cut -d' ' -f1 /proc/loadavg)"
    grep -h '^rule broken:' "$dir/stdout" "$dir/stderr" | sed 's/ (\/.*\/\([^/]*\))$/ (\1)/; s/^/    /' | sort -u || true
    [[ "${WHOLE:-1}" == 0 ]] && continue
    # The whole module, every rule and property in one TLC run.
    "$exe" export --kind tla --out "$dir/whole/Whole.tla" "$model" >/dev/null 2>&1 || { echo "    export refused"; continue; }
    start=$(date +%s.%N)
    status=0
    (cd "$dir/whole" && "${pin[@]}" timeout -k 10 "$TROVLET_TLC_TIMEOUT" tlc "${workers[@]}" -config Whole.cfg Whole.tla \
      >out 2>&1) || status=$?
    end=$(date +%s.%N)
    # By what TLC printed: a run that ends as the bound is reached counts.
    if grep -qE "is violated|properties were violated" "$dir/whole/out"; then verdict=counterexample
    elif grep -q "No error has been found" "$dir/whole/out"; then verdict=ok
    elif [[ $status -eq 124 || $status -eq 137 ]]; then verdict="no verdict"
    else verdict=tool_error
    fi
    printf '%-22s %-8s %-13s %-15s %8.1f %5s %9s %11s %11s %9s %6s\n' "${name:0:22}" "$who" "TLC, whole" "$verdict" \
      "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" $(read_runs "$start" "$dir/whole") \
      "$(cut -d' ' -f1 /proc/loadavg)"
    grep -ho 'Invariant [A-Za-z0-9_]* is violated\|Temporal properties were violated' "$dir/whole/out" | sed 's/^/    /' || true
  done
  if [[ -n "${KEEP:-}" ]]; then mkdir -p "$KEEP" && cp -r "$work/$name" "$KEEP/"; fi
done
