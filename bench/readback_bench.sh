#!/usr/bin/env bash
# Times `wux check` and `wux view` on a rectangular pocket of about a million lines, written by
# WUX itself from a script, and reports the picture's size. The yardstick is `wc -l` reading the
# same file in the same run. Use a Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j 4
#   bash bench/readback_bench.sh build-release/wux
set -euo pipefail
wux=$(realpath "${1:-build-release/wux}")
bench=$(dirname "$(realpath "$0")")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

start=$(date +%s.%N)
source "$bench/million_line_pocket.sh"
written=$(date +%s.%N)
lines=$(wc -l <POCKET.TXT)
bytes=$(stat -c %s POCKET.TXT)

seconds() { # runs the command, prints its wall time in seconds
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
yardstick=$(seconds wc -l POCKET.TXT)
check=$(seconds "$wux" check POCKET.TXT)
view=$(seconds "$wux" view POCKET.TXT)
svg=$(stat -c %s POCKET.SVG)

printf 'file          %d lines, %d bytes (written by wux in %.1f s)\n' "$lines" "$bytes" \
  "$(echo "$written - $start" | bc -l)"
printf 'wc -l         %.3f s (yardstick)\n' "$yardstick"
printf 'wux check     %.3f s (%.1f x the yardstick)\n' "$check" "$(echo "$check / $yardstick" | bc -l)"
printf 'wux view      %.3f s (%.1f x the yardstick)\n' "$view" "$(echo "$view / $yardstick" | bc -l)"
printf 'POCKET.SVG    %d bytes\n' "$svg"
"$wux" check POCKET.TXT | tail -7
