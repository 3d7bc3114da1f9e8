#!/usr/bin/env bash
# Runs `trovlet check` on generated models of three sizes and reports wall
# time and peak memory per megabyte of source.
#   bench/run_check.sh [command...]   (default command: check)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
make -C "$root" bench >/dev/null
bin="$root/build/bench"; gen="$bin/bench/trovlet_genmodel"
cmd=("${@:-check}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '%-10s %10s %10s %12s %12s %10s\n' size "src MB" "time s" "s per MB" "peak MB" "MB per MB"
for size in "8 25" "16 50" "32 100"; do  # 1x, 4x, 16x the source
  set -- $size
  out="$work/m_$1_$2"
  "$gen" "$out" "$1" "$2"
  mb=$(du -sb "$out" | awk '{printf "%.2f", $1/1048576}')
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin/trovlet" "${cmd[@]}" "$out" >/dev/null 2>"$work/err" || true
  read -r secs kb < "$work/time"
  awk -v n="$1x$2" -v mb="$mb" -v s="$secs" -v kb="$kb" \
    'BEGIN { printf "%-10s %10.2f %10.3f %12.4f %12.1f %10.2f\n", n, mb, s, s/mb, kb/1024, kb/1024/mb }'
done
