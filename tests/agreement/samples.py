#!/usr/bin/env python3
"""LinuxCNC's own sample programs, the .ngc files that linuxcnc-uspace installs, each read by
`rs274` with an ini of its own and by `wux check --controller linuxcnc --machine` the same ini.

    samples.py WUX [--show N]

The ini names the program's folder as the subroutine path, a parameter file and a tool table of
tools 1 to 20, and millimetres, as the stand-alone rs274 starts. Programs that need what no
stand-alone rs274 has are left out: HAL pins (#<_hal[...]>), remapped or user M codes (M100 and
above), remapped G codes, and the U, V and W axes. The two verdicts (refused or not, and at
which first line) must agree on every other program. The exit status is 1 when one does not,
77 when rs274 or the package is not installed (outside CI), else 0.
"""
import argparse
import concurrent.futures
import json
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


def rs274_verdict(program, folder, ini):
    """(line, message) when refused, else None; "left out" for a program it cannot run."""
    done = subprocess.run(["rs274", "-i", ini, "-t", os.path.join(folder, "tool.tbl"), "-g",
                           program], cwd=folder, env=dict(os.environ, HOME=folder),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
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
                return program, theirs, None
            return program, theirs, check_verdict(wux, program, ini)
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
    for program, theirs, ours in missed[:args.show]:
        print("  %s\n    rs274: %s\n    check: %s" % (program, theirs or "accepts", ours or "accepts"))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
