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
