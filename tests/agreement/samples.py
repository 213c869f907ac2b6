#!/usr/bin/env python3
"""LinuxCNC's own sample programs, the .ngc files that linuxcnc-uspace installs, each read by
`rs274` with an ini of its own and by `wux check --controller linuxcnc --machine` the same ini.

    samples.py WUX [--show N]

The ini names the program's folder as the subroutine path, a parameter file and a tool table of
tools 1 to 20, and millimetres, as the stand-alone rs274 starts. Programs that need what no
stand-alone rs274 has are left out: HAL pins (#<_hal[...]>), remapped or user M codes (M100 and
above), remapped G codes, and the U, V and W axes. The two verdicts (refused or not, and at
which first line) must agree on every other program.

On each program both accept, the summary's lengths at feed and at rapid are held to those of
rs274's canonical moves, within 1e-4 of the length: both read the program with a first line
`G0 X0 Y0 Z0`, so that the start, which rs274 takes at zero and `check` as unknown, is the same.
A program whose moves differ by one of the causes the README names (MEASURED_OTHERWISE) is
listed with its cause and not counted.

The exit status is 1 when a verdict or an unnamed figure differs, 77 when rs274 or the package
is not installed (outside CI), else 0.
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import interpreter  # noqa: E402

# What rs274 answers a program with that needs a part of a machine it does not have.
LEFT_OUT = re.compile(r"Unknown m code used|M-code greater than 199|Named parameter #<_hal\[|"
                      r"Bad character '[uvw]' used|Unknown g code used")
# What rs274 refuses that `check` reads otherwise by design (the choices of choices.py): a tool
# its table does not hold, and the geometry of cutter compensation.
CHOSEN = re.compile(r"Requested tool \d+ not found|cutter compensation entry move")


# What makes the summary's figures differ from rs274's canonical moves by design, as the README
# names it: the canonical call or the code of the program that shows it, and the cause.
MEASURED_OTHERWISE = [
    (re.compile(r"USE_TOOL_LENGTH_OFFSET\((?!0\.0000 0\.0000 0\.0000,)"),
     "tool length compensation is not simulated"),
    (re.compile(r"NURBS_FEED"), "G5.1 and G5.2 are cut into chords, rs274 makes a NURBS"),
    (re.compile(r"(?i)^[^(;]*\bg4[12](\.1)?\b", re.M),
     "cutter compensation is not simulated"),
    (re.compile(r"(?i)^[^(;]*\bg7[0-2](\.[12])?\b|^[^(;]*\bg76\b", re.M),
     "the lathe cycles' moves are left out"),
    (re.compile(r"(?i)^[^(;]*\b[abc]\s*[-+.\d#\[]", re.M), "A, B and C are left out of the lengths"),
]
CANON = re.compile(r"^\s*\d+ N\S*\s+(STRAIGHT_TRAVERSE|STRAIGHT_FEED|STRAIGHT_PROBE|ARC_FEED|"
                   r"RIGID_TAP|SELECT_PLANE|USE_LENGTH_UNITS|SET_G5X_OFFSET|SET_G92_OFFSET)"
                   r"\((.*)\)\s*$")


def canonical_lengths(text):
    """The lengths at feed and at rapid of rs274's canonical moves, from zero. Their points are in
    the program's coordinates, which the offsets of the coordinate system and of G92 move: each
    is taken back to the machine's axes."""
    at = [0.0, 0.0, 0.0]
    plane = (0, 1, 2)  # the first and second axes of arcs, and the one across
    feed = rapid = 0.0
    moves = 0
    probe_short = 0.254  # the stand-alone rs274 stops a probe 0.01 in short of its end
    system, shift = [0.0] * 3, [0.0] * 3
    for line in text.splitlines():
        found = CANON.match(line)
        if not found:
            continue
        call, args = found.group(1), found.group(2)
        if call in ("SET_G5X_OFFSET", "SET_G92_OFFSET"):
            values = [float(v) for v in args.split(",")]
            if call == "SET_G5X_OFFSET":
                system = values[1:4]
            else:
                shift = values[0:3]
            continue
        if call == "USE_LENGTH_UNITS":
            probe_short = 0.01 if "INCHES" in args else 0.254
            continue
        moves += 1
        if call == "SELECT_PLANE":
            plane = {"CANON_PLANE_XY": (0, 1, 2), "CANON_PLANE_XZ": (2, 0, 1),
                     "CANON_PLANE_YZ": (1, 2, 0)}[args.strip()]
            continue
        values = [float(v) for v in args.split(",")]
        offset = [s + g for s, g in zip(system, shift)]
        if call == "ARC_FEED":
            a, b = plane[0], plane[1]
            end = list(at)
            end[a], end[b] = values[0] + offset[a], values[1] + offset[b]
            end[plane[2]] = values[5] + offset[plane[2]]
            ca, cb, turns = values[2] + offset[a], values[3] + offset[b], int(values[4])
            r0 = math.hypot(at[a] - ca, at[b] - cb)
            r1 = math.hypot(end[a] - ca, end[b] - cb)
            a0 = math.atan2(at[b] - cb, at[a] - ca)
            a1 = math.atan2(end[b] - cb, end[a] - ca)
            sweep = a1 - a0 if turns > 0 else a0 - a1
            while sweep <= 1e-12:
                sweep += 2 * math.pi
            while sweep > 2 * math.pi + 1e-12:
                sweep -= 2 * math.pi
            sweep += 2 * math.pi * (abs(turns) - 1)
            feed += math.hypot(sweep * (r0 + r1) / 2, end[plane[2]] - at[plane[2]])
            at = end
            continue
        end = [v + o for v, o in zip(values[:3], offset)]
        length = math.dist(at, end)
        if call == "STRAIGHT_TRAVERSE":
            rapid += length
        elif call == "RIGID_TAP":
            feed += 2 * length  # in and back out
            continue
        else:
            feed += length
        if call == "STRAIGHT_PROBE" and length > probe_short:
            end = [a + (e - a) * (length - probe_short) / length for a, e in zip(at, end)]
        elif call == "STRAIGHT_PROBE":
            end = at
        at = end
    return feed, rapid, moves


def figures_differ(wux, program, folder, ini):
    """None when the summary's lengths are those of rs274's canonical moves, else a text."""
    with open(program, "rb") as f:
        data = f.read()
    # After a leading % line, which must stay first.
    head = data.split(b"\n", 1)[0].strip()
    if head.startswith(b"%"):
        first, _, rest = data.partition(b"\n")
        data = first + b"\nG0 X0 Y0 Z0\n" + rest
    else:
        data = b"G0 X0 Y0 Z0\n" + data
    started = os.path.join(folder, "started.ngc")
    with open(started, "wb") as f:
        f.write(data)
    canon = run_rs274(started, folder, ini).stdout.decode("latin-1")
    feed, rapid, moves = canonical_lengths(canon)
    checked = subprocess.run([wux, "check", "--format=json", "--no-stock", "--controller",
                              "linuxcnc", "--machine", ini, started], capture_output=True,
                             timeout=60)
    summary = json.loads(checked.stdout.decode("utf-8"))["files"][0]["summary"]
    ours = (summary["feed_length"], summary["rapid_length"])
    if all(abs(o - t) <= 1e-4 * max(1.0, abs(t)) for o, t in zip(ours, (feed, rapid))):
        return None
    text = data.decode("latin-1")
    # rs274 prints its moves to 4 decimals: each move's length may be off by up to 1.8e-4.
    if all(abs(o - t) <= 1e-4 * max(1.0, abs(t)) + moves * 1.8e-4
           for o, t in zip(ours, (feed, rapid))):
        return "named: rs274 prints its %d moves to 4 decimals" % moves
    for pattern, cause in MEASURED_OTHERWISE:
        if pattern.search(canon) or pattern.search(text):
            return "named: " + cause
    return "feed %.6f, rapid %.6f against rs274's %.6f, %.6f" % (ours + (feed, rapid))


def programs():
    done = subprocess.run(["dpkg", "-L", "linuxcnc-uspace"], capture_output=True, text=True)
    return sorted(p for p in done.stdout.split() if p.endswith(".ngc") and os.path.isfile(p))


def write_ini(folder, program):
    ini = os.path.join(folder, "machine.ini")
    with open(os.path.join(folder, "tool.tbl"), "w") as f:
        f.write(interpreter.TOOLS)
    with open(ini, "w") as f:
        f.write("[RS274NGC]\nPARAMETER_FILE = machine.var\nSUBROUTINE_PATH = %s\n"
                "[EMCIO]\nTOOL_TABLE = tool.tbl\n[TRAJ]\nLINEAR_UNITS = mm\n"
                % os.path.dirname(program))
    return ini


def run_rs274(program, folder, ini):
    """rs274 on the program with the ini. Now and then it cannot start, finding a HAL component
    of its own name left over (the name holds the process's number, which the system gives out
    again): it is then run again."""
    for _ in range(5):
        done = subprocess.run(["rs274", "-i", ini, "-t", os.path.join(folder, "tool.tbl"), "-g",
                               program], cwd=folder, env=dict(os.environ, HOME=folder),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        if b"HAL: ERROR: duplicate component name" not in done.stderr:
            break
    return done


def rs274_verdict(program, folder, ini):
    """(line, message) when refused, else None; "left out" for a program it cannot run."""
    done = run_rs274(program, folder, ini)
    if done.returncode == 0:
        return None
    parts = done.stderr.decode("latin-1").split("\n")
    message = parts[1] if len(parts) > 1 else "rs274 exit status %d" % done.returncode
    if LEFT_OUT.search(message):
        return "left out"
    if CHOSEN.search(message):
        return "choice"
    if message.startswith(interpreter.FILE_ENDED):
        return (interpreter.END, message)
    call = re.search(r"seeking o-word: (\S+) from line: (\d+)", message)
    if call:
        return (int(call.group(2)), message)
    text = parts[2].encode("latin-1") if len(parts) > 2 else b""
    with open(program, "rb") as f:
        lines = interpreter.file_lines(f.read())
    found = [i + 1 for i, line in enumerate(lines) if line.rstrip() == text.rstrip()]
    return (found[0] if found else "?", message)


def check_verdict(wux, program, ini):
    done = subprocess.run([wux, "check", "--format=json", "--no-stock", "--controller", "linuxcnc",
                           "--machine", ini, program], capture_output=True, timeout=60)
    entry = json.loads(done.stdout.decode("utf-8"))["files"][0]
    errors = [f for f in entry["findings"] if f["severity"] == "error"]
    if entry["status"] == 2:
        return ("?", "cannot read: %s" % entry.get("reason"))
    if not errors:
        return None
    # A block still open at the end is refused at the end, as a missing program end is.
    lines = [f for f in errors if f["code"] != "no-program-end" and
             not f["message"].startswith("the file ends inside the block")]
    if not lines:
        return (interpreter.END, errors[0]["message"])
    first = min(lines, key=lambda f: f["line"])
    return (first["line"], "%s [%s]" % (first["message"], first["code"]))


def main():
    parser = argparse.ArgumentParser(description="LinuxCNC's sample programs, rs274 and check.")
    parser.add_argument("wux")
    parser.add_argument("--show", type=int, default=20)
    args = parser.parse_args()
    wux = os.path.abspath(args.wux)
    if not interpreter.installed() or not shutil.which("dpkg"):
        print("rs274 is not installed (Debian package linuxcnc-uspace)", file=sys.stderr)
        return 1 if os.environ.get("WUX_CI") else 77
    found = programs()
    if not found:
        print("linuxcnc-uspace installs no sample programs here", file=sys.stderr)
        return 1 if os.environ.get("WUX_CI") else 77
    work = tempfile.mkdtemp(prefix="wux-samples-")
    try:
        def one(program):
            folder = tempfile.mkdtemp(dir=work)
            ini = write_ini(folder, program)
            theirs = rs274_verdict(program, folder, ini)
            if theirs in ("left out", "choice"):
                return program, theirs, None, None
            ours = check_verdict(wux, program, ini)
            figures = None if theirs or ours else figures_differ(wux, program, folder, ini)
            return program, theirs, ours, figures
        with concurrent.futures.ThreadPoolExecutor(interpreter.RS274_COPIES) as pool:
            results = list(pool.map(one, found))
    finally:
        shutil.rmtree(work)
    counted = [r for r in results if r[1] not in ("left out", "choice")]
    chosen = sum(1 for r in results if r[1] == "choice")
    missed = [r for r in counted
              if not ((r[1] is None and r[2] is None) or (r[1] and r[2] and r[1][0] == r[2][0]))]
    print("LinuxCNC's sample programs: %d installed, %d left out (HAL pins, remaps, user M codes, "
          "U/V/W), %d read otherwise by choice, %d read by both: %d agree (%.1f%%), %d refused by "
          "rs274" % (len(results), len(results) - len(counted) - chosen, chosen, len(counted),
             len(counted) - len(missed),
             100.0 * (len(counted) - len(missed)) / max(1, len(counted)),
             sum(1 for r in counted if r[1])))
    for program, theirs, ours, _ in missed[:args.show]:
        print("  %s\n    rs274: %s\n    check: %s" % (program, theirs or "accepts", ours or "accepts"))
    both = [r for r in counted if r[1] is None and r[2] is None]
    named = [r for r in both if r[3] and r[3].startswith("named: ")]
    unnamed = [r for r in both if r[3] and not r[3].startswith("named: ")]
    print("summary figures against rs274's canonical moves on the %d programs both run: %d within "
          "1e-4, %d otherwise for a cause the README names, %d otherwise"
          % (len(both), len(both) - len(named) - len(unnamed), len(named), len(unnamed)))
    for program, _, _, figures in named + unnamed:
        print("  %s: %s" % (program, figures[7:] if figures.startswith("named: ") else figures))
    return 1 if missed or unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
