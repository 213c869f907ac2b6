#!/usr/bin/env bash
# What a user installs: `cmake --install` of a built tree puts exactly the expected files under
# the prefix; the manual page renders with no warning; the Debian package holds the same files
# with its name, version and dependencies; and WUX builds without GoogleTest, the tests left out.
# Usage: tests/package_check.sh BUILD_DIR (a configured and built tree).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?usage: tests/package_check.sh BUILD_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)

fail() {
  echo "package check: $*" >&2
  exit 1
}

# The files an install holds below its prefix: the program, its page, every example.
expected_files() {
  local prefix=$1
  {
    echo "${prefix}bin/wux"
    echo "${prefix}share/man/man1/wux.1"
    for f in examples/*; do echo "${prefix}share/doc/wux/examples/$(basename "$f")"; done
  } | LC_ALL=C sort
}

echo "-- install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
expected_files "" >"$work/expected"
diff -u "$work/expected" "$work/installed" || fail "the install holds other files than expected"
[ "$("$work/prefix/bin/wux" --version)" = "wux 2.4" ] || fail "the installed wux gives no version"
for f in examples/*; do
  cmp -s "$f" "$work/prefix/share/doc/wux/examples/$(basename "$f")" || fail "$f installed changed"
done

echo "-- the manual page"
page="$work/prefix/share/man/man1/wux.1"
warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns about the page: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" >"$work/page.txt" 2>"$work/man.err" ||
  fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE MENU" COMMANDS FILES SCRIPTING \
  "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" "$work/page.txt" || fail "the page has no section $section"
done
for word in "--record" "WUXPARAM.PAR" "wux check" "wux view" "130"; do
  grep -qF -- "$word" "$work/page.txt" || fail "the page does not mention $word"
done

echo "-- the Debian package"
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/deb/wux_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package built"
deb=${debs[0]}
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./||' | LC_ALL=C sort >"$work/packaged"
expected_files "usr/" >"$work/expected_deb"
diff -u "$work/expected_deb" "$work/packaged" || fail "the package holds other files than expected"
[ "$(dpkg-deb -f "$deb" Package)" = wux ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 2.4.0 ] || fail "package version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies found from the binary"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
echo "   $(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"

echo "-- a build without GoogleTest"
cmake -S . -B "$work/no-gtest" -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$work/configure.log" 2>&1 || fail "configure failed: $(cat "$work/configure.log")"
[ "$(grep -c 'GoogleTest not found: the tests are left out' "$work/configure.log")" -eq 1 ] ||
  fail "no single message on the tests left out: $(cat "$work/configure.log")"
cmake --build "$work/no-gtest" -j "$jobs" >"$work/build.log" 2>&1 ||
  fail "the build failed: $(tail -20 "$work/build.log")"
[ ! -e "$work/no-gtest/tests" ] || fail "the tests were configured"
printf 'PART1\n0\n' >"$work/answers"
(cp examples/WUXPARAM.PAR "$work" && cd "$work" && ./no-gtest/wux <answers >/dev/null) ||
  fail "the build without GoogleTest does not run"
grep -q '^M30' "$work/PART1.TXT" || fail "the build without GoogleTest wrote no file"
echo "package check passed"
