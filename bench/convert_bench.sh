#!/usr/bin/env bash
# Times `wux convert --controller grbl` against the yardstick of `wux check --no-stock` on the
# pocket of about a million lines that WUX writes for it, both in this one run, taken in turns
# five times and the shortest of each kept, and gives the ratio against the goal of 3 times the
# check's time. Use a Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j 4
#   bash bench/convert_bench.sh build-release
set -euo pipefail
build=$(realpath "${1:-build-release}")
wux=$build/wux
bench=$(dirname "$(realpath "$0")")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

source "$bench/million_line_pocket.sh"
source "$bench/best_time.sh"

# wux check answers 1 when the file holds an error; the time is what is wanted here.
check() { "$wux" check --no-stock POCKET.TXT || [ $? -eq 1 ]; }
convert() { "$wux" convert --controller grbl POCKET.TXT -o POCKET.nc; }

read -r checking converting < <(best_of_both 5 check convert)
ratio=$(echo "$converting / $checking" | bc -l)
goal=3
printf 'file                       %d lines, %d bytes\n' "$(wc -l <POCKET.TXT)" "$(stat -c %s POCKET.TXT)"
printf 'wux check --no-stock       %.3f s\n' "$checking"
printf 'wux convert --controller grbl  %.3f s (%d lines written)\n' "$converting" "$(wc -l <POCKET.nc)"
printf 'ratio                      %.2f (goal: at most %d): %s\n' "$ratio" "$goal" \
  "$( [ "$(echo "$ratio <= $goal" | bc -l)" -eq 1 ] && echo met || echo NOT met)"
