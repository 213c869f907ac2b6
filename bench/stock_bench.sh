#!/usr/bin/env bash
# Times `wux check` with the stock simulation against `wux check --no-stock` on a rectangular
# pocket of about a million lines, written by WUX itself from a script, and gives the ratio of the
# two, the cells the simulation lowered and how many a second. Use a Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j 4
#   bash bench/stock_bench.sh build-release/wux
# The goals: the ratio at most 3, and the check with the simulation under 2 seconds.
set -euo pipefail
wux=$(realpath "${1:-build-release/wux}")
bench=$(dirname "$(realpath "$0")")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

source "$bench/million_line_pocket.sh"
lines=$(wc -l <POCKET.TXT)

source "$bench/best_time.sh"
plain() { "$wux" check --no-stock POCKET.TXT; }
stock() { "$wux" check POCKET.TXT; }
read -r plain stock < <(best_of_both 5 plain stock)
updates=$("$wux" check --format=json POCKET.TXT | sed -n 's/.*"cell_updates": \([0-9]*\).*/\1/p')

printf 'file                 %d lines\n' "$lines"
printf 'check --no-stock     %.3f s\n' "$plain"
printf 'check                %.3f s (%.2f x --no-stock; goal: at most 3, and under 2 s)\n' \
  "$stock" "$(echo "$stock / $plain" | bc -l)"
printf 'cells lowered        %d (%.0f million a second of the time the simulation adds)\n' \
  "$updates" "$(echo "$updates / ($stock - $plain) / 1000000" | bc -l)"
"$wux" check POCKET.TXT | tail -6
