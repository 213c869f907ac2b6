#!/usr/bin/env bash
# Times the reader of `wux check --no-stock` against the yardstick of a bare tokeniser
# (bench/line_tokeniser.cpp) on the pocket of about a million lines that WUX writes for it, both
# in this one run, taken in turns eleven times and the shortest of each kept, and gives the ratio
# against the goal of 3 times the tokeniser's time. Where valgrind is found it also counts the
# heap allocations a line costs:
# those of 200,000 lines of the pocket less those of 100,000, over 100,000. Use a Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j 4
#   bash bench/reader_bench.sh build-release
set -euo pipefail
build=$(realpath "${1:-build-release}")
wux=$build/wux
tokeniser=$build/bench/line_tokeniser
bench=$(dirname "$(realpath "$0")")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

source "$bench/million_line_pocket.sh"
source "$bench/best_time.sh"

# wux check answers 1 when the file holds an error; the time is what is wanted here.
check() { "$wux" check --no-stock POCKET.TXT || [ $? -eq 1 ]; }
tokenise() { "$tokeniser" POCKET.TXT; }

read -r tokens reading < <(best_of_both 11 tokenise check)
ratio=$(echo "$reading / $tokens" | bc -l)
goal=3
lines=$(wc -l <POCKET.TXT)
printf 'file                   %d lines, %d bytes\n' "$lines" "$(stat -c %s POCKET.TXT)"
printf 'line_tokeniser         %.3f s (%s)\n' "$tokens" "$("$tokeniser" POCKET.TXT)"
printf 'wux check --no-stock   %.3f s\n' "$reading"
printf 'ratio                  %.2f (goal: at most %d): %s\n' "$ratio" "$goal" \
  "$( [ "$(echo "$ratio <= $goal" | bc -l)" -eq 1 ] && echo met || echo NOT met)"

if command -v valgrind >/dev/null; then
  allocations() { # the heap allocations of wux check --no-stock on the first $1 lines
    head -n "$1" POCKET.TXT >CUT.TXT
    { valgrind --tool=memcheck "$wux" check --no-stock CUT.TXT 2>&1 >/dev/null || true; } |
      sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' | tr -d ,
  }
  small=$(allocations 100000)
  large=$(allocations 200000)
  printf 'heap allocations       %d for 100,000 lines, %d for 200,000: %.4f a line\n' \
    "$small" "$large" "$(echo "($large - $small) / 100000" | bc -l)"
fi
