#!/usr/bin/env bash
# The whole-job benchmark (not a test): WUX against a minimal C writer that makes the same
# write() calls with the same bytes, the system calls of a job, and the cost of a full directory.
#
#   bash bench/whole_job.sh [BUILD_DIR]     (default build-release, made here as a Release build)
#
# Prints, each the best of three runs:
#   - the 1,000,000-line rectangular pocket: WUX's time, the writer's, and their ratio (target
#     at most 1.3);
#   - its system calls (strace -c -f) beside those of a job a tenth its size: the writes grow
#     with the blocks, everything else stays (target: one write per block, nothing else);
#   - a 100,000-line job in a directory of 3,000 files against an empty one (target at most
#     1.15).
# Needs cmake, cc, strace and awk.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
work=$(mktemp -d "${TMPDIR:-/tmp}/wux-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build" --target wux -j 4 > /dev/null
wux=$build/wux
cc -O2 -o "$work/minimal_writer" "$root/bench/minimal_writer.c"

# Tool 0.25, vertical increment 0.125, feed 5, radial increment 0.001: a pocket 2 wide with five
# layers writes about 10,000 lines per unit of height.
params=' .25          10            .125          5             .001          0             0             0 '
setup() {  # directory
  mkdir -p "$1"
  printf '%s\r\n' "$params" > "$1/WUXPARAM.PAR"
}
answers() {  # height
  printf 'BENCH\n7\n0,0\n2,%s\n0\n.625\n0\n' "$1"
}
now() { date +%s.%N; }
# The best wall time of three runs of the job of that height in that directory.
time_wux() {  # directory height
  local best=
  answers "$2" > "$1/.answers"
  for _ in 1 2 3; do
    local t0 t1
    t0=$(now)
    (cd "$1" && "$wux" < .answers > /dev/null)
    t1=$(now)
    best=$(awk -v a="$best" -v b="$(awk -v x="$t0" -v y="$t1" 'BEGIN { print y - x }')" \
      'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "== 1,000,000-line rectangular pocket"
job=$work/job
setup "$job"
wux_time=$(time_wux "$job" 100.2)
lines=$(wc -l < "$job/BENCH.TXT")
bytes=$(wc -c < "$job/BENCH.TXT")
# One traced run gives the write() calls on the output file, by size, and the count of every
# system call (strace -C: the trace and the summary of strace -c together).
trace() {  # directory height output
  answers "$2" > "$1/.answers"
  (cd "$1" && strace -C -f -qq -s 0 -o "$3" "$wux" < .answers > /dev/null)
}
trace "$job" 100.2 "$work/trace-large.txt"
# With -f each line begins with the process id.
awk '{ sub(/^[0-9]+ +/, "") }
     /^openat\(.*BENCH\.TXT/ { fd = $NF }
     /^write\(/ { split($1, a, "("); sub(",", "", a[2]); if (a[2] == fd) print $NF }' \
  "$work/trace-large.txt" > "$work/sizes.txt"
writes=$(wc -l < "$work/sizes.txt")
best=
for _ in 1 2 3; do
  t=$("$work/minimal_writer" "$job/BENCH.TXT" "$work/sizes.txt" "$work/copy.txt")
  best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
done
cmp -s "$job/BENCH.TXT" "$work/copy.txt" || { echo "the writer's file differs" >&2; exit 1; }
echo "lines $lines, bytes $bytes, write() calls on the file $writes"
echo "wux ${wux_time}s, minimal writer ${best}s, ratio $(ratio "$wux_time" "$best") (target <= 1.3)"

echo
echo "== system calls (strace -c -f): the whole job, and one a tenth its size"
small=$work/small
setup "$small"
trace "$small" 10 "$work/trace-small.txt"
# The summary's rows: % time, seconds, usecs/call, calls, [errors,] syscall.
calls_of() { awk '$1 ~ /^[0-9]+\.[0-9]+$/ && $NF != "total" { print $NF, $4 }' "$1" | sort; }
join -a1 -a2 -e 0 -o 0,1.2,2.2 <(calls_of "$work/trace-small.txt") <(calls_of "$work/trace-large.txt") |
  awk 'BEGIN { printf "%-18s %10s %10s\n", "call", "small job", "whole job" }
       { printf "%-18s %10s %10s\n", $1, $2, $3; if ($1 != "write") { s += $2; l += $3 } }
       END { printf "calls other than write: %d in the small job, %d in the whole job\n", s, l }'
echo "file lines $lines in $writes writes; screen writes make up the rest"

echo
echo "== 100,000-line job: a directory of 3,000 files against an empty one"
empty=$work/empty
full=$work/full
setup "$empty"
setup "$full"
(cd "$full" && for i in $(seq 1 3000); do : > "JOB$i.TXT"; done)
t_empty=$(time_wux "$empty" 10)
t_full=$(time_wux "$full" 10)
echo "empty ${t_empty}s, 3,000 files ${t_full}s, ratio $(ratio "$t_full" "$t_empty") (target <= 1.15)"
