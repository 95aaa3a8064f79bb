#!/usr/bin/env python3
"""A session of raeval --shell at a terminal, typed as a person types it.

    terminal_session.py RAEVAL

raeval runs on a pseudo-terminal (standard input, output and error), so that libedit edits
its lines. The session types a query over two lines, makes a mistake and gets its diagnostic
and a new prompt, runs a query of one record, recalls the two-line query with the up arrow and
runs it again, asks .why and .whynot about a result, and ends with .quit; the exit code is 1, since one query failed.
"""

import os
import pty
import select
import sys
import tempfile
import time

RAEVAL = sys.argv[1]
TABLES = "Emp\n\nEmp(id int, name char(8))\n1, 'Ann'\n2, 'Bob'\n3, 'Cy'\n"
UP = "\x1b[A"


class Terminal:
    """raeval on a pseudo-terminal: what was typed, and what it wrote since the last match."""

    def __init__(self, arguments, folder):
        environment = dict(os.environ, TERM="xterm", HOME=folder)
        self.pid, self.leader = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.execve(RAEVAL, [RAEVAL] + arguments, environment)
        self.seen = ""

    def expect(self, text, seconds=20):
        """Reads until text has been written; fails with what was written instead."""
        deadline = time.monotonic() + seconds
        while text not in self.seen:
            left = deadline - time.monotonic()
            ready = select.select([self.leader], [], [], max(left, 0))[0] if left > 0 else []
            chunk = b""
            if ready:
                try:
                    chunk = os.read(self.leader, 65536)
                except OSError:
                    chunk = b""
            if not chunk:
                raise AssertionError(f"expected {text!r}, raeval wrote {self.seen!r}")
            self.seen += chunk.decode(errors="replace")
        self.seen = self.seen[self.seen.index(text) + len(text):]

    def refuses(self, text):
        """Fails when what was written up to the last match holds text."""
        if text in self.seen:
            raise AssertionError(f"did not expect {text!r} in {self.seen!r}")

    def type(self, keys):
        os.write(self.leader, keys.encode())

    def exit_code(self):
        _, status = os.waitpid(self.pid, 0)
        os.close(self.leader)
        return os.waitstatus_to_exitcode(status)


def main():
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "in.txt"), "w") as file:
            file.write(TABLES)
        terminal = Terminal(["--shell", "in.txt"], folder)
        terminal.expect(".help lists the commands")
        terminal.expect("raeval> ")
        terminal.type("project(Emp,\r")
        terminal.expect("   ...> ")
        terminal.type("  name)\r")
        terminal.expect("name\r\n----\r\nAnn\r\nBob\r\nCy\r\n(3 records)\r\n")
        terminal.expect("raeval> ")
        terminal.type("project(Emp, nmae)\r")
        terminal.expect("<stdin>:3:14: error: Attribute 'nmae' doesn't exist.")
        terminal.expect("hint: did you mean 'name'?")
        terminal.expect("raeval> ")
        terminal.refuses("records)")
        terminal.type("select(Emp, EQ(id, 2))\r")
        terminal.expect("2  Bob\r\n(1 record)\r\n")
        terminal.expect("raeval> ")
        # The history, newest first: the query of one record, the mistake, the query of two
        # lines, joined. libedit redraws only what differs from the line shown, so the recall
        # shows in the result that the query gives again.
        terminal.type(UP + UP + UP + "\r")
        terminal.expect("name\r\n----\r\nAnn\r\nBob\r\nCy\r\n(3 records)\r\n")
        terminal.expect("raeval> ")
        terminal.type("select(Emp, EQ(id, 3))\r")
        terminal.expect("3  Cy\r\n(1 record)\r\n")
        terminal.expect("raeval> ")
        # Questions about that result: where its record comes from, and where Bob was dropped.
        terminal.type(".why 3, 'Cy'\r")
        terminal.expect("in.txt:6: Emp 3,'Cy'\r\n\r\nselect(Emp,EQ(id,3)): 1 record")
        terminal.expect("raeval> ")
        terminal.type(".whynot _,'Bob'\r")
        terminal.expect("dropped by: select(Emp,EQ(id,3))\r\nin.txt:5: Emp 2,'Bob'\r\n")
        terminal.expect("raeval> ")
        terminal.type(".quit\r")
        code = terminal.exit_code()
        if code != 1:
            raise AssertionError(f"exit code {code}, expected 1 after a failed query")
    print("the terminal session went as typed")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
