#!/usr/bin/env python3
"""Runs the same random sessions through two built programs and compares what they give.

    compare_sessions.py OLD_WUX NEW_WUX [COUNT] [SEED]

Each session is a file of typed answers (an output name, main-menu choices with answers for the
features, the parameter menu now and then, choice 0 at the end, or input that ends early) fed
to both programs as redirected standard input, each in a fresh folder holding the same
WUXPARAM.PAR (missing now and then) and a path data file. The screen, the exit status and every
file left in the folder must be the same bytes. The code location of an error report ("at
address SSSS:OOOO") names a line of the source and moves whenever the code does; it is masked,
and the sessions that showed one are counted. Run by hand; it is no part of the test run.
"""
import os
import resource
import random
import re
import subprocess
import sys
import tempfile

PARAMETERS = (" .25           10            .05           5             .125          0"
              "             0             0 \r\n")
PATH_FILE = "3, 0, -0.25, 0.125\r\n1, 0, 0, 0, 0\r\n1, 0, 2, 0, 0\r\n2, 0, 0, 0, -1\r\n"
ADDRESS = re.compile(rb"at address [0-9A-F]{4}:[0-9A-F]{4}")
NUMBERS = ["0", "1", "2", ".5", ".25", ".125", "1.5", "-1", "-.5", "3", "10", ".05", ".1",
           "2.75", "0.3", "-2", "5", "1E2", ".0625", "4"]


def number(rng):
    return rng.choice(NUMBERS)


def answer(rng):
    """One typed line: mostly a number or a point, sometimes something else."""
    roll = rng.random()
    if roll < 0.55:
        return number(rng)
    if roll < 0.9:
        return number(rng) + "," + number(rng)
    if roll < 0.95:
        return rng.choice(["", "X", "1,2,3", "  7  ", "1e40", "--1", "PATH1"])
    return str(round(rng.uniform(-5, 5), rng.randint(0, 4)))


def session(rng):
    lines = ["PART%d" % rng.randint(1, 9)]
    for _ in range(rng.randint(0, 5)):
        choice = rng.choice("1234567899" + "6")
        lines.append(choice)
        if choice == "6":
            route = rng.choice(["1", "2", "0", "2"])
            lines.append(route)
            if route == "2":
                lines.append(rng.choice(["PATH1.TXT", "PATH1", "NOFILE.TXT"]))
        if choice == "9":
            lines.append(str(rng.randint(0, 7)))
        lines.extend(answer(rng) for _ in range(rng.randint(4, 14)))
    if rng.random() < 0.85:
        lines.extend(["0"] * rng.randint(1, 12))
    return "".join(line + "\n" for line in lines)


def limit_file_size():
    # A feature whose passes run long ends with the disk full instead of running for long.
    resource.setrlimit(resource.RLIMIT_FSIZE, (4 << 20, 4 << 20))


def run(wux, answers, parameters):
    with tempfile.TemporaryDirectory() as work:
        if parameters:
            with open(os.path.join(work, "WUXPARAM.PAR"), "w", newline="") as f:
                f.write(PARAMETERS)
        with open(os.path.join(work, "PATH1.TXT"), "w", newline="") as f:
            f.write(PATH_FILE)
        try:
            done = subprocess.run([wux], input=answers.encode(), cwd=work, capture_output=True,
                                  timeout=20, preexec_fn=limit_file_size)
            screen, status = done.stdout, done.returncode
        except subprocess.TimeoutExpired:
            screen, status = b"", "timeout"
        files = {}
        for name in sorted(os.listdir(work)):
            with open(os.path.join(work, name), "rb") as f:
                files[name] = f.read()
        return screen, status, files


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    rng = random.Random(seed)
    differ, addressed, statuses, errors, gcode_lines = 0, 0, {}, {}, 0
    for n in range(count):
        answers = session(rng)
        parameters = rng.random() > 0.05
        a = run(old, answers, parameters)
        b = run(new, answers, parameters)
        masked_a = ADDRESS.sub(b"at address ####:####", a[0])
        masked_b = ADDRESS.sub(b"at address ####:####", b[0])
        if masked_a != a[0]:
            addressed += 1
            report = re.search(rb"\n([^\n]*) in module", a[0])
            kind = report.group(1).decode() if report else "?"
            errors[kind] = errors.get(kind, 0) + 1
        statuses[a[1]] = statuses.get(a[1], 0) + 1
        gcode_lines += sum(v.count(b"\r\n") for k, v in a[2].items() if k.startswith("PART"))
        if (masked_a, a[1], a[2]) != (masked_b, b[1], b[2]):
            differ += 1
            print("session %d differs; its answers:\n%s" % (n, answers), file=sys.stderr)
    print("%d sessions, %d differ; exit statuses %s; %d G-code lines written; "
          "%d error reports with their address masked: %s" %
          (count, differ, dict(sorted(statuses.items(), key=str)), gcode_lines, addressed,
           dict(sorted(errors.items()))))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
