#!/usr/bin/env bash
# The memory and time of `wux check --no-stock` on files full of findings, against the same
# check of a file of as many lines with none: a file of LINES lines whose every other line is
# refused (no two of them one run), one whose every line warns (one run of them all), and one
# whose loop runs a refused line again and again. The report shows every error but keeps none
# of them, so the peak memory of each stays near the yardstick's, whatever LINES is.
#   bash bench/findings_bench.sh build-release/wux [LINES]
# The goal: each peak at most 2 times the yardstick's, at a million lines and at ten million.
set -euo pipefail
wux=$(realpath "${1:-build-release/wux}")
lines=${2:-1000000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

half=$((lines / 2))
awk -v n="$half" 'BEGIN { print "G21"; print "G00 X0 Y0"; print "M3";
  for (i = 0; i < n; i++) { print "G01 X" i % 7 " F100"; print "G04 P0" } print "M30" }' >QUIET.NC
awk -v n="$half" 'BEGIN { print "G21"; print "G00 X0 Y0";
  for (i = 0; i < n; i++) { print "G01 X" i % 7 " F0"; print "G04 P0" } print "M30" }' >ERRORS.NC
awk -v n="$lines" 'BEGIN { print "G21"; print "G00 X0 Y0"; print "G00 Z-1";
  for (i = 0; i < n; i++) print "G01 X" i % 7 " F100"; print "M30" }' >WARNINGS.NC
printf 'G21\n#1 = 0\no100 while [#1 LT 100000]\nG01 X1 F0\n#1 = [#1 + 1]\no100 endwhile\nM30\n' >LOOP.NC

# Prints "seconds peak-kB" of one check; its report goes to a file, counted after.
measure() {
  /usr/bin/time -f '%e %M' -o "$1.time" "$wux" check --no-stock "$1" >"$1.out" || [ $? -eq 1 ]
  tail -n 1 "$1.time"  # after "Command exited with non-zero status 1", if any
}
read -r quiet_s quiet_kb < <(measure QUIET.NC)
printf 'file                  %d lines\n' "$lines"
printf '%-20s %8s %10s %8s %s\n' check seconds "peak kB" "x quiet" "report"
printf '%-20s %8.2f %10d %8s %s\n' "no findings" "$quiet_s" "$quiet_kb" 1 "$(tail -n 1 QUIET.NC.out)"
for f in ERRORS.NC WARNINGS.NC LOOP.NC; do
  read -r s kb < <(measure "$f")
  printf '%-20s %8.2f %10d %8.2f %s (%d lines)\n' "$f" "$s" "$kb" "$(echo "$kb / $quiet_kb" | bc -l)" \
    "$(tail -n 1 "$f.out")" "$(wc -l <"$f.out")"
done
