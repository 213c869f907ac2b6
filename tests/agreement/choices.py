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
        "belongs to the machine, not to the file, so `check` takes any tool number unless "
        "--machine names the machine's ini and its table",
    "codes-left-out":
        "the cubic spline G5, the planes G17.1 to G19.1, G43.2, the "
        "boring cycles G87 and G88, M19 and the U, V and W axes are known to the interpreter but "
        "left out of the linuxcnc profile: `check` refuses them as codes it does not know, so a "
        "file that needs them is never passed unread",
    "lathe-cycle-moves":
        "G70 to G72 and G76 are taken but their moves are not followed, so what the interpreter "
        "refuses in the profile they cut is not found",
    "binary-data":
        "at a NUL byte `check` stops, as the file is not G-code text; rs274 drops the rest of "
        "that line and reads on",
    "large-numbers":
        "a number of 1e9 or more is refused as beyond any machine's travel, feed or pause; rs274 "
        "runs it",
    "start-unknown":
        "the interpreter starts with the tool at zero on every axis; `check` takes the start as "
        "unknown, so an incremental move or an arc before the first absolute position is not "
        "measured and an arc from there is not held to its circle",
    "subprogram-defined-later":
        "the interpreter looks for a subroutine in the whole file; `check` looks further on in "
        "the file for one called from the main program, but not for one called from inside "
        "another subroutine before its definition, nor for the subprogram (O... to M99) of an "
        "M98, which it refuses",
    "cutter-comp-geometry":
        "cutter compensation is read but not simulated: the interpreter refuses an entry move "
        "shorter than the radius of the tool in its table, or a corner the tool cannot reach, "
        "which only the tool table decides",
}

# Every file outside the choices agrees.
FLOOR = 100
