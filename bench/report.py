#!/usr/bin/env python3
"""Turns the measurements of bench/run.sh into bench/RESULTS.md and bench/results.png.

    report.py RESULTS.tsv BASELINE.tsv RESULTS.md RESULTS.png [WHAT]

RESULTS.tsv holds this run's measurements (workload, rows, tool, median_s, max_rss_kb,
input_bytes, output_bytes, times_s), BASELINE.tsv those of the program before its speed work
(the first six columns, raeval and sqlite3 only). WHAT says what was measured (the commit, the
date), for the heading. The targets are checked on this run's figures and reported as met or
missed, whatever they are. Where bench/restructuring.tsv exists (a run of bench/run.sh
--raeval-only --reference OLD --tsv, with the note that run.sh writes beside it), a section
compares raeval with that older build, with bench/restructuring.md, what its figures meant,
above its table.
"""

import csv
import os
import subprocess
import sys
import tempfile

PLAIN_WORKLOADS = ["select", "project", "union", "minus", "product", "selfjoin"]
SHAPES = ["repeat", "text", "wide"]
SHAPED_BASES = ["select", "project", "union", "minus", "selfjoin"]
SHAPED_WORKLOADS = [f"{base}-{shape}" for shape in SHAPES for base in SHAPED_BASES]
WORKLOADS = PLAIN_WORKLOADS + SHAPED_WORKLOADS
TOOLS = ["raeval", "sqlite3", "duckdb", "floor"]
TOOL_TITLES = {"raeval": "raeval", "sqlite3": "sqlite3", "duckdb": "DuckDB", "floor": "floor",
               "reference": "before"}
SHAPE_TEXT = {
    "repeat": "`k int, name char(20), v int`: k and v of 1,000 values each, name of 300",
    "text": "`city char(24), name char(20), v int`: 200 cities that share their first words "
            "(\"North ...\", \"Saint ...\"), 300 names",
    "wide": "`year int, grade char(2), dept int, name char(20), k int, v int`: 20 years, 5 "
            "grades, 50 departments, 300 names",
}
SHAPED_QUERIES = {
    "select": "select(A, GTE(v, 900))",
    "project": {"repeat": "project(A, k, name)", "text": "project(A, city, name)",
                "wide": "project(A, year, dept, name)"},
    "union": "union(A, B)",
    "minus": "minus(A, B)",
    "selfjoin": "select(product(D, rename(D, D2(...))), EQ(v, v2))",
}
QUERIES = {
    "select": "select(Emp, AND(GTE(salary, 50000), EQ(dept, 7)))",
    "project": "project(Emp, dept, name)",
    "union": "union(A, B)",
    "minus": "minus(A, B)",
    "product": "product(L, R)",
    "selfjoin": "select(product(D, rename(D, D2(x, y))), EQ(a, x))",
}
for _shape in SHAPES:
    for _base in SHAPED_BASES:
        _query = SHAPED_QUERIES[_base]
        QUERIES[f"{_base}-{_shape}"] = _query[_shape] if isinstance(_query, dict) else _query
UNITS = {"product": "result records", "selfjoin": "rows of D"}
UNITS.update({f"selfjoin-{shape}": "rows of D" for shape in SHAPES})
# Largest ratio raeval/sqlite3 at the largest size, and largest growth from the size before it
# (a tenth of the rows) to the largest; None where no target is set.
TIME_TARGET = {"select": 0.25, "project": 0.25, "union": 0.25, "minus": 0.25, "product": 0.5,
               "selfjoin": 2.0}
GROWTH_TARGET = {"select": 10.0, "project": 12.0, "union": 12.0, "minus": 12.0}
MEMORY_TARGET = 2.5  # peak memory against the input file's size
MEMORY_WORKLOADS = ["select", "project", "union", "minus"] + [
    w for w in SHAPED_WORKLOADS if not w.startswith("selfjoin")]
# With both cores: at 1M rows (result records for the product), at least this many times
# faster than DuckDB and within this many times the floor; at every size of a million rows or
# more, peak memory within this many times the input; growth from 1M to 10M.
DUCKDB_TARGET = 2.5
FLOOR_TARGET = 3.0
MILLION_MEMORY_TARGET = 2.0
MILLION_GROWTH_TARGET = 12.0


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


def ratio(numerator, denominator):
    return f"{numerator / denominator:.2f}"


def verdict(ok):
    return "met" if ok else "**missed**"


def sizes_of(results, workload):
    return sorted({rows for (w, rows, _) in results if w == workload})


def time_of(results, workload, rows, tool):
    row = results.get((workload, rows, tool))
    return None if row is None else float(row["median_s"])


def rounds_of(results):
    counts = sorted({len(row["times_s"].split(",")) for row in results.values()
                     if row.get("times_s")})
    return " or ".join(str(count) for count in counts) if counts else "several"


def growth(results, workload, rows, tool="raeval"):
    """A tool's time at rows against its time at a tenth of them, when both were measured."""
    smaller = time_of(results, workload, rows // 10, tool)
    larger = time_of(results, workload, rows, tool)
    if smaller is None or larger is None or rows % 10:
        return None
    return larger / smaller


def introduction(results, what, plot_name):
    lines = ["# Benchmarks: raeval against sqlite3, DuckDB and the floor", ""]
    if what:
        lines += [f"Measured on {what}.", ""]
    lines += [
        "Each workload runs as whole processes on the same generated data, loading included:",
        "",
        "- **raeval**: `raeval input.txt output.txt`.",
        "- **sqlite3**: the `sqlite3 :memory:` shell loading the same tables from CSV files with "
        "`.import`, running the equivalent SQL and writing every input table and the result to "
        "a file.",
        "- **DuckDB**: `node bench/duckdb-run.mjs duckdb.sql`, DuckDB in memory on two threads "
        "through the npm package `@duckdb/node-api` (the version pinned in "
        "`bench/package.json`): it loads the same CSV files with `COPY`, and writes every input "
        "table and the result, each to a CSV file of its own with `COPY ... TO`. Its time holds "
        "starting Node.js and loading DuckDB's library, which the *startup* table below shows "
        "alone.",
        "- **floor**: `bench/floor.c`, which reads the whole input file into memory and writes "
        "as many bytes as raeval's output holds: the cost of moving the bytes and nothing else.",
        "- **before**, where measured: another build of raeval given to `bench/run.sh "
        "--reference`, here the sources of commit 30266a3, on which the shaped records were "
        "first measured, before any of the work on them; each case first checks that its "
        "output is byte for byte raeval's.",
        "",
        "The workloads named *-repeat*, *-text* and *-wide* run on records whose leading columns "
        "hold few values (see each table), at 1M rows and, where listed, 10M, without sqlite3: "
        "their check against sqlite3 and its times there would take minutes a case, and no "
        "goal names it. The *load* columns give the load average of the minute before and "
        "after each case.",
        "",
        "Before timing, each case runs every tool once and checks that raeval's output holds the "
        "same records as sqlite3's and that its result holds the same records as DuckDB's, in "
        "the same order where the SQL orders them. Then the four tools run in interleaved rounds "
        f"({rounds_of(results)} rounds, depending on the size), one tool further along each "
        "round, so that other work on the machine falls on all of them alike. Times are medians "
        "in seconds; memory is the largest peak resident set over the rounds, from GNU time's "
        "`%M`, in MB. The tools have 2 cores, the machine's own or the two of a larger machine "
        "that the line above names, shared with other work while these figures were taken (the "
        "load average tells how much: above the machine's cores, other processes were waiting "
        "for them too), so single figures can move by some tens of percent between runs, "
        "and ratios from one round less than times. Regenerate "
        "everything with `bench/run.sh` (`--large` adds 10 million rows); the inputs come from "
        "`bench/gen.py` with a fixed seed.",
        "",
        "Ratios: *raeval / sqlite3* and *DuckDB / raeval* above 1 mean raeval is the faster; "
        "*raeval / floor* is how many times the bare moving of the bytes raeval takes; "
        "*growth* is raeval's time against its time at a tenth of the rows, and *floor growth* "
        "the floor's, which shows how much of it the moving of the bytes alone explains; "
        "*MB / input MB* is "
        "raeval's peak memory against the size of its input file.",
        "",
        f"![Time against rows, log-log, one panel per workload]({plot_name})",
        "",
    ]
    return lines


def startup_table(results):
    if not any(("startup", 0, tool) in results for tool in TOOLS):
        return []
    lines = ["## Startup", "",
             "Each tool on almost nothing: raeval and the floor on `examples/employees.txt`, the "
             "sqlite3 shell and DuckDB on `SELECT 1`.", "",
             "| tool | s | MB |", "|---|---|---|"]
    for tool in TOOLS:
        row = results.get(("startup", 0, tool))
        if row is not None:
            lines.append(f"| {TOOL_TITLES[tool]} | {seconds(row['median_s'])} | "
                         f"{megabytes(row['max_rss_kb'])} |")
    return lines + [""]


def targets_table(results):
    lines = [
        "## Targets at the largest size",
        "",
        "| workload | rows | raeval / sqlite3 | target | | growth | target | | "
        "peak memory / input size | target | |",
        "|---|---|---|---|---|---|---|---|---|---|---|",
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
        time_ratio = float(ours["median_s"]) / float(theirs["median_s"])
        cells = [workload, f"{largest:,}", f"{time_ratio:.2f}", f"≤ {TIME_TARGET[workload]}",
                 verdict(time_ratio <= TIME_TARGET[workload])]
        grown = growth(results, workload, largest)
        if workload in GROWTH_TARGET and grown is not None:
            cells += [f"{grown:.1f}x", f"≤ {GROWTH_TARGET[workload]:g}x",
                      verdict(grown <= GROWTH_TARGET[workload])]
        else:
            cells += ["", "", ""]
        if workload in MEMORY_WORKLOADS:
            memory = int(ours["max_rss_kb"]) * 1024 / int(ours["input_bytes"])
            cells += [f"{memory:.2f}", f"≤ {MEMORY_TARGET}", verdict(memory <= MEMORY_TARGET)]
        else:
            cells += ["", "", ""]
        lines.append("| " + " | ".join(cells) + " |")
    return lines + [""]


def goals_table(results):
    """Every workload at every size of a million rows or more against the goals."""
    lines = [
        "## Goals at 1M and 10M rows, every shape",
        "",
        "Every workload at a million rows or more (records of D for the self-joins): DuckDB's "
        "time against raeval's, raeval's against the floor's, raeval's peak memory against its "
        "input and, at 10M, its time against its time at 1M. *before / raeval* is the time of "
        "the *before* build against raeval's. "
        "The product's input is two small tables, so its memory is compared with nothing.",
        "",
        "| workload | rows | DuckDB / raeval | ≥ 2.5 | raeval / floor | ≤ 3 | "
        "MB / input MB | ≤ 2 | growth | ≤ 12x | before / raeval | load |",
        "|---|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for workload in WORKLOADS:
        for rows in sizes_of(results, workload):
            ours = results.get((workload, rows, "raeval"))
            if rows < 1000000 or ours is None:
                continue
            mine = float(ours["median_s"])
            cells = [workload, f"{rows:,}"]
            for tool, target, inverse in [("duckdb", DUCKDB_TARGET, True),
                                          ("floor", FLOOR_TARGET, False)]:
                theirs = time_of(results, workload, rows, tool)
                if theirs is None:
                    cells += ["", ""]
                    continue
                value = theirs / mine if inverse else mine / theirs
                cells += [f"{value:.2f}",
                          verdict(value >= target if inverse else value <= target)]
            if workload == "product":
                cells += ["", ""]
            else:
                memory = int(ours["max_rss_kb"]) * 1024 / int(ours["input_bytes"])
                cells += [f"{memory:.2f}", verdict(memory <= MILLION_MEMORY_TARGET)]
            grown = growth(results, workload, rows) if rows == 10000000 else None
            cells += ["", ""] if grown is None else [
                f"{grown:.1f}x", verdict(grown <= MILLION_GROWTH_TARGET)]
            before = time_of(results, workload, rows, "reference")
            cells.append("" if before is None else f"{before / mine:.2f}")
            cells.append(ours.get("load") or "")
            lines.append("| " + " | ".join(cells) + " |")
    return lines + [""]


def workload_table(results, workload):
    unit = UNITS.get(workload, "rows")
    tools = [tool for tool in TOOLS + ["reference"]
             if any((workload, rows, tool) in results for rows in sizes_of(results, workload))]
    title = f"### {workload}: `{QUERIES[workload]}`"
    lines = [title, ""]
    if "-" in workload:
        lines += [f"Records {SHAPE_TEXT[workload.split('-', 1)[1]]}.", ""]
    head = [unit, "input MB", "output MB"] + [f"{TOOL_TITLES[tool]} s" for tool in tools]
    ratios = []
    if "sqlite3" in tools:
        ratios.append(("raeval / sqlite3", "raeval", "sqlite3"))
    if "duckdb" in tools:
        ratios.append(("DuckDB / raeval", "duckdb", "raeval"))
    if "floor" in tools:
        ratios.append(("raeval / floor", "raeval", "floor"))
    if "reference" in tools:
        ratios.append(("before / raeval", "reference", "raeval"))
    head += [name for name, _, _ in ratios]
    head += ["growth", "floor growth", "raeval MB", "MB / input MB"]
    head += [f"{TOOL_TITLES[tool]} MB" for tool in tools if tool not in ("raeval", "floor")]
    head.append("load")
    lines += ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for rows in sizes_of(results, workload):
        row = {tool: results.get((workload, rows, tool)) for tool in tools}
        if any(value is None for value in row.values()):
            continue
        time = {tool: float(value["median_s"]) for tool, value in row.items()}
        grown = growth(results, workload, rows)
        floor_grown = growth(results, workload, rows, "floor") if "floor" in tools else None
        ours = row["raeval"]
        cells = [f"{rows:,}", f"{int(ours['input_bytes']) / 1e6:.2f}",
                 f"{int(ours['output_bytes']) / 1e6:.2f}"]
        cells += [seconds(time[tool]) for tool in tools]
        cells += [ratio(time[first], time[second]) for _, first, second in ratios]
        cells += ["" if grown is None else f"{grown:.1f}x",
                  "" if floor_grown is None else f"{floor_grown:.1f}x",
                  megabytes(ours["max_rss_kb"]),
                  ratio(int(ours["max_rss_kb"]) * 1024, int(ours["input_bytes"]))
                  if workload != "product" else ""]
        cells += [megabytes(row[tool]["max_rss_kb"]) for tool in tools
                  if tool not in ("raeval", "floor")]
        cells.append(ours.get("load") or "")
        lines.append("| " + " | ".join(cells) + " |")
    return lines + [""]


def restructuring_table(path):
    """raeval against an older build, from a run of its own, when there is one."""
    older = load(path)
    if not older:
        return []
    note = ""
    if os.path.exists(path + ".note"):
        with open(path + ".note") as source:
            note = source.read().strip()
    lines = [
        "## Against commit 30266a3",
        "",
        "The existing workloads timed with raeval built from commit 30266a3 (before the sources "
        "were split into folders, the library and its front ends) beside raeval built from "
        "these sources, in one run of their own: `bench/run.sh --raeval-only --reference "
        f"OLD --tsv bench/restructuring.tsv`. {note}",
        "",
    ]
    # What the figures of that run meant, written by hand beside them.
    explained = os.path.splitext(path)[0] + ".md"
    if os.path.exists(explained):
        with open(explained) as source:
            lines += [source.read().strip(), ""]
    lines += [
        "| workload | rows | 30266a3 s | now s | now / 30266a3 | |",
        "|---|---|---|---|---|---|",
    ]
    for workload in WORKLOADS:
        for rows in sizes_of(older, workload):
            then = time_of(older, workload, rows, "reference")
            now = time_of(older, workload, rows, "raeval")
            if then is None or now is None:
                continue
            change = now / then
            word = "within 3%" if abs(change - 1) <= 0.03 else (
                "faster" if change < 1 else "**slower**")
            lines.append(f"| {workload} | {rows:,} | {seconds(then)} | {seconds(now)} | "
                         f"{change:.2f} | {word} |")
    return lines + [""]


def baseline_table(results, baseline):
    lines = [
        "## Before the speed work",
        "",
        "raeval before its speed work (the loader reading one character per call through the "
        "stream, per-record copies in union and minus, a stable sort comparing through virtual "
        "calls, and a selection over a product building the whole product), measured with the "
        "script of that time (hyperfine, one tool after the other) against sqlite3; its figures "
        "are in `baseline.tsv`. Its times were taken in another run, under another load, so only the "
        "ratios to sqlite3 compare: *now* is this run's raeval.",
        "",
        "| workload | rows | before s | before / sqlite3 | before MB | now / sqlite3 | now MB |",
        "|---|---|---|---|---|---|---|",
    ]
    for workload in WORKLOADS:
        for rows in sizes_of(baseline, workload):
            old = baseline.get((workload, rows, "raeval"))
            old_sqlite = baseline.get((workload, rows, "sqlite3"))
            new = results.get((workload, rows, "raeval"))
            new_sqlite = results.get((workload, rows, "sqlite3"))
            if old is None or old_sqlite is None:
                continue
            now = ["", ""]
            if new is not None and new_sqlite is not None:
                now = [ratio(float(new["median_s"]), float(new_sqlite["median_s"])),
                       megabytes(new["max_rss_kb"])]
            lines.append("| " + " | ".join(
                [workload, f"{rows:,}", seconds(old["median_s"]),
                 ratio(float(old["median_s"]), float(old_sqlite["median_s"])),
                 megabytes(old["max_rss_kb"])] + now) + " |")
    return lines + [
        "",
        "The self-join at 100,000 rows of D was not run before: building its product of 10^10 "
        "records would take hundreds of gigabytes.",
        "",
    ]


def write_markdown(results, baseline, path, plot_name, what):
    lines = introduction(results, what, plot_name)
    lines += startup_table(results)
    lines += targets_table(results)
    lines += goals_table(results)
    lines += ["## All figures", ""]
    for workload in WORKLOADS:
        if sizes_of(results, workload):
            lines += workload_table(results, workload)
    lines += ["The product's input is two small tables, so its memory is compared with nothing. "
              "*growth* is left empty where the size a tenth as large was not measured.", ""]
    here = os.path.dirname(os.path.abspath(__file__))
    notes = os.path.join(here, "sort-keys.md")
    if os.path.exists(notes):
        with open(notes) as source:
            lines += [source.read().rstrip("\n"), ""]
    lines += restructuring_table(os.path.join(here, "restructuring.tsv"))
    lines += baseline_table(results, baseline)
    with open(path, "w") as out:
        out.write("\n".join(lines))


def write_plot(results, path):
    styles = {"raeval": "linecolor rgb '#d62728' linewidth 2 pointtype 7",
              "sqlite3": "linecolor rgb '#1f77b4' dashtype 2 pointtype 5",
              "duckdb": "linecolor rgb '#e6a700' dashtype 4 pointtype 9",
              "floor": "linecolor rgb '#555555' dashtype 3 pointtype 1",
              "reference": "linecolor rgb '#9467bd' dashtype 5 pointtype 3"}
    with tempfile.TemporaryDirectory() as folder:
        script = [
            "set terminal pngcairo size 2000,1600 font ',9'",
            f"set output '{path}'",
            "set multiplot layout 4,6 title 'Median wall time of whole processes, seconds, "
            "against rows (log-log)'",
            "set logscale xy",
            "set xrange [500:2e7]",
            "set format x '10^{%L}'",
            "set format y '%g'",
            "set grid",
            "set key below horizontal samplen 3",
        ]
        for workload in WORKLOADS:
            plots = []
            for tool in TOOLS + ["reference"]:
                points = [(rows, time_of(results, workload, rows, tool))
                          for rows in sizes_of(results, workload)
                          if (workload, rows, tool) in results]
                if not points:
                    continue
                data = os.path.join(folder, f"{workload}-{tool}.dat")
                with open(data, "w") as out:
                    out.writelines(f"{rows} {time}\n" for rows, time in points)
                plots.append(f"'{data}' using 1:2 with linespoints {styles[tool]} "
                             f"title '{TOOL_TITLES[tool]}'")
            unit = UNITS.get(workload, "rows")
            script += [f"set title '{workload}'", f"set xlabel '{unit}'"]
            script.append("plot " + ", ".join(plots) if plots else "clear")
        script.append("unset multiplot")
        subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, check=True)


def main():
    if len(sys.argv) not in (5, 6):
        raise SystemExit(__doc__)
    results, baseline = load(sys.argv[1]), load(sys.argv[2])
    markdown, plot = sys.argv[3], sys.argv[4]
    what = sys.argv[5] if len(sys.argv) == 6 else ""
    write_plot(results, plot)
    write_markdown(results, baseline, markdown, os.path.basename(plot), what)


if __name__ == "__main__":
    main()
