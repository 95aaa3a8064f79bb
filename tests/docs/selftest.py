#!/usr/bin/env python3
"""The documentation check must catch what it is there for: each case is a small document that
check_docs.py must pass, or fail with the named place and fault.

    selftest.py --raeval PROGRAM
"""

import argparse
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_docs.py")

TABLES = """<!-- doc-test: tables t -->
```text
T(id int, name char(8))
2, 'Bo'
1, 'Al'
```
"""

# A case folder, as the end-to-end cases are, for the cases marker.
CASE_FILES = {
    "cases/typo/input.txt": "project(T, nam)\n\nT(id int, name char(8))\n1, 'Al'\n",
    "cases/typo/args": "--explain input.txt output.txt\n",
}

HINTS = """<!-- doc-test: cases cases/* -->
| Written | Hint |
|---|---|
| `project(T, nam)` | `did you mean '%s'?` |
"""

# Files beside the documents of the link cases.
LINKED_FILES = {
    "other.md": "# Other page\n\n## A part\n\ntext\n\n## A part\n",
    "docs/reports.md": """| File, line | Message | Example |
|---|---|---|
| QueryEvaluator 274 | `Attribute 'x' doesn't exist.` | `project(T, x)` |
""",
}

# name, document name, document text, whether it must pass, texts the output must hold, and
# optionally {"files": more files of the repository, "arguments": more arguments}
CASES = [
    ("examples that agree", "doc.md", TABLES + """
`select(T, GT(id, 1))` gives

```text
select(T,GT(id,1))(id int, name char(8))
2,'Bo'
```

<!-- doc-test: input q.txt on=t
project(T, name)
-->
<!-- doc-test: stdout mask="[0-9]+" -- raeval --result csv q.txt -
name
Al
Bo
-->
<!-- doc-test: transcript exit=1 gap=... -->
```text
$ raeval --threads 0 q.txt out.txt
...
Usage: raeval <input-filename> <output-filename>
```

| Condition | Example | Keeps (the ids of T, in order) |
|---|---|---|
| less | `LT(id, 2)` | 1 |

| File, line | Message | Example |
|---|---|---|
| QueryEvaluator 274 | `Attribute 'x' doesn't exist.` | `project(T, x)` |

<!-- doc-test: not-run -- a sketch -->
```sh
raeval ...
```
""", True, ["agrees with raeval"]),
    ("a shown record that raeval does not give", "doc.md", TABLES + """
`select(T, GT(id, 1))` gives

```text
select(T,GT(id,1))(id int, name char(8))
2,'Bob'
```
""", False, ["doc.md:10: the result of `select(T, GT(id, 1))` differs", "-2,'Bob'", "+2,'Bo'"]),
    ("a query in the prose that nothing runs", "doc.md", TABLES + """
Then `project(T, id)` lists the ids.
""", False, ["doc.md:8: query `project(T, id)` is checked by nothing"]),
    ("a message in the prose that no run printed", "doc.md", TABLES + """
| File, line | Message | Example |
|---|---|---|
| QueryEvaluator 274 | `Attribute 'x' doesn't exist.` | `project(T, x)` |

It says `Attribute 'y' doesn't exist.` then.
""", False, ["doc.md:12: message `Attribute 'y' doesn't exist.` is checked by nothing"]),
    ("a code block without a marker", "doc.md", TABLES + """
```text
whatever
```
""", False, ["doc.md:8: code block that no check covers"]),
    ("a condition that keeps other records", "doc.md", TABLES + """
| Condition | Example | Keeps (the ids of T, in order) |
|---|---|---|
| less | `LT(id, 3)` | 1, 2 |
""", False, ["doc.md:10: `select(T, LT(id, 3))` keeps the ids 2, 1, not 1, 2"]),
    ("a report that names another unit", "doc.md", TABLES + """
| File, line | Message | Example |
|---|---|---|
| Lexer 274 | `Attribute 'x' doesn't exist.` | `project(T, x)` |
""", False, ["doc.md:10: it is raised at QueryEvaluator 274, not Lexer 274"]),
    ("a command whose exit code differs", "doc.md", TABLES + """
<!-- doc-test: stdout -- raeval
Usage: raeval <input-filename> <output-filename>
-->
""", False, ["doc.md:8: `raeval` exits with 1, not 0"]),
    ("a not-run marker for a span that is gone", "doc.md", TABLES + """
<!-- doc-test: not-run "union(q1, q2)" -- a form -->
The form `minus(q1, q2)` subtracts.
""", False, ["doc.md:8: not-run lists 'union(q1, q2)'",
             "doc.md:9: query `minus(q1, q2)` is checked by nothing"]),
    ("a manual page example that raeval does not give", "doc.1", r""".TH DOC 1
.SH EXAMPLES
.\" doc-test: input t.txt
.EX
project(T, name)

T(id int, name char(8))
1, \(aqAl\(aq
.EE
gives
.\" doc-test: result t.txt
.EX
project(T,name)(name char(8))
\(aqAl\(aq
\(aqBo\(aq
.EE
and the text
.B select(T, GT(id, 0))
too.
""", False, ["doc.1:12: the result of `t.txt` differs", "-'Bo'",
             "doc.1:18: query `select(T, GT(id, 0))` is checked by nothing"]),
    ("a hint that a case prints", "doc.md", HINTS % "name", True, ["agrees with raeval"]),
    ("a hint that no case prints", "doc.md", HINTS % "id", False,
     ["doc.md:4: the cases of cases/* that hold this row's input (typo) do not print "
      "`did you mean 'id'?`"]),
    ("an input that nothing runs", "doc.md", """<!-- doc-test: input lone.txt
T

T(id int)
-->
""", False, ["doc.md:1: input lone.txt is run by no command"]),
    ("links that lead to files and headings", "docs/doc.md", """# Doc

See [the other page](../other.md), [its part](../other.md#a-part), [the second
one](../other.md#a-part-1), [the top](#doc), [the cases](../cases/), a URL
(https://example.org/x.md#y) and `[code](nowhere.md)`, which is no link.
""", True, ["agrees with raeval"], {"files": LINKED_FILES}),
    ("links that lead nowhere", "docs/doc.md", """# Doc

[a](other.md) [b](../other.md#a-whole) [c](#nothing) [d](../cases/typo/input.txt#x)
[e](../../outside.md)
""", False, ["docs/doc.md:3: the link other.md leads to no file of the repository",
             "docs/doc.md:3: the link ../other.md#a-whole leads to no heading of other.md",
             "docs/doc.md:3: the link #nothing leads to no heading of docs/doc.md",
             "docs/doc.md:3: the link ../cases/typo/input.txt#x names an anchor of a file that "
             "is not Markdown",
             "docs/doc.md:4: the link ../../outside.md leads to no file", "5 faults"],
     {"files": LINKED_FILES}),
    ("a report example linked from a document in a folder", "docs/doc.md", """# Doc

| File, line | Message | Example |
|---|---|---|
| QueryEvaluator 274 | `Attribute 'nam' doesn't exist.` | [a typo](../cases/typo/input.txt) |
""", True, ["agrees with raeval"]),
    ("a message of another document's table of reports", "doc.md", TABLES + """
A column that is not there reports `Attribute 'y' doesn't exist.`
""", False, ["doc.md:8: message `Attribute 'y' doesn't exist.` is checked by nothing",
             "1 fault"],
     {"files": LINKED_FILES, "arguments": ["--reports-in", "docs/reports.md"]}),
    ("the same message, with no table of reports that gives its form", "doc.md", TABLES + """
A column that is not there reports `Attribute 'y' doesn't exist.`
""", True, ["agrees with raeval"], {"files": LINKED_FILES}),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--raeval", required=True)
    program = os.path.abspath(parser.parse_args().raeval)
    failed = 0
    for name, document, text, passes, wanted, *more in CASES:
        extra = more[0] if more else {}
        with tempfile.TemporaryDirectory() as root:
            files = dict(CASE_FILES, **extra.get("files", {}))
            for path, content in list(files.items()) + [(document, text)]:
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as stream:
                    stream.write(content)
            done = subprocess.run([sys.executable, CHECKER, "--raeval", program, "--root", root]
                                  + extra.get("arguments", []) + [document],
                                  capture_output=True, text=True, timeout=300)
        output = done.stdout + done.stderr
        problems = []
        if (done.returncode == 0) != passes:
            problems.append("the check %s" % ("fails" if passes else "passes"))
        problems += ["its output lacks %r" % w for w in wanted if w not in output]
        if problems:
            failed = 1
            print("FAIL %s: %s\n%s" % (name, "; ".join(problems), output))
        else:
            print("ok   %s" % name)
    return failed


if __name__ == "__main__":
    sys.exit(main())
