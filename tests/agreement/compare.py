#!/usr/bin/env python3
"""Reads every file of a folder made by generate.py with LinuxCNC's interpreter and with
`wux check`, and compares their verdicts.

    compare.py WUX FOLDER [--show N] [--all]

Each file is read by `rs274 -g` as interpreter.py says, and by `wux check --format=json` (with
`--controller linuxcnc` where the build has that option) as it stands; the verdict of `check`
is its first error's line.

Two verdicts agree when both accept the file, or both refuse it at the same line; a missing
program end is refused at "end" by both. The table gives, per class, the files, the agreements,
the misses (the interpreter refuses, `check` passes), the false alarms (`check` refuses, the
interpreter accepts) and the files refused at another line, then N samples of each class's
disagreements (--all: every one). The exit status is 1 when the agreement outside the classes
of choices.py falls below its FLOOR, 77 when rs274 is not installed (outside CI), else 0.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import choices  # noqa: E402
import interpreter  # noqa: E402


def read_classes(folder):
    with open(os.path.join(folder, "classes.tsv")) as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def controller_option(wux):
    help_text = subprocess.run([wux, "check", "--help"], capture_output=True).stdout
    return ["--controller", "linuxcnc"] if b"--controller" in help_text else []


def check_verdicts(wux, folder, names):
    """The verdict of `wux check` on each file: (line or "end", message) or None."""
    option = controller_option(wux)
    verdicts = {}
    for start in range(0, len(names), 100):
        batch = names[start:start + 100]
        done = subprocess.run([wux, "check", "--format=json", "--no-stock"] + option + batch,
                              cwd=folder, capture_output=True, timeout=300)
        report = json.loads(done.stdout.decode("utf-8"))
        for entry in report["files"]:
            verdicts[entry["file"]] = first_error(entry)
    return verdicts, option


def first_error(entry):
    if entry["status"] == 2:
        return ("?", "cannot read: %s" % entry.get("reason"))
    errors = [f for f in entry["findings"] if f["severity"] == "error"]
    if not errors:
        return None
    lines = [f for f in errors if f["code"] != "no-program-end"]
    if not lines:
        return (interpreter.END, errors[0]["message"])
    first = min(lines, key=lambda f: f["line"])
    return (first["line"], "%s [%s]" % (first["message"], first["code"]))


def kind_of(theirs, ours):
    if theirs is None and ours is None:
        return "agree"
    if theirs is None:
        return "false alarm"
    if ours is None:
        return "miss"
    return "agree" if theirs[0] == ours[0] else "other line"


def line_text(folder, name, line):
    if not isinstance(line, int):
        return ""
    with open(os.path.join(folder, name), "rb") as f:
        lines = interpreter.file_lines(f.read())
    text = lines[line - 1].decode("latin-1") if 0 < line <= len(lines) else ""
    return text if len(text) <= 70 else text[:67] + "..."


def show(verdict):
    if verdict is None:
        return "accepts"
    return "refuses at %s: %s" % (verdict[0], verdict[1])


def main():
    parser = argparse.ArgumentParser(description="The verdicts of rs274 and wux check compared.")
    parser.add_argument("wux")
    parser.add_argument("folder")
    parser.add_argument("--show", type=int, default=3, help="disagreements shown per class")
    parser.add_argument("--all", action="store_true", help="every disagreement shown")
    args = parser.parse_args()
    wux, folder = os.path.abspath(args.wux), os.path.abspath(args.folder)
    samples, every = args.show, args.all
    if not interpreter.installed():
        print("rs274 is not installed (Debian package linuxcnc-uspace)", file=sys.stderr)
        return 1 if os.environ.get("WUX_CI") else 77
    files = read_classes(folder)
    names = [name for name, _, _ in files]
    ours, option = check_verdicts(wux, folder, names)
    copies = interpreter.Copies()
    try:
        def one(name):
            with open(os.path.join(folder, name), "rb") as f:
                return copies.verdict(f.read(), name)
        with concurrent.futures.ThreadPoolExecutor(interpreter.RS274_COPIES) as pool:
            theirs = dict(zip(names, pool.map(one, names)))
    finally:
        copies.close()

    table, listed = {}, {}
    for name, kind, origin in files:
        outcome = kind_of(theirs[name], ours[name])
        row = table.setdefault(kind, {"files": 0, "agree": 0, "miss": 0, "false alarm": 0,
                                      "other line": 0})
        row["files"] += 1
        row[outcome] += 1
        if outcome != "agree":
            listed.setdefault(kind, []).append((name, origin, theirs[name], ours[name]))

    print("wux check %s against rs274 -g on %d files" % (" ".join(option) or "(no --controller)",
                                                          len(files)))
    print("%-22s %6s %6s %7s %6s %7s %6s" % ("class", "files", "agree", "%", "miss", "false",
                                             "line"))
    counted = agreed = 0
    for kind in sorted(table, key=lambda k: (k in choices.CHOICES, k)):
        row = table[kind]
        mark = " (choice)" if kind in choices.CHOICES else ""
        print("%-22s %6d %6d %6.1f%% %6d %7d %6d%s" % (
            kind, row["files"], row["agree"], 100.0 * row["agree"] / row["files"], row["miss"],
            row["false alarm"], row["other line"], mark))
        if kind not in choices.CHOICES:
            counted += row["files"]
            agreed += row["agree"]
    share = 100.0 * agreed / counted if counted else 100.0
    total = sum(r["agree"] for r in table.values())
    print("overall %d of %d (%.1f%%); outside the documented choices %d of %d: %.1f%% "
          "(goal 100%%, floor %.1f%%)" % (total, len(files), 100.0 * total / len(files), agreed,
                                          counted, share, choices.FLOOR))
    for kind in sorted(listed):
        rows = listed[kind] if every else listed[kind][:samples]
        if not rows:
            continue
        print("\n%s: %d disagreements%s" % (kind, len(listed[kind]),
                                             "" if every else ", the first %d" % len(rows)))
        for name, origin, t, o in rows:
            print("  %s (%s)" % (name, origin))
            print("    rs274: %s" % show(t))
            if t and isinstance(t[0], int):
                print("           line %d: %s" % (t[0], line_text(folder, name, t[0])))
            print("    check: %s" % show(o))
            if o and isinstance(o[0], int) and (not t or o[0] != t[0]):
                print("           line %d: %s" % (o[0], line_text(folder, name, o[0])))
    if share + 1e-9 < choices.FLOOR:
        print("\nagreement outside the documented choices is %.1f%%, below the floor of %.1f%%"
              % (share, choices.FLOOR), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
