#!/usr/bin/env python3
"""Writes a folder of varied G-code files, each with the class it belongs to.

    generate.py WUX OUT_DIR [SEED]

The files come from three sources:
- WUX's own jobs, written by the built program WUX: the expected files of the tests, the example
  job replayed from its answers, and random sessions of typed answers (as tools/compare_sessions.py
  makes them), class "job";
- mutations of those jobs, one change of one kind each (a zero feed, a dropped program end, an
  arc given by R, a canned cycle put in, ...), the kind being the class; only jobs that a
  controller reads through are mutated (they end, have no unreadable number nor zero feed, and,
  where rs274 is installed, it reads them without refusing a line), so that what a mutated file
  shows is its mutation;
- hand-written tricky files, each in the class of what it tries.

OUT_DIR gets the files (NNNN.ngc) and classes.tsv, one line per file: its name, its class and
where it came from. The same SEED and the same build give the same files.
"""
import concurrent.futures
import math
import os
import random
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(TESTS, "tools"))
import compare_sessions  # noqa: E402  (the random sessions and the run of one in a fresh folder)
sys.path.insert(0, HERE)
import interpreter  # noqa: E402

# The largest job taken whole: longer ones cost the interpreter time and tell nothing new.
MAX_JOB_LINES = 1500
SESSIONS = 160


# ---------------------------------------------------------------------------------------------
# WUX's own jobs

def expected_jobs():
    folder = os.path.join(TESTS, "expected")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".TXT"):
            with open(os.path.join(folder, name), "rb") as f:
                yield "expected/" + name, f.read()


def written_files(wux, answers, parameters=True):
    _, _, files = compare_sessions.run(wux, answers, parameters)
    for name, data in files.items():
        if name.startswith("PART") or name.startswith("JOB"):
            if name.endswith(".TXT") and b"G0" in data and data.count(b"\n") <= MAX_JOB_LINES:
                yield name, data


def example_jobs(wux, rng):
    """The example job replayed, and replayed with its numbers moved a little."""
    path = os.path.join(os.path.dirname(TESTS), "examples", "JOB1.answers")
    with open(path) as f:
        answers = f.read().splitlines()
    for n in range(12):
        typed = list(answers)
        if n:
            for i, line in enumerate(typed):
                if i > 0 and re.fullmatch(r"[-.0-9,]+", line) and rng.random() < 0.3:
                    typed[i] = ",".join(wiggle(rng, part) for part in line.split(","))
        for name, data in written_files(wux, "".join(t + "\n" for t in typed)):
            yield "example/JOB1#%d/%s" % (n, name), data


def wiggle(rng, text):
    try:
        value = float(text)
    except ValueError:
        return text
    value *= rng.choice([0.5, 0.9, 1, 1.1, 1.5, 2, 3])
    return ("%.4f" % value).rstrip("0").rstrip(".") or "0"


def session_jobs(wux, rng):
    for n in range(SESSIONS):
        answers = compare_sessions.session(rng)
        for name, data in written_files(wux, answers, rng.random() > 0.05):
            yield "session%d/%s" % (n, name), data


# ---------------------------------------------------------------------------------------------
# Mutations: each takes the lines of a job (without their ends) and a random source, and gives
# the changed lines, or None where the job has nothing to change.

MOVE = re.compile(r"^\s*G0?([0-3])(?![0-9.])", re.I)


def lines_where(lines, pattern):
    return [i for i, line in enumerate(lines) if re.search(pattern, line, re.I)]


def pick(rng, found):
    return rng.choice(found) if found else None


def word_value(line, letter):
    m = re.search(r"%s\s*([-+]?[0-9.]+)" % letter, line, re.I)
    return float(m.group(1)) if m else None


def drop_end(lines, rng):
    found = lines_where(lines, r"^\s*M(30|0?2)\b")
    return [l for i, l in enumerate(lines) if i not in found] if found else None


def zero_feed(lines, rng):
    i = pick(rng, lines_where(lines, r"^\s*G0?1\b.*F"))
    if i is None:
        return None
    out = list(lines)
    out[i] = re.sub(r"F\s*[-+0-9.%]+", rng.choice(["F0", "F 0", "F0.0", "F.0000"]), out[i])
    return out


def drop_first_feed(lines, rng):
    found = lines_where(lines, r"F\s*[0-9.]")
    if not found:
        return None
    out = list(lines)
    out[found[0]] = re.sub(r"F\s*[-+0-9.%]+", "", out[found[0]])
    return out


def long_line(lines, rng):
    i = pick(rng, lines_where(lines, r"^\s*G0?[01]\b"))
    if i is None:
        return None
    out = list(lines)
    length = rng.choice([250, 251, 252, 253, 254, 255, 256, 260])
    pad = length - len(out[i]) - 3
    if pad < 1:
        return None
    out[i] = out[i] + " (" + "W" * pad + ")"
    return out


def insert_after_first_move(lines, rng, block):
    """BLOCK put in after one of the first half of the moves, and a move back to where the tool
    was, so that the job's own arcs still start where they did."""
    found = lines_where(lines, r"^\s*G0?[0-3]\b")
    if not found:
        return None
    i = rng.choice(found[: max(1, len(found) // 2)])
    back = "G00 X%.4f Y%.4f Z%.4f" % last_point(lines, i)
    return lines[: i + 1] + block + [back] + lines[i + 1:]


def last_point(lines, upto):
    x = y = z = 0.0
    for line in lines[:upto + 1]:
        if line.lstrip().startswith("("):
            continue
        for letter in "XYZ":
            v = word_value(line, letter)
            if v is not None:
                if letter == "X":
                    x = v
                elif letter == "Y":
                    y = v
                else:
                    z = v
    return x, y, z


def tiny_arc(lines, rng):
    found = lines_where(lines, r"^\s*G0?1\b")
    i = pick(rng, found)
    if i is None:
        return None
    x, y, _ = last_point(lines, i)
    r = rng.choice([0.00001, 0.00003, 0.000049, 0.00005, 0.000051, 0.00008, 0.0002])
    arc = "G02 X%.6f Y%.6f I%.6f J0 F5" % (x + 2 * r, y, r)
    back = "G01 X%.4f Y%.4f" % (x, y)
    return lines[: i + 1] + [arc, back] + lines[i + 1:]


ARC = re.compile(r"^\s*G0?([23])\b", re.I)


def arc_lines(lines):
    return [i for i, l in enumerate(lines) if ARC.search(l) and re.search(r"[IJ]", l, re.I)]


def r_arc(lines, rng, shrink=1.0):
    """An I, J arc given by R instead, where it is not a full circle."""
    for i in rng.sample(arc_lines(lines), len(arc_lines(lines))):
        sx, sy, _ = last_point(lines, i - 1)
        line = lines[i]
        ex = word_value(line, "X")
        ey = word_value(line, "Y")
        ex = sx if ex is None else ex
        ey = sy if ey is None else ey
        ci = word_value(line, "I") or 0.0
        cj = word_value(line, "J") or 0.0
        if math.hypot(ex - sx, ey - sy) < 1e-3:
            continue
        radius = math.hypot(ci, cj) * shrink
        cw = ARC.search(line).group(1) == "2"
        cross = (sx - (sx + ci)) * (ey - (sy + cj)) - (sy - (sy + cj)) * (ex - (sx + ci))
        long_way = (cross > 0) == cw
        text = re.sub(r"\s*[IJ]\s*[-+0-9.]+", "", line, flags=re.I)
        text = text.rstrip() + " R%s%.5f" % ("-" if long_way else "", radius)
        return lines[:i] + [text] + lines[i + 1:]
    return None


def r_arc_short(lines, rng):
    return r_arc(lines, rng, rng.choice([0.99999, 0.9999, 0.999]))


def endpoint_nudge(lines, rng):
    i = pick(rng, arc_lines(lines))
    if i is None:
        return None
    d = rng.choice([0.0001, 0.0004, 0.0005, 0.0006, 0.001, 0.002, 0.01])
    line = lines[i]
    m = re.search(r"Y\s*([-+]?[0-9.]+)", line, re.I)
    if not m:
        return None
    value = float(m.group(1)) + d
    return lines[:i] + [line[: m.start()] + "Y%.4f" % value + line[m.end():]] + lines[i + 1:]


def add_to_line(pattern, word):
    def mutate(lines, rng):
        i = pick(rng, lines_where(lines, pattern))
        if i is None:
            return None
        return lines[:i] + [lines[i].rstrip() + " " + word(rng)] + lines[i + 1:]
    return mutate


def prefix_line(pattern, prefix):
    def mutate(lines, rng):
        i = pick(rng, lines_where(lines, pattern))
        if i is None:
            return None
        return lines[:i] + [prefix(rng) + lines[i]] + lines[i + 1:]
    return mutate


def insert_block(block):
    def mutate(lines, rng):
        return insert_after_first_move(lines, rng, block(rng, lines))
    return mutate


def numbered(lines, rng):
    step = rng.choice([1, 5, 10])
    return ["N%d %s" % ((i + 1) * step, l) if l.strip() else l for i, l in enumerate(lines)]


def percent_ends(lines, rng):
    body = lines if rng.random() < 0.5 else (drop_end(lines, rng) or lines)
    return ["%"] + body + ["%"]


def bare_percent(lines, rng):
    i = rng.randrange(1, len(lines))
    return lines[:i] + ["%"] + lines[i:]


def lowercase(lines, rng):
    return [l if l.lstrip().startswith("(") else l.lower() for l in lines]


def plane_arc(lines, rng):
    plane = rng.choice(["G18", "G19"])
    r = rng.choice([0.1, 0.25, 0.5])
    i = pick(rng, lines_where(lines, r"^\s*G0?1\b"))
    if i is None:
        return None
    x, y, z = last_point(lines, i)
    if plane == "G18":
        arc = "G02 X%.4f Z%.4f I%.4f K0 F5" % (x + 2 * r, z, r)
    else:
        arc = "G03 Y%.4f Z%.4f J%.4f K0 F5" % (y + 2 * r, z, r)
    return lines[: i + 1] + [plane, arc, "G17", "G01 X%.4f Y%.4f Z%.4f" % (x, y, z)] + lines[i + 1:]


def canned_cycle(rng, lines):
    code = rng.choice(["G81", "G82", "G83", "G73", "G85", "G89", "G86", "G84"])
    words = " R0.1 Z-0.1 F5"
    if code in ("G82", "G89", "G86"):
        words += " P0.5"
    if code in ("G83", "G73"):
        words += " Q0.05"
    block = [rng.choice(["G90 G98", "G90 G99", "G90"]), "%s X1 Y1%s" % (code, words), "X2", "Y2"]
    if rng.random() < 0.5:
        block += ["G91 X0.5 L3", "G90"]
    return block + ["G80"]


def o_words(rng, lines):
    shape = rng.choice(["sub", "if", "while", "repeat", "numbered"])
    if shape == "sub":
        return ["o100 sub", "G01 X1 Y1 F5", "o100 endsub", "o100 call"]
    if shape == "if":
        return ["#1 = 2", "o101 if [#1 GT 1]", "G01 X1 F5", "o101 else", "G01 X2 F5",
                "o101 endif"]
    if shape == "while":
        return ["#2 = 0", "o102 while [#2 LT 3]", "G01 X[#2] F5", "#2 = [#2 + 1]",
                "o102 endwhile"]
    if shape == "repeat":
        return ["o103 repeat [2]", "G01 Y1 F5", "G01 Y0", "o103 endrepeat"]
    return ["O1000", "G01 X1 F5"]


def parameters(rng, lines):
    value = rng.choice(["1", ".5", "-0.25"])
    if rng.random() < 0.5:
        return ["#1 = %s" % value, "G01 X#1 Y[#1+1] F5"]
    return ["#<depth> = %s" % value, "G01 X#<depth> F5", "#5 = [#<depth> * 2]", "G01 Y#5"]


def expressions(rng, lines):
    forms = ["[1+2]", "[2*0.5]", "[SIN[30]]", "[SQRT[4]]", "[ABS[-1]]", "[2**2/4]",
             "[ATAN[1]/[1]]", "[1 MOD 3]", "[FIX[1.7]]", "[EXP[0]]", "[1 EQ 1]", "[-1]"]
    return ["G01 X%s Y%s F5" % (rng.choice(forms), rng.choice(forms))]


def abc_axes(lines, rng):
    i = pick(rng, lines_where(lines, r"^\s*G0?[01]\b"))
    if i is None:
        return None
    words = " ".join("%s%s" % (a, rng.choice(["0", "10", "-5.5"]))
                     for a in rng.sample("ABC", rng.randint(1, 3)))
    return lines[:i] + [lines[i].rstrip() + " " + words] + lines[i + 1:]


def turns(lines, rng):
    i = pick(rng, arc_lines(lines))
    if i is None:
        return None
    p = rng.choice(["P1", "P2", "P3", "P0", "P-1", "P1.5"])
    return lines[:i] + [lines[i].rstrip() + " " + p] + lines[i + 1:]


def arc_without_axis(lines, rng):
    i = pick(rng, arc_lines(lines))
    if i is None:
        return None
    text = re.sub(r"\s*[XY]\s*[-+0-9.]+", "", lines[i], flags=re.I)
    return lines[:i] + [text] + lines[i + 1:]


def blank_in_number(lines, rng):
    i = pick(rng, lines_where(lines, r"[XYZ]\s*-?[0-9]*\.[0-9]{2,}"))
    if i is None:
        return None
    m = re.search(r"([XYZ]\s*-?[0-9]*\.[0-9])([0-9]+)", lines[i], re.I)
    return lines[:i] + [lines[i][: m.end(1)] + " " + lines[i][m.end(1):]] + lines[i + 1:]


def number_forms(lines, rng):
    i = pick(rng, lines_where(lines, r"^\s*G0?[01]\b"))
    if i is None:
        return None
    form = rng.choice(["X+1", "X1.", "X.5", "X-.5", "X 001.5", "X1e2", "X0x10", "X1.2.3",
                       "X", "X--1", "X1,5"])
    text = re.sub(r"X\s*[-+0-9.]+", form, lines[i], flags=re.I) if "X" in lines[i].upper() \
        else lines[i].rstrip() + " " + form
    return lines[:i] + [text] + lines[i + 1:]


def two_in_one_group(lines, rng):
    i = pick(rng, lines_where(lines, r"^\s*G0?[01]\b"))
    if i is None:
        return None
    extra = rng.choice(["G90 G91", "G20 G21", "M3 M5", "G17 G18", "G00 G01", "G01 G02",
                        "G94 G93", "M7 M8", "G43 G49", "G54 G55"])
    return lines[:i] + [extra + " " + lines[i]] + lines[i + 1:]


def unknown_code(lines, rng):
    code = rng.choice(["G12", "G34", "G99.5", "M11", "M20", "M100", "M199", "G64 P0.01", "G61",
                       "G40", "M48", "M50 P0", "G10 L2 P1 X0", "G52 X1", "G43.1 Z0.1",
                       "G73 X1 R0.1 Z-0.1 Q0.05 F5", "M49", "M53 P1"])
    return insert_after_first_move(lines, rng, [code])


def left_out_code(lines, rng):
    code = rng.choice(["G5 X1 I0 J1 P1 Q0", "M19", "G43.2 H1", "G17.1", "G87 X1 R0 Z-1"])
    return insert_after_first_move(lines, rng, [code])


def lathe_and_state_code(lines, rng):
    """The lathe, probing, spindle, I/O and state codes, and polar coordinates, with their
    words, right and wrong."""
    code = rng.choice([["G7"], ["G8"], ["G7", "G01 X2 F5", "G8"], ["G96 S100 D2000"], ["G97"],
                       ["G96 D100"], ["M66 P0 L0"], ["M66 L1"], ["M62 P0"], ["M62"], ["M65 P3"],
                       ["M67 E0 Q1"], ["M68 E1"], ["M61 Q1"], ["M61"], ["M61 Q-1"],
                       ["M70", "G21", "M72"], ["M72"], ["M71", "M72"], ["M73"],
                       ["G38.2 Z-1 F5"], ["G38.3 X0.5"], ["G38.4 Z1 F5"], ["G38.5 Z0.5 F5"],
                       ["M3 S100", "G33 Z-0.5 K0.1"], ["G33 Z-0.5"], ["M3 S100", "G33.1 Z-0.5 K0.1"],
                       ["G01 @1 ^45 F5"], ["G01 @1"], ["G91 G01 ^30 F5", "G90"], ["G01 @1 X1 F5"],
                       ["G5.1 X1 Y1 I0.5 J0 F5"], ["G5.1 X1 Y1 F5"], ["G18", "G5.1 X1 Z1 I1 J0 F5"],
                       ["G01 X1 E1 F5"], ["G01 X1.5E2 F5"], ["G70 X1 Z1"],
                       ["G53 G00"], ["G53 G01"], ["G43.1 Z0.1"], ["G43.1 Z0.1 G01 X1 F5"],
                       ["G38.2 Z0 F5"], ["G5.1 X1 Y1 I0.5 F5"], ["M66 E0 L0"], ["M67 E0"],
                       ["M63 P1 Q1"], ["G96 S100"], ["G7 G91 G01 X1 F5"], ["G38.2 Z-1"],
                       ["G93 G38.2 Z-1 F5"], ["G01 ^45 F5"], ["G0 G91 @0.5"], ["M70 M72"],
                       ["G38.2 X1 Y1 Z-1 F5", "G00 Z1"], ["T1 M6", "M61 Q2"],
                       ["G5.2 X0 Y1 L3 F5", "X2 Y2 P1", "G5.3"], ["G5.2 X0 Y1 P1 F5", "X2 Y2", "G5.3"],
                       ["G5.2 X0 Y1 L3 F5", "G5.3"], ["G5.2 X0 Y1 F5", "X2 P1", "G5.3"],
                       ["G5.2 X1 Y0 L2 F5", "X1 Y1 P1", "G5.3", "X2"], ["G5.3"]])
    return insert_after_first_move(lines, rng, code)


def comments(lines, rng):
    form = rng.choice(["(a (nested) comment)", "(MSG, hello)", "(DEBUG, x=#1)", "; to the end",
                       "(unclosed", "G01 X1 (a) Y1 (b) F5", "G01 X1 ;F0", "()", "(PRINT, y)"])
    return insert_after_first_move(lines, rng, [form])


def dwell(lines, rng):
    form = rng.choice(["G04 P1", "G04 P-1", "G04", "G4 P0.5", "G04 X1", "G04 P0"])
    return insert_after_first_move(lines, rng, [form])


def repeated_word(lines, rng):
    i = pick(rng, lines_where(lines, r"^\s*G0?[01]\b.*X"))
    if i is None:
        return None
    return lines[:i] + [lines[i].rstrip() + rng.choice([" X1", " F5 F6", " Y1 Y2"])] + lines[i + 1:]


def incremental(lines, rng):
    return insert_after_first_move(lines, rng, ["G91", "G01 X0.1 Y0.1 F5", "G02 X0.2 Y0 I0.1 J0",
                                                "G90"])


def millimetres(lines, rng):
    return insert_after_first_move(lines, rng, ["G21", "G01 X10 Y10 F100",
                                                "G02 X20 Y10 I5 J0", "G20"])


def inverse_time(lines, rng):
    feed = rng.choice(["F60", "F0", "", "F10"])
    return insert_after_first_move(lines, rng, ["G93", "G01 X1 Y1 %s" % feed, "G94", "F5"])


def modal_block(*blocks):
    """A block of lines put in after a move, one of BLOCKS chosen."""
    return insert_block(lambda rng, lines: list(rng.choice(blocks)))


MUTATIONS = {
    "drop-end": drop_end,
    "zero-feed": zero_feed,
    "no-first-feed": drop_first_feed,
    "long-line": long_line,
    "tiny-arc": tiny_arc,
    "r-arc": r_arc,
    "r-arc-short": r_arc_short,
    "arc-end-nudged": endpoint_nudge,
    "k-on-g17-arc": add_to_line(r"^\s*G0?[23]\b", lambda rng: rng.choice(["K0", "K0.5"])),
    "p-on-g01": add_to_line(r"^\s*G0?1\b", lambda rng: rng.choice(["P1", "P0", "P2.5"])),
    "n-negative": prefix_line(r"^\s*G", lambda rng: rng.choice(["N-5 ", "N-1 ", "N1.5 "])),
    "line-numbers": numbered,
    "n-not-first": add_to_line(r"^\s*G0?1\b", lambda rng: "N%d" % rng.randint(1, 99)),
    "bare-percent": bare_percent,
    "percent-ends": percent_ends,
    "lowercase": lowercase,
    "g18-g19-arc": plane_arc,
    "tool-length": modal_block(["T1 M6", "G43 H1"], ["G43 H2", "G01 Z0.1 F5", "G49"],
                               ["T3 M6 G43 H3"], ["G43"], ["G43.1 Z0.1"]),
    "cutter-comp": modal_block(["G41 D1", "G91 G01 X1 Y1 F5", "G90", "G40"],
                               ["G42 D2", "G91 G01 X-1 F5", "G90", "G40"],
                               ["G41.1 D0.125", "G91 G01 Y1 F5", "G90", "G40"]),
    "g92": modal_block(["G92 X0 Y0"], ["G92 X1 Y1 Z0", "G01 X2 F5", "G92.1"], ["G92.2"],
                       ["G92.3"], ["G92"]),
    "work-offsets": insert_block(lambda rng, lines: [rng.choice(
        ["G54", "G55", "G56", "G57", "G58", "G59", "G59.1", "G59.2", "G59.3", "G59.4"])]),
    "g53-g28-g30": modal_block(["G53 G0 Z0"], ["G28"], ["G30"], ["G28 Z0.5"], ["G28.1"],
                               ["G30.1"], ["G53 G1 X1 F5"]),
    "canned-cycle": insert_block(canned_cycle),
    "o-words": insert_block(o_words),
    "parameters": insert_block(parameters),
    "expressions": insert_block(expressions),
    "abc-axes": abc_axes,
    "block-delete": prefix_line(r"^\s*G", lambda rng: rng.choice(["/", "/ ", "/1 "])),
    "feed-modes": inverse_time,
    "m-codes": modal_block(["M60"], ["M98 P100"], ["M99"], ["M0"], ["M1"], ["M6 T1"],
                           ["M7"], ["M8", "M9"], ["M4 S1000"], ["M3 S-1"], ["M50 P1"]),
    "arc-turns": turns,
    "arc-without-axis": arc_without_axis,
    "blank-in-number": blank_in_number,
    "number-forms": number_forms,
    "two-codes-one-group": two_in_one_group,
    "repeated-word": repeated_word,
    "unknown-code": unknown_code,
    "codes-left-out": left_out_code,
    "lathe-and-state-codes": lathe_and_state_code,
    "comments": comments,
    "dwell": dwell,
    "incremental": incremental,
    "millimetres": millimetres,
}

# How many mutated files each kind gives.
PER_MUTATION = 12


# ---------------------------------------------------------------------------------------------
# Hand-written tricky files: (class, lines). Each is read as it stands, after the G20 the
# comparer puts first.

HAND_WRITTEN = [
    ("zero-feed", ["G01 X1 F0", "M30"]),
    ("zero-feed", ["F0", "G00 X1", "M30"]),
    ("zero-feed", ["F5", "G01 X1", "F0", "G00 X0", "M30"]),
    ("zero-feed", ["G02 X1 Y0 I0.5 J0 F0", "M30"]),
    ("no-first-feed", ["G01 X1", "M30"]),
    ("no-first-feed", ["G01 X1 F5", "G01 X2", "M30"]),
    ("drop-end", ["G00 X1"]),
    ("drop-end", ["G00 X1", "M2"]),
    ("drop-end", ["G00 X1", "M30", "G00 X2"]),
    ("drop-end", ["G00 X1", "", ""]),
    ("tiny-arc", ["G01 X0 Y0 F5", "G02 X0.0001 Y0 I0.00005 J0", "M30"]),
    ("tiny-arc", ["G01 X0 Y0 F5", "G02 X0.00009 Y0 I0.000045 J0", "M30"]),
    ("tiny-arc", ["G01 X0 Y0 F5", "G02 X0 Y0 I0 J0", "M30"]),
    ("arc-end-nudged", ["G01 X0 Y0 F5", "G02 X2 Y0 I1 J0", "G01 X0.5", "G02 X2 Y0 I1 J0", "M30"]),
    ("r-arc", ["G01 X0 Y0 F5", "G02 X2 Y0 R1", "M30"]),
    ("r-arc", ["G01 X0 Y0 F5", "G02 X2 Y0 R-1", "M30"]),
    ("r-arc", ["G01 X0 Y0 F5", "G02 X0 Y0 R1", "M30"]),
    ("r-arc-short", ["G01 X0 Y0 F5", "G02 X2 Y0 R0.99999", "M30"]),
    ("r-arc-short", ["G01 X0 Y0 F5", "G02 X2 Y0 R0.9999", "M30"]),
    ("r-arc-short", ["G01 X0 Y0 F5", "G02 X2 Y0 R0.99995", "M30"]),
    ("r-arc", ["G01 X0 Y0 F5", "G02 X2 Y0 R1 I1 J0", "M30"]),
    ("k-on-g17-arc", ["G01 X0 Y0 F5", "G02 X2 Y0 I1 J0 K0", "M30"]),
    ("g18-g19-arc", ["G01 X0 Y0 Z0 F5", "G18 G02 X2 Z0 I1 K0", "M30"]),
    ("g18-g19-arc", ["G01 X0 Y0 Z0 F5", "G19 G03 Y2 Z0 J1 K0", "M30"]),
    ("g18-g19-arc", ["G01 X0 Y0 Z0 F5", "G18 G02 X2 Z0 I1 J0", "M30"]),
    ("p-on-g01", ["G01 X1 F5 P1", "M30"]),
    ("arc-turns", ["G01 X0 Y0 F5", "G02 X0 Y0 I1 J0 P3", "M30"]),
    ("arc-turns", ["G01 X0 Y0 F5", "G02 X2 Y0 I1 J0 P-1", "M30"]),
    ("arc-turns", ["G01 X0 Y0 F5", "G02 X2 Y0 I1 J0 P0", "M30"]),
    ("arc-without-axis", ["G01 X0 Y0 F5", "G02 I1 J0", "M30"]),
    ("arc-without-axis", ["G01 X0 Y0 F5", "G02 Z-0.1 I1 J0", "M30"]),
    ("n-negative", ["N-5 G00 X1", "M30"]),
    ("line-numbers", ["N1 G00 X1", "N99999 M30"]),
    ("line-numbers", ["N1.5 G00 X1", "M30"]),
    ("n-not-first", ["G00 N5 X1", "M30"]),
    ("bare-percent", ["G00 X1", "%", "M30"]),
    ("percent-ends", ["%", "G00 X1", "%"]),
    ("percent-ends", ["%", "G00 X1"]),
    ("percent-ends", ["% (a comment)", "G00 X1", "%"]),
    ("percent-ends", ["%", "G01 X1 F0", "%"]),
    ("long-line", ["G00 X1 (" + "W" * 243 + ")", "M30"]),
    ("long-line", ["G00 X1 (" + "W" * 244 + ")", "M30"]),
    ("long-line", ["G00 X1 (" + "W" * 246 + ")", "M30"]),
    ("long-line", ["G00 X1 (" + "W" * 300 + ")", "M30"]),
    ("o-words", ["o100 sub", "G00 X1", "o100 endsub", "o100 call", "M30"]),
    ("o-words", ["o<lib> call", "M30"]),
    ("o-words", ["o100 call", "M30"]),
    ("o-words", ["o101 if [1 GT 0]", "G00 X1", "o101 elseif [1]", "G00 X2", "o101 else",
                 "o101 endif", "M30"]),
    ("o-words", ["#1=0", "o102 do", "#1=[#1+1]", "o102 while [#1 LT 3]", "M30"]),
    ("o-words", ["o103 while [1]", "o103 break", "o103 endwhile", "M30"]),
    ("o-words", ["o104 if [1]", "M30"]),
    ("o-words", ["O0001 (program number)", "G00 X1", "M30"]),
    ("o-words", ["o100 sub", "o100 return [2]", "o100 endsub", "o100 call [1] [2]", "M30"]),
    ("parameters", ["#1=1", "G00 X#1", "M30"]),
    ("parameters", ["G00 X#1", "M30"]),
    ("parameters", ["#1=1 #2=[#1+1] G00 X#2", "M30"]),
    ("parameters", ["#<_global>=1", "G00 X#<_global>", "M30"]),
    ("parameters", ["G00 X#<unset>", "M30"]),
    ("parameters", ["#5400=1", "G00 X#5400", "M30"]),
    ("parameters", ["#99999=1", "M30"]),
    ("parameters", ["G00 X##1", "M30"]),
    ("expressions", ["G00 X[1+2] Y[3/0]", "M30"]),
    ("expressions", ["G00 X[1+2]", "M30"]),
    ("expressions", ["G00 X[SQRT[-1]]", "M30"]),
    ("expressions", ["G00 X[ASIN[2]]", "M30"]),
    ("expressions", ["G00 X[1+]", "M30"]),
    ("expressions", ["G00 X[ATAN[1]/[2]]", "M30"]),
    ("expressions", ["G00 X[2 ** 0.5]", "M30"]),
    ("expressions", ["G00 X[1 AND 0 OR 1 XOR 1]", "M30"]),
    ("expressions", ["G00 X[EXISTS[#<a>]]", "M30"]),
    ("expressions", ["G00 X[[1]", "M30"]),
    ("expressions", ["G[0] X1", "M30"]),
    ("block-delete", ["/G00 X1", "/M30", "M30"]),
    ("block-delete", ["/G01 X1 F0", "M30"]),
    ("canned-cycle", ["G81 X1 Y1 Z-0.1 R0.1 F5", "G80", "M30"]),
    ("canned-cycle", ["G81 X1 Y1 Z-0.1 F5", "M30"]),
    ("canned-cycle", ["G00 Z0.5", "G83 X1 Y1 Z-0.3 R0.1 Q0.1 F5", "G80", "M30"]),
    ("canned-cycle", ["G00 Z0.5", "G83 X1 Y1 Z-0.3 R0.1 F5", "G80", "M30"]),
    ("canned-cycle", ["G00 Z0.5", "G81 X1 Y1 Z-0.1 R0.1 F5", "G01 X2", "M30"]),
    ("canned-cycle", ["G00 Z0.5", "G81 X1 Y1 Z-0.1 R0.1 F5 L0", "G80", "M30"]),
    ("canned-cycle", ["G00 Z0.5", "G82 X1 Y1 Z-0.1 R0.1 F5", "G80", "M30"]),
    ("canned-cycle", ["G00 Z0.5", "G81 X1 Y1 Z-0.1 R0.1 F5", "G02 X2 Y2 I1 J0", "M30"]),
    ("canned-cycle", ["G00 Z0.5", "G84 X1 Y1 Z-0.1 R0.1 F5", "G80", "M30"]),
    ("tool-length", ["T1 M6", "G43 H1", "G49", "M30"]),
    ("tool-length", ["T1 M6", "G43", "M30"]),
    ("tool-not-in-table", ["T99 M6", "M30"]),
    ("tool-not-in-table", ["T21 M6", "M30"]),
    ("tool-length", ["T-1", "M30"]),
    ("cutter-comp", ["G00 X0 Y0", "G41 D1", "G01 X1 F5", "G40", "M30"]),
    ("cutter-comp", ["G00 X0 Y0", "G41 D1", "G02 X1 Y0 I0.5 J0 F5", "G40", "M30"]),
    ("cutter-comp-geometry", ["G00 X0 Y0", "G41 D1", "G01 X0.01 F5", "G40", "M30"]),
    ("cutter-comp-geometry", ["G00 X0 Y0", "G41 D1", "G01 X1 F5", "G01 X0.99 Y0.01",
                              "G01 X2", "G40", "M30"]),
    ("g92", ["G92 X1", "G00 X0", "M30"]),
    ("g92", ["G92", "M30"]),
    ("work-offsets", ["G54", "G59.3", "M30"]),
    ("work-offsets", ["G10 L2 P1 X1", "M30"]),
    ("g53-g28-g30", ["G53 X1", "M30"]),
    ("g53-g28-g30", ["G91 G53 G0 X1", "M30"]),
    ("g53-g28-g30", ["G28 X1", "G30", "M30"]),
    ("abc-axes", ["G00 A10 B5 C-5", "M30"]),
    ("abc-axes", ["G00 U1 V1 W1", "M30"]),
    ("feed-modes", ["G93 G01 X1 F0", "M30"]),
    ("feed-modes", ["G93 G01 X1", "M30"]),
    ("feed-modes", ["G93 G01 X1 F10", "G01 X2", "M30"]),
    ("feed-modes", ["G95 F0.01 S1000 M3", "G01 X1", "M30"]),
    ("feed-modes", ["G95 G01 X1 F0.01", "M30"]),
    ("feed-modes", ["G95 G01 X1 F0.01 S1", "M30"]),
    ("feed-modes", ["G93 G02 X1 I0.5 F0", "M30"]),
    ("arc-without-axis", ["G00 X0 Y0", "G02 Z-0.1 I1 J0 P2 F5", "M30"]),
    ("arc-without-axis", ["G00 X0 Y0", "G02 Z-0.1 R1 F5", "M30"]),
    ("two-codes-one-group", ["G80 G81 X1 R0.1 Z-0.5 F5", "M30"]),
    ("m-codes", ["T1.5", "M30"]),
    ("m-codes", ["M60", "M30"]),
    ("m-codes", ["M98 P1000", "M30"]),
    ("m-codes", ["M99"]),
    ("m-codes", ["M3 M4", "M30"]),
    ("m-codes", ["M3 M8", "M30"]),
    ("m-codes", ["M7 M8", "M30"]),
    ("m-codes", ["M0 M1", "M30"]),
    ("m-codes", ["M2 M30"]),
    ("m-codes", ["M5 M9 M30"]),
    ("m-codes", ["S-100 M3", "M30"]),
    ("m-codes", ["M3", "M30"]),
    ("number-forms", ["G00 X1e2", "M30"]),
    ("number-forms", ["G00 X--1", "G00 X-+-1", "G00 X- -1", "M30"]),
    ("number-forms", ["G00 X--", "M30"]),
    ("expressions", ["G00 X[TAN[45]]", "M30"]),
    ("number-forms", ["G00 X+1", "M30"]),
    ("number-forms", ["G00 X1.", "M30"]),
    ("number-forms", ["G00 X.", "M30"]),
    ("number-forms", ["G00 X-", "M30"]),
    ("number-forms", ["G0.0 X1", "M30"]),
    ("number-forms", ["G00.0 X1", "M30"]),
    ("number-forms", ["G001 X1 F5", "M30"]),
    ("number-forms", ["G1.0 X1 F5", "M30"]),
    ("number-forms", ["G00 X1.5.5", "M30"]),
    ("number-forms", ["G00 X99999999", "M30"]),
    ("number-forms", ["G00 X 1 . 5", "M30"]),
    ("number-forms", ["M03", "M030", "M30"]),
    ("blank-in-number", ["G00 X1 .5", "M30"]),
    ("blank-in-number", ["G 0 0 X 1", "M30"]),
    ("two-codes-one-group", ["G00 G01 X1 F5", "M30"]),
    ("two-codes-one-group", ["G90 G91", "M30"]),
    ("two-codes-one-group", ["G00 G04 P1", "M30"]),
    ("two-codes-one-group", ["G01 G80 X1 F5", "M30"]),
    ("two-codes-one-group", ["G17 G18", "M30"]),
    ("repeated-word", ["G00 X1 X2", "M30"]),
    ("repeated-word", ["G01 X1 F5 F6", "M30"]),
    ("repeated-word", ["G00 X1 S100 S200", "M30"]),
    ("unknown-code", ["G10 L20 P0 X1", "G54", "G00 X0", "M30"]),
    ("unknown-code", ["G10 L2 X1", "M30"]),
    ("unknown-code", ["G10 L1 P0 Z1", "M30"]),
    ("unknown-code", ["G10 L2 P1 X1 G01 F5", "M30"]),
    ("unknown-code", ["G52", "M30"]),
    ("unknown-code", ["G41.1", "M30"]),
    ("unknown-code", ["G41.1 D0.1", "G40", "M30"]),
    ("unknown-code", ["M48 P1", "M30"]),
    ("unknown-code", ["G73 X1 R0.1 Z-0.5 F5", "M30"]),
    ("unknown-code", ["G73 X1 R0.1 Z-0.5 Q0.2 F5 L2", "M30"]),
    ("unknown-code", ["G43.1 G01 X1 F5", "M30"]),
    ("unknown-code", ["O1000", "G00 X1", "O<here>", "O", "M30"]),
    ("cutter-comp", ["G41", "G92 X1", "M30"]),
    ("cutter-comp", ["G41", "G52 X1", "M30"]),
    ("cutter-comp", ["G41", "G10 L2 P1 X1", "M30"]),
    ("cutter-comp", ["G41", "G10 L2 P2 X1", "M30"]),
    ("cutter-comp", ["G41 D1", "G55", "M30"]),
    ("cutter-comp", ["G41", "G28", "M30"]),
    ("cutter-comp", ["G41", "G43 H1", "M30"]),
    ("cutter-comp", ["G41", "G43.1 Z1", "M30"]),
    ("cutter-comp", ["G41", "M6 T1", "M30"]),
    ("cutter-comp", ["G41", "G42", "M30"]),
    ("cutter-comp", ["G41", "G18", "M30"]),
    ("cutter-comp", ["G41", "G81 X1 R0.1 Z-1 F5", "M30"]),
    ("cutter-comp", ["G41", "G92.1", "G92.2", "G92.3", "G20", "G53 G0 X1", "G40", "M30"]),
    ("cutter-comp", ["G41", "G40", "G18", "G41", "M30"]),
    ("canned-cycle", ["F5", "G81", "M30"]),
    ("canned-cycle", ["F5", "G00 Z1", "G81 X1 R.1 Z-.5", "G82 X2 P1", "M30"]),
    ("canned-cycle", ["F5", "G00 Z1", "G81 X1 R.1 Z-.5", "G80", "G81 X2", "M30"]),
    ("canned-cycle", ["F5", "M3 S100", "G00 Z1", "G86 X1 R0.1 Z-0.5", "M30"]),
    ("feed-modes", ["F5", "G94", "G01 X1", "M30"]),
    ("feed-modes", ["F5", "G95 S100 F0.1", "G94", "G01 X1", "M30"]),
    ("g53-g28-g30", ["G00 X0", "G53", "M30"]),
    ("g53-g28-g30", ["G28 G0", "M30"]),
    ("cutter-comp", ["G41 D-1", "M30"]),
    ("cutter-comp", ["G42 D1.5", "M30"]),
    ("cutter-comp", ["G41 G54", "M30"]),
    ("cutter-comp", ["G61 G42", "M30"]),
    ("canned-cycle", ["F5", "G81 R0.1 Z-1", "M30"]),
    ("canned-cycle", ["F5", "G81 X1 R0.1 Z-1", "R0.2", "M30"]),
    ("zero-feed", ["G01", "M30"]),
    ("zero-feed", ["F5", "G01", "F0 G01", "M30"]),
    ("zero-feed", ["G00 X1", "F5", "F0", "G02", "M30"]),
    ("word-use", ["G01 X1 F5 L2", "M30"]),
    ("word-use", ["G04 P1 Q1", "M30"]),
    ("word-use", ["G00 Z1", "G81 X1 R0.1 Z-0.5 F5 Q2", "M30"]),
    ("word-use", ["G00 Z1", "G81 X1 R0.1 Z-0.5 F5 P2", "M30"]),
    ("word-use", ["G00 Z1", "G81 X1 R0.1 Z-0.5 F5 I1", "M30"]),
    ("word-use", ["M3 S100", "G00 Z1", "G86 X1 R0.1 Z-0.5 F5 P1", "G80", "M30"]),
    ("word-use", ["G64 P0.1 L1", "M30"]),
    ("word-use", ["G61 P1", "M30"]),
    ("word-use", ["G41.1 D0.125 L3", "M30"]),
    ("word-use", ["G18", "G41.1 D0.1 L3", "G40", "M30"]),
    ("word-use", ["G92.1 X1", "M30"]),
    ("word-use", ["G00 X0", "G92.1 X1", "M30"]),
    ("word-use", ["G53 G02 X1 I0.5 F5", "M30"]),
    ("parameters", ["#5601=1", "G00 X#5601", "#5602=1", "M30"]),
    ("parameters", ["#5410=1", "M30"]),
    ("parameters", ["#5419=1", "#5429=1", "M30"]),
    ("parameters", ["#<_x>=1", "M30"]),
    ("parameters", ["#<_myvar>=1", "G00 X#<_myvar>", "M30"]),
    ("parameters", ["G00 X1 Y2 F7", "G92 X0", "G00 X#<_x> Y#<_abs_y> Z#<_feed>", "M30"]),
    ("parameters", ["G00 X#<_nonexistent>", "M30"]),
    ("o-words", ["o100 sub", "G00 X1", "o100 endsub", "N10 o100 call", "M30"]),
    ("o-words", ["N10 o100 sub", "G00 X1", "N20 o100 endsub", "o100 call", "M30"]),
    ("o-words", ["o[100] sub", "G00 X1", "o[100] endsub", "o100 call", "M30"]),
    ("o-words", ["#1=3", "o#1 if [1]", "G00 X1", "o3 endif", "M30"]),
    ("unknown-code", ["G12", "M30"]),
    ("unknown-code", ["M100", "M30"]),
    ("unknown-code", ["G64 P0.001", "M30"]),
    ("unknown-code", ["G61.1", "M30"]),
    ("unknown-code", ["G00 E1", "M30"]),
    ("unknown-code", ["G00 X1 @", "M30"]),
    ("comments", ["G00 X1 (a (nested) one)", "M30"]),
    ("comments", ["G00 X1 (no end", "M30"]),
    ("comments", ["G00 X1 ; F0", "M30"]),
    ("comments", ["(MSG, hello)", "M30"]),
    ("comments", ["G00 X1 ) Y1", "M30"]),
    ("dwell", ["G04", "M30"]),
    ("dwell", ["G04 P-1", "M30"]),
    ("dwell", ["G04 P2", "M30"]),
    ("axes-without-motion", ["X1", "M30"]),
    ("axes-without-motion", ["G80 X1", "M30"]),
    ("axes-without-motion", ["G00 X1", "Y1", "M30"]),
    ("centre-without-arc", ["G01 X1 I1 F5", "M30"]),
    ("centre-without-arc", ["G00 R1", "M30"]),
    ("incremental", ["G00 X0 Y0", "G91 G00 X1", "G90.1 G02 X2 Y0 I1.5 J0 F5", "M30"]),
    ("start-unknown", ["G91 G00 X1", "G90.1 G02 X2 Y0 I1.5 J0 F5", "M30"]),
    ("start-unknown", ["G02 X2 Y0 I0.5 J0 F5", "M30"]),
    ("o-words", ["o100 call", "M30", "o100 sub", "G00 X1", "o100 endsub"]),
    ("o-words", ["o100 call [5]", "G00 X2", "M30", "o100 sub", "G00 X#1", "o100 endsub"]),
    ("o-words", ["G00 X0", "o100 call [5]", "G00 X2"]),
    ("o-words", ["o100 call", "o100 call", "M30", "o100 sub", "G00 X1", "o100 endsub"]),
    ("o-words", ["o100 call", "G02 X1 Y0 I0.3 J0 F5", "M30", "o100 sub", "G00 X0 Y0",
                 "o100 endsub"]),
    ("o-words", ["o100 call", "M30", "o100 sub", "G01 X1 F0", "o100 endsub"]),
    ("o-words", ["o100 call", "o101 if [1]", "G00 X1", "o101 endif", "M30", "o100 sub",
                 "G00 X3", "o100 endsub"]),
    ("subprogram-defined-later", ["o100 sub", "o200 call", "o100 endsub", "o100 call", "M30",
                                  "o200 sub", "G00 X1", "o200 endsub"]),
    ("subprogram-defined-later", ["M98 P100", "M30", "O100", "G00 X1", "M99"]),
    ("codes-left-out", ["G5 X1 I0 J1 P1 Q0", "M30"]),
    ("incremental", ["G91.1 G00 X1", "M30"]),
    ("millimetres", ["G21", "G01 X0 Y0 F100", "G02 X0.001 Y0 I0.0005 J0", "M30"]),
    ("millimetres", ["G21", "G01 X0 Y0 F100", "G02 X2 Y0.005 I1 J0", "M30"]),
    ("line-ends", ["G00 X1\r", "M30\r"]),
    ("line-ends", ["G00 X1\t", "\tM30"]),
    ("line-ends", ["G00 X1\x0c", "M30"]),
    ("line-ends", ["", "   ", "G00 X1", "M30"]),
]


def hand_files():
    for n, (kind, lines) in enumerate(HAND_WRITTEN):
        yield kind, "hand #%d" % n, "".join(line + "\n" for line in lines).encode("latin-1")


# Random short programs from a grammar of codes and words, so that codes meet words and each other
# in ways no hand thought of. Q and L are never negative: the interpreter reads Q-1 as no Q at
# all, a quirk of its own that a file written by hand would not rely on.
RANDOM_CODES = ["G0", "G1", "G2", "G3", "G4", "G17", "G18", "G19", "G20", "G21", "G28", "G30",
                "G40", "G41", "G42", "G43", "G49", "G53", "G54", "G55", "G61", "G64", "G80",
                "G81", "G82", "G83", "G90", "G91", "G90.1", "G91.1", "G92", "G92.1", "G93", "G94",
                "G95", "G98", "G99", "M0", "M1", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "G10",
                "G52", "G73", "G85", "G86", "G89"]
RANDOM_LETTERS = "XYZIJKRPQLFSTDH"
RANDOM_FILES = 150


def random_files(rng):
    for n in range(RANDOM_FILES):
        lines = ["G00 X0 Y0 Z0", "F5", "M3 S1000"]
        for _ in range(rng.randint(1, 4)):
            words = [rng.choice(RANDOM_CODES) for _ in range(rng.randint(0, 2))]
            for _ in range(rng.randint(0, 4)):
                letter = rng.choice(RANDOM_LETTERS)
                values = ["0", "1", "0.5", "2", "3", "10", "0.001"]
                if letter not in "QL":
                    values += ["-1", "-0.25"]
                words.append(letter + rng.choice(values))
            rng.shuffle(words)
            lines.append(" ".join(words))
        lines.append("M30")
        yield "random-lines", "random #%d" % n, "".join(line + "\n" for line in lines).encode()


# ---------------------------------------------------------------------------------------------

def split_lines(data):
    text = data.decode("latin-1")
    crlf = "\r\n" in text
    lines = text.split("\r\n" if crlf else "\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines, ("\r\n" if crlf else "\n")


def join_lines(lines, end):
    return "".join(line + end for line in lines).encode("latin-1")


def clean(data):
    """A job that a controller reads through: it ends, and it has no number that no controller
    reads (%12.0) and no zero feed. Only such jobs are mutated, so that what a mutated file shows
    is its mutation."""
    return (re.search(rb"^\s*M(30|0?2)\b", data, re.M) is not None and b"%" not in data
            and re.search(rb"F\s*[-+]?(0+\.?0*|\.0+)(?![0-9.])", data) is None)


def read_through(jobs):
    """The jobs that LinuxCNC's interpreter reads to their end without refusing a line."""
    copies = interpreter.Copies()
    try:
        def accepted(job):
            return copies.verdict(job[1], "base.ngc") is None
        with concurrent.futures.ThreadPoolExecutor(interpreter.RS274_COPIES) as pool:
            return [job for job, ok in zip(jobs, pool.map(accepted, jobs)) if ok]
    finally:
        copies.close()


def build(wux, seed):
    """The files: a list of (class, origin, bytes)."""
    rng = random.Random(seed)
    jobs = list(expected_jobs()) + list(example_jobs(wux, rng)) + list(session_jobs(wux, rng))
    files = [("job", origin, data) for origin, data in jobs]
    bases = [job for job in jobs if clean(job[1])]
    if interpreter.installed():
        bases = read_through(bases)
    for kind, mutate in MUTATIONS.items():
        made = tries = 0
        while made < PER_MUTATION and tries < 10 * PER_MUTATION:
            tries += 1
            origin, data = rng.choice(bases)
            lines, end = split_lines(data)
            changed = mutate(lines, rng)
            if changed is None or changed == lines:
                continue
            if kind == "long-line" and rng.random() < 0.5:
                end = "\n" if end == "\r\n" else "\r\n"
            files.append((kind, origin, join_lines(changed, end)))
            made += 1
    files.extend(hand_files())
    files.extend(random_files(random.Random(seed + 1)))
    return files


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    wux, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    os.makedirs(out, exist_ok=True)
    files = build(wux, seed)
    with open(os.path.join(out, "classes.tsv"), "w") as table:
        for n, (kind, origin, data) in enumerate(files):
            name = "%04d.ngc" % n
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
            table.write("%s\t%s\t%s\n" % (name, kind, origin))
    print("%d files in %s" % (len(files), out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
