#!/usr/bin/env bash
# What a user installs: `cmake --install` of a built tree puts exactly the expected files under
# the prefix; the manual page renders with no warning; the Debian package holds the same files
# (the page compressed, with the copyright file and the changelog), with its name, version,
# maintainer and dependencies, a hardened binary, and no error or warning from lintian; and WUX
# builds without GoogleTest, the tests left out.
# Usage: tests/package_check.sh BUILD_DIR (a configured and built tree of an optimized build
# type: Release, RelWithDebInfo or MinSizeRel, which carry the hardening).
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

# The files an install holds below its prefix: the program, its page, every example. The
# package compresses the page and adds the copyright file and the changelog.
expected_files() {
  local prefix=$1 page=$2
  {
    echo "${prefix}bin/wux"
    echo "${prefix}share/man/man1/${page}"
    for f in examples/*; do echo "${prefix}share/doc/wux/examples/$(basename "$f")"; done
    if [ "$page" = wux.1.gz ]; then
      echo "${prefix}share/doc/wux/copyright"
      echo "${prefix}share/doc/wux/changelog.gz"
    fi
  } | LC_ALL=C sort
}

build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$build_type" in
  Release | RelWithDebInfo | MinSizeRel) ;;
  *) fail "$build is a '${build_type:-no type}' build; the package comes from an optimized one" ;;
esac

echo "-- install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
expected_files "" wux.1 >"$work/expected"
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
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "THE MENU" "EDITING KEYS" "VALUE LIMITS" \
  COMMANDS FILES SCRIPTING DIAGNOSTICS "EXIT STATUS" EXAMPLES; do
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
expected_files "usr/" wux.1.gz >"$work/expected_deb"
diff -u "$work/expected_deb" "$work/packaged" || fail "the package holds other files than expected"
[ "$(dpkg-deb -f "$deb" Package)" = wux ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 2.4.0 ] || fail "package version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependencies found from the binary"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
maintainer=$(sed -n 's/^WUX_PACKAGE_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "the maintainer is not the configured '$maintainer'"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
gunzip -c "$work/unpacked/usr/share/man/man1/wux.1.gz" | cmp -s - man/wux.1 ||
  fail "the packaged manual page is not man/wux.1"
gunzip -c "$work/unpacked/usr/share/doc/wux/changelog.gz" | head -n 1 | grep -q '^wux (2\.4\.0) ' ||
  fail "the changelog does not begin with this version"

echo "-- the packaged binary is hardened"
binary="$work/unpacked/usr/bin/wux"
readelf -hldW --dyn-syms "$binary" >"$work/elf.txt"
grep -q GNU_RELRO "$work/elf.txt" || fail "no read-only relocations (relro)"
grep -Eq 'BIND_NOW|FLAGS.*\bNOW\b' "$work/elf.txt" || fail "not bound at start (bindnow)"
grep -q 'DYN (' "$work/elf.txt" || fail "not a position-independent executable"
grep -Eq ' __[a-z]+_chk@' "$work/elf.txt" || fail "no checked buffer functions (fortify)"
grep -q ' __stack_chk_fail@' "$work/elf.txt" || fail "no stack protector"

echo "-- lintian"
# Every tag of the kinds error (E) and warning (W) fails; notes (I, N) and overrides do not.
lintian --allow-root --fail-on none "$deb" >"$work/lintian.txt" 2>&1 ||
  fail "lintian failed: $(cat "$work/lintian.txt")"
if grep -E '^[EW]: ' "$work/lintian.txt"; then
  fail "lintian reports errors or warnings"
fi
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
