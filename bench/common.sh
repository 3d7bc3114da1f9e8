# Sourced by the bench/run_*.sh scripts before they read their own arguments:
# takes a leading "--baseline <trovlet>" into $baseline, builds the
# benchmarks into $bin, and makes a work folder $work, removed on exit.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
baseline=""
if [[ "${1:-}" == "--baseline" ]]; then
  baseline="$(realpath "$2")"
  shift 2
fi
make -C "$root" bench JOBS="${JOBS:-2}" >/dev/null
bin="$root/build/bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Runs the command RUNS times (default three), its output into $work/out and
# its errors into $work/err, and prints the best run: "seconds peak-KB", the
# wall time to the millisecond (time's own is to the hundredth, too coarse
# for small models).
measure() {
  local best="" line start end
  for _ in $(seq "${RUNS:-3}"); do
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
    end=$(date +%s%N)
    line="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }') $(tail -1 "$work/time")"
    if [[ -z "$best" ]] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best="$line"; fi
  done
  echo "$best"
}

# TLC from ../shared/tools/tla on PATH; CORES=0,1 as `taskset` ($pin) and
# verify's --jobs ($jobs); $limit, the bound of each TLC run.
tlc_setup() {
  export PATH="$root/../shared/tools/tla:$PATH"
  command -v tlc >/dev/null || { echo "needs TLC on PATH (the TLA+ tools, ../shared/tools/tla)" >&2; exit 1; }
  pin=()
  jobs=()
  if [[ -n "${CORES:-}" ]]; then
    pin=(taskset -c "$CORES")
    jobs=(--jobs "$(awk -F, '{ print NF }' <<<"$CORES")")
  fi
  limit="${TROVLET_TLC_TIMEOUT:-300}"
}

# `verify --out $dir/Spec.tla` on the model $1, into $dir ($work/<its name>),
# and its line: the model, how it ran ($2), the verdict, its runs, the wall
# seconds.
verify_line() {
  name="$(basename "$1" .trov)"
  dir="$work/$name"
  mkdir -p "$dir"
  local start end verdict runs
  start=$(date +%s%N)
  "${pin[@]}" "$bin/trovlet" verify "${jobs[@]}" --out "$dir/Spec.tla" "$1" >"$dir/stdout" 2>"$dir/stderr" || true
  end=$(date +%s%N)
  verdict=$(grep -ho '^tlc_result: [a-z_]*' "$dir/stdout" "$dir/stderr" | head -1 | cut -d' ' -f2)
  runs=$(find "$dir" -name 'Spec*.tlc.out' | wc -l)
  printf '%-22s %-14s %-15s %6s %10.1f\n' "$name" "$2" "${verdict:-refused}" "$runs" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print (b - a) / 1e9 }')"
}
