#!/usr/bin/env python3
"""`wux convert` held to LinuxCNC's interpreter: the converted file cuts what its source meant.

    equivalence.py WUX [--jobs N] [--seed S]

The corpus: every WUX job of the test fixtures (tests/expected/), the example job, and at least
N (500) jobs that the built program writes from random sessions of typed answers, some with values
beyond its pictures (the overflow mark, exponent numbers). Each job is converted to grbl and to
linuxcnc, in inches and in millimetres, and each converted file must
- pass `wux check --controller T` with no error, and
- make, as rs274 reads it, the canonical moves that rs274 reads from the source as WUX meant it
  (its overflow mark dropped and its exponent numbers written out, G20 first, M2 last), one for
  one: the same kind of move, end points and arc centres within 0.001 in, feeds within 0.1%,
  lengths taken in the units of USE_LENGTH_UNITS and on the machine's axes (offsets added).
A job that rs274 refuses as WUX meant it must be refused by convert too; one that rs274 takes may
be refused only for an arc whose end misses its circle by more than the job's resolution.

Then LinuxCNC's own sample programs (those linuxcnc-uspace installs) that `wux check --controller
linuxcnc` takes are converted for both controllers, or refused with a reason; the counts are
printed, and the converted ones held to rs274 in the same way.

At most four rs274 run at a time. Where rs274 is not installed the test says so and passes, except
in CI (WUX_CI=1).
"""
import argparse
import collections
import concurrent.futures
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(TESTS, "agreement"))
sys.path.insert(0, os.path.join(TESTS, "tools"))
import compare_sessions  # noqa: E402
import generate  # noqa: E402
import interpreter  # noqa: E402

INCH = 25.4
LENGTH_TOLERANCE = 0.001  # inch
FEED_TOLERANCE = 0.001    # of the feed
SAMPLE_FOLDERS = ["/usr/share/doc/linuxcnc/examples", "/usr/share/linuxcnc"]
TARGETS = [("grbl", "inch"), ("grbl", "mm"), ("linuxcnc", "inch"), ("linuxcnc", "mm")]
# What convert may refuse of a job that rs274 takes: an arc off its circle by more than the job's
# resolution (rs274 takes up to its own tolerance and cuts a spiral), and a number of a billion or
# more, beyond what either controller's profile reads.
ALLOWED_REFUSALS = ("off the circle through its start, more than the file's resolution",
                    "number out of range")


# ---------------------------------------------------------------------------------------------
# The source as WUX meant it

NUMBER = re.compile(r"([A-Za-z]\s*)%?([-+]?)([0-9.]+)(?:E([-+][0-9]{2}))?")


def plain(digits, exponent):
    """digits times ten to exponent, written out exactly."""
    whole = digits.replace(".", "")
    point = digits.index(".") if "." in digits else len(digits)
    point += exponent
    if point <= 0:
        return "0." + "0" * -point + whole
    if point >= len(whole):
        return whole + "0" * (point - len(whole))
    return whole[:point] + "." + whole[point:]


def as_wux_meant(data):
    """The job with its overflow marks dropped and its exponent numbers written out (outside
    comments), G20 first and M2 last."""
    out = []
    for line in data.decode("latin-1").split("\n"):
        pieces = re.split(r"(\([^)]*\))", line)
        for i in range(0, len(pieces), 2):
            pieces[i] = NUMBER.sub(
                lambda m: m.group(1) + m.group(2) +
                (plain(m.group(3), int(m.group(4))) if m.group(4) else m.group(3)), pieces[i])
        out.append("".join(pieces))
    text = "\n".join(out)
    if not re.search(r"^\s*M(30|0?2)\b", text, re.M | re.I):
        text = text.rstrip("\r\n") + "\r\nM2\r\n"
    return b"G20\n" + text.encode("latin-1")


# ---------------------------------------------------------------------------------------------
# rs274's canonical moves

CALL = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_0-9]+)\((.*)\)\s*$")


class Rs274:
    """rs274 in folders of their own, at most four at a time."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="wux-convert-")
        self.local = threading.local()
        self.slots = threading.Semaphore(4)

    def moves(self, data):
        """The canonical moves of the file, or (None, message) when rs274 refuses it."""
        if not hasattr(self.local, "interp"):
            self.local.interp = interpreter.Interpreter(tempfile.mkdtemp(dir=self.work))
        interp = self.local.interp
        path = os.path.join(interp.work, "job.ngc")
        with open(path, "wb") as f:
            f.write(data)
        with self.slots:
            try:
                done = subprocess.run(["rs274", "-t", interp.table, "-g", path], cwd=interp.work,
                                      env=interp.environment, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=120)
            except subprocess.TimeoutExpired:
                return None, "rs274 ran for more than two minutes"
        if done.returncode != 0:
            return None, done.stderr.decode("latin-1").strip().replace("\n", " | ")[:200]
        return canonical_moves(done.stdout.decode("latin-1")), ""

    def close(self):
        shutil.rmtree(self.work)


def canonical_moves(text):
    """(kind, end, centre, turns, feed) for each move, lengths in inches on the machine's
    axes; a turn of several full turns given as that many moves."""
    scale = 1.0
    g5x = [0.0, 0.0, 0.0]
    g92 = [0.0, 0.0, 0.0]
    plane = "XY"
    feed = 0.0
    at = [0.0, 0.0, 0.0]
    moves = []
    for line in text.split("\n"):
        m = CALL.match(line)
        if not m:
            continue
        name, args = m.group(1), [a.strip() for a in m.group(2).split(",")]
        if name == "USE_LENGTH_UNITS":
            scale = 1 / INCH if "MM" in args[0] else 1.0
        elif name == "SET_G5X_OFFSET":
            g5x = [float(v) * scale for v in args[1:4]]
        elif name == "SET_G92_OFFSET":
            g92 = [float(v) * scale for v in args[0:3]]
        elif name == "SELECT_PLANE":
            plane = args[0].split("_")[-1]
        elif name == "SET_FEED_RATE":
            feed = float(args[0]) * scale
        elif name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            end = [float(args[i]) * scale + g5x[i] + g92[i] for i in range(3)]
            moves.append(("rapid" if name == "STRAIGHT_TRAVERSE" else "line", end, None, 0,
                          feed if name == "STRAIGHT_FEED" else None))
            at = end
        elif name == "ARC_FEED":
            e1, e2, c1, c2 = (float(v) * scale for v in args[0:4])
            turns = int(args[4])
            across = float(args[5]) * scale
            axes = {"XY": (0, 1, 2), "XZ": (2, 0, 1), "YZ": (1, 2, 0)}[plane]
            end = [0.0, 0.0, 0.0]
            centre = [0.0, 0.0, 0.0]
            end[axes[0]], end[axes[1]], end[axes[2]] = e1, e2, across
            centre[axes[0]], centre[axes[1]] = c1, c2
            for i in range(3):
                end[i] += g5x[i] + g92[i]
                centre[i] += g5x[i] + g92[i]
            centre[axes[2]] = None
            n = abs(turns)
            if n > 1:
                # Full turns first, the axis across the plane climbing evenly with the angle.
                a0 = math.atan2(at[axes[1]] - centre[axes[1]], at[axes[0]] - centre[axes[0]])
                a1 = math.atan2(end[axes[1]] - centre[axes[1]], end[axes[0]] - centre[axes[0]])
                sweep = (a1 - a0) if turns > 0 else (a0 - a1)
                while sweep <= 1e-9:
                    sweep += 2 * math.pi
                total = 2 * math.pi * (n - 1) + sweep
                for k in range(1, n):
                    full = list(at)
                    full[axes[2]] = at[axes[2]] + (end[axes[2]] - at[axes[2]]) * 2 * math.pi * k / total
                    moves.append(("cw" if turns < 0 else "ccw", full, centre, 1, feed))
            moves.append(("cw" if turns < 0 else "ccw", end, centre, 1, feed))
            at = end
    return moves


def differences(source, converted):
    """Where the converted moves part from the source's, in words; empty when they agree."""
    if len(source) != len(converted):
        return "%d moves against the source's %d" % (len(converted), len(source))
    for n, (s, c) in enumerate(zip(source, converted)):
        if s[0] != c[0]:
            return "move %d: %s against the source's %s" % (n + 1, c[0], s[0])
        off = max(abs(a - b) for a, b in zip(s[1], c[1]))
        if off > LENGTH_TOLERANCE:
            return "move %d: its end %.5f in from the source's (%s, %s)" % (n + 1, off, s[1], c[1])
        if s[2] is not None:
            off = max(abs(a - b) for a, b in zip(s[2], c[2]) if a is not None)
            if off > LENGTH_TOLERANCE:
                return "move %d: its centre %.5f in from the source's" % (n + 1, off)
        if s[4] is not None and abs(s[4] - c[4]) > FEED_TOLERANCE * abs(s[4]):
            return "move %d: feed %g against the source's %g" % (n + 1, c[4], s[4])
    return ""


# ---------------------------------------------------------------------------------------------
# wux

def run(args, data=None):
    return subprocess.run(args, input=data, capture_output=True, timeout=120)


def convert(wux, path, target, units, work):
    out = os.path.join(work, "%s-%s.ngc" % (target, units))
    done = run([wux, "convert", "--controller", target, "--units", units, path, "-o", out])
    if done.returncode != 0:
        if os.path.exists(out):
            raise AssertionError("%s: a refused conversion left %s" % (path, out))
        return None, done.returncode, done.stderr.decode("latin-1").strip()
    return out, 0, ""


def checked(wux, path, target):
    done = run([wux, "check", "--no-stock", "--controller", target, path])
    return done.returncode == 0, done.stdout.decode("latin-1")


def hold(wux, rs274, name, data, source_data, failures, counts, strict=True):
    """Converts one job four ways and holds each to the source; counts what happened. Not
    strict, any refusal is taken and counted by its reason."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "SOURCE.TXT")
        with open(path, "wb") as f:
            f.write(data)
        expected, why = rs274.moves(source_data)
        for target, units in TARGETS:
            out, status, message = convert(wux, path, target, units, work)
            if out is None:
                if status != 1:
                    failures.append("%s (%s %s): status %d: %s" % (name, target, units, status, message))
                    continue
                reason = re.sub(r"^.*?error: ", "", message.split("\n")[-1])
                reason = re.sub(r"[-0-9.]+", "N", reason)[:90]
                counts["refused: " + reason] += 1
                if expected is not None and strict and not any(a in message for a in ALLOWED_REFUSALS):
                    failures.append("%s (%s %s): refused what rs274 takes: %s" % (name, target, units, message))
                continue
            counts["converted"] += 1
            if expected is None:
                failures.append("%s (%s %s): converted what rs274 refuses (%s)" % (name, target, units, why))
                continue
            ok, report = checked(wux, out, target)
            if not ok:
                failures.append("%s (%s %s): wux check finds an error:\n%s" % (name, target, units, report))
                continue
            with open(out, "rb") as f:
                moves, why2 = rs274.moves(f.read())
            if moves is None:
                failures.append("%s (%s %s): rs274 refuses the converted file: %s" % (name, target, units, why2))
                continue
            wrong = differences(expected, moves)
            if wrong:
                failures.append("%s (%s %s): %s" % (name, target, units, wrong))


def wux_jobs(wux, wanted, seed):
    """The fixtures, the example job and jobs of random sessions, at least `wanted` of those."""
    jobs = list(generate.expected_jobs())
    rng = random.Random(seed)
    jobs += list(generate.example_jobs(wux, rng))
    sessions = []
    n = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        while len(sessions) < wanted:
            batch = [compare_sessions.session(rng) for _ in range(64)]
            for k, found in enumerate(pool.map(lambda a: list(generate.written_files(wux, a)), batch)):
                for name, data in found:
                    sessions.append(("session%d/%s" % (n + k, name), data))
            n += len(batch)
    return jobs, sessions


def sample_programs():
    found = []
    for folder in SAMPLE_FOLDERS:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                if name.lower().endswith((".ngc", ".nc", ".gcode")):
                    found.append(os.path.join(root, name))
    return sorted(set(found))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("wux")
    parser.add_argument("--jobs", type=int, default=500)
    parser.add_argument("--seed", type=int, default=25)
    args = parser.parse_args()
    wux = os.path.abspath(args.wux)
    if not interpreter.installed():
        print("rs274 is not installed: the equivalence of wux convert is not shown")
        return 1 if os.environ.get("WUX_CI") == "1" else 0
    fixtures, sessions = wux_jobs(wux, args.jobs, args.seed)
    beyond = sum(1 for _, d in sessions if b"%" in d or b"E+" in d)
    print("corpus: %d fixture and example jobs, %d session jobs (%d with values beyond the picture)"
          % (len(fixtures), len(sessions), beyond))
    rs274 = Rs274()
    failures = []
    counts = collections.Counter()
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(lambda job: hold(wux, rs274, job[0], job[1], as_wux_meant(job[1]),
                                           failures, counts), fixtures + sessions))
        wux_counts = counts
        counts = collections.Counter()
        samples = []
        for path in sample_programs():
            with open(path, "rb") as f:
                data = f.read()
            if run([wux, "check", "--no-stock", "--controller", "linuxcnc", path]).returncode == 0:
                samples.append((os.path.relpath(path, "/usr/share"), data))
        sample_failures = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(lambda job: hold(wux, rs274, job[0], job[1],
                                           interpreter.with_units(job[1])[0],
                                           sample_failures, counts, strict=False), samples))
    finally:
        rs274.close()
    print("WUX jobs, four conversions each:")
    for what, n in sorted(wux_counts.items(), key=lambda kv: -kv[1]):
        print("  %6d  %s" % (n, what))
    print("LinuxCNC's sample programs that the linuxcnc profile takes: %d, four conversions each:"
          % len(samples))
    for what, n in sorted(counts.items(), key=lambda kv: -kv[1]):
        print("  %6d  %s" % (n, what))
    for f in sample_failures:
        print("  sample not held: " + f)
    for f in failures[:40]:
        print("FAIL " + f)
    if len(sessions) < args.jobs or beyond == 0:
        print("FAIL the corpus is short of session jobs or of values beyond the picture")
        return 1
    if failures or sample_failures:
        print("%d of the WUX jobs' conversions and %d of the sample programs' are not equivalent"
              % (len(failures), len(sample_failures)))
        return 1
    print("every converted file is equivalent to its source")
    return 0


if __name__ == "__main__":
    sys.exit(main())
