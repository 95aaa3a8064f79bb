#!/usr/bin/env python3
"""raeval's --sql scripts run on real SQL engines: their rows must be raeval's result records.

The queries are every end-to-end query case (tests/e2e/cases/* that run without options and
succeed) and seeded random tables and queries from the differential test's generator. For each,
raeval evaluates the input as usual and writes the SQL script in each dialect; the script runs
unchanged on sqlite3, on psql against a throwaway PostgreSQL cluster that this test starts on a
Unix socket in a temporary folder (and stops and removes at the end, also on failure), and,
for a sample whose texts are valid UTF-8, on DuckDB through its Node.js package. Each engine's
rows, printed as raeval prints records (int in decimal, text between single quotes, fields
joined by ","), must equal the lines after the result's header in raeval's output file, byte
for byte and in order.

A script replaces its tables, so it runs twice into one database, and the rows of both runs
must be the result: on sqlite3 into a database file, opened afresh for each run as by a second
sqlite3; on PostgreSQL into one schema in one session; on DuckDB into one in-memory database.
Many queries run in one engine process: a marker line is printed before each run, and each
query has a database file (sqlite3), schema (PostgreSQL) or in-memory database (DuckDB) of its
own.
"""

import argparse
import concurrent.futures
import csv
import glob
import io
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "differential"))
import difftest  # noqa: E402  the generator of random tables and queries

ENGINES = ["sqlite", "postgresql", "duckdb"]
DUCKDB_PACKAGE = "@duckdb/node-api@1.5.6-r.1"
# Each script runs this many times into one database: the first creates its tables, the others
# replace them.
RUNS = 2
# A line that no CSV output of a query can hold: a field with a double quote is quoted, and a
# quoted field doubles its double quotes. It holds the case's index and the run, "3.1", or "end".
MARKER = re.compile(rb'^@@"(\d+\.\d+|end)\r?\n', re.M)


class Case:
    """One query: its input file, and what raeval made of it."""

    def __init__(self, key, input_bytes, reproduce, check_query_only):
        self.key = key
        self.input = input_bytes
        self.reproduce = reproduce
        self.check_query_only = check_query_only  # a dialect, or None
        self.problem = None  # why the case cannot be compared
        self.header = None  # the result's header line in raeval's output file
        self.records = None  # the lines after it, each with its line end
        self.scripts = {}  # dialect -> path of raeval's --sql script
        self.duckdb = False  # whether the case is in DuckDB's sample


def e2e_cases(cases_dir, names):
    """The end-to-end cases that run a query without options and succeed."""
    cases = []
    for folder in sorted(glob.glob(os.path.join(cases_dir, "*"))):
        name = os.path.basename(folder)
        if names and name not in names:
            continue
        exit_file = os.path.join(folder, "exit.expected")
        exit_code = open(exit_file).read().strip() if os.path.exists(exit_file) else "0"
        if os.path.exists(os.path.join(folder, "args")) or exit_code != "0" or \
                not os.path.exists(os.path.join(folder, "output.expected")):
            continue
        with open(os.path.join(folder, "input.txt"), "rb") as f:
            data = f.read()
        # --sql-query-only is checked in one dialect a case, the dialects in turn.
        cases.append(Case("e2e " + name, data, "--count 0 --case " + name,
                          ENGINES[len(cases) % len(ENGINES)]))
    return cases


def large_cases():
    """Tables of more records than one INSERT statement takes, with duplicates, in a selection
    and in a join, whose orders come from the input."""
    rng = random.Random(7)
    texts = [b"a", b"B", b"b", b"", b" a", b"ab", b"Z", b"\xc3\xa9"]
    t = b"".join(b"%d, '%s'\n" % (rng.randint(-50, 50), rng.choice(texts)) for _ in range(1234))
    u = b"".join(b"%d, %d\n" % (rng.randint(-50, 50), rng.randint(0, 3)) for _ in range(80))
    tables = b"\n\nT(x int, s char(3))\n" + t + b"\nU(y int, z int)\n" + u
    return [Case("large %s" % name, query + tables, "--count 0 --large", None)
            for name, query in (("select", b"select(T, OR(GT(x, 10), LT(s, 'b')))"),
                                ("join", b"select(product(T, U), EQ(x, y))"))]


def random_cases(first, count):
    return [Case("seed %d" % seed, difftest.Case(seed).input,
                 "--seed %d --count 1 --no-e2e" % seed, None)
            for seed in range(first, first + count)]


# --- raeval -------------------------------------------------------------------------------------


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False,
                          timeout=120, **kwargs)


def result_of(output):
    """The result's header line and its records, from raeval's output file. The header is the
    last line that ends with ")": a record line ends with a digit or a quote, or is empty."""
    lines = output.split(b"\n")[:-1]
    for i in range(len(lines) - 1, -1, -1):
        if lines[i].endswith(b")"):
            return lines[i], b"".join(line + b"\n" for line in lines[i + 1:])
    raise ValueError("no result header in raeval's output")


def prepare(raeval, case, dialects, workdir, index):
    """Runs raeval on the case: the output file, then the script of each dialect."""
    folder = os.path.join(workdir, str(index))
    os.mkdir(folder)
    with open(os.path.join(folder, "input.txt"), "wb") as f:
        f.write(case.input)
    proc = run([raeval, "input.txt", "output.txt"], cwd=folder)
    if proc.returncode != 0 or proc.stderr:
        case.problem = "raeval exit %d: %s" % (proc.returncode, show(proc.stderr))
        return
    with open(os.path.join(folder, "output.txt"), "rb") as f:
        case.header, case.records = result_of(f.read())
    for dialect in dialects:
        if dialect == "duckdb" and not case.duckdb:
            continue
        script = os.path.join(folder, dialect + ".sql")
        proc = run([raeval, "--sql", "--dialect", dialect, "input.txt", script], cwd=folder)
        if proc.returncode != 0 or proc.stderr or proc.stdout:
            case.problem = "raeval --sql --dialect %s exit %d: %s" % (
                dialect, proc.returncode, show(proc.stdout + proc.stderr))
            return
        case.scripts[dialect] = script
        if case.check_query_only == dialect:
            check_query_only(raeval, case, dialect, folder, script)


def check_query_only(raeval, case, dialect, folder, script):
    """--sql-query-only must write the query that ends the script."""
    proc = run([raeval, "--sql", "--sql-query-only", "--dialect", dialect, "input.txt"],
               cwd=folder)
    with open(script, "rb") as f:
        whole = f.read()
    if proc.returncode != 0 or not proc.stdout.startswith(b"-- The result") or \
            not whole.endswith(b"\n" + proc.stdout):
        case.problem = "--sql-query-only (%s) is not the script's query" % dialect


# --- engines ------------------------------------------------------------------------------------


def run_batches(items, batch_text, run_text):
    """Runs the (index, case) items through as few engine processes as possible. Returns
    {index: [output bytes of each run]} for the cases that ran and {index: message} for a case
    the engine refused; the cases after a refused one run in a new process."""
    outputs, errors = {}, {}
    start = 0
    while start < len(items):
        status, out, err = run_text(batch_text(items[start:]))
        parts = MARKER.split(out)
        keys, texts = parts[1::2], parts[2::2]
        ran = [tuple(int(n) for n in key.split(b".")) for key in keys if key != b"end"]
        for (index, run), text in zip(ran, texts):
            outputs.setdefault(index, {})[run] = text
        if status == 0 and keys[-1:] == [b"end"]:
            break
        failed, run = ran[-1] if ran else (items[start][0], 1)
        outputs.pop(failed, None)
        errors[failed] = "run %d, exit %d: %s" % (run, status, show(err).strip()[:2000])
        start = [index for index, _ in items].index(failed) + 1
    return {i: [runs.get(run) for run in range(1, RUNS + 1)] for i, runs in outputs.items()}, \
        errors


def sqlite_batch(items):
    """Each script runs into a database file of its own in the case's folder, which each run
    opens afresh. Writes are not synced to the disk, which would take ten times as long."""
    text = [b".bail on", b".mode csv", b".headers off"]
    for index, case in items:
        with open(case.scripts["sqlite"], "rb") as f:
            script = f.read()
        database = os.path.join(os.path.dirname(case.scripts["sqlite"]), "sqlite.db")
        for run in range(1, RUNS + 1):
            text += [b".print '@@\"%d.%d'" % (index, run), b'.open "%s"' % database.encode(),
                     b"PRAGMA synchronous = OFF;", script]
    text.append(b".print '@@\"end'")
    return b"\n".join(text) + b"\n"


def postgresql_batch(items):
    """Each script runs into a schema of its own, every run in one session: a new session
    for each would take ten times as long."""
    text = [b"SET client_min_messages TO warning;"]
    for index, case in items:
        with open(case.scripts["postgresql"], "rb") as f:
            script = f.read()
        text += [b"\\echo '@@\"%d.1'" % index,
                 b'CREATE SCHEMA "case_%d"; SET search_path TO "case_%d";' % (index, index),
                 script]
        for run in range(2, RUNS + 1):
            text += [b"\\echo '@@\"%d.%d'" % (index, run), script]
        text.append(b'DROP SCHEMA "case_%d" CASCADE;' % index)
    text.append(b"\\echo '@@\"end'")
    return b"\n".join(text) + b"\n"


def csv_rows(data):
    """The rows of an engine's CSV output, as lists of byte strings."""
    reader = csv.reader(io.StringIO(data.decode("latin-1"), newline=""))
    return [[field.encode("latin-1") for field in row] for row in reader]


def printed(header, rows):
    """The rows as raeval prints records, with the types of the result's header; None when a
    row does not fit them."""
    if header.endswith(b"()"):
        return b"".join(b"\n" for _ in rows)  # no columns: one field stands in
    types = column_types(header, len(rows[0])) if rows else []
    out = []
    for row in rows:
        if types is None or len(row) != len(types):
            return None
        fields = []
        for typ, value in zip(types, row):
            if typ == "i":
                if not isinstance(value, int) and not re.fullmatch(rb"-?[0-9]+", value):
                    return None
                fields.append(str(value).encode() if isinstance(value, int) else value)
            else:
                if not isinstance(value, bytes):
                    return None
                fields.append(b"'" + value.replace(b"'", b"''") + b"'")
        out.append(b",".join(fields) + b"\n")
    return b"".join(out)


def column_types(header, count):
    """The types of the header's last count columns, read from its end: "i" or "s"."""
    rest = header[:-1]
    types = []
    for i in range(count):
        match = re.search(rb" (int|char\([0-9]+\))$", rest)
        if match is None:
            return None
        types.insert(0, "i" if match.group(1) == b"int" else "s")
        rest = rest[:match.start()]
        if i + 1 < count:
            rest = rest[:rest.rfind(b", ")]
    return types


def one_row_csv(data):
    """CSV rows, where an empty line is a row of one empty text (PostgreSQL writes no quotes)."""
    return [row if row else [b""] for row in csv_rows(data)]


class PostgresCluster:
    """A PostgreSQL cluster in a temporary folder, served on a Unix socket there only. The
    server refuses to run as root, so root runs it as the postgres user. Its database BYTES
    takes texts of any bytes (SQL_ASCII) and sorts them byte by byte by default; UNICODE holds
    UTF-8 only and sorts by ICU's rules unless told otherwise, as many databases do."""

    BYTES = "postgres"
    UNICODE = "unicode"

    def __init__(self):
        initdbs = glob.glob("/usr/lib/postgresql/*/bin/initdb")
        initdbs.sort(key=lambda p: [int(n) for n in re.findall(r"[0-9]+", p)])
        found = initdbs[-1] if initdbs else shutil.which("initdb")
        if found is None:
            raise RuntimeError("PostgreSQL's initdb not found: install the Debian package "
                               "postgresql (scripts/install-sql-deps.sh does)")
        self.bin = os.path.dirname(found)
        self.folder = None
        self.started = False

    def as_server_user(self, command):
        return (["runuser", "-u", "postgres", "--"] + command) if os.geteuid() == 0 else command

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="raeval-pg-")
        if os.geteuid() == 0:
            shutil.chown(self.folder, "postgres", "postgres")
        data = os.path.join(self.folder, "data")
        proc = run(self.as_server_user([os.path.join(self.bin, "initdb"), "-D", data, "-U",
                                        "postgres", "-A", "trust", "-E", "SQL_ASCII",
                                        "--locale=C"]))
        if proc.returncode != 0:
            raise RuntimeError("initdb failed: " + show(proc.stdout + proc.stderr))
        options = ("-k %s -c listen_addresses='' -c fsync=off -c synchronous_commit=off "
                   "-c full_page_writes=off" % self.folder)
        proc = run(self.as_server_user([os.path.join(self.bin, "pg_ctl"), "-D", data, "-l",
                                        os.path.join(self.folder, "log"), "-w", "-o", options,
                                        "start"]))
        if proc.returncode != 0:
            raise RuntimeError("the PostgreSQL server did not start: " +
                               show(proc.stdout + proc.stderr) + self.log())
        self.started = True
        status, out, err = self.run_text(
            b"CREATE DATABASE %s TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C' "
            b"LOCALE_PROVIDER icu ICU_LOCALE 'und';" % self.UNICODE.encode(), self.BYTES)
        if status != 0:
            raise RuntimeError("CREATE DATABASE failed: " + show(out + err))

    def log(self):
        try:
            with open(os.path.join(self.folder, "log"), "rb") as f:
                return show(f.read())
        except OSError:
            return ""

    def stop(self):
        if self.started:
            run(self.as_server_user([os.path.join(self.bin, "pg_ctl"), "-D",
                                     os.path.join(self.folder, "data"), "-m", "immediate", "-w",
                                     "stop"]))
            self.started = False
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def run_text(self, text, database):
        """Runs the text in psql; SQL_ASCII on the client's side passes bytes unconverted."""
        psql = os.path.join(self.bin, "psql")
        env = dict(os.environ, PGCLIENTENCODING="SQL_ASCII")
        proc = subprocess.run([psql, "-X", "-q", "--csv", "-t", "-v", "ON_ERROR_STOP=1", "-h",
                               self.folder, "-U", "postgres", "-d", database, "-f", "-"],
                              input=text, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              env=env, check=False)
        return proc.returncode, proc.stdout, proc.stderr


def run_sqlite(sqlite3, text):
    proc = subprocess.run([sqlite3, "-batch", ":memory:"], input=text, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=False)
    return proc.returncode, proc.stdout, proc.stderr


def install_duckdb(folder):
    """DuckDB's Node.js package in folder, installed once; the path of its package."""
    package = os.path.join(folder, "node_modules", "@duckdb", "node-api")
    if os.path.exists(os.path.join(package, "package.json")):
        return package
    if shutil.which("node") is None or shutil.which("npm") is None:
        raise RuntimeError("node and npm are needed for DuckDB (Debian packages nodejs, npm)")
    os.makedirs(folder, exist_ok=True)
    proc = run(["npm", "install", "--prefix", folder, "--no-audit", "--no-fund", "--no-save",
                DUCKDB_PACKAGE])
    if proc.returncode != 0:
        raise RuntimeError("npm install %s failed: %s" % (DUCKDB_PACKAGE,
                                                          show(proc.stdout + proc.stderr)))
    return package


def run_duckdb(package, cases, workdir):
    """{index: [rows of each run]} and {index: message}, from one node process."""
    listing = os.path.join(workdir, "duckdb.json")
    with open(listing, "w") as f:
        json.dump([{"key": i, "script": c.scripts["duckdb"], "runs": RUNS} for i, c in cases], f)
    proc = run(["node", os.path.join(HERE, "duckdb_run.cjs"), package, listing])
    if proc.returncode != 0:
        raise RuntimeError("node failed: " + show(proc.stderr))
    rows, errors = {}, {}
    for line in proc.stdout.decode().splitlines():
        item = json.loads(line)
        if "error" in item:
            errors[item["key"]] = item["error"]
        else:
            rows[item["key"]] = [[[v.encode() if isinstance(v, str) else v for v in row]
                                  for row in run] for run in item["runs"]]
    return rows, errors


def is_utf8(path):
    with open(path, "rb") as f:
        try:
            f.read().decode("utf-8")
            return True
        except UnicodeDecodeError:
            return False


# --- comparing ----------------------------------------------------------------------------------


def show(data):
    return data.decode("utf-8", errors="backslashreplace")


class Report:
    def __init__(self, raeval):
        self.raeval = raeval
        self.compared = {}
        self.mismatches = 0

    def compare(self, engine, case, runs, error):
        """runs: the engine's rows after each run of the script, in order."""
        self.compared[engine] = self.compared.get(engine, 0) + 1
        problem = None
        if error is not None:
            problem = "%s refused the script: %s" % (engine, error)
        elif runs is None:
            problem = "no output for this query"
        for run, rows in enumerate(runs if problem is None else [], 1):
            problem = self.difference(engine, case, rows)
            if problem is not None:
                problem = "run %d of %d into one database: %s" % (run, RUNS, problem)
                break
        if problem is None:
            return
        self.mismatches += 1
        if self.mismatches > 20:
            return
        print("MISMATCH %s on %s\n  %s" % (case.key, engine, problem))
        print("  reproduce: python3 %s --raeval %s --engines %s %s --show" % (
            os.path.relpath(__file__), self.raeval, engine, case.reproduce))

    @staticmethod
    def difference(engine, case, rows):
        """How the rows differ from raeval's result records; None where they do not."""
        if rows is None:
            return "no output"
        got = printed(case.header, rows)
        if got is None:
            return "rows that do not fit the result's columns %s: %r" % (show(case.header),
                                                                          rows[:5])
        if got != case.records:
            return "\n  raeval: %r\n  %s: %r" % (case.records[:600], engine, got[:600])
        return None


def show_case(case, outputs):
    print("== %s\n-- input.txt\n%s" % (case.key, show(case.input)))
    print("-- raeval's result\n%s\n%s" % (show(case.header or b""), show(case.records or b"")))
    for dialect, script in case.scripts.items():
        with open(script, "rb") as f:
            print("-- --dialect %s\n%s" % (dialect, show(f.read())))
    for engine, rows in outputs.items():
        print("-- rows of %s: %r" % (engine, rows))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--raeval", required=True, help="the raeval program to test")
    parser.add_argument("--cases", default=os.path.join(HERE, "..", "e2e", "cases"),
                        help="the end-to-end cases' folder")
    parser.add_argument("--case", action="append", default=[],
                        help="only this end-to-end case (repeatable)")
    parser.add_argument("--no-e2e", action="store_true", help="no end-to-end case")
    parser.add_argument("--large", action="store_true",
                        help="the cases of large tables only, with --count 0")
    parser.add_argument("--seed", type=int, default=100001, help="first seed")
    parser.add_argument("--count", type=int, default=2000, help="number of random queries")
    parser.add_argument("--duckdb-count", type=int, default=300,
                        help="random queries also run on DuckDB (default 300)")
    parser.add_argument("--duckdb-folder", default=os.path.join(tempfile.gettempdir(),
                                                                "raeval-duckdb-node"),
                        help="where DuckDB's Node.js package is installed")
    parser.add_argument("--engines", default=",".join(ENGINES),
                        help="comma-separated: sqlite, postgresql, duckdb (default all)")
    parser.add_argument("--sqlite3", default="sqlite3", help="the sqlite3 program")
    parser.add_argument("--jobs", type=int, default=2, help="parallel raeval runs")
    parser.add_argument("--show", action="store_true",
                        help="print every case's input, scripts and engine rows")
    args = parser.parse_args()
    engines = [e for e in args.engines.split(",") if e]
    if any(e not in ENGINES for e in engines):
        sys.exit("unknown engine in --engines: " + args.engines)
    raeval = os.path.abspath(args.raeval)
    if "sqlite" in engines and shutil.which(args.sqlite3) is None:
        sys.exit("sqlite3 not found (Debian package sqlite3): " + args.sqlite3)

    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    cluster = PostgresCluster() if "postgresql" in engines else None
    try:
        return run_all(args, raeval, engines, cluster)
    except RuntimeError as error:
        print("the engines could not run: %s" % error)
        return 1
    finally:
        if cluster is not None:
            cluster.stop()


def run_all(args, raeval, engines, cluster):
    cases = [] if args.no_e2e or args.large else e2e_cases(args.cases, set(args.case))
    cases += large_cases() if args.large or not (args.no_e2e or args.case) else []
    cases += random_cases(args.seed, args.count)
    choose_duckdb_sample(cases, args.duckdb_count)
    started = time.time()
    report = Report(args.raeval)
    with tempfile.TemporaryDirectory(prefix="raeval-sqltest-") as workdir:
        with concurrent.futures.ThreadPoolExecutor(max(args.jobs, 1)) as pool:
            list(pool.map(lambda ic: prepare(raeval, ic[1], engines, workdir, ic[0]),
                          enumerate(cases)))
        for case in cases:
            if case.problem:
                report.mismatches += 1
                print("MISMATCH %s: %s\n  reproduce: python3 %s --raeval %s %s --show" % (
                    case.key, case.problem, os.path.relpath(__file__), args.raeval,
                    case.reproduce))
        ready = [c for c in cases if not c.problem]
        print("raeval: %d queries evaluated and written as SQL in %.1f s" % (
            len(cases), time.time() - started))
        results = {}
        items = list(enumerate(ready))
        if "sqlite" in engines:
            results["sqlite"] = timed("sqlite", lambda: run_batches(
                items, sqlite_batch, lambda text: run_sqlite(args.sqlite3, text)), csv_rows)
        if "postgresql" in engines:
            cluster.start()
            results["postgresql"] = timed("postgresql", lambda: run_postgresql(cluster, items),
                                          one_row_csv)
        if "duckdb" in engines:
            results["duckdb"] = run_duckdb_sample(args, ready, workdir)
        for engine, (rows, errors, indexes) in results.items():
            for i in range(len(ready)) if indexes is None else indexes:
                report.compare(engine, ready[i], rows.get(i), errors.get(i))
        if args.show:
            for i, case in enumerate(ready):
                show_case(case, {e: r[0].get(i) for e, r in results.items()})
    for engine in engines:
        print("%s: %d queries compared" % (engine, report.compared.get(engine, 0)))
    print("%d mismatches, %.1f s in all" % (report.mismatches, time.time() - started))
    return 1 if report.mismatches else 0


def run_postgresql(cluster, items):
    """Texts that are UTF-8 run in the database that sorts them otherwise by default, the
    others in the one that takes any bytes."""
    unicode = [item for item in items if is_utf8(item[1].scripts["postgresql"])]
    others = [item for item in items if not is_utf8(item[1].scripts["postgresql"])]
    outputs, errors = run_batches(unicode, postgresql_batch,
                                  lambda text: cluster.run_text(text, cluster.UNICODE))
    more_outputs, more_errors = run_batches(others, postgresql_batch,
                                            lambda text: cluster.run_text(text, cluster.BYTES))
    print("postgresql: %d queries in a UTF-8 database sorting by ICU's rules, %d in an "
          "SQL_ASCII one" % (len(unicode), len(others)))
    outputs.update(more_outputs)
    errors.update(more_errors)
    return outputs, errors


def timed(engine, runner, parse):
    started = time.time()
    outputs, errors = runner()
    print("%s: ran in %.1f s" % (engine, time.time() - started))
    rows = {i: [None if data is None else parse(data) for data in runs]
            for i, runs in outputs.items()}
    return rows, errors, None


def choose_duckdb_sample(cases, count):
    """The end-to-end cases and the first count random ones whose input is UTF-8, as DuckDB's
    texts must be."""
    for case in cases:
        try:
            case.input.decode("utf-8")
        except UnicodeDecodeError:
            continue
        if case.key.startswith("seed"):
            if count == 0:
                continue
            count -= 1
        case.duckdb = True


def run_duckdb_sample(args, ready, workdir):
    started = time.time()
    package = install_duckdb(args.duckdb_folder)
    sample = [(i, case) for i, case in enumerate(ready) if "duckdb" in case.scripts]
    rows, errors = run_duckdb(package, sample, workdir)
    print("duckdb: ran in %.1f s (the package installed or found included)" % (
        time.time() - started))
    return rows, errors, [i for i, _ in sample]


if __name__ == "__main__":
    sys.exit(main())
