#!/usr/bin/env python3
"""Every error message template is written once in src/: in the table of kinds.

Reads the templates out of src/common/ErrorKinds.cpp (each quoted string of the table and of
the shared constants above it) and looks for each fixed piece of each (the texts between its
%s, but for mere quotes and stops) in the code of every other source file. A hit is a second
copy of a message, or code that matches or splits a message's text, which is what the table
exists to prevent. The test also fails when it finds too few templates, so that a change of
the table's layout cannot make it pass empty.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SRC = ROOT / "src"
TABLE = SRC / "common" / "ErrorKinds.cpp"


def templates():
    text = TABLE.read_text()
    found = re.findall(r'"((?:[^"\\]|\\.)*%s(?:[^"\\]|\\.)*)"|"([^"]*\.)"', text)
    return sorted({a or b for a, b in found})


def main():
    kinds = templates()
    if len(kinds) < 15:
        print(f"only {len(kinds)} templates read from {TABLE.relative_to(ROOT)}")
        return 1
    sources = [p for p in SRC.rglob("*") if p.suffix in (".cpp", ".h") and p != TABLE]
    # Comments may show a message as an example; code may not hold one.
    texts = {p: re.sub(r"^\s*//.*$", "", p.read_text(errors="replace"), flags=re.M) for p in sources}
    failures = 0
    for template in kinds:
        for piece in template.split("%s"):
            if len(piece.strip(" '.")) < 5:
                continue
            for path, text in texts.items():
                if piece in text:
                    print(f"{path.relative_to(ROOT)} holds {piece!r} of the template {template!r}")
                    failures += 1
        if TABLE.read_text().count(f'"{template}"') != 1:
            print(f"{template!r} is written more than once in the table")
            failures += 1
    print(f"{len(kinds)} templates, {failures} copies")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
