#!/usr/bin/env python3
"""The WebAssembly engine against the program: random inputs of the differential test's
generator (tests/differential/difftest.py), evaluated by the native raeval and by the page's
engine under Node.js. From the page's JSON the whole output file is rebuilt (the query, every
input table, the result) and must equal the program's byte for byte; so must each node's counts
against --trace, and a failed run's report against the program's standard error.

    wasm_differential.py --raeval build/raeval --engine web/raeval.js [--seed N] [--count N]
                         [--cases tests/e2e/cases] [--examples examples]

With --cases, the input of every end-to-end case that runs without options is added: most of
them end with a report, which the random inputs rarely do. With --examples, every *.txt there.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "differential"))
import difftest  # noqa: E402  (the generator, found through the path above)

# Queries nest up to a thousand levels deep; the plan is walked recursively.
sys.setrecursionlimit(20000)


def text_bytes(value):
    # The engine writes a byte that is not UTF-8 as U+DC80..U+DCFF, Python's own surrogate
    # escape.
    return value.encode("utf-8", "surrogateescape")


def printed_table(table):
    header = "%s(%s)" % (table["name"], ", ".join(
        "%s %s" % (c["name"], c["type"]) for c in table["columns"]))
    lines = [text_bytes(header)]
    for row in table["rows"]:
        fields = [str(v).encode() if c["type"] == "int" else b"'" + text_bytes(v) + b"'"
                  for c, v in zip(table["columns"], row)]
        lines.append(b",".join(fields))
    return b"".join(line + b"\n" for line in lines)


def output_file(evaluation):
    """The output file that a plain run writes, rebuilt from the evaluation."""
    parts = [text_bytes(evaluation["query"]) + b"\n\n"]
    for table in evaluation["tables"]:
        parts.append(printed_table(table) + b"\n")
    parts.append(printed_table(evaluation["result"]))
    return b"".join(parts)


def trace(evaluation):
    """--trace's lines without their times, rebuilt from the plan's nodes."""
    nodes = evaluation["plan"]["nodes"]
    lines = []

    def visit(index, depth):
        node = nodes[index]
        line = "%s%s: %d %s" % ("  " * depth, node["name"], node["produced"],
                                "record" if node["produced"] == 1 else "records")
        if node["kind"] == "table":
            line += ", the renamed table" if node["renamed"] is not None else ", input table"
        else:
            line += " from %d received" % node["received"]
            if node["dropped"] is not None:
                line += ", %d dropped as equal" % node["dropped"]
        lines.append(line)
        for child in node["children"]:
            visit(child, depth + 1)

    visit(evaluation["plan"]["root"], 0)
    return [text_bytes(line) for line in lines]


def native_trace(stderr):
    return [re.sub(rb", [0-9]+\.[0-9]+ ms$", b"", line) for line in stderr.splitlines()]


def check(label, folder, raeval):
    """The differences between the program and the engine on one input, as lines."""
    name = os.path.join(folder, label)
    run = subprocess.run([raeval, "--trace", name + ".txt", name + ".out"],
                         capture_output=True, timeout=120)
    with open(name + ".json", encoding="utf-8") as f:
        evaluation = json.load(f)
    if run.returncode != 0:
        if evaluation["error"] is None:
            return ["the program failed, the engine did not: %r" % run.stderr[:200]]
        report = text_bytes(evaluation["error"]["report"])
        return [] if report == run.stderr else ["reports differ: %r / %r" % (run.stderr, report)]
    if evaluation["error"] is not None:
        return ["the engine failed: %s" % evaluation["error"]["message"]]
    problems = []
    with open(name + ".out", "rb") as f:
        expected = f.read()
    if output_file(evaluation) != expected:
        problems.append("output files differ")
    if trace(evaluation) != native_trace(run.stderr):
        problems.append("traces differ: %r / %r" % (native_trace(run.stderr), trace(evaluation)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--raeval", required=True, help="the native program")
    parser.add_argument("--engine", required=True, help="the page's engine, raeval.js")
    parser.add_argument("--seed", type=int, default=1, help="first seed (default 1)")
    parser.add_argument("--count", type=int, default=200, help="number of seeds (default 200)")
    parser.add_argument("--cases", help="a folder of end-to-end cases to add")
    parser.add_argument("--examples", help="a folder of example inputs (*.txt) to add")
    parser.add_argument("--node", default="node", help="the Node.js program")
    args = parser.parse_args()
    inputs = {"seed%d" % seed: difftest.Case(seed).input
              for seed in range(args.seed, args.seed + args.count)}
    for case in sorted(os.listdir(args.cases)) if args.cases else []:
        folder = os.path.join(args.cases, case)
        plain = not any(os.path.exists(os.path.join(folder, f)) for f in ("args", "stdin"))
        if plain and os.path.exists(os.path.join(folder, "input.txt")):
            with open(os.path.join(folder, "input.txt"), "rb") as f:
                inputs["case-" + case] = f.read()
    for name in sorted(os.listdir(args.examples)) if args.examples else []:
        if name.endswith(".txt"):
            with open(os.path.join(args.examples, name), "rb") as f:
                inputs["example-" + name[:-4]] = f.read()
    failures = 0
    with tempfile.TemporaryDirectory(prefix="wasmdiff") as folder:
        for label, data in inputs.items():
            with open(os.path.join(folder, label + ".txt"), "wb") as f:
                f.write(data)
        subprocess.run([args.node, os.path.join(HERE, "run-wasm.mjs"), args.engine, folder],
                       check=True)
        for label in inputs:
            problems = check(label, folder, os.path.abspath(args.raeval))
            if problems:
                failures += 1
                print("MISMATCH %s: %s" % (label, "; ".join(problems)[:2000]))
    print("%d passed, %d failed" % (len(inputs) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
