#!/usr/bin/env bash
# Generates the files of the agreement with LinuxCNC's interpreter in a temporary folder and
# compares the verdicts of rs274 and of `wux check` on them (tests/agreement/compare.py), with
# the table by class; then holds `wux check --machine` to rs274 on LinuxCNC's own sample programs
# (tests/agreement/samples.py).
#     bash tests/agreement/run.sh BUILD/wux [compare.py options]
# Fails when the agreement outside the documented choices falls below the floor of choices.py.
# Where rs274 is not installed it says so and passes, except in CI (WUX_CI=1).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wux=$1; shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
python3 "$here/generate.py" "$wux" "$folder"
status=0
python3 "$here/compare.py" "$wux" "$folder" "$@" || status=$?
if [ "$status" -eq 77 ]; then
  echo "agreement with rs274 skipped"
  status=0
fi
# LinuxCNC's own sample programs, each with an ini of its own (tests/agreement/samples.py).
samples=0
python3 "$here/samples.py" "$wux" || samples=$?
if [ "$samples" -eq 77 ]; then
  echo "LinuxCNC's sample programs skipped"
elif [ "$samples" -ne 0 ]; then
  status=$samples
fi
exit "$status"
