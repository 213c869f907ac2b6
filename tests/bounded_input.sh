#!/usr/bin/env bash
# Bounded input, run from tests/run_all.sh (it takes half a minute): a valid file of 30 million
# lines gets its whole report from `wux check` and `wux view` under an address-space limit of
# 2 GiB, and a --machine file holding a line of 1 GiB is refused at once, naming its line, under
# a limit of 256 MiB. Both files are made in a temporary folder and removed after.
#   bash tests/bounded_input.sh build/wux
set -euo pipefail
wux=$(realpath "${1:-build/wux}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

fail() { echo "bounded input: $*" >&2; exit 1; }

# A pocket's rows run again and again over one square inch: 30 million lines.
awk 'BEGIN {
  print "(MILL DIAMETER .25 )"; print "G20 G90"; print "G00 Z.1"; print "G00 X0 Y0"; print "M3"
  print "G01 Z-.1 F10"
  for (i = 0; i < 29999992; i++) {
    if (i % 2 == 0) printf "G01 X1 Y%.3f F50\n", (i % 1000) * 0.001
    else printf "G01 X0 Y%.3f\n", (i % 1000) * 0.001
  }
  print "G00 Z.1"; print "M30"
}' >LONG.NC
[ "$(wc -l <LONG.NC)" -eq 30000000 ] || fail "LONG.NC is not 30 million lines"

status=0
(ulimit -v 2097152; "$wux" check LONG.NC >CHECK.OUT 2>CHECK.ERR) || status=$?
[ "$status" -eq 0 ] || fail "check of 30 million lines under 2 GiB: status $status: $(cat CHECK.ERR)"
grep -q '^LONG.NC: 30000000 lines' CHECK.OUT || fail "check: no summary of 30000000 lines"
grep -q '^  removed ' CHECK.OUT || fail "check: no stock figures"
grep -q '^LONG.NC: 0 errors, ' CHECK.OUT || fail "check: no closing line"
echo "check: 30 million lines under 2 GiB: the whole report, status 0"

status=0
(ulimit -v 2097152; "$wux" view LONG.NC -o LONG.SVG >VIEW.OUT 2>VIEW.ERR) || status=$?
[ "$status" -eq 0 ] || fail "view of 30 million lines under 2 GiB: status $status: $(cat VIEW.ERR)"
grep -q '</svg>' LONG.SVG || fail "view: the picture is not whole"
echo "view: 30 million lines under 2 GiB: the whole picture, status 0"

# A setting, then a line of 1 GiB.
{ printf '$0=10\n'; head -c 1073741824 /dev/zero | tr '\0' '1'; printf '\n'; } >MACHINE.TXT
printf 'G21\nG01 X1 F100\nM2\n' >SHORT.NC
status=0
(ulimit -v 262144; "$wux" check --controller grbl --machine MACHINE.TXT SHORT.NC \
  >MACHINE.OUT 2>MACHINE.ERR) || status=$?
[ "$status" -eq 2 ] || fail "a 1 GiB line in --machine: status $status, not 2"
grep -q 'MACHINE.TXT:2: longer than 255 characters' MACHINE.ERR ||
  fail "a 1 GiB line in --machine: $(cat MACHINE.ERR)"
echo "--machine with a line of 1 GiB under 256 MiB: refused at its line 2, status 2"
