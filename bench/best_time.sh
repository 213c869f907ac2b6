# Sourced by the benchmarks: best COMMAND... runs the command three times, its output dropped, and
# prints the shortest wall time in seconds.
best() {
  local t0 t1 t best=
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}
