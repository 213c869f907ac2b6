#!/usr/bin/env python3
"""Fails when the folders of src/ include each other in a circle, or across or up the page.

A file's folder is its directory relative to src/ (the files straight in src/ make the folder
"."); a quoted #include names a path relative to src/, or a file beside the including one. Every
folder-to-folder arrow is gathered, and each group of folders that reach each other is reported
with one circle through it.

The folders also stand in rows, from the top of docs/architecture.md's pictures to the bottom
(ROWS): every arrow must point to a lower row. An arrow between two folders of one row runs
across the page, one to a higher row runs up it; both are reported, and so is a folder that
stands in no row.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The rows of the pictures of docs/architecture.md, top first: the writing side's folders and the
# reading side's, side by side, share the rows, and common/ is below both.
ROWS = [
    ["."],
    ["session", "console/process", "readback/convert"],
    ["features", "console/terminal", "readback/commands"],
    ["emit", "readback/checks", "readback/picture"],
    ["dialogue", "console/errors", "readback/stock", "readback/summary"],
    ["console/input", "readback/reading"],
    ["console/files", "console/screen", "readback/rules"],
    ["console/text", "console/base", "readback"],
    ["numbers"],
    ["error_table", "wux_formats"],
    ["host", "common"],
]


def folder_arrows(src):
    arrows = {}
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            here = os.path.relpath(root, src)
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = match.group(1)
                    if not os.path.exists(os.path.join(src, target)) and os.path.exists(
                            os.path.join(root, target)):
                        target = os.path.relpath(os.path.join(root, target), src)
                    there = os.path.dirname(target) or "."
                    if there != here:
                        where = f"{os.path.relpath(path, src)}:{number}"
                        arrows.setdefault(here, {}).setdefault(there, where)
    return arrows


def strongly_connected(arrows):
    """Tarjan's groups of folders that reach each other, each with more than one folder."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    nodes = sorted(set(arrows) | {t for ts in arrows.values() for t in ts})

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(arrows.get(node, {})):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in nodes:
        if node not in index:
            visit(node)
    return groups


def circle_through(arrows, group):
    """The shortest way from the group's first folder back to itself, inside the group."""
    start, members = group[0], set(group)
    paths = {start: [start]}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for target in sorted(arrows.get(node, {})):
            if target not in members:
                continue
            if target == start:
                return paths[node] + [start]
            if target not in paths:
                paths[target] = paths[node] + [target]
                queue.append(target)
    return group


def row_faults(arrows, rows):
    """Each arrow that does not point to a lower row, and each folder in no row."""
    row_of = {folder: number for number, row in enumerate(rows) for folder in row}
    faults = []
    folders = sorted(set(arrows) | {t for ts in arrows.values() for t in ts})
    for folder in folders:
        if folder not in row_of:
            faults.append(f"folder {folder} stands in no row of tests/folder_cycles.py's ROWS")
    for here in sorted(arrows):
        for there, where in sorted(arrows[here].items()):
            if here not in row_of or there not in row_of or row_of[there] > row_of[here]:
                continue
            way = "across the page" if row_of[there] == row_of[here] else "up the page"
            faults.append(f"{here} -> {there} runs {way}  ({where})")
    return faults


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src")
    arrows = folder_arrows(src)
    groups = strongly_connected(arrows)
    for group in groups:
        circle = circle_through(arrows, group)
        print("folder cycle among " + ", ".join(group) + ": " + " -> ".join(circle),
              file=sys.stderr)
        for here, there in zip(circle, circle[1:]):
            print(f"  {here} -> {there}  ({arrows[here][there]})", file=sys.stderr)
    faults = row_faults(arrows, ROWS)
    for fault in faults:
        print(fault, file=sys.stderr)
    if groups or faults:
        return 1
    print(f"every arrow down the page, no folder cycle among {len(set(arrows) | {t for ts in arrows.values() for t in ts})} folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
