#!/usr/bin/env python3
"""Reads every --result format back and compares it with the result table of the plain run.

For each input (seeded random tables with awkward texts under a range of queries, and the
examples), raeval runs once plainly, and the last table of its output file, parsed as raeval
prints it, is the reference. Then it runs once per format, and the format is read back: CSV
with the csv module, JSON with the json module (keeping repeated keys), TSV and Markdown by
their documented escapes, and the aligned text by the column spans that its rule line gives.
Each must give the reference's column names and values, record by record, in order.

    readback.py --raeval build/raeval [--examples examples] [--seed 1 --count 60]
"""

import argparse
import csv
import io
import json
import pathlib
import random
import re
import subprocess
import sys
import tempfile

FORMATS = ("csv", "tsv", "json", "markdown", "text")

# Everything that a format has to escape, and a little UTF-8. No single quote: a text in an
# input file cannot hold one; nor a line end, since a text closes on its line (a lone carriage
# return can stand in one).
TEXT_CHARACTERS = ["a", "b", "Z", "0", " ", ",", '"', "\t", "\r", "|", "\\", "<", ">",
                   "-", "é", "€", "\x01", "\x7f", "<br>"]

QUERIES = [
    "T",
    "project(T, note, id)",
    "select(T, LT(id, 0))",
    "select(T, NEQ(word, ''))",
    "product(T, T)",
    "product(project(T, word), U)",
    "union(project(T, note), project(U, v))",
    "minus(project(T, id), project(U, k))",
    "select(T, GT(id, 2147483647))",
]


def random_text(rng):
    return "".join(rng.choice(TEXT_CHARACTERS) for _ in range(rng.randint(0, 5)))


def random_int(rng):
    return rng.choice([-2147483648, 2147483647, 0, -1, rng.randint(-99, 99)])


def random_input(rng):
    """A query over T(id int, word char(24), note char(24)) and U(k int, v char(24))."""
    lines = [rng.choice(QUERIES), "", "T(id int, word char(24), note char(24))"]
    rows = [(random_int(rng), random_text(rng), random_text(rng)) for _ in range(rng.randint(0, 6))]
    rows += rng.sample(rows, min(len(rows), 2))  # duplicates
    lines += [f"{i}, '{w}', '{n}'" for i, w, n in rows]
    lines += ["", "U(k int, v char(24))"]
    lines += [f"{random_int(rng)}, '{random_text(rng)}'" for _ in range(rng.randint(0, 4))]
    return "\n".join(lines) + "\n"


def split_lines(text):
    """Lines of raeval's output; a line end between single quotes belongs to a text."""
    lines, current, quoted = [], [], False
    for character in text:
        if character == "'":
            quoted = not quoted
        if character == "\n" and not quoted:
            lines.append("".join(current))
            current = []
        else:
            current.append(character)
    assert not current and not quoted, "output does not end with a line end"
    return lines


COLUMNS = re.compile(r"\(((?:[A-Za-z][A-Za-z0-9.-]* (?:int|char\(\d+\))(?:, )?)*)\)$")


def parse_plain_result(output):
    """The last table of a plain output file: ([(name, is_int)], [[value, ...], ...])."""
    lines = split_lines(output)
    table = lines[len(lines) - lines[::-1].index(""):]
    columns = [column.split(" ") for column in COLUMNS.search(table[0]).group(1).split(", ")
               if column]
    schema = [(name, kind == "int") for name, kind in columns]
    records = []
    for line in table[1:]:
        values, at = [], 0
        for _, is_int in schema:
            if is_int:
                end = line.find(",", at)
                end = len(line) if end < 0 else end
                values.append(int(line[at:end]))
            else:
                end = line.index("'", at + 1) + 1
                values.append(line[at + 1:end - 1])
            at = end + 1
        records.append(values)
    return schema, records


def unescape(text, escapes):
    """Backslash escapes: escapes maps the character after the backslash to what it stands for."""
    out, at = [], 0
    while at < len(text):
        if text[at] == "\\":
            out.append(escapes.get(text[at + 1], text[at + 1]))
            at += 2
        else:
            out.append(text[at])
            at += 1
    return "".join(out)


def read_csv(text, schema):
    rows = list(csv.reader(io.StringIO(text, newline="")))
    return rows[0], [[int(v) if is_int else v for v, (_, is_int) in zip(row, schema)]
                     for row in rows[1:]]


def read_tsv(text, schema):
    escapes = {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}
    rows = [[unescape(field, escapes) for field in line.split("\t")]
            for line in text.split("\n")[:-1]]
    return rows[0], [[int(v) if is_int else v for v, (_, is_int) in zip(row, schema)]
                     for row in rows[1:]]


def read_json(text, schema):
    objects = json.loads(text, object_pairs_hook=lambda pairs: pairs)
    for pairs in objects:
        for (_, value), (_, is_int) in zip(pairs, schema):
            assert isinstance(value, int) == is_int, f"{value!r} has the wrong JSON type"
    names = [key for key, _ in objects[0]] if objects else [name for name, _ in schema]
    return names, [[value for _, value in pairs] for pairs in objects]


def markdown_cells(line):
    """Cells of "| a | b |": unescaped pipes part them, <br> is a line end."""
    cells, current, at = [], [], 0
    while at < len(line):
        if line[at] == "\\":
            current.append(line[at + 1])
            at += 2
        elif line.startswith("<br>", at):
            current.append("\n")
            at += 4
        elif line[at] == "|":
            cells.append("".join(current))
            current = []
            at += 1
        else:
            current.append(line[at])
            at += 1
    assert cells[0] == "" and current == [], f"not a table row: {line!r}"
    return [cell[1:-1] for cell in cells[1:]]


def read_markdown(text, schema):
    lines = text.split("\n")[:-1]
    rule = ["---:" if is_int else "---" for _, is_int in schema]
    assert markdown_cells(lines[1]) == rule, f"delimiter row {lines[1]!r}"
    rows = [markdown_cells(line) for line in lines[2:]]
    return markdown_cells(lines[0]), [[int(v) if is_int else v for v, (_, is_int) in
                                       zip(row, schema)] for row in rows]


def terminal_form(text):
    """A text as the text format shows it."""
    shown = {"\t": "\\t", "\n": "\\n", "\r": "\\r"}
    return "".join(shown.get(c, f"\\x{ord(c):02x}" if ord(c) < 0x20 or c == "\x7f" else c)
                   for c in text)


def read_text(text, schema):
    """Each column's span is a run of dashes in the rule line; padding is blanks. The last
    line counts the records."""
    lines = text.split("\n")[:-1]
    count = len(lines) - 3
    assert lines[-1] == f"({count} record{'' if count == 1 else 's'})", f"count {lines[-1]!r}"
    lines = lines[:-1]
    spans = [match.span() for match in re.finditer("-+", lines[1])]
    assert len(spans) == len(schema), f"rule line {lines[1]!r}"

    def cells(line):
        return [line[start:end].strip() if is_int else line[start:end].rstrip()
                for (start, end), (_, is_int) in zip(spans, schema)]

    return cells(lines[0]), [cells(line) for line in lines[2:]]


def expected_text_cells(records, schema):
    return [[str(v) if is_int else terminal_form(v).rstrip() for v, (_, is_int) in
             zip(record, schema)] for record in records]


READERS = {"csv": read_csv, "tsv": read_tsv, "json": read_json, "markdown": read_markdown,
           "text": read_text}


def run(raeval, arguments, folder):
    output = folder / "output.txt"
    done = subprocess.run([raeval, *arguments, str(folder / "input.txt"), str(output)],
                          capture_output=True, timeout=60, check=False)
    if done.returncode != 0:
        raise AssertionError(f"raeval {' '.join(arguments)} failed: {done.stderr.decode()}")
    return output.read_bytes().decode("utf-8")


def check(raeval, input_text, folder):
    """Empty when every format reads back to the plain run's result, else what differs."""
    (folder / "input.txt").write_bytes(input_text.encode("utf-8"))
    schema, records = parse_plain_result(run(raeval, [], folder))
    names = [name for name, _ in schema]
    problems = []
    for name in FORMATS:
        text = run(raeval, ["--result", name], folder)
        try:
            header, rows = READERS[name](text, schema)
        except (AssertionError, ValueError, IndexError, json.JSONDecodeError) as error:
            problems.append(f"{name}: cannot be read back: {error}\n{text}")
            continue
        expected = records
        if name == "markdown":
            # A lone CR and CR LF both become <br>, which reads back as LF.
            expected = [[v.replace("\r\n", "\n").replace("\r", "\n") if isinstance(v, str) else v
                         for v in record] for record in records]
        if name == "text":
            expected = expected_text_cells(records, schema)
        if header != names or rows != expected:
            problems.append(f"{name}: read back as {header} {rows}\nexpected {names} {expected}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--raeval", required=True)
    parser.add_argument("--examples", help="folder of example inputs to check too")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=60)
    options = parser.parse_args()

    inputs = [(f"seed {seed}", random_input(random.Random(seed)))
              for seed in range(options.seed, options.seed + options.count)]
    if options.examples:
        for path in sorted(pathlib.Path(options.examples).glob("*.txt")):
            if not path.with_suffix(".err").exists():
                inputs.append((path.name, path.read_text(encoding="utf-8")))
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for label, input_text in inputs:
            for problem in check(options.raeval, input_text, pathlib.Path(folder)):
                failures += 1
                print(f"FAIL {label}: {problem}\ninput:\n{input_text}")
    print(f"{len(inputs)} inputs, {len(FORMATS)} formats each: {failures} mismatches")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
