#!/usr/bin/env bash
# The stock simulation against its yardstick, `wux check --no-stock`, run alongside:
# - on a rectangular pocket of about a million lines, written by WUX itself from a script: the
#   time of `check` with the simulation against `check --no-stock` (the goal: at most 10 times),
#   and the cells lowered a second;
# - on the same pocket cut four times as deep (four times as many layers, so about four million
#   lines, over the same area): the peak memory of each against its line count (the goal: the
#   longer within 1.5 times the peak of the shorter), and the time of each against the area the
#   tool swept (the tiles the simulation made).
# Use a Release build:
#   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release && cmake --build build-release -j 4
#   bash bench/stock_bench.sh build-release/wux
set -euo pipefail
wux=$(realpath "${1:-build-release/wux}")
bench=$(dirname "$(realpath "$0")")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

source "$bench/million_line_pocket.sh"
lines=$(wc -l <POCKET.TXT)
# The same 9 by 9 pocket 1.2 deep instead of 0.3: its passes four times over, each time 0.3
# deeper, under one header (WUX itself writes no depth of 1 or more in its number picture).
awk '
  /^\(END DEPTH/ { print "(END DEPTH -1.2 )"; next }
  /^\(END OF FEATURE/ { ending = 1 }
  ending { tail[++t] = $0; next }
  started || /^G01 X0.125 Y 0.125 F10/ { started = 1; body[++b] = $0; next }
  { print }
  END {
    for (k = 0; k < 4; k++)
      for (i = 1; i <= b; i++) {
        line = body[i]
        if (k > 0 && line ~ /^G01 Z 0 F10/) line = sprintf("G01 Z-%.3f F10", 0.3 * k)
        else if (k > 0 && match(line, /Z-[.0-9]+/)) {
          z = substr(line, RSTART + 2, RLENGTH - 2) + 0.3 * k
          line = substr(line, 1, RSTART - 1) sprintf("Z-%.3f", z) substr(line, RSTART + RLENGTH)
        }
        print line
      }
    for (i = 1; i <= t; i++) print tail[i]
  }' POCKET.TXT >POCKET4.TXT
lines4=$(wc -l <POCKET4.TXT)

source "$bench/best_time.sh"
plain() { "$wux" check --no-stock POCKET.TXT; }
stock() { "$wux" check POCKET.TXT; }
read -r plain stock < <(best_of_both 5 plain stock)
updates=$("$wux" check --format=json POCKET.TXT | sed -n 's/.*"cell_updates": \([0-9]*\).*/\1/p')

printf 'file                 %d lines\n' "$lines"
printf 'check --no-stock     %.3f s\n' "$plain"
printf 'check                %.3f s (%.2f x --no-stock; goal: at most 10)\n' \
  "$stock" "$(echo "$stock / $plain" | bc -l)"
printf 'cells lowered        %d (%.0f million a second of the time the simulation adds)\n' \
  "$updates" "$(echo "$updates / ($stock - $plain) / 1000000" | bc -l)"

# Peak memory (resident, KB) and time of one run, by GNU time when it is there, else by Python.
peak_and_time() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys, time
t0 = time.monotonic()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
t1 = time.monotonic()
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, f"{t1 - t0:.3f}")
PY
}
tiles() { "$wux" check --format=json "$1" | sed -n 's/.*"tiles": \([0-9]*\).*/\1/p'; }
cell=$("$wux" check --format=json POCKET.TXT | sed -n 's/.*"cell": \([0-9.e-]*\).*/\1/p')
read -r peak1 time1 < <(peak_and_time "$wux" check POCKET.TXT)
read -r peak4 time4 < <(peak_and_time "$wux" check POCKET4.TXT)
read -r plain_peak4 plain_time4 < <(peak_and_time "$wux" check --no-stock POCKET4.TXT)
tiles1=$(tiles POCKET.TXT)
tiles4=$(tiles POCKET4.TXT)
area() { echo "$1 * 4096 * $cell * $cell" | bc -l; }
printf '\nthe same pocket four times as deep: %d lines\n' "$lines4"
printf '%-22s %12s %12s %10s %14s\n' "" lines "peak KB" "time s" "swept sq in"
printf '%-22s %12d %12d %10.3f %14.2f\n' "check (1 x)" "$lines" "$peak1" "$time1" "$(area "$tiles1")"
printf '%-22s %12d %12d %10.3f %14.2f\n' "check (4 x)" "$lines4" "$peak4" "$time4" "$(area "$tiles4")"
printf '%-22s %12d %12d %10.3f\n' "check --no-stock (4 x)" "$lines4" "$plain_peak4" "$plain_time4"
printf 'peak of 4 x against 1 x: %.2f (goal: at most 1.5); time: %.2f for 4 times the lines\n' \
  "$(echo "$peak4 / $peak1" | bc -l)" "$(echo "$time4 / $time1" | bc -l)"
"$wux" check POCKET.TXT | tail -6
