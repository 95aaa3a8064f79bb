#!/usr/bin/env python3
"""Turns the measurements of bench/run.sh into bench/RESULTS.md and bench/results.png.

    report.py RESULTS.tsv BASELINE.tsv RESULTS.md RESULTS.png

RESULTS.tsv holds this run's measurements, BASELINE.tsv those of the program before its speed
work (same columns: workload, rows, tool, median_s, max_rss_kb, input_bytes). The targets are
checked on this run's figures and reported as met or missed, whatever they are.
"""

import csv
import os
import subprocess
import sys
import tempfile

WORKLOADS = ["select", "project", "union", "minus", "product", "selfjoin"]
QUERIES = {
    "select": "select(Emp, AND(GTE(salary, 50000), EQ(dept, 7)))",
    "project": "project(Emp, dept, name)",
    "union": "union(A, B)",
    "minus": "minus(A, B)",
    "product": "product(L, R)",
    "selfjoin": "select(product(D, rename(D, D2(x, y))), EQ(a, x))",
}
# Largest ratio raeval/sqlite3 at the largest size, and largest growth from the middle size to
# the largest; None where no target is set.
TIME_TARGET = {"select": 0.25, "project": 0.25, "union": 0.25, "minus": 0.25, "product": 0.5,
               "selfjoin": 2.0}
GROWTH_TARGET = {"select": 10.0, "project": 12.0, "union": 12.0, "minus": 12.0}
MEMORY_TARGET = 2.5  # peak memory against the input file's size
MEMORY_WORKLOADS = ["select", "project", "union", "minus"]


def load(path):
    """{(workload, rows, tool): row}"""
    if not os.path.exists(path):
        return {}
    with open(path, newline="") as source:
        return {(row["workload"], int(row["rows"]), row["tool"]): row
                for row in csv.DictReader(source, delimiter="\t")}


def seconds(value):
    return f"{float(value):.3f}" if float(value) < 10 else f"{float(value):.1f}"


def megabytes(kilobytes):
    return f"{int(kilobytes) / 1024:.1f}"


def verdict(ok):
    return "met" if ok else "**missed**"


def sizes_of(results, workload):
    return sorted({rows for (w, rows, _) in results if w == workload})


def write_markdown(results, baseline, path, plot_name):
    lines = ["# Benchmarks: raeval against the sqlite3 shell", ""]
    lines += [
        "Each workload runs as whole processes on the same generated data: `raeval input.txt "
        "output.txt`, and `sqlite3 :memory:` loading the same tables from CSV with `.import`, "
        "running the equivalent SQL and writing every input table and the result to a file. "
        "Times are hyperfine medians in seconds, peak memory is the maximum resident set size "
        "from `/usr/bin/time -v`. The machine has 2 cores, shared with other work while these "
        "figures were taken, so single figures can move by some tens of percent between runs. "
        "Regenerate everything with `bench/run.sh`; the inputs come from `bench/gen.py` with a "
        "fixed seed.",
        "",
        "*Before* is the program before its speed work (the loader reading one character per "
        "call through the stream, per-record copies in union and minus, a stable sort comparing "
        "through virtual calls, and a selection over a product building the whole product), "
        f"measured with the same script; its figures are in `baseline.tsv`.",
        "",
        f"![Time against rows, log-log]({plot_name})",
        "",
        "## Targets at the largest size",
        "",
        "| workload | raeval / sqlite3 | target | | growth from the middle size | target | | "
        "peak memory / input size | target | |",
        "|---|---|---|---|---|---|---|---|---|---|",
    ]
    for workload in WORKLOADS:
        sizes = sizes_of(results, workload)
        if not sizes:
            continue
        largest = sizes[-1]
        ours = results.get((workload, largest, "raeval"))
        theirs = results.get((workload, largest, "sqlite3"))
        if ours is None or theirs is None:
            continue
        ratio = float(ours["median_s"]) / float(theirs["median_s"])
        cells = [workload, f"{ratio:.2f}", f"≤ {TIME_TARGET[workload]}",
                 verdict(ratio <= TIME_TARGET[workload])]
        if workload in GROWTH_TARGET and len(sizes) >= 2:
            middle = results[(workload, sizes[-2], "raeval")]
            growth = float(ours["median_s"]) / float(middle["median_s"])
            cells += [f"{growth:.1f}x", f"≤ {GROWTH_TARGET[workload]:g}x",
                      verdict(growth <= GROWTH_TARGET[workload])]
        else:
            cells += ["", "", ""]
        if workload in MEMORY_WORKLOADS:
            memory = int(ours["max_rss_kb"]) * 1024 / int(ours["input_bytes"])
            cells += [f"{memory:.2f}", f"≤ {MEMORY_TARGET}", verdict(memory <= MEMORY_TARGET)]
        else:
            cells += ["", "", ""]
        lines.append("| " + " | ".join(cells) + " |")

    lines += ["", "## All figures", ""]
    for workload in WORKLOADS:
        sizes = sizes_of(results, workload)
        if not sizes:
            continue
        unit = {"product": "result records", "selfjoin": "rows of D"}.get(workload, "rows")
        lines += [f"### {workload}: `{QUERIES[workload]}`", "",
                  f"| {unit} | input MB | raeval s | sqlite3 s | raeval / sqlite3 | "
                  "raeval MB | sqlite3 MB | before s | before / sqlite3 | before MB |",
                  "|---|---|---|---|---|---|---|---|---|---|"]
        for rows in sizes:
            ours = results.get((workload, rows, "raeval"))
            theirs = results.get((workload, rows, "sqlite3"))
            if ours is None or theirs is None:
                continue
            old = baseline.get((workload, rows, "raeval"))
            old_sqlite = baseline.get((workload, rows, "sqlite3"))
            if old is not None and old_sqlite is not None:
                before = [seconds(old["median_s"]),
                          f"{float(old['median_s']) / float(old_sqlite['median_s']):.2f}",
                          megabytes(old["max_rss_kb"])]
            else:
                before = ["not run", "", ""]
            cells = [f"{rows:,}", f"{int(ours['input_bytes']) / 1e6:.2f}",
                     seconds(ours["median_s"]), seconds(theirs["median_s"]),
                     f"{float(ours['median_s']) / float(theirs['median_s']):.2f}",
                     megabytes(ours["max_rss_kb"]), megabytes(theirs["max_rss_kb"])] + before
            lines.append("| " + " | ".join(cells) + " |")
        lines.append("")
    lines += [
        "The self-join at 100,000 rows of D was not run before: building its product of 10^10 "
        "records would take hundreds of gigabytes. The product's input is two small tables, so "
        "its memory is compared with nothing.",
        "",
    ]
    with open(path, "w") as out:
        out.write("\n".join(lines))


def write_plot(results, path):
    with tempfile.TemporaryDirectory() as folder:
        plots = []
        for index, workload in enumerate(WORKLOADS):
            for tool, dash in (("raeval", 1), ("sqlite3", 2)):
                points = [(rows, float(results[(workload, rows, tool)]["median_s"]))
                          for rows in sizes_of(results, workload)
                          if (workload, rows, tool) in results]
                if not points:
                    continue
                data = os.path.join(folder, f"{workload}-{tool}.dat")
                with open(data, "w") as out:
                    out.writelines(f"{rows} {time}\n" for rows, time in points)
                plots.append(f"'{data}' using 1:2 with linespoints linecolor {index + 1} "
                             f"dashtype {dash} pointtype {index + 4} title '{workload}, {tool}'")
        script = "\n".join([
            "set terminal pngcairo size 1000,700 font ',11'",
            f"set output '{path}'",
            "set logscale xy",
            "set format x '10^{%L}'",
            "set xlabel 'rows (product: result records; self-join: rows of D)'",
            "set ylabel 'median wall time, seconds'",
            "set title 'raeval (solid) against sqlite3 (dashed), whole processes'",
            "set key outside right",
            "set grid",
            "plot " + ", \\\n     ".join(plots),
        ])
        subprocess.run(["gnuplot"], input=script, text=True, check=True)


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    results, baseline = load(sys.argv[1]), load(sys.argv[2])
    markdown, plot = sys.argv[3], sys.argv[4]
    write_plot(results, plot)
    write_markdown(results, baseline, markdown, os.path.basename(plot))


if __name__ == "__main__":
    main()
