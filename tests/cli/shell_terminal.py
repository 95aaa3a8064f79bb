#!/usr/bin/env python3
"""The shell at a terminal edits its lines: the up arrow recalls the last query.

    shell_terminal.py RAEVAL EXAMPLE

The session runs on a pseudo-terminal. A query is typed, then the up arrow and Enter: with line
editing, the query runs a second time; read as a plain line, the arrow's escape sequence would
be a query of its own and fail.
"""

import os
import pty
import select
import subprocess
import sys
import termios
import time

RAEVAL, EXAMPLE = sys.argv[1], sys.argv[2]
UP_ARROW = b"\x1b[A"
RESULT_END = b"(1 record)"  # the end of the result of the query typed below
PROMPT = b"raeval> "


def read_until(leader, shown, done, seconds=10):
    """shown and what the terminal shows after it, until done(all of it) or the time runs out."""
    deadline = time.monotonic() + seconds
    while not done(shown) and time.monotonic() < deadline:
        ready, _, _ = select.select([leader], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(leader, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
    return shown


def main():
    leader, follower = pty.openpty()
    session = subprocess.Popen([RAEVAL, "--shell", EXAMPLE], stdin=follower, stdout=follower,
                               stderr=follower, close_fds=True)
    # Each line is typed once its prompt shows and libedit has the terminal in character mode,
    # as a person would type: keys typed while the terminal is still in line mode, between two
    # lines, are read as a line (Ctrl-D then reaches libedit as a NUL).
    def at_prompt(count):
        return lambda shown: (shown.count(PROMPT) >= count and
                              not termios.tcgetattr(follower)[3] & termios.ICANON)

    shown = read_until(leader, b"", at_prompt(1))
    os.write(leader, b"select(Emp, EQ(id, 3))\r")
    shown = read_until(leader, shown, at_prompt(2))
    os.write(leader, UP_ARROW + b"\r")
    shown = read_until(leader, shown, at_prompt(3))
    os.write(leader, b"\x04")
    try:
        code = session.wait(timeout=10)
    except subprocess.TimeoutExpired:
        session.kill()
        code = "none: killed after 10 s"
    shown = read_until(leader, shown, lambda shown: False, seconds=0.5)
    os.close(follower)
    os.close(leader)
    text = shown.decode(errors="replace")
    failures = []
    if text.count(RESULT_END.decode()) < 2:
        failures.append("the up arrow did not run the last query again")
    if "error" in text.lower():
        failures.append("the session reported an error")
    if code != 0:
        failures.append(f"exit code {code}, expected 0")
    if failures:
        print("\n".join(failures) + "\n--- the terminal showed:\n" + text)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
