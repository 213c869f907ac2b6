"""LinuxCNC's interpreter rs274 run on one file, and its verdict: refused or not, and where.

The file is read with a G20 line put first (after a leading `%` line, which must stay first), so
that it is read in inches, and a tool table of tools 1 to 20 beside it. The interpreter stops at
the first line it refuses and prints its message and the text of that line; the line is found by
that text, and where the text stands on several lines, by reading the file cut after each of them
until the same message comes at it.
"""
import os
import re
import shutil
import subprocess
import tempfile
import threading

# How many interpreters run at once, each with a home folder of its own (copies that share one
# fail now and then with a bus error).
RS274_COPIES = 4
FILE_ENDED = "File ended with no percent sign"
TOOLS = "".join("T%d P%d D0.125 Z0 ;tool %d\n" % (n, n, n) for n in range(1, 21))
END = "end"


def file_lines(data):
    """The lines as the interpreter shows them: without their ends."""
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [line[:-1] if line.endswith(b"\r") else line for line in lines]


def with_units(data):
    """The file with G20 put first, and the number of lines before it."""
    first = data.split(b"\n", 1)[0].strip()
    if first.startswith(b"%"):
        head, _, rest = data.partition(b"\n")
        return head + b"\nG20\n" + rest, 1
    return b"G20\n" + data, 0


class Interpreter:
    """rs274 in a folder of its own: the interpreter keeps its tool table mapped in a file of
    the home folder, which copies sharing one home truncate under each other."""

    def __init__(self, work):
        self.work = work
        self.table = os.path.join(work, "tool.tbl")
        with open(self.table, "w") as f:
            f.write(TOOLS)
        self.environment = dict(os.environ, HOME=work)

    def run(self, data, name):
        """None, "refused" or "failed" (the interpreter itself), its message and the text of
        the line it names."""
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        try:
            done = subprocess.run(["rs274", "-t", self.table, "-g", path], cwd=self.work,
                                  env=self.environment, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            return "failed", "rs274 ran for more than a minute", ""
        finally:
            os.remove(path)
        if done.returncode == 0:
            return None, "", ""
        # "executing", the message, the line as read (a long one cut short).
        parts = done.stderr.decode("latin-1").split("\n")
        if done.returncode != 1 or len(parts) < 3 or parts[0] != "executing":
            return "failed", "rs274 exit status %d" % done.returncode, ""
        return "refused", parts[1], parts[2]

    def verdict(self, data, name):
        """(line of the file or "end" or "?", message) when refused, else None."""
        full, before = with_units(data)
        state, message, text = self.run(full, name)
        if state is None:
            return None
        if state == "failed":
            return ("?", message)
        if message.startswith(FILE_ENDED):
            return (END, message)
        # A call of a subroutine that is nowhere in the file is refused where the search for
        # it ended, and the message names the line of the call.
        call = re.search(r"seeking o-word: (\S+) from line: (\d+)", message)
        if call:
            return (self.unshifted(int(call.group(2)), before),
                    "no subroutine %s in the file" % call.group(1))
        lines = file_lines(full)
        encoded = text.encode("latin-1")
        # The interpreter shows the line without its trailing blanks.
        found = [i for i, line in enumerate(lines) if line.rstrip() == encoded.rstrip()]
        if not found and len(encoded) >= 250:
            found = [i for i, line in enumerate(lines) if line.startswith(encoded)]
        line = None
        if len(found) == 1:
            line = found[0]
        else:
            pieces = full.split(b"\n")
            for i in found:
                cut = b"\n".join(pieces[: i + 1]) + b"\n"
                state, again, at = self.run(cut, name + ".cut")
                if state == "refused" and again == message and at == text:
                    line = i
                    break
        if line is None:
            return ("?", message)
        return (self.unshifted(line + 1, before), message)

    @staticmethod
    def unshifted(number, before):
        """Line NUMBER of the file with the G20 (1 first) as a line of the file as it stands."""
        return number - 1 if number > before + 1 else number


def installed():
    return shutil.which("rs274") is not None


class Copies:
    """At most RS274_COPIES interpreters at once, each in a folder of its own below one
    temporary folder; verdict() may be called from that many threads."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="wux-agreement-")
        self.each = threading.local()

    def verdict(self, data, name):
        if not hasattr(self.each, "interpreter"):
            self.each.interpreter = Interpreter(tempfile.mkdtemp(dir=self.work))
        return self.each.interpreter.verdict(data, name)

    def close(self):
        shutil.rmtree(self.work)
