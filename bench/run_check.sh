#!/usr/bin/env bash
# Runs `trovlet check` on generated models of 1x, 4x and 16x size, in two
# shapes: every module in one folder, and modules spread over many folders
# (50 files each, 64 folders at 16x) importing one another by name. Reports
# the best of five runs: wall time, MB/s, the growth of time from each size
# to the next (4x input should cost about 4x time), and peak memory per
# megabyte of source.
# Then the stages of check timed apart (bench/stage_split.cpp): discovery,
# loading (read, lex, parse, imports), the model build and the warnings.
#   bench/run_check.sh [--baseline <trovlet>] [command...]   (default: check)
# With --baseline, that binary runs on the same models, its line below ours;
# a trovlet_stages in bench/ beside it gives its stage split too.
set -euo pipefail
RUNS="${RUNS:-5}"
source "$(dirname "$0")/common.sh"
gen="$bin/bench/trovlet_genmodel"
cmd=("${@:-check}")

printf '%-13s %-5s %-7s %8s %8s %8s %8s %9s %9s\n' shape size binary "src MB" "time s" "MB/s" growth "peak MB" "MB per MB"
declare -A split=()
for shape in one-folder many-folders; do
  declare -A last=()
  for size in 1 4 16; do
    out="$work/${shape}_$size"
    if [[ "$shape" == one-folder ]]; then
      case $size in 1) "$gen" "$out" 8 25 ;; 4) "$gen" "$out" 16 50 ;; 16) "$gen" "$out" 32 100 ;; esac
    else
      "$gen" "$out" $((200 * size)) 1 50
    fi
    mb=$(du -sb "$out" | awk '{printf "%.2f", $1/1048576}')
    for who in ours ${baseline:+before}; do
      exe="$bin/trovlet"; stages="$bin/bench/trovlet_stages"
      [[ "$who" == before ]] && exe="$baseline" && stages="$(dirname "$baseline")/bench/trovlet_stages"
      read -r secs kb < <(measure "$exe" "${cmd[@]}" "$out")
      # The stage split prints two lines, times and then resident memory: kept as one row.
      [[ -x "$stages" ]] && split["$shape $size $who"]="$("$stages" "$out" | paste -sd " " -)"
      growth="-"; [[ -n "${last[$who]:-}" ]] && growth=$(awk -v a="$secs" -v b="${last[$who]}" 'BEGIN { printf "%.2f", a / b }')
      last[$who]="$secs"
      awk -v sh="$shape" -v n="${size}x" -v w="$who" -v mb="$mb" -v s="$secs" -v g="$growth" -v kb="$kb" \
        'BEGIN { printf "%-13s %-5s %-7s %8.2f %8.3f %8.1f %8s %9.1f %9.2f\n", sh, n, w, mb, s, mb / s, g, kb / 1024, kb / 1024 / mb }'
    done
    rm -rf "$out"
  done
  unset last
done

echo
echo "stages of check, seconds (best of three in one process):"
for key in "${!split[@]}"; do printf '%-13s %-3s %-7s %s\n' $key "${split[$key]}"; done | sort -k1,1 -k2,2n -k3,3r
