#!/usr/bin/env bash
# Checks that the folders of src/ include each other one way only (tests/folder_cycles.py).
# Builds WUX three times (g++ in Release with warnings as errors; g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer; clang from a copy of the project in another folder) and runs every
# test in each build; compares the verdicts of the plain build's `wux check` with LinuxCNC's
# interpreter on generated files (tests/agreement/), and the files `wux convert` writes with their
# sources (tests/convert/); runs the plain build on a file of 30 million
# lines and a --machine file with a line of 1 GiB under address-space limits
# (tests/bounded_input.sh); checks that the two folders give the same
# error address; checks the install, the manual page and the Debian package of the plain build;
# then runs the fuzz targets for a bounded time (fuzz/run_fuzz.sh; WUX_FUZZ_SECONDS sets how long
# each). GoogleTest is required here.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${WUX_JOBS:-$(nproc 2>/dev/null || echo 2)}
clang_cxx=${WUX_CLANG_CXX:-clang++-16}

# The build type is RelWithDebInfo unless the arguments name another (a later -D wins).
run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWUX_WERROR=ON -DWUX_REQUIRE_TESTS=ON \
    "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

# The error report of a run started where WUXPARAM.PAR is missing: its last line holds the
# address.
report_line() {
  local wux=$1 dir
  dir=$(mktemp -d)
  (cd "$dir" && printf 'PART1\n' | "$wux" | tail -n 1) || true
  rm -rf "$dir"
}

echo "== folders of src/ include each other one way only, every arrow down the page"
python3 tests/folder_cycles.py
echo "== plain build (Release: the optimiser's warnings count as errors too)"
run_build build-ci -DCMAKE_BUILD_TYPE=Release
echo "== agreement with LinuxCNC's interpreter: rs274 and wux check on the same files"
bash tests/agreement/run.sh build-ci/wux
echo "== wux convert: converted files held to rs274, their pictures and stock to their sources'"
python3 tests/convert/equivalence.py build-ci/wux
python3 tests/convert/pictures.py build-ci/wux
echo "== bounded input: 30 million lines under 2 GiB, a 1 GiB line in --machine"
bash tests/bounded_input.sh build-ci/wux
echo "== sanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-ci-san -DWUX_SANITIZE=ON
# The package of the plain build: an optimized build, so the hardened program is what is packaged.
echo "== install and package"
bash tests/package_check.sh build-ci

echo "== clang build, from a copy of the project in another folder"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
tar --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$copy" -xf -
(cd "$copy" && CXX=$clang_cxx run_build build-ci-clang)
here=$(report_line "$PWD/build-ci/wux")
there=$(report_line "$copy/build-ci-clang/wux")
echo "address here:  $here"
echo "address there: $there"
if [ -z "$here" ] || [ "$here" != "$there" ]; then
  echo "the same error shows different addresses from the two folders" >&2
  exit 1
fi

echo "== fuzz targets (${WUX_FUZZ_SECONDS:-30} s each)"
WUX_JOBS=$jobs WUX_CLANG_CXX=$clang_cxx bash fuzz/run_fuzz.sh
