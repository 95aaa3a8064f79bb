#!/usr/bin/env python3
"""Every output file reads back as the tables it shows.

    reload.py RAEVAL

For inputs whose texts hold quotes (written twice) and bytes above 0x7F, raeval writes an
output file; that file without its result table (whose derived name is no table name) is an
input file again, which must load to the very tables that the first run printed and give the
same result, byte for byte.
"""

import os
import subprocess
import sys
import tempfile

RAEVAL = sys.argv[1]

CASES = [
    # A quote inside a text, in a table and in a query's constant.
    "select(T, NEQ(s, 'O''Brien'))\n\nT(id int, s char(8))\n1, 'O''Brien'\n2, 'It''s'\n3, ''''\n",
    # Bytes above 0x7F: quoted, and a field that is only such a word.
    "T\n\nT(id int, s char(8))\n1, 'Zo\xc3\xab'\n2, \xc3\x8b\n3, 'a''\xc3\xab'\n",
    # A text that is all quotes, and the empty text.
    "project(T, s)\n\nT(s char(4))\n''''''\n''\n'x'\n",
]


def run(folder, name, text):
    """The output file of raeval on text."""
    source = os.path.join(folder, name + ".in")
    target = os.path.join(folder, name + ".out")
    with open(source, "wb") as file:
        file.write(text)
    subprocess.run([RAEVAL, source, target], check=True)
    with open(target, "rb") as file:
        return file.read()


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for number, case in enumerate(CASES):
            first = run(folder, "first%d" % number, case.encode("latin-1"))
            without_result = first[: first.rindex(b"\n\n") + 2]
            second = run(folder, "second%d" % number, without_result)
            if second != first:
                print("FAIL: the output\n%r\nread back gives\n%r" % (first, second))
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
