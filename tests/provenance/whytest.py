#!/usr/bin/env python3
"""--why and --why-not on random inputs, against a naive model of their definitions.

Each seed is a case of the differential test's generator (tests/differential/difftest.py): a
few random tables and one random query. The model evaluates the query itself, as a list of
derivations: each record of each operation's result paired with the set of input records it is
made of, enumerated operation by operation (a product pairs every derivation of its left
operand with every one of its right; a projection keeps a derivation per source record; a
difference keeps the left operand's derivations of records that the right operand lacks).

--why, for a record of the result chosen at random, must list exactly the input records that
belong to some derivation of it, each with its own line of the input file, and evaluating the
query by raeval over the listed records alone (with every record of the tables that the right
operand of a difference reads, which may only remove records) must still give the record.

--why-not, for a pattern made of values of the result's columns and _, must exit 1 when the
model's result holds a matching record, and otherwise give the model's answers in order: for
each, the operation that dropped the records that could have given one (by derived name, with
the input records of those records, the right operand's equal records for a difference and the
number of rejections for a selection or a join), or the input table that holds none of them
(by the line of its header, with the values it lacks). docs/provenance.md defines both.

    whytest.py --raeval PROGRAM [--seed N] [--count N] [--jobs N] [--show]

Standard library only.
"""

import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "differential"))
import difftest  # noqa: E402  (the generator, found beside this folder)

# A case whose derivations grow beyond this is skipped: the model enumerates them all.
MAX_DERIVATIONS = 100000

CONDITION_TOKEN = re.compile(rb"CAST\(X'([0-9a-f]*)' AS TEXT\)|''|s\.c(\d+)|-?\d+|<>|<=|>=|[=<>()]|"
                             rb"NOT|AND|OR|\s+")
COMPARE = {b"=": lambda a, b: a == b, b"<>": lambda a, b: a != b, b"<": lambda a, b: a < b,
           b"<=": lambda a, b: a <= b, b">": lambda a, b: a > b, b">=": lambda a, b: a >= b}


class TooLarge(Exception):
    pass


def parse_condition(sql):
    """The generator's SQL condition over s.c0.. as a function of a record."""
    tokens = []
    for match in CONDITION_TOKEN.finditer(sql.encode()):
        text = match.group(0)
        if text.strip():
            tokens.append(match)
    position = [0]

    def take():
        match = tokens[position[0]]
        position[0] += 1
        return match

    def operand(match):
        text = match.group(0)
        if match.group(1) is not None:
            value = bytes.fromhex(match.group(1).decode())
            return lambda record: value
        if text == b"''":
            return lambda record: b""
        if match.group(2) is not None:
            column = int(match.group(2))
            return lambda record: record[column]
        number = int(text)
        return lambda record: number

    def expression():
        assert take().group(0) == b"("
        first = take()
        if first.group(0) == b"NOT":
            inner = expression()
            assert take().group(0) == b")"
            return lambda record: not inner(record)
        if first.group(0) == b"(":
            position[0] -= 1
            left = expression()
            word = take().group(0)
            right = expression()
            assert take().group(0) == b")"
            if word == b"AND":
                return lambda record: left(record) and right(record)
            return lambda record: left(record) or right(record)
        left = operand(first)
        compare = COMPARE[take().group(0)]
        right = operand(take())
        assert take().group(0) == b")"
        return lambda record: compare(left(record), right(record))

    condition = expression()
    assert position[0] == len(tokens), sql
    return condition


class Model:
    """The query of a case evaluated by the definitions: derivations and raeval's tables."""

    def __init__(self, case):
        self.case = case
        self.derivation_memo = {}
        self.table_memo = {}

    def derivations(self, rel):
        """[(record, frozenset of (table, index))], each pair once."""
        key = id(rel)
        if key not in self.derivation_memo:
            self.derivation_memo[key] = self.compute_derivations(rel)
            if len(self.derivation_memo[key]) > MAX_DERIVATIONS:
                raise TooLarge()
        return self.derivation_memo[key]

    def compute_derivations(self, rel):
        op = rel.op
        kind = op[0]
        if kind == "table":
            records = self.case.tables[op[1]][2]
            return [(tuple(r), frozenset([(op[1], i)])) for i, r in enumerate(records)]
        if kind == "select":
            condition = parse_condition(op[2])
            return [d for d in self.derivations(op[1]) if condition(d[0])]
        if kind == "project":
            return unique([(tuple(v[i] for i in op[2]), w) for v, w in self.derivations(op[1])])
        if kind == "rename":
            return self.derivations(op[1])
        if kind == "union":
            return unique(self.derivations(op[1]) + self.derivations(op[2]))
        if kind == "minus":
            right = {v for v, _ in self.derivations(op[2])}
            return [d for d in self.derivations(op[1]) if d[0] not in right]
        left, right = self.derivations(op[1]), self.derivations(op[2])
        if len(left) * len(right) > MAX_DERIVATIONS:
            raise TooLarge()
        return unique([(vl + vr, wl | wr) for vl, wl in left for vr, wr in right])

    def table(self, rel):
        """The records of rel's result as raeval holds them, duplicates included."""
        key = id(rel)
        if key in self.table_memo:
            return self.table_memo[key]
        op = rel.op
        kind = op[0]
        if kind == "table":
            records = [tuple(r) for r in self.case.tables[op[1]][2]]
        elif kind == "select":
            condition = parse_condition(op[2])
            records = [r for r in self.table(op[1]) if condition(r)]
        elif kind == "project":
            records = sorted({tuple(r[i] for i in op[2]) for r in self.table(op[1])})
        elif kind == "rename":
            records = self.table(op[1])
        elif kind == "union":
            records = sorted(set(self.table(op[1])) | set(self.table(op[2])))
        elif kind == "minus":
            records = sorted(set(self.table(op[1])) - set(self.table(op[2])))
        else:
            records = [l + r for l in self.table(op[1]) for r in self.table(op[2])]
        self.table_memo[key] = records
        return records


def unique(pairs):
    seen = set()
    out = []
    for pair in pairs:
        if pair not in seen:
            seen.add(pair)
            out.append(pair)
    return out


def right_operand_tables(rel, below_right=False, found=None):
    """The input tables that a difference's right operand reads, anywhere in the query."""
    found = set() if found is None else found
    op = rel.op
    if op[0] == "table":
        if below_right:
            found.add(op[1])
    elif op[0] == "minus":
        right_operand_tables(op[1], below_right, found)
        right_operand_tables(op[2], True, found)
    else:
        for child in op[1:]:
            if isinstance(child, difftest.Rel):
                right_operand_tables(child, below_right, found)
    return found


def input_lines(case):
    """{(table, index): line} of every input record, and {table: line} of every header."""
    lines = case.input.split(b"\n")
    n = lines.index(b"") + 1
    records, headers = {}, {}
    for t, (_, _, rows) in enumerate(case.tables):
        while lines[n] == b"":
            n += 1
        headers[t] = n + 1
        n += 1
        for i in range(len(rows)):
            records[(t, i)] = n + 1
            n += 1
    return records, headers


def printed(cols, record):
    return b",".join(difftest.printed_value(c, v) for c, v in zip(cols, record))


def run(raeval, folder, arguments, input_bytes=None):
    if input_bytes is not None:
        with open(os.path.join(folder, "input.txt"), "wb") as f:
            f.write(input_bytes)
    proc = subprocess.run([os.fsencode(raeval)] + arguments, cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60, check=False)
    return proc.returncode, proc.stdout, proc.stderr


LISTED = re.compile(rb"^input\.txt:(\d+): (\S+) (.*)$")


def listed_lines(lines):
    """The lines of FILE:LINE: TABLE RECORD lines, and the other lines."""
    found, other = [], []
    for line in lines:
        match = LISTED.match(line)
        if match and not match.group(3).startswith(b"no record of ") and \
                match.group(3) != b"has no records":
            found.append(int(match.group(1)))
        else:
            other.append(line)
    return found, other


class Checker:
    def __init__(self, raeval, case, folder):
        self.raeval = raeval
        self.case = case
        self.folder = folder
        self.model = Model(case)
        self.lines, self.headers = input_lines(case)
        self.problems = []
        self.counts = {}

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    def fail(self, message):
        self.problems.append(message)

    def result(self):
        """The model's result, checked against raeval's output file."""
        status, _, err = run(self.raeval, self.folder, [b"input.txt", b"output.txt"],
                             self.case.input)
        with open(os.path.join(self.folder, "output.txt"), "rb") as f:
            output = f.read()
        records = self.model.table(self.case.result)
        expected = b"".join(printed(self.case.result.cols, r) + b"\n" for r in records)
        if status != 0 or output != self.case.expected_prefix + expected:
            self.fail("the model's result differs from raeval's: %r" % err)
            return None
        return records

    def check_why(self, rng, records):
        cols = self.case.result.cols
        record = rng.choice(records)
        text = printed(cols, record)
        status, out, err = run(self.raeval, self.folder, [b"--why", text, b"input.txt"])
        self.count("--why")
        expected = set()
        for value, witness in self.model.derivations(self.case.result):
            if value == record:
                expected |= witness
        if status != 0:
            self.fail("--why %r: exit %d: %r" % (text, status, err))
            return
        body = out.split(b"\n\n")[0].split(b"\n")
        lines, _ = listed_lines(body)
        if sorted(lines) != lines or len(set(lines)) != len(lines):
            self.fail("--why %r: lines not in order: %r" % (text, lines))
        if set(lines) != {self.lines[k] for k in expected}:
            self.fail("--why %r lists lines %s, the derivations hold %s" % (
                text, sorted(lines), sorted(self.lines[k] for k in expected)))
            return
        for line in body:
            match = LISTED.match(line)
            if match:
                (t, i), = [k for k in expected if self.lines[k] == int(match.group(1))]
                name, tcols, rows = self.case.tables[t]
                if match.group(2) != name or match.group(3) != printed(tcols, rows[i]):
                    self.fail("--why %r: line %r is not the input record" % (text, line))
        root = out.split(b"\n\n")[1].split(b"\n")[0]
        count = records.count(record)
        tail = b": %d record%s, from %d input record%s" % (
            count, b"" if count == 1 else b"s", len(expected), b"" if len(expected) == 1 else b"s")
        if not root.endswith(tail) and not root.endswith(b", input table"):
            self.fail("--why %r: the path's root %r does not end with %r" % (text, root, tail))
        self.check_listed_alone(text, expected)

    def check_listed_alone(self, text, expected):
        """raeval over the listed records alone, and whole the tables that a difference's right
        operand reads, still gives the record."""
        whole = right_operand_tables(self.case.result)
        tables = []
        for t, (name, cols, rows) in enumerate(self.case.tables):
            kept = [r for i, r in enumerate(rows) if t in whole or (t, i) in expected]
            tables.append(difftest.table_lines(name, cols, kept))
        alone = self.case.query + b"\n\n" + b"\n".join(tables)
        status, _, err = run(self.raeval, self.folder, [b"input.txt", b"alone.txt"], alone)
        with open(os.path.join(self.folder, "alone.txt"), "rb") as f:
            output = f.read()
        header = difftest.table_lines(self.case.result.name, self.case.result.cols, [])
        result = output[output.rfind(b"\n" + header) + 1 + len(header):].split(b"\n")[:-1]
        if status != 0 or text not in result:
            self.fail("--why %r: the listed records alone do not give it: %r" % (text, err))
        with open(os.path.join(self.folder, "input.txt"), "wb") as f:
            f.write(self.case.input)

    def pattern(self, rng, records):
        """A pattern: each column _ or a value, mostly of those its column may hold."""
        fields = []
        values = []
        wildcard = rng.choice([0.5, 0.8, 1.0])
        for col in self.case.result.cols:
            if rng.random() < wildcard:
                fields.append(b"_")
                values.append(None)
                continue
            pool = list(col.values) or [None]
            if records and rng.random() < 0.3:
                pool = [r[len(values)] for r in records]
            value = rng.choice(pool)
            if value is None or rng.random() < 0.1:
                value = self.case.make_int() if col.typ == "i" else self.case.make_text(col.n)
            fields.append(difftest.printed_value(col, value))
            values.append(value)
        return b",".join(fields), values

    def check_why_not(self, rng, records):
        # Mostly a pattern that the result matches none of; one it matches is checked too.
        for _ in range(8):
            text, values = self.pattern(rng, records)
            constraints = [(i, v) for i, v in enumerate(values) if v is not None]
            if not any(agrees(r, constraints) for r in records) or rng.random() < 0.1:
                break
        status, out, err = run(self.raeval, self.folder, [b"--why-not", text, b"input.txt"])
        if any(agrees(r, constraints) for r in records):
            self.count("--why-not matching the result")
            if status != 1 or out:
                self.fail("--why-not %r matches the result, but exit %d: %r" % (text, status, out))
            return
        if status != 0:
            self.fail("--why-not %r: exit %d: %r" % (text, status, err))
            return
        expected = WhyNot(self.model, self.lines, self.headers).answers(self.case.result,
                                                                       constraints)
        got = [parse_answer(block) for block in out.rstrip(b"\n").split(b"\n\n")]
        for answer in expected:
            kind = answer[0] if answer[0] == "missing" else answer[1].split(b"(")[0].decode()
            kind = "join" if answer[1].startswith(b"select(product(") else kind
            self.count("--why-not answers: " + kind)
            if answer[0] == "dropped" and answer[4] > 1:
                self.count("--why-not rejecting several")
        if got != expected:
            self.fail("--why-not %r answers\n  %r\nthe model\n  %r" % (text, got, expected))


def agrees(record, constraints):
    return all(record[i] == v for i, v in constraints)


def parse_answer(block):
    lines = block.split(b"\n")
    if lines[0].startswith(b"dropped by: "):
        name = lines[0][len(b"dropped by: "):]
        rest = lines[1:]
        equal = []
        if any(line.startswith(b"equal in the right operand ") for line in rest):
            at = [i for i, line in enumerate(rest)
                  if line.startswith(b"equal in the right operand ")][0]
            equal, _ = listed_lines(rest[at + 1:])
            rest = rest[:at]
        records, other = listed_lines(rest)
        rejected = sum(1 for line in other if line.startswith(b"rejected "))
        for line in other:
            match = re.match(rb"^and (\d+) more rejected$", line)
            if match:
                rejected += int(match.group(1))
        return ("dropped", name, sorted(records), sorted(equal), rejected)
    return ("missing", lines[0])


class WhyNot:
    """The model of --why-not: the walk of docs/provenance.md over the query as generated."""

    def __init__(self, model, lines, headers):
        self.model = model
        self.lines = lines
        self.headers = headers
        self.found = []
        self.visited = set()

    def answers(self, rel, constraints):
        self.visit(rel, normalized(constraints))
        return self.found

    def agreeing(self, rel, constraints):
        return [r for r in self.model.table(rel) if agrees(r, constraints)] \
            if consistent(constraints) else []

    def lineage(self, rel, wanted):
        lines = set()
        for value, witness in self.model.derivations(rel):
            if value in wanted:
                lines |= {self.lines[k] for k in witness}
        return sorted(lines)

    def visit(self, rel, constraints):
        key = (id(rel), tuple(constraints))
        if key in self.visited:
            return
        self.visited.add(key)
        op = rel.op
        kind = op[0]
        if kind == "table":
            self.missing(op[1], constraints)
        elif kind in ("select", "minus"):
            source = op[1]
            agreeing = self.agreeing(source, constraints)
            if not agreeing:
                self.visit(source, constraints)
            elif kind == "select":
                self.found.append(("dropped", rel.name, self.lineage(source, set(agreeing)), [],
                                   len(agreeing)))
            else:
                equal = set(agreeing) & set(self.model.table(op[2]))
                self.found.append(("dropped", rel.name, self.lineage(source, set(agreeing)),
                                   self.lineage(op[2], equal), 0))
        elif kind == "rename":
            self.visit(op[1], constraints)
        elif kind == "union":
            self.visit(op[1], constraints)
            self.visit(op[2], constraints)
        elif kind == "project":
            self.visit(op[1], normalized([(op[2][i], v) for i, v in constraints]))
        else:
            width = len(op[1].cols)
            left = [(i, v) for i, v in constraints if i < width]
            right = normalized([(i - width, v) for i, v in constraints if i >= width])
            for side, part in ((op[1], left), (op[2], right)):
                if not self.agreeing(side, part):
                    self.visit(side, part)

    def missing(self, t, constraints):
        name, cols, _ = self.model.case.tables[t]
        header = b"input.txt:%d: " % self.headers[t]
        if constraints:
            lacking = b" and ".join(cols[i].name.encode() + b" " +
                                    difftest.printed_value(cols[i], v) for i, v in constraints)
            answer = ("missing", header + b"no record of " + name + b" has " + lacking)
        else:
            answer = ("missing", header + name + b" has no records")
        if answer not in self.found:
            self.found.append(answer)


def normalized(constraints):
    """Sorted as raeval sorts them, by column, then ints before texts, then value; no repeats."""
    return sorted(set(constraints), key=lambda c: (c[0], isinstance(c[1], bytes), c[1]))


def consistent(constraints):
    columns = [i for i, _ in constraints]
    return len(columns) == len(set(columns))


def check_seed(raeval, seed, workdir):
    case = difftest.Case(seed)
    folder = os.path.join(workdir, str(seed))
    os.mkdir(folder)
    checker = Checker(raeval, case, folder)
    rng = random.Random(seed * 7919)
    try:
        records = checker.result()
        if records is not None:
            if records:
                checker.check_why(rng, records)
            checker.check_why_not(rng, records)
    except TooLarge:
        return seed, None, {}
    return seed, checker.problems, checker.counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--raeval", required=True, help="the raeval program to test")
    parser.add_argument("--seed", type=int, default=1, help="first seed (default 1)")
    parser.add_argument("--count", type=int, default=100, help="number of seeds (default 100)")
    parser.add_argument("--jobs", type=int, default=2, help="parallel cases (default 2)")
    parser.add_argument("--show", action="store_true", help="print every case's input file")
    args = parser.parse_args()
    raeval = os.path.abspath(args.raeval)
    if not os.access(raeval, os.X_OK):
        sys.exit("raeval not found: %s" % args.raeval)
    seeds = range(args.seed, args.seed + args.count)
    failures = skipped = 0
    counts = {}
    with tempfile.TemporaryDirectory(prefix="whytest") as workdir, \
            concurrent.futures.ThreadPoolExecutor(max(args.jobs, 1)) as pool:
        for seed, problems, checked in pool.map(lambda s: check_seed(raeval, s, workdir), seeds):
            for what, number in checked.items():
                counts[what] = counts.get(what, 0) + number
            if args.show:
                print("== seed %d\n%s" % (seed, difftest.show(difftest.Case(seed).input)))
            if problems is None:
                skipped += 1
                continue
            if not problems:
                continue
            failures += 1
            if failures <= 10:
                print("FAIL seed %d: %s" % (seed, difftest.show(difftest.Case(seed).query)))
                for problem in problems:
                    print("  " + problem)
                print("reproduce: python3 %s --raeval %s --seed %d --count 1 --show\n" % (
                    sys.argv[0], args.raeval, seed))
    print("checked: " + ", ".join("%s %d" % kv for kv in sorted(counts.items())))
    print("%d cases (seeds %d to %d), %d skipped as too large for the model, %d failing" % (
        len(seeds), args.seed, args.seed + args.count - 1, skipped, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
