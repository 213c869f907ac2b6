# Sourced by the benchmarks.
# best COMMAND... runs the command three times, its output dropped, and prints the shortest wall
# time in seconds.
# best_of_both ROUNDS FIRST SECOND runs the commands (or functions) FIRST and SECOND one after the
# other, ROUNDS times, their output dropped, and prints the shortest wall time of each, in
# seconds: taken in turns, the two see the same load of a busy machine, so that their ratio holds
# still from run to run.
wall_time() {
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
shorter() { # the shorter of two times, the second maybe empty
  if [ -z "$2" ] || [ "$(echo "$1 < $2" | bc -l)" = 1 ]; then echo "$1"; else echo "$2"; fi
}
best() {
  local best=
  for _ in 1 2 3; do best=$(shorter "$(wall_time "$@")" "$best"); done
  echo "$best"
}
best_of_both() {
  local rounds=$1 first=$2 second=$3 a= b=
  for _ in $(seq "$rounds"); do
    a=$(shorter "$(wall_time "$first")" "$a")
    b=$(shorter "$(wall_time "$second")" "$b")
  done
  echo "$a $b"
}
