#!/usr/bin/env bash
# Builds WUX twice (warnings as errors; then under AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test in both builds; then checks the install, the manual page and the Debian
# package of the plain build. GoogleTest is required here.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWUX_WERROR=ON -DWUX_REQUIRE_TESTS=ON \
    "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

echo "== plain build"
run_build build-ci
echo "== sanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-ci-san -DWUX_SANITIZE=ON
echo "== install and package"
bash tests/package_check.sh build-ci
