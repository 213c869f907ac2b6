#!/usr/bin/env python3
"""Holds `wux check --controller grbl` to what GRBL 1.1h itself answered for the files of
../shared/grbl-reference (its grbl.jsonl): for every record the same first refused line and
error code, and, where GRBL's run time is known, a time within 1% of it, under GRBL's defaults
or the `$$` dump the record names (given with --machine). Prints the agreement by class.

    python3 tests/grbl_reference/compare.py BUILD/wux [REFERENCE_FOLDER] [--show N]

Exits 77 (skipped) when the reference folder is absent, 1 when a record disagrees."""

import collections
import json
import os
import subprocess
import sys

SKIP = 77
# What wux's summary says of a time over a block beyond GRBL's single precision.
PRECISION_NOTE = "which GRBL's single precision cannot time"
TIME_TOLERANCE = 0.01
BATCH = 200


def default_reference():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "..", "shared", "grbl-reference"))


def settings_file(record, reference):
    settings = record["settings"]
    for dump in ("setA.dump", "setB.dump"):
        if settings.startswith(dump):
            return os.path.join(reference, dump)
    return None


def check(wux, paths, machine):
    command = [wux, "check", "--controller", "grbl", "--format=json", "--no-stock"]
    if machine:
        command += ["--machine", machine]
    done = subprocess.run(command + paths, capture_output=True, text=True)
    if done.returncode not in (0, 1):
        sys.exit(f"wux check failed ({done.returncode}): {done.stderr.strip()}")
    return {entry["file"]: entry for entry in json.loads(done.stdout)["files"]}


def first_refusal(entry):
    for finding in entry["findings"]:
        if finding["severity"] == "error":
            return (finding["line"], finding.get("grbl_error"))
    return None


def main():
    args = [a for a in sys.argv[1:]]
    show = 0
    if "--show" in args:
        at = args.index("--show")
        show = int(args[at + 1])
        del args[at:at + 2]
    wux = os.path.abspath(args[0])
    reference = args[1] if len(args) > 1 else default_reference()
    listing = os.path.join(reference, "grbl.jsonl")
    if not os.path.exists(listing):
        print(f"GRBL reference results not found at {reference}: skipped")
        return SKIP
    with open(listing) as f:
        records = [json.loads(line) for line in f if line.strip()]

    by_settings = collections.defaultdict(list)
    for record in records:
        by_settings[settings_file(record, reference)].append(record)
    answers = {}
    for machine, group in by_settings.items():
        paths = sorted({os.path.join(reference, r["file"]) for r in group})
        for start in range(0, len(paths), BATCH):
            for path, entry in check(wux, paths[start:start + BATCH], machine).items():
                answers[(path, machine)] = entry

    verdict = collections.defaultdict(lambda: [0, 0])
    timing = collections.defaultdict(lambda: [0, 0])
    beyond = collections.Counter()
    misses = []
    for record in records:
        machine = settings_file(record, reference)
        entry = answers[(os.path.join(reference, record["file"]), machine)]
        label = record["kind"] + ("" if record["variant"] == "asis" else " " + record["variant"])
        if machine:
            label += " " + os.path.basename(machine)
        grbl = record["grbl_first_error"]
        want = (grbl["line"], grbl["code"]) if grbl else None
        got = first_refusal(entry)
        verdict[label][1] += 1
        if got == want:
            verdict[label][0] += 1
        else:
            misses.append(f"{record['file']} ({label}): GRBL {want}, wux {got}")
        seconds = record.get("grbl_seconds")
        if seconds is not None and PRECISION_NOTE in (entry["summary"]["planner"] or ""):
            # GRBL's time over a block of more than 2^24 steps is not its planner's: wux says so
            # and gives its planner's time, which is left out here.
            beyond[label] += 1
        elif seconds is not None:
            mine = entry["summary"]["seconds"]
            timing[label][1] += 1
            close = abs(mine - seconds) <= TIME_TOLERANCE * seconds if seconds > 0 else mine == 0
            if close:
                timing[label][0] += 1
            else:
                misses.append(f"{record['file']} ({label}): GRBL {seconds:.3f} s, wux {mine:.3f} s"
                              f" ({mine / seconds if seconds else float('inf'):.4f})")

    width = max(len(label) for label in verdict)
    print(f"{'class':<{width}}  {'verdicts':>11}  {'times':>11}  beyond 2^24 steps")
    for label in sorted(verdict):
        same, total = verdict[label]
        close, timed = timing[label]
        times = f"{close}/{timed}" if timed else "-"
        left = str(beyond[label]) if beyond[label] else ""
        print(f"{label:<{width}}  {same:>5}/{total:<5}  {times:>11}  {left}")
    same = sum(v[0] for v in verdict.values())
    total = sum(v[1] for v in verdict.values())
    close = sum(t[0] for t in timing.values())
    timed = sum(t[1] for t in timing.values())
    print(f"{'all':<{width}}  {same:>5}/{total:<5}  {close:>5}/{timed:<5}  {sum(beyond.values())}")
    for miss in misses[:show]:
        print(miss)
    if misses:
        print(f"{len(misses)} disagreements with GRBL 1.1h")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
