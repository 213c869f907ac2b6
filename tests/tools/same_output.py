#!/usr/bin/env python3
"""Holds the reading side's output to a baseline: every command on every file of a corpus.

    same_output.py --record DIGESTS WUX [--corpus DIR] [--jobs N]
    same_output.py --against DIGESTS WUX [--corpus DIR] [--jobs N] [--show N]

A restructuring of check, view and convert must not change a byte they write. For each file of
the corpus (every file below DIR, /work/corpus by default) this runs the commands below with WUX,
each in an empty folder of its own, and takes a digest of what the run gives: its exit status,
its standard output, its standard error and the file it writes (-o). --record writes the digests
of a build (the one before the change); --against compares a build with them and lists every
(file, command) whose digest differs, with the first differing lines of the two outputs where the
old build is at hand (--old WUX). It exits 1 on any difference.

The corpus is made by hand with --make-corpus DIR WUX: tests/agreement/generate.py's files for a
few seeds, WUX's expected files and examples, LinuxCNC's installed sample programs, and, where
../shared is at hand, the GRBL reference files and the real CAM files.
"""
import argparse
import concurrent.futures
import glob
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SHARED = os.path.join(os.path.dirname(ROOT), "shared")
GRBL_DUMP = os.path.join(SHARED, "grbl-reference", "setA.dump")

# Each command as its arguments; FILE is the corpus file, OUT the file it writes.
COMMANDS = {
    "check": ["check", "FILE"],
    "check-grbl-json": ["check", "--controller", "grbl", "--format=json", "FILE"],
    "check-sarif": ["check", "--format=sarif", "--no-stock", "FILE"],
    "check-grbl-machine": ["check", "--controller", "grbl", "--machine", GRBL_DUMP, "FILE"],
    "view": ["view", "FILE", "-o", "OUT"],
    "view-grbl": ["view", "--controller", "grbl", "FILE", "-o", "OUT"],
    "convert-grbl": ["convert", "--controller", "grbl", "FILE", "-o", "OUT"],
    "convert-linuxcnc-mm": ["convert", "--controller", "linuxcnc", "--units", "mm", "FILE",
                            "-o", "OUT"],
}


def corpus_files(corpus):
    files = []
    for root, _, names in os.walk(corpus):
        for name in sorted(names):
            if not name.endswith((".tsv", ".dump", ".ini", ".tbl", ".var")):
                files.append(os.path.join(root, name))
    return sorted(files)


def run_one(wux, path, command, keep=False):
    work = tempfile.mkdtemp(prefix="same-output-")
    try:
        args = [wux] + [a.replace("FILE", path).replace("OUT", "out") if a in ("FILE", "OUT")
                        else a for a in COMMANDS[command]]
        if command == "check-grbl-machine" and not os.path.exists(GRBL_DUMP):
            return None
        try:
            done = subprocess.run(args, cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=120)
            status, out, err = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired:
            status, out, err = "timeout", b"", b""
        written = b""
        out_path = os.path.join(work, "out")
        if os.path.exists(out_path):
            with open(out_path, "rb") as f:
                written = f.read()
        if keep:
            return status, out, err, written
        digest = hashlib.sha256()
        for part in (str(status).encode(), out, err, written):
            digest.update(len(part).to_bytes(8, "little"))
            digest.update(part)
        return digest.hexdigest()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def digests_of(wux, corpus, jobs):
    keys = [(path, command) for path in corpus_files(corpus) for command in COMMANDS]
    result = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futures = {pool.submit(run_one, wux, path, command): (path, command)
                   for path, command in keys}
        for future in concurrent.futures.as_completed(futures):
            path, command = futures[future]
            digest = future.result()
            if digest is not None:
                result[f"{command}\t{path}"] = digest
    return result


def first_difference(old, new):
    for name, a, b in zip(("status", "stdout", "stderr", "written"), old, new):
        if a != b:
            if name == "status":
                return f"status {a} against {b}"
            a_lines, b_lines = a.split(b"\n"), b.split(b"\n")
            for number, (x, y) in enumerate(zip(a_lines, b_lines), 1):
                if x != y:
                    return f"{name} line {number}:\n  old: {x[:200]!r}\n  new: {y[:200]!r}"
            return f"{name}: {len(a_lines)} lines against {len(b_lines)}"
    return "the same"


def make_corpus(corpus, wux):
    os.makedirs(corpus, exist_ok=True)
    for seed in (1, 2, 3):
        subprocess.run([sys.executable, os.path.join(ROOT, "tests", "agreement", "generate.py"),
                        wux, os.path.join(corpus, f"generated-{seed}"), str(seed)], check=True)
    own = os.path.join(corpus, "wux")
    os.makedirs(own, exist_ok=True)
    for path in glob.glob(os.path.join(ROOT, "tests", "expected", "*.TXT")) + glob.glob(
            os.path.join(ROOT, "examples", "*.TXT")):
        shutil.copy(path, own)
    samples = os.path.join(corpus, "samples")
    for top in ("/usr/share/doc/linuxcnc", "/usr/share/linuxcnc"):
        for root, _, names in os.walk(top):
            for name in names:
                if name.endswith(".ngc"):
                    there = os.path.join(samples, os.path.basename(top),
                                         os.path.relpath(root, top))
                    os.makedirs(there, exist_ok=True)
                    shutil.copy(os.path.join(root, name), there)
    for part in ("grbl-reference/files", "real-gcode"):
        source = os.path.join(SHARED, part)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(corpus, part.replace("/", "-")),
                            dirs_exist_ok=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("wux")
    parser.add_argument("--record")
    parser.add_argument("--against")
    parser.add_argument("--old", help="the baseline build, to show the first differing lines")
    parser.add_argument("--corpus", default="/work/corpus")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--show", type=int, default=10)
    parser.add_argument("--make-corpus", action="store_true")
    options = parser.parse_args()
    wux = os.path.abspath(options.wux)
    if options.make_corpus:
        make_corpus(options.corpus, wux)
    if not options.record and not options.against:
        return 0
    digests = digests_of(wux, options.corpus, options.jobs)
    files = len({key.split("\t", 1)[1] for key in digests})
    if options.record:
        with open(options.record, "w") as f:
            json.dump(digests, f, indent=0, sort_keys=True)
        print(f"recorded {len(digests)} runs of {files} files")
        return 0
    with open(options.against) as f:
        baseline = json.load(f)
    differing = sorted(key for key in baseline if digests.get(key) != baseline[key])
    missing = sorted(set(digests) - set(baseline))
    print(f"{len(baseline) - len(differing)} of {len(baseline)} runs of {files} files the same;"
          f" {len(differing)} differ, {len(missing)} new")
    for key in differing[:options.show]:
        command, path = key.split("\t", 1)
        print(f"DIFFERS {command} {path}")
        if options.old:
            old = run_one(os.path.abspath(options.old), path, command, keep=True)
            new = run_one(wux, path, command, keep=True)
            print("  " + first_difference(old, new))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
