#!/usr/bin/env python3
"""What raeval tells a person at a terminal, and what it keeps from scripts.

    terminal.py RAEVAL

When standard error is a terminal (a pseudo-terminal here), a failed run follows its report
with the located diagnostic, and a run that succeeds on input that --check would warn about
ends with one line that counts the warnings; --explain=never keeps both off. Where standard
error is not a terminal, the same runs write nothing of either.
"""

import os
import pty
import subprocess
import sys
import tempfile

RAEVAL = sys.argv[1]

FAULTY = "project(Emp, nmae)\n\nEmp(id int, name char(8))\n1, 'Ann'\n"
LENIENT = ("select(Emp, EQ(id, 'x'))\n\nEmp(id int, name char(8), dept int)\n"
           "1, 'Ann'\n2, 'Bob', x\n")
CLEAN = "Emp\n\nEmp(id int, name char(8))\n1, 'Ann'\n"


def run(arguments, terminal):
    """The exit code and what standard error received."""
    if not terminal:
        done = subprocess.run([RAEVAL] + arguments, stderr=subprocess.PIPE,
                              stdout=subprocess.DEVNULL)
        return done.returncode, done.stderr.decode()
    leader, follower = pty.openpty()
    done = subprocess.run([RAEVAL] + arguments, stderr=follower, stdout=subprocess.DEVNULL)
    os.close(follower)
    received = b""
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:  # the follower is closed and everything was read
            break
        if not chunk:
            break
        received += chunk
    os.close(leader)
    # The terminal turns each line end into CR LF.
    return done.returncode, received.decode().replace("\r\n", "\n")


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        inputs = {}
        for name, text in (("faulty", FAULTY), ("lenient", LENIENT), ("clean", CLEAN)):
            inputs[name] = os.path.join(folder, name + ".txt")
            with open(inputs[name], "w") as file:
                file.write(text)
        output = os.path.join(folder, "out.txt")
        report_end = "Message:\tAttribute 'nmae' doesn't exist.\n\n"
        located = inputs["faulty"] + ":1:14: error: Attribute 'nmae' doesn't exist.\n"
        summary = ("raeval: 1 condition compares an int with a text and 2 lines were read "
                   "leniently; raeval --check " + inputs["lenient"] + " lists them\n")
        cases = [
            # arguments, on a terminal, exit code, how standard error must end ("...") or be
            ([inputs["faulty"], output], True, 1, "..." + report_end + located),
            ([inputs["faulty"], output], False, 1, "..." + report_end),
            (["--explain=never", inputs["faulty"], output], True, 1, "..." + report_end),
            ([inputs["lenient"], output], True, 0, summary),
            ([inputs["lenient"], output], False, 0, ""),
            (["--explain=never", inputs["lenient"], output], True, 0, ""),
            ([inputs["clean"], output], True, 0, ""),
        ]
        for arguments, terminal, code, expected in cases:
            status, error = run(arguments, terminal)
            where = ("terminal " if terminal else "pipe ") + " ".join(arguments)
            if status != code:
                failures.append(f"{where}: exit code {status}, expected {code}")
            if expected.startswith("..."):
                want = expected[3:]
                # The diagnostic's excerpt and hints follow its first line.
                good = want in error and (want == report_end) == error.endswith(want)
            else:
                want, good = expected, error == expected
            if not good:
                failures.append(f"{where}: standard error\n{error!r}\nexpected\n{want!r}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
