#!/usr/bin/env python3
"""Writes one benchmark case: the raeval input file and, for sqlite3 and DuckDB, the same tables
as CSV files and a script each that loads them, writes every table and then the query's result.

    gen.py WORKLOAD ROWS DIR [--seed N]

WORKLOAD is select, project, union, minus, product or selfjoin, or one of select, project,
union, minus and selfjoin on a shape of records: WORKLOAD-repeat (k int, name char(20), v int,
k and v of a thousand values each, name of a pool of 300), WORKLOAD-text (a leading char(24)
of 200 values that share long prefixes, then name and v) or WORKLOAD-wide (six columns led by
a year of 20 values). ROWS is the number of records of each input table, except for product
(the number of records of the result) and selfjoin (the records of D); the union and the
difference of a shape read the same tables. DIR receives input.txt, one CSV per table, run.sql
for the sqlite3 shell and duckdb.sql for duckdb-run.mjs, written last. The same seed, workload
and size always give the same bytes.
"""

import argparse
import math
import os
import random

SYLLABLES = ["an", "be", "co", "da", "el", "fi", "go", "ha", "ir", "jo", "ka", "lu", "mo", "ne",
             "or", "pi", "qu", "ra", "si", "ti", "ul", "vo", "wa", "xe", "yo", "zu"]


def name_pool(rng, count):
    names = set()
    while len(names) < count:
        word = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 5)))
        names.add(word.capitalize())
    return sorted(names)


class Table:
    def __init__(self, name, columns, rows):
        self.name = name
        self.columns = columns  # (name, "int" | "char(N)")
        self.rows = rows

    def raeval_text(self):
        header = ", ".join(f"{column} {kind}" for column, kind in self.columns)
        lines = [f"{self.name}({header})"]
        kinds = [kind for _, kind in self.columns]
        for row in self.rows:
            lines.append(", ".join(str(value) if kind == "int" else f"'{value}'"
                                   for value, kind in zip(row, kinds)))
        return "\n".join(lines) + "\n"

    def csv_text(self):
        return "".join(",".join(str(value) for value in row) + "\n" for row in self.rows)

    def sql_create(self):
        columns = ", ".join(f"{column} {'INTEGER' if kind == 'int' else 'TEXT'}"
                            for column, kind in self.columns)
        return f"CREATE TABLE {self.name}({columns});"

    def duckdb_create(self):
        columns = ", ".join(f"{column} {'INTEGER' if kind == 'int' else 'VARCHAR'}"
                            for column, kind in self.columns)
        return f"CREATE TABLE {self.name}({columns});"


def employees(rng, rows):
    # Few names and departments, so that a projection on both keeps few distinct pairs.
    names = name_pool(rng, 100)
    return Table("Emp", [("id", "int"), ("name", "char(20)"), ("dept", "int"),
                         ("salary", "int")],
                 [(i + 1, rng.choice(names), rng.randrange(50), rng.randrange(20000, 120000))
                  for i in range(rows)])


def overlapping(rng, rows):
    # B starts halfway through A's keys; a key always carries the same name and value, so the
    # shared half holds equal records. Both tables are shuffled, so sorting has work to do.
    names = name_pool(rng, 1000)
    def record(key):
        return (key, names[key * 7919 % len(names)], key * 31 % 100003)
    left = [record(key) for key in range(rows)]
    right = [record(key) for key in range(rows // 2, rows // 2 + rows)]
    rng.shuffle(left)
    rng.shuffle(right)
    columns = [("id", "int"), ("name", "char(20)"), ("val", "int")]
    return Table("A", columns, left), Table("B", columns, right)


def product_sides(rows):
    # Two sides as close to square as whole numbers allow, giving exactly rows records.
    left = int(math.isqrt(rows))
    while rows % left:
        left -= 1
    return left, rows // left


def shape_columns(shape):
    """The columns of a shape and, for each, the values it draws from."""
    rng = random.Random(f"shape:{shape}")
    names = name_pool(rng, 300)
    values = list(range(1000))
    if shape == "repeat":
        return [("k", "int", values), ("name", "char(20)", names), ("v", "int", values)]
    if shape == "text":
        # Leading texts that tie in their first bytes: "Saint Ka..." against "Saint Ko...".
        towns = name_pool(rng, 40)
        cities = sorted({f"{lead} {town}" for lead in ["North", "South", "Saint", "Port", "New"]
                         for town in towns})
        return [("city", "char(24)", cities), ("name", "char(20)", names), ("v", "int", values)]
    if shape == "wide":
        return [("year", "int", list(range(2000, 2020))), ("grade", "char(2)", list("ABCDE")),
                ("dept", "int", list(range(50))), ("name", "char(20)", names),
                ("k", "int", values), ("v", "int", values)]
    raise SystemExit(f"unknown shape {shape}")


def shaped_records(rng, shape, count):
    """count distinct records of the shape, in random order."""
    columns = shape_columns(shape)
    radices = [len(domain) for _, _, domain in columns]
    space = math.prod(radices)
    records = []
    for number in rng.sample(range(space), count):
        record = []
        for (_, _, domain), radix in zip(reversed(columns), reversed(radices)):
            number, digit = divmod(number, radix)
            record.append(domain[digit])
        records.append(tuple(reversed(record)))
    return [(name, kind) for name, kind, _ in columns], records


def build_shaped(workload, shape, rows, rng):
    """A workload on records of a shape: its tables, query and SQL."""
    if workload in ("union", "minus"):
        columns, records = shaped_records(rng, shape, rows + rows // 2)
        left = records[:rows]
        right = records[rows // 2:]
        rng.shuffle(right)
        operator = "UNION" if workload == "union" else "EXCEPT"
        order = ", ".join(str(i + 1) for i in range(len(columns)))
        return ([Table("A", columns, left), Table("B", columns, right)], f"{workload}(A, B)",
                f"SELECT * FROM A {operator} SELECT * FROM B ORDER BY {order};")
    columns, records = shaped_records(rng, shape, rows)
    if workload == "select":
        return ([Table("A", columns, records)], "select(A, GTE(v, 900))",
                "SELECT * FROM A WHERE v >= 900;")
    if workload == "project":
        # Leading columns that keep a few hundred thousand distinct records.
        listed = {"repeat": "k, name", "text": "city, name", "wide": "year, dept, name"}[shape]
        return ([Table("A", columns, records)], f"project(A, {listed})",
                f"SELECT DISTINCT {listed} FROM A ORDER BY {listed};")
    if workload == "selfjoin":
        # The shape's records with a last column of as many values as rows: about one match
        # per record, joined on it.
        records = [record[:-1] + (rng.randrange(rows),) for record in records]
        renamed = ", ".join(f"{name}2" for name, _ in columns)
        return ([Table("D", columns, records)],
                f"select(product(D, rename(D, D2({renamed}))), EQ(v, v2))",
                "SELECT * FROM D CROSS JOIN D AS D2 ON D.v = D2.v;")
    raise SystemExit(f"unknown workload {workload}-{shape}")


def build(workload, rows, rng):
    """The tables, the raeval query and the equivalent SQL."""
    if "-" in workload:
        base, shape = workload.split("-", 1)
        return build_shaped(base, shape, rows, rng)
    if workload == "select":
        emp = employees(rng, rows)
        return ([emp], "select(Emp, AND(GTE(salary, 50000), EQ(dept, 7)))",
                "SELECT * FROM Emp WHERE salary >= 50000 AND dept = 7;")
    if workload == "project":
        emp = employees(rng, rows)
        return ([emp], "project(Emp, dept, name)",
                "SELECT DISTINCT dept, name FROM Emp ORDER BY dept, name;")
    if workload in ("union", "minus"):
        left, right = overlapping(rng, rows)
        operator = "UNION" if workload == "union" else "EXCEPT"
        return ([left, right], f"{workload}(A, B)",
                f"SELECT * FROM A {operator} SELECT * FROM B ORDER BY 1, 2, 3;")
    if workload == "product":
        left_rows, right_rows = product_sides(rows)
        names = name_pool(rng, 200)
        left = Table("L", [("a", "int"), ("s", "char(8)")],
                     [(rng.randrange(1000000), rng.choice(names)[:8]) for _ in range(left_rows)])
        right = Table("R", [("b", "int"), ("t", "char(8)")],
                      [(rng.randrange(1000000), rng.choice(names)[:8])
                       for _ in range(right_rows)])
        return ([left, right], "product(L, R)", "SELECT * FROM L CROSS JOIN R;")
    if workload == "selfjoin":
        # Keys drawn from as many values as rows: about one match per record.
        table = Table("D", [("a", "int"), ("b", "int")],
                      [(rng.randrange(rows), i) for i in range(rows)])
        return ([table], "select(product(D, rename(D, D2(x, y))), EQ(a, x))",
                "SELECT * FROM D CROSS JOIN D AS D2 ON D.a = D2.a;")
    raise SystemExit(f"unknown workload {workload}")


# DuckDB refuses a condition on a CROSS JOIN; the inner join asks for the same pairs.
DUCKDB_SQL = {"selfjoin": "SELECT * FROM D JOIN D AS D2 ON D.a = D2.a;"}
for _shape in ("repeat", "text", "wide"):
    DUCKDB_SQL[f"selfjoin-{_shape}"] = "SELECT * FROM D JOIN D AS D2 ON D.v = D2.v;"
CSV_OPTIONS = "(FORMAT csv, HEADER false, DELIMITER ',', QUOTE '\"')"


def duckdb_script(workload, tables, sql):
    """Loads the CSV files, then writes every table and the result, each to a CSV file of its
    own: a COPY cannot append to a file."""
    script = []
    for table in tables:
        script += [table.duckdb_create(),
                   f"COPY {table.name} FROM '{table.name}.csv' {CSV_OPTIONS};"]
    script += [f"COPY {table.name} TO 'duckdb-{table.name}.csv' {CSV_OPTIONS};" for table in tables]
    query = DUCKDB_SQL.get(workload, sql).rstrip(";")
    script.append(f"COPY ({query}) TO 'duckdb-result.csv' {CSV_OPTIONS};")
    return "\n".join(script) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("workload")
    parser.add_argument("rows", type=int)
    parser.add_argument("dir")
    parser.add_argument("--seed", type=int, default=20240601)
    args = parser.parse_args()
    drawn = args.workload.replace("minus-", "union-", 1)
    rng = random.Random(f"{args.seed}:{drawn}:{args.rows}")
    tables, query, sql = build(args.workload, args.rows, rng)
    os.makedirs(args.dir, exist_ok=True)
    with open(os.path.join(args.dir, "input.txt"), "w", newline="\n") as out:
        out.write(query + "\n\n" + "\n".join(table.raeval_text() for table in tables))
    script = [".bail on"]
    for table in tables:
        with open(os.path.join(args.dir, table.name + ".csv"), "w", newline="\n") as out:
            out.write(table.csv_text())
        script += [table.sql_create(), f".import --csv {table.name}.csv {table.name}"]
    script += [".mode list", ".separator ,", ".output sqlite-output.txt"]
    script += [f"SELECT * FROM {table.name};" for table in tables]
    script += [sql, ".output stdout"]
    with open(os.path.join(args.dir, "run.sql"), "w", newline="\n") as out:
        out.write("\n".join(script) + "\n")
    with open(os.path.join(args.dir, "duckdb.sql"), "w", newline="\n") as out:
        out.write(duckdb_script(args.workload, tables, sql))


if __name__ == "__main__":
    main()
