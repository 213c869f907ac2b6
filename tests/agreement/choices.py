"""What the agreement with LinuxCNC's interpreter is held to, in one place.

CHOICES names the classes of files on which `wux check` reads a file otherwise than `rs274` by
design, each with the reason; they are reported but not counted against FLOOR.

FLOOR is the least share of files outside CHOICES, in percent, on which both give the same
verdict (refused or not, and at the same first line). The goal is 100; FLOOR is what the build
reaches today, and is raised as the gaps close, never lowered.
"""

CHOICES = {
    "tool-not-in-table":
        "the interpreter refuses a tool that its machine's tool table does not hold; the table "
        "belongs to the machine, not to the file, so `check` takes any tool number",
    "cutter-comp-geometry":
        "cutter compensation is read but not simulated: the interpreter refuses an entry move "
        "shorter than the radius of the tool in its table, or a corner the tool cannot reach, "
        "which only the tool table decides",
}

# Today: 467 of 808 files, 57.8%.
FLOOR = 84.0
