#!/usr/bin/env python3
"""`wux view` and the stock simulation of a converted file against its source.

    pictures.py WUX

For a few of WUX's jobs (tests/expected/), converted for grbl and for linuxcnc in inches and in
millimetres: the strokes of `wux view`'s picture of the converted file, mapped back to lengths in
inches through the picture's own scale (the data-map of its plan), lie within 0.002 in of the
source's strokes of the same colour (the same depth), and the source's within as much of
them, both ways (the Hausdorff distance of the sampled strokes), to within what the picture
itself draws to (an arc whose radius changes is drawn in pieces each within a hundredth of the
tool) and the thousandth of an inch that an arc's end is mended by; and the volume that the stock
simulation of `wux check` removes agrees within 0.1%, the stock's cells a hundredth of the tool
in both (at the default fortieth, a grid one column wider in one file's units than in the
other's can part the volumes of a thin slot by 1%).
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = os.path.join(os.path.dirname(HERE), "expected")
JOBS = ["circle_worked", "rect_worked", "arc_worked", "straight_worked_example",
        "path_worked_example", "circle_start_quarter", "depth_three_passes"]
TARGETS = [("grbl", "inch"), ("grbl", "mm"), ("linuxcnc", "inch"), ("linuxcnc", "mm")]
INCH = 25.4
MENDED = 0.001             # inch: how far convert may move an arc's end or centre
VOLUME_TOLERANCE = 0.001   # of the volume
CELLS_ACROSS_TOOL = 100
STEP = 0.5                 # pixels between sampled points

TOKEN = re.compile(r"[MLHVA]|-?[0-9]*\.?[0-9]+")


def arc_points(x0, y0, rx, ry, large, sweep, x1, y1):
    """Points along an SVG arc (circular: rx = ry) from (x0, y0) to (x1, y1)."""
    r = rx
    dx, dy = (x0 - x1) / 2, (y0 - y1) / 2
    d2 = dx * dx + dy * dy
    if d2 == 0:
        return []
    r = max(r, math.sqrt(d2))
    factor = math.sqrt(max(r * r - d2, 0) / d2)
    if large == sweep:
        factor = -factor
    cx = (x0 + x1) / 2 + factor * dy
    cy = (y0 + y1) / 2 - factor * dx
    a0 = math.atan2(y0 - cy, x0 - cx)
    a1 = math.atan2(y1 - cy, x1 - cx)
    turn = a1 - a0
    if sweep and turn < 0:
        turn += 2 * math.pi
    if not sweep and turn > 0:
        turn -= 2 * math.pi
    n = max(2, int(abs(turn) * r / STEP))
    return [(cx + r * math.cos(a0 + turn * k / n), cy + r * math.sin(a0 + turn * k / n))
            for k in range(1, n + 1)]


def path_points(d):
    tokens = TOKEN.findall(d)
    points = []
    x = y = 0.0
    i = 0
    command = "M"
    while i < len(tokens):
        if tokens[i] in "MLHVA":
            command = tokens[i]
            i += 1
            continue
        if command in "ML":
            nx, ny = float(tokens[i]), float(tokens[i + 1])
            i += 2
        elif command == "H":
            nx, ny = float(tokens[i]), y
            i += 1
        elif command == "V":
            nx, ny = x, float(tokens[i])
            i += 1
        else:
            rx, ry, _, large, sweep, nx, ny = (float(t) for t in tokens[i:i + 7])
            i += 7
            points += arc_points(x, y, rx, ry, int(large), int(sweep), nx, ny)
            x, y = nx, ny
            continue
        if command == "M":
            points.append((nx, ny))
        else:
            n = max(1, int(math.hypot(nx - x, ny - y) / STEP))
            points += [(x + (nx - x) * k / n, y + (ny - y) * k / n) for k in range(1, n + 1)]
        x, y = nx, ny
    return points


def strokes(svg):
    """The sampled strokes of the plan's cuts by colour, in inches."""
    plan = re.search(r'<g id="plan" data-map="([^"]+)"', svg)
    x0, y0, file_x, file_y, scale = (float(v) for v in plan.group(1).split())
    millimetres = " mm</text>" in svg
    unit = 1 / INCH if millimetres else 1.0
    cuts = svg[svg.index('<g id="cuts"'):]
    cuts = cuts[:cuts.index('<g id="legend"')]
    by_colour = {}
    for m in re.finditer(r'<path stroke="([^"]+)"[^>]* d="([^"]+)"', cuts):
        by_colour.setdefault(m.group(1), []).extend(
            ((file_x + (px - x0) / scale) * unit, (file_y - (py - y0) / scale) * unit)
            for px, py in path_points(m.group(2)))
    return by_colour


def farthest(points, others):
    """How far the point of `points` farthest from all of `others` lies from them."""
    worst = 0.0
    for p in points:
        worst = max(worst, min(math.hypot(p[0] - q[0], p[1] - q[1]) for q in others))
    return worst


def run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=300)


def stock_figures(wux, path, cell=None):
    """The volume the stock simulation removes, in cubic inches, and the tool, in inches; with
    cell (inches) the stock's cells are that wide."""
    words = [wux, "check", "--format=json", path]
    summary = json.loads(run(words).stdout)["files"][0]["summary"]
    unit = 1 / INCH if summary["units"] == "millimetres" else 1.0
    if cell:
        summary = json.loads(run(words + ["--cell", "%.9f" % (cell / unit)]).stdout)["files"][0]["summary"]
    return summary["removed_volume"] * unit ** 3, summary["tool_diameter"] * unit


def main():
    wux = os.path.abspath(sys.argv[1])
    failures = []
    held = 0
    with tempfile.TemporaryDirectory() as work:
        for job in JOBS:
            source = os.path.join(EXPECTED, job + ".TXT")
            run([wux, "view", "--no-stock", source, "-o", os.path.join(work, "source.svg")])
            with open(os.path.join(work, "source.svg")) as f:
                expected = strokes(f.read())
            _, tool = stock_figures(wux, source)
            tolerance = tool / 100 + MENDED
            # One grid for both, fine enough that where its cells fall does not show.
            cell = tool / CELLS_ACROSS_TOOL
            volume, _ = stock_figures(wux, source, cell)
            for target, units in TARGETS:
                what = "%s (%s %s)" % (job, target, units)
                out = os.path.join(work, "%s-%s-%s.ngc" % (job, target, units))
                done = run([wux, "convert", "--controller", target, "--units", units, source, "-o", out])
                if done.returncode != 0:
                    failures.append("%s: not converted: %s" % (what, done.stderr.strip()))
                    continue
                run([wux, "view", "--no-stock", out, "-o", out + ".svg"])
                with open(out + ".svg") as f:
                    got = strokes(f.read())
                if sorted(got) != sorted(expected):
                    failures.append("%s: strokes of %d depths against the source's %d"
                                    % (what, len(got), len(expected)))
                    continue
                for colour in expected:
                    off = max(farthest(got[colour], expected[colour]),
                              farthest(expected[colour], got[colour]))
                    if off > tolerance:
                        failures.append("%s: strokes of %s %.4f in from the source's"
                                        % (what, colour, off))
                converted, _ = stock_figures(wux, out, cell)
                if abs(converted - volume) > VOLUME_TOLERANCE * volume:
                    failures.append("%s: removed volume %.6f against the source's %.6f in3"
                                    % (what, converted, volume))
                held += 1
    for f in failures:
        print("FAIL " + f)
    print("%d conversions of %d jobs drawn and simulated as their sources" % (held, len(JOBS)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
