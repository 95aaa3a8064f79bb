#!/usr/bin/env python3
"""Differential test of raeval against SQLite.

Each case is one seed. It gives a few random input tables and one random, well-formed query
over them. The query is run by raeval and, translated into SQL, by the sqlite3 command-line
program. Every relation of the translation carries hidden key columns that reproduce raeval's
record order (input order for tables, source order for select, left-major for product, the
columns themselves for the sorted set operations), so the whole output file of raeval is
predicted byte for byte: the query line, the input tables as loaded, and the result table with
its derived name, its schema and its records in raeval's order.

Standard library only; sqlite3 is run as a program, never through a Python module.
"""

import argparse
import concurrent.futures
import difflib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

INT_MIN = -2147483648
INT_MAX = 2147483647

# Words the query language gives a meaning to; no generated name may be one of them.
RESERVED = {"rename", "select", "project", "product", "union", "minus", "AND", "OR", "NOT",
            "EQ", "NEQ", "LT", "LTE", "GT", "GTE", "int", "char"}
# Name lexemes: a letter, then letters, digits, "." and "-".
TABLE_NAMES = ["T", "U", "Emp", "R2", "s", "a.b", "x-1", "Dept"]
RENAME_TABLE_NAMES = TABLE_NAMES + ["S", "S2", "Res"]
COLUMN_NAMES = ["a", "b", "c", "id", "name", "x", "T.a", "v-2", "Z"]
RENAME_COLUMN_NAMES = COLUMN_NAMES + ["y", "z", "w"]
CHAR_LENGTHS = [0, 1, 3, 3, 6, 6]
# Texts chosen so that byte order decides every comparison: prefixes, upper before lower case,
# blanks and commas at either end, bytes above 0x7F (which sort after every ASCII byte), and
# quotes, which a text writes twice.
TEXT_POOL = [b"", b"a", b"ab", b"abc", b"A", b"B", b"b", b"a b", b" a", b"a ", b"a,b", b",",
             b" ", b"z", b"0", b"12", b"\xc3\xa9", b"\xff", b"a\xff", b"\x80x", b"(x)", b"a\tb",
             b"'", b"a'b"]
TEXT_BYTES = b"aAbBzZ09 ,().\t\x80\xc3\xa9\xff"
INT_POOL = [INT_MIN, INT_MIN + 1, -7, -1, 0, 1, 2, 3, 7, 100, INT_MAX - 1, INT_MAX]
COMPARISONS = [("EQ", "="), ("NEQ", "<>"), ("LT", "<"), ("LTE", "<="), ("GT", ">"),
               ("GTE", ">=")]
MAX_DEPTH = 4
MAX_ROWS = 1500


class Col:
    """A column as raeval sees it: current name, type ('i' or 's'), N of char(N), and values
    that its records may hold (for constants that some records match)."""

    def __init__(self, name, typ, n=None, values=()):
        self.name = name
        self.typ = typ
        self.n = n
        self.values = values

    def layout(self):
        return (self.typ, self.n)

    def type_name(self):
        return "int" if self.typ == "i" else "char(%d)" % self.n

    def renamed(self, name):
        return Col(name, self.typ, self.n, self.values)


class Rel:
    """A relation of the query: raeval's table name, schema and attribute map (every name that
    finds a column, to its position), and the SQL that yields its records as the columns c0..,
    followed by key columns o0.. whose ascending order is raeval's record order. op says how it
    is computed, for a model that evaluates the query itself: ("table", t) for input table t,
    ("select", rel, condition SQL over s.c0..), ("project", rel, positions), ("rename", rel),
    ("union" or "minus" or "product", left rel, right rel)."""

    def __init__(self, name, cols, amap, sql, nkeys, rows, op=None):
        self.name = name
        self.cols = cols
        self.amap = amap
        self.sql = sql
        self.nkeys = nkeys
        self.rows = rows
        self.op = op

    def layout(self):
        return tuple(c.layout() for c in self.cols)

    def reachable(self):
        """The layouts of the columns that some name finds."""
        return {self.cols[i].layout() for i in self.amap.values()}

    def pick(self, rng, names):
        """One of the names, often a former one (a name that finds a column now called
        otherwise, as a renamed copy keeps them) where there are such."""
        former = [n for n in names if self.cols[self.amap[n]].name != n]
        return rng.choice(former if former and rng.random() < 0.4 else names)

    def names_of(self, layout):
        return [n for n, i in self.amap.items() if self.cols[i].layout() == layout]


def current_name_map(cols):
    """The map a table builds when it gets columns: each name finds its last column."""
    amap = {}
    for i, col in enumerate(cols):
        amap[col.name] = i
    return amap


def sql_text(value):
    return "CAST(X'%s' AS TEXT)" % value.hex()


def quoted(value):
    """A text as an input file and the output file write it: a quote inside it written twice."""
    return b"'" + value.replace(b"'", b"''") + b"'"


def printed_value(col, value):
    return str(value).encode() if col.typ == "i" else quoted(value)


def table_lines(name, cols, records):
    """A table as raeval prints it."""
    header = name + b"(" + b", ".join(c.name.encode() + b" " + c.type_name().encode()
                                      for c in cols) + b")\n"
    body = b"".join(b",".join(printed_value(c, v) for c, v in zip(cols, rec)) + b"\n"
                    for rec in records)
    return header + body


class Case:
    """One seed: input tables, a query, and what both programs are given."""

    def __init__(self, seed):
        self.seed = seed
        self.rng = random.Random(seed)
        self.tables = []  # (name bytes, cols, records)
        self.env = {}  # the table map: name -> Rel
        self.sql_setup = []
        self.sql_teardown = []
        self.make_tables()
        tokens, self.result = self.gen_query(self.rng.randint(1, MAX_DEPTH))
        self.query = self.join(tokens)
        self.input = self.input_file()
        self.expected_prefix = self.query + b"\n\n" + b"".join(
            table_lines(name, cols, recs) + b"\n" for name, cols, recs in self.tables)
        self.expected_prefix += table_lines(self.result.name, self.result.cols, [])
        out = [("c%d" % i if c.typ == "i" else "hex(c%d)" % i)
               for i, c in enumerate(self.result.cols)] or ["'-'"]
        keys = ", ".join("o%d" % i for i in range(self.result.nkeys))
        self.sql_query = "SELECT %s FROM (%s) ORDER BY %s;" % (", ".join(out), self.result.sql,
                                                               keys)

    # --- input tables -----------------------------------------------------------------------

    def make_text(self, n):
        rng = self.rng
        fitting = [t for t in TEXT_POOL if len(t) <= n]
        if rng.random() < 0.8:
            return rng.choice(fitting)
        return bytes(rng.choice(TEXT_BYTES) for _ in range(rng.randint(0, n)))

    def make_int(self):
        rng = self.rng
        r = rng.random()
        if r < 0.7:
            return rng.choice(INT_POOL)
        if r < 0.85:
            return rng.randint(-20, 20)
        return rng.randint(INT_MIN, INT_MAX)

    def int_lexeme(self, v):
        """The decimal form of v, sometimes with leading zeros, which do not change it."""
        if self.rng.random() < 0.1:
            return ("-" if v < 0 else "").encode() + b"00" + str(abs(v)).encode()
        return str(v).encode()

    def make_tables(self):
        rng = self.rng
        names = rng.sample(TABLE_NAMES, 3)
        for t in range(rng.randint(1, 3)):
            name = names[t]
            if t > 0 and rng.random() < 0.1:
                name = self.tables[-1][0].decode()  # a later table of the same name wins
            cols = []
            for _ in range(rng.randint(1, 4)):
                cname = rng.choice(COLUMN_NAMES)
                if rng.random() < 0.5:
                    cols.append(Col(cname, "i"))
                else:
                    cols.append(Col(cname, "s", rng.choice(CHAR_LENGTHS)))
            records = []
            for _ in range(rng.choice([0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8])):
                if records and rng.random() < 0.25:
                    records.append(rng.choice(records))
                else:
                    records.append(tuple(self.make_int() if c.typ == "i" else self.make_text(c.n)
                                         for c in cols))
            cols = [Col(c.name, c.typ, c.n, tuple(rec[i] for rec in records))
                    for i, c in enumerate(cols)]
            self.tables.append((name.encode(), cols, records))
            sqlname = "t%d_%d" % (self.seed, t)
            defs = ["c%d %s" % (i, "INTEGER" if c.typ == "i" else "TEXT")
                    for i, c in enumerate(cols)]
            self.sql_setup.append("CREATE TABLE %s(%s, o0 INTEGER);" % (sqlname, ", ".join(defs)))
            for r, rec in enumerate(records):
                vals = [str(v) if c.typ == "i" else sql_text(v) for c, v in zip(cols, rec)]
                self.sql_setup.append("INSERT INTO %s VALUES(%s, %d);" % (sqlname, ", ".join(vals),
                                                                         r))
            self.sql_teardown.append("DROP TABLE %s;" % sqlname)
            self.env[name] = Rel(name.encode(), cols, current_name_map(cols),
                                 "SELECT * FROM %s" % sqlname, 1, len(records), ("table", t))

    def input_file(self):
        rng = self.rng
        query = self.query
        if rng.random() < 0.15:
            # The query block's lines are joined without separators, so a cut may fall anywhere,
            # inside a name or a quoted text too.
            cuts = sorted(rng.sample(range(1, len(query)), min(len(query) - 1, rng.randint(1, 3))))
            query = b"\n".join(query[i:j] for i, j in zip([0] + cuts, cuts + [len(query)]))
        parts = [query, b"\n\n"]
        for t, (name, cols, records) in enumerate(self.tables):
            if t > 0:
                parts.append(b"\n" * rng.randint(1, 2))
            sep = b" " if rng.random() < 0.3 else b""
            defs = []
            for c in cols:
                typ = b"int" if c.typ == "i" else b"char" + sep + b"(" + str(c.n).encode() + b")"
                defs.append(c.name.encode() + b" " + typ)
            parts.append(name + sep + b"(" + sep + (b"," + sep).join(defs) + sep + b")\n")
            for rec in records:
                fields = []
                for c, v in zip(cols, rec):
                    if c.typ == "i":
                        fields.append(self.int_lexeme(v))
                    elif v and (v.isdigit() or (v.isalnum() and v[:1].isalpha())) and \
                            rng.random() < 0.3:
                        fields.append(v)  # a bare word or number is stored as its text
                    else:
                        fields.append(quoted(v))
                parts.append(b",".join(fields) if rng.random() < 0.5 else b", ".join(fields))
                parts.append(b"\n")
        return b"".join(parts)

    # --- queries ----------------------------------------------------------------------------

    def join(self, tokens):
        """Lexemes with blanks where two would run together, and here and there elsewhere."""
        out = bytearray()
        word = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-"
        for tok in tokens:
            if out and (out[-1] in word and tok[0] in word or self.rng.random() < 0.2):
                out += b" "
            out += tok
        return bytes(out)

    def name_list(self, names):
        """A list of names with commas, without, or with a trailing one: all mean the same."""
        style = self.rng.random()
        tokens = []
        for i, n in enumerate(names):
            tokens.append(n.encode())
            if style < 0.7 and i + 1 < len(names):
                tokens.append(b",")
        if style >= 0.85 and names:
            tokens.append(b",")
        return tokens

    def gen_query(self, depth):
        """A query of at most depth nested forms, and its relation. Generated in reading order,
        so that names given by rename are known where raeval knows them."""
        rng = self.rng
        if depth == 0:
            return self.ref()
        form = rng.choices(["ref", "select", "project", "union", "minus", "product", "self",
                            "rename", "join"], [5, 22, 16, 12, 10, 10, 5, 12, 14])[0]
        if form == "ref":
            return self.ref()
        if form == "select":
            return self.select(self.gen_query(depth - 1))
        if form == "project":
            return self.project(self.gen_query(depth - 1))
        if form == "rename":
            return self.rename(self.gen_query(depth - 1))
        if form in ("union", "minus"):
            return self.set_operation(form, depth)
        if form == "join" and depth == 1:
            return self.select(self.ref())
        if form == "join":
            # A selection over a product whose condition relates the two sides.
            node = self.gen_product(depth - 1, self_product=rng.random() < 0.3)
            if node[2] is None:
                return node[:2]
            split = len(node[1].cols) - len(node[2].cols)
            return self.select(node[:2], self.join_condition(node[1], split, rng.randint(0, 2)))
        return self.gen_product(depth, self_product=form == "self")[:2]

    def gen_product(self, depth, self_product):
        """A product of at most depth nested forms, with its relation and the right operand's
        relation; a selection where the product would grow too large."""
        if depth == 0:
            return self.ref() + (None,)
        if self_product and depth >= 2:
            # product(T, rename(T, S(x, y))): a table with a renamed copy of itself.
            left = self.ref()
            snapshot = dict(self.env)
            right = self.rename(self.ref(left[0][0].decode()))
            if left[1].rows * right[1].rows <= MAX_ROWS:
                return self.product(left, right) + (right[1],)
            self.env = snapshot
            return self.select(left) + (None,)
        left = self.gen_query(depth - 1)
        snapshot = dict(self.env)
        for _ in range(3):
            right = self.gen_query(depth - 1)
            if left[1].rows * right[1].rows <= MAX_ROWS:
                return self.product(left, right) + (right[1],)
            self.env = dict(snapshot)
        return self.select(left) + (None,)

    def gen_layout(self, layout, depth):
        """A query whose result has the given column layout, or None."""
        for _ in range(4):
            snapshot = dict(self.env)
            node = self.gen_layout_once(layout, depth)
            if node is not None:
                return node
            self.env = snapshot
        return None

    def gen_layout_once(self, layout, depth):
        rng = self.rng
        fitting = [n for n, rel in self.env.items() if rel.layout() == layout]
        if depth == 0 or (fitting and rng.random() < 0.3):
            return self.ref(rng.choice(fitting)) if fitting else None
        form = rng.choice(["select", "rename", "union", "minus", "project", "project"])
        if form in ("select", "rename"):
            source = self.gen_layout(layout, depth - 1)
            if source is None:
                return None
            return self.select(source) if form == "select" else self.rename(source)
        if form in ("union", "minus"):
            left = self.gen_layout(layout, depth - 1)
            right = left and self.gen_layout(layout, depth - 1)
            return right and self.combine(form, left, right)
        source = self.gen_query(depth - 1)
        choices = [source[1].names_of(kind) for kind in layout]
        if not all(choices):
            return None
        return self.project(source, [rng.choice(c) for c in choices])

    def set_operation(self, form, depth):
        snapshot = dict(self.env)
        left = self.gen_query(depth - 1)
        right = self.gen_layout(left[1].layout(), max(depth - 2, 0))
        if right is not None:
            if depth >= 2 and self.rng.random() < (0.7 if form == "minus" else 0.3):
                right = self.select(right)  # a partial overlap, not all or nothing
            return self.combine(form, left, right)
        right = self.gen_layout(left[1].layout(), depth - 1)
        if right is not None:
            return self.combine(form, left, right)
        # No query of the left's layout came up: project both sides onto a shared one.
        self.env = snapshot
        left = self.gen_query(max(depth - 2, 0))
        right = self.gen_query(max(depth - 2, 0))
        kinds = sorted(left[1].reachable() & right[1].reachable(), key=str)
        width = self.rng.randint(0 if self.rng.random() < 0.2 else 1, 3) if kinds else 0
        layout = [self.rng.choice(kinds) for _ in range(width)]
        left = self.project(left, [self.rng.choice(left[1].names_of(k)) for k in layout])
        right = self.project(right, [self.rng.choice(right[1].names_of(k)) for k in layout])
        return self.combine(form, left, right)

    def ref(self, name=None):
        if name is None:
            name = self.rng.choice(list(self.env))
        return [name.encode()], self.env[name]

    def select(self, source, condition=None):
        tokens, rel = source
        ctoks, printed, sql = condition or self.condition(rel, self.rng.randint(0, 3))
        cols = list(rel.cols)
        return ([b"select", b"("] + tokens + [b","] + ctoks + [b")"],
                Rel(b"select(" + rel.name + b"," + printed + b")", cols, current_name_map(cols),
                    "SELECT * FROM (%s) AS s WHERE %s" % (rel.sql, sql), rel.nkeys, rel.rows,
                    ("select", rel, sql)))

    def project(self, source, names=None):
        rng = self.rng
        tokens, rel = source
        if names is None:
            pool = list(rel.amap)
            count = 0 if not pool or rng.random() < 0.05 else rng.randint(1, len(rel.cols) + 1)
            names = [rel.pick(rng, pool) for _ in range(count)]
        idx = [rel.amap[n] for n in names]
        cols = [rel.cols[i] for i in idx]
        if cols:
            sel = ["s.c%d AS c%d" % (i, k) for k, i in enumerate(idx)]
            sel += ["s.c%d AS o%d" % (i, k) for k, i in enumerate(idx)]
        else:
            sel = ["0 AS o0"]
        name = b"project(" + rel.name + b"".join(b"," + c.name.encode() for c in cols) + b")"
        return ([b"project", b"("] + tokens + [b","] + self.name_list(names) + [b")"],
                Rel(name, cols, current_name_map(cols),
                    "SELECT DISTINCT %s FROM (%s) AS s" % (", ".join(sel), rel.sql),
                    max(len(cols), 1), rel.rows, ("project", rel, idx)))

    def rename(self, source):
        rng = self.rng
        tokens, rel = source
        new_name = rng.choice(RENAME_TABLE_NAMES)
        count = rng.randint(0, len(rel.cols))
        names = [rng.choice(RENAME_COLUMN_NAMES) for _ in range(count)]
        cols = list(rel.cols)
        amap = dict(rel.amap)  # a renamed copy still finds its columns by their former names
        for i, n in enumerate(names):
            cols[i] = cols[i].renamed(n)
            amap[n] = i
        result = Rel(new_name.encode(), cols, amap, rel.sql, rel.nkeys, rel.rows, ("rename", rel))
        self.env[new_name] = result
        return ([b"rename", b"("] + tokens + [b",", new_name.encode(), b"("] +
                self.name_list(names) + [b")", b")"], result)

    def combine(self, form, left, right):
        (ltoks, lrel), (rtoks, rrel) = left, right
        assert lrel.layout() == rrel.layout()
        k = len(lrel.cols)
        sel = ", ".join(["c%d" % i for i in range(k)] + ["c%d AS o%d" % (i, i) for i in range(k)])
        sel = sel or "0 AS o0"
        word = "UNION" if form == "union" else "EXCEPT"
        cols = list(lrel.cols)
        if form == "union":
            cols = [Col(a.name, a.typ, a.n, a.values + b.values)
                    for a, b in zip(lrel.cols, rrel.cols)]
        return ([form.encode(), b"("] + ltoks + [b","] + rtoks + [b")"],
                Rel(form.encode() + b"(" + lrel.name + b"," + rrel.name + b")", cols,
                    current_name_map(cols),
                    "SELECT %s FROM (%s) %s SELECT %s FROM (%s)" % (sel, lrel.sql, word, sel,
                                                                   rrel.sql),
                    max(k, 1), lrel.rows + (rrel.rows if form == "union" else 0),
                    (form, lrel, rrel)))

    def product(self, left, right):
        (ltoks, lrel), (rtoks, rrel) = left, right
        cols = lrel.cols + rrel.cols
        kl = len(lrel.cols)
        sel = ["l.c%d AS c%d" % (i, i) for i in range(kl)]
        sel += ["r.c%d AS c%d" % (i, kl + i) for i in range(len(rrel.cols))]
        sel += ["l.o%d AS o%d" % (i, i) for i in range(lrel.nkeys)]
        sel += ["r.o%d AS o%d" % (i, lrel.nkeys + i) for i in range(rrel.nkeys)]
        return ([b"product", b"("] + ltoks + [b","] + rtoks + [b")"],
                Rel(b"product(" + lrel.name + b"," + rrel.name + b")", cols,
                    current_name_map(cols),
                    "SELECT %s FROM (%s) AS l CROSS JOIN (%s) AS r" % (", ".join(sel), lrel.sql,
                                                                       rrel.sql),
                    lrel.nkeys + rrel.nkeys, lrel.rows * rrel.rows, ("product", lrel, rrel)))

    # --- conditions -------------------------------------------------------------------------

    def constant(self, typ, col=None):
        """A constant of the type, mostly a value that col or the tables hold: (lexeme, printed
        form, SQL, False)."""
        rng = self.rng
        seen = [v for _, cols, recs in self.tables for rec in recs
                for c, v in zip(cols, rec) if c.typ == typ]
        if col is not None and col.values and rng.random() < 0.7:
            seen = col.values
        if typ == "i":
            v = rng.choice(seen) if seen and rng.random() < 0.7 else self.make_int()
            return self.int_lexeme(v), str(v).encode(), str(v), False
        v = rng.choice(seen) if seen and rng.random() < 0.6 else self.make_text(7)
        return quoted(v), quoted(v), sql_text(v), False

    def column(self, rel, typ, avoid=None):
        """A name that finds a column of the type, preferring another column than avoid:
        (lexeme, printed form, SQL, column position), or None."""
        names = [n for n, i in rel.amap.items() if rel.cols[i].typ == typ]
        others = [n for n in names if rel.amap[n] != avoid]
        if others and self.rng.random() < 0.9:
            names = others
        if not names:
            return None
        n = rel.pick(self.rng, names)
        i = rel.amap[n]
        return n.encode(), rel.cols[i].name.encode(), "s.c%d" % i, i

    def join_condition(self, rel, split, depth):
        """A condition over a product that compares columns of the left operand (positions
        below split) with columns of the right one, mostly for equality, and-ed or or-ed with
        further conditions."""
        rng = self.rng
        r = rng.random()
        if depth > 0 and r < 0.6:
            a = self.join_condition(rel, split, depth - 1)
            b = self.join_condition(rel, split, depth - 1) if r < 0.35 else \
                self.condition(rel, depth - 1)
            if rng.random() < 0.5:
                a, b = b, a
            word = "AND" if rng.random() < 0.8 else "OR"
            return ([word.encode(), b"("] + a[0] + [b","] + b[0] + [b")"],
                    word.encode() + b"(" + a[1] + b"," + b[1] + b")",
                    "(%s %s %s)" % (a[2], word, b[2]))
        sides = {}
        for n, i in rel.amap.items():
            sides.setdefault((rel.cols[i].typ, i >= split), []).append(n)
        types = [t for t in "is" if (t, False) in sides and (t, True) in sides]
        if not types:
            return self.condition(rel, depth)
        typ = rng.choice(types)
        left, right = rng.choice(sides[(typ, False)]), rng.choice(sides[(typ, True)])
        if rng.random() < 0.3:
            left, right = right, left
        keyword, op = COMPARISONS[0] if rng.random() < 0.7 else rng.choice(COMPARISONS)
        il, ir = rel.amap[left], rel.amap[right]
        node = ([keyword.encode(), b"(", left.encode(), b",", right.encode(), b")"],
                keyword.encode() + b"(" + rel.cols[il].name.encode() + b"," +
                rel.cols[ir].name.encode() + b")",
                "(s.c%d %s s.c%d)" % (il, op, ir))
        if rng.random() < 0.1:
            node = ([b"NOT", b"("] + node[0] + [b")"], b"NOT(" + node[1] + b")",
                    "(NOT %s)" % node[2])
        return node

    def condition(self, rel, depth):
        """(lexemes, printed form, SQL) of a random condition over rel."""
        rng = self.rng
        r = rng.random()
        if depth > 0 and r < 0.45:
            a = self.condition(rel, depth - 1)
            if r < 0.12:
                return ([b"NOT", b"("] + a[0] + [b")"], b"NOT(" + a[1] + b")",
                        "(NOT %s)" % a[2])
            b = self.condition(rel, depth - 1)
            word = "AND" if r < 0.3 else "OR"
            return ([word.encode(), b"("] + a[0] + [b","] + b[0] + [b")"],
                    word.encode() + b"(" + a[1] + b"," + b[1] + b")",
                    "(%s %s %s)" % (a[2], word, b[2]))
        keyword, op = rng.choice(COMPARISONS)
        typ = rng.choice("is")
        if rel.amap and rng.random() < 0.95:
            typ = rel.cols[rng.choice(list(rel.amap.values()))].typ
        kind = rng.random()
        left = self.column(rel, typ)
        if left is None or kind < 0.04:
            left, right = self.constant(typ), self.constant(typ)
        elif kind < 0.34 and (kind < 0.05 or len({i for i in rel.amap.values()
                                                   if rel.cols[i].typ == typ}) > 1):
            right = self.column(rel, typ, avoid=left[3])
        else:
            right = self.constant(typ, rel.cols[left[3]])
            if rng.random() < 0.25:
                left, right = right, left
        if rng.random() < 0.07:
            # Operands of different types: the right one decides the comparison, and the left
            # one gives its neutral value, 0 or the empty text.
            other = "s" if typ == "i" else "i"
            left = self.column(rel, other) or self.constant(other)
            left = left[:2] + ("0" if typ == "i" else "''",)
        toks = [keyword.encode(), b"(", left[0], b",", right[0], b")"]
        printed = keyword.encode() + b"(" + left[1] + b"," + right[1] + b")"
        return toks, printed, "(%s %s %s)" % (left[2], op, right[2])


# --- running ------------------------------------------------------------------------------------


def run_sqlite(sqlite, cases):
    """Runs the cases' SQL in one sqlite3 process; returns {seed: [rows]}."""
    script = [".mode list", ".separator |", ".headers off", ".bail on"]
    for case in cases:
        script += case.sql_setup
        script.append(".print @@%d" % case.seed)
        script.append(case.sql_query)
        script += case.sql_teardown
    script.append(".print @@end")
    proc = subprocess.run([sqlite, "-batch", ":memory:"], input="\n".join(script).encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if proc.returncode != 0 or proc.stderr:
        raise RuntimeError("sqlite3 failed (exit %d): %s" % (proc.returncode,
                                                            proc.stderr.decode(errors="replace")))
    rows = {}
    current = None
    for line in proc.stdout.decode("ascii").split("\n")[:-1]:
        if line.startswith("@@"):
            current = None if line == "@@end" else int(line[2:])
            if current is not None:
                rows[current] = []
        else:
            rows[current].append(line)
    return rows


def sqlite_records(case, lines):
    out = []
    for line in lines:
        if not case.result.cols:
            out.append(b"\n")
            continue
        fields = line.split("|")
        assert len(fields) == len(case.result.cols), line
        values = [int(f) if c.typ == "i" else bytes.fromhex(f)
                  for c, f in zip(case.result.cols, fields)]
        out.append(b",".join(printed_value(c, v) for c, v in zip(case.result.cols, values)) +
                   b"\n")
    return b"".join(out)


def run_raeval(raeval, case, workdir):
    folder = os.path.join(workdir, str(case.seed))
    os.mkdir(folder)
    with open(os.path.join(folder, "input.txt"), "wb") as f:
        f.write(case.input)
    try:
        proc = subprocess.run([raeval, "input.txt", "output.txt"], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                              check=False)
        status, messages = proc.returncode, proc.stdout + proc.stderr
    except subprocess.TimeoutExpired:
        status, messages = "timeout", b"no result after 60 seconds"
    output = b""
    path = os.path.join(folder, "output.txt")
    if os.path.exists(path):
        with open(path, "rb") as f:
            output = f.read()
    shutil.rmtree(folder)
    return status, messages, output


def show(data):
    return data.decode("utf-8", errors="backslashreplace")


def print_stats(cases, expected_rows):
    words = ["select", "project", "union", "minus", "product", "rename", "AND", "OR", "NOT",
             "EQ", "NEQ", "LT", "LTE", "GT", "GTE"]
    counts = {w: 0 for w in words}
    for case in cases:
        for lexeme in re.findall(rb"[A-Za-z][A-Za-z0-9.-]*", case.query):
            if lexeme.decode() in counts:
                counts[lexeme.decode()] += 1
    sizes = [len(expected_rows[c.seed]) for c in cases]
    print("forms per query: " + ", ".join("%s %.2f" % (w, counts[w] / len(cases)) for w in words))
    print("result records: empty %d%%, mean %.1f, max %d" % (
        100 * sum(1 for n in sizes if n == 0) // len(cases), sum(sizes) / len(cases),
        max(sizes)))
    tops = {}
    for case in cases:
        top = case.query.split(b"(")[0].strip().decode()
        top = top if top in words else "table"
        tops[top] = tops.get(top, 0) + 1
    print("outermost form: " + ", ".join("%s %d" % kv for kv in sorted(tops.items())))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--raeval", required=True, help="the raeval program to test")
    parser.add_argument("--sqlite3", default="sqlite3", help="the sqlite3 program")
    parser.add_argument("--seed", type=int, default=1, help="first seed (default 1)")
    parser.add_argument("--count", type=int, default=100, help="number of seeds (default 100)")
    parser.add_argument("--jobs", type=int, default=2, help="parallel raeval runs (default 2)")
    parser.add_argument("--show", action="store_true",
                        help="print every case's input file and SQL query")
    parser.add_argument("--stats", action="store_true",
                        help="print how often each form occurs and how large the results are")
    parser.add_argument("--keep", metavar="DIR",
                        help="write each failing case's input and expected output into DIR")
    args = parser.parse_args()
    raeval = os.path.abspath(args.raeval)
    if not os.access(raeval, os.X_OK):
        sys.exit("raeval not found: %s" % args.raeval)
    if shutil.which(args.sqlite3) is None:
        sys.exit("sqlite3 not found (Debian package sqlite3): %s" % args.sqlite3)

    cases = [Case(seed) for seed in range(args.seed, args.seed + args.count)]
    expected_rows = {}
    for start in range(0, len(cases), 250):
        expected_rows.update(run_sqlite(args.sqlite3, cases[start:start + 250]))

    if args.stats:
        print_stats(cases, expected_rows)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="difftest") as workdir, \
            concurrent.futures.ThreadPoolExecutor(max(args.jobs, 1)) as pool:
        results = pool.map(lambda c: run_raeval(raeval, c, workdir), cases)
        for case, (status, messages, output) in zip(cases, results):
            expected = case.expected_prefix + sqlite_records(case, expected_rows[case.seed])
            if args.show:
                print("== seed %d\n-- input.txt\n%s-- SQL\n%s\n" % (case.seed, show(case.input),
                                                                    case.sql_query))
            if status == 0 and not messages and output == expected:
                continue
            failures += 1
            if failures > 10:
                continue
            print("MISMATCH seed %d: %s" % (case.seed, show(case.query)))
            if status != 0 or messages:
                print("raeval exit %s: %s" % (status, show(messages)))
            diff = difflib.unified_diff(show(expected).split("\n"), show(output).split("\n"),
                                        "sqlite", "raeval", n=2, lineterm="")
            print("\n".join(list(diff)[:40]))
            print("reproduce: python3 %s --raeval %s --seed %d --count 1 --show\n" % (
                sys.argv[0], args.raeval, case.seed))
            if args.keep:
                folder = os.path.join(args.keep, "seed%d" % case.seed)
                os.makedirs(folder, exist_ok=True)
                for name, data in (("input.txt", case.input), ("output.expected", expected)):
                    with open(os.path.join(folder, name), "wb") as f:
                        f.write(data)

    print("%d queries (seeds %d to %d), %d mismatches" % (
        len(cases), args.seed, args.seed + args.count - 1, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
