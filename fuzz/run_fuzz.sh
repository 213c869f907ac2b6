#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), every
# fuzz/*_fuzz.cpp from the number texts and a word's number on the reader's two paths to the stock
# simulation, and
# runs each for a bounded time on a scratch copy of its seed corpus, so that the committed seeds
# stay as they are. Any failed check or crash fails the script; the failing input is kept in
# the artifact folder.
#   WUX_FUZZ_SECONDS   seconds per target (default 30)
#   WUX_FUZZ_TARGETS   the targets to run, by name (default all in fuzz/)
#   WUX_FUZZ_ARTIFACTS where failing inputs go (default build-fuzz/artifacts)
#   WUX_FUZZ_TIMEOUT   seconds one input may take before it counts as a hang (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${WUX_FUZZ_SECONDS:-30}
timeout=${WUX_FUZZ_TIMEOUT:-10}
jobs=${WUX_JOBS:-$(nproc 2>/dev/null || echo 2)}
clang_cxx=${WUX_CLANG_CXX:-clang++-16}
build=build-fuzz
artifacts=${WUX_FUZZ_ARTIFACTS:-$root/$build/artifacts}

CXX=$clang_cxx cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWUX_WERROR=ON \
  -DWUX_FUZZ=ON -DWUX_SANITIZE=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs"
mkdir -p "$artifacts"

targets=${WUX_FUZZ_TARGETS:-$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for target in $targets; do
  mkdir -p "$scratch/$target"
  log="$scratch/$target.log"
  # A target may come with a dictionary of the tokens its input is made of.
  dict=()
  if [ -f "$root/fuzz/$target.dict" ]; then dict=(-dict="$root/fuzz/$target.dict"); fi
  # The targets that need files work in a directory of their own: every path is absolute.
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$root/$build/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" ${dict[@]+"${dict[@]}"} \
      -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$scratch/$target" "$root/fuzz/corpus/$target" \
      >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "$target: $result, ${runs:-?} executions in ${seconds} s"
  if [ "$result" != ok ]; then
    grep -E "fuzz check failed|ERROR|SUMMARY|Test unit written" -A3 "$log" | head -30
  fi
done
exit $failed
