#!/usr/bin/env python3
"""Runs the examples of the documents (the README, docs/*.md) and of the manual page, and
compares what they show with what raeval does, so that a change of behaviour fails here instead
of leaving a stale page.

    check_docs.py --raeval PROGRAM --root REPOSITORY [--reports-in DOCUMENT]... DOCUMENT...

A DOCUMENT is named relative to REPOSITORY; *.md is read as Markdown, anything else as a
manual page. Each DOCUMENT is checked on its own: its tables and input files are its own. The
forms of report messages come from the tables of reports of every DOCUMENT and of every
--reports-in document, which is read for them alone. Each failure names the document, the line
and the difference.

What must be checked
    Every code block, and every code span (Markdown) or text (manual page) that looks like a
    query: a form or condition keyword right before "(". In Markdown also every code span that
    looks like a report's message (a form of the "Message" column of a table of reports, such
    as Attribute '...' doesn't exist.) or a command line's complaint ("raeval: ...",
    "Usage: ..."). A query is covered when a check runs it or shows it in a checked text, whole
    or as a part in parentheses, or when it is a line of an input file's query block; a message
    when a check's run printed it; either, when a not-run marker lists it.

Links (Markdown)
    Every link outside code, [text](TARGET) or ![text](TARGET), whose TARGET is no URL, must
    lead to a file or folder of the repository, relative to the document as Markdown reads it;
    a TARGET with #ANCHOR (or #ANCHOR alone, for the document itself) must name a heading of
    that Markdown file, spelt as GitHub makes anchors: lower case, punctuation but "-" and "_"
    dropped, blanks become "-", a repeated heading gets "-1", "-2", ...

Found without a marker (Markdown)
    - A paragraph holding "`QUERY` gives" or "`QUERY` reports", right before a code block: the
      block is QUERY's result table, or its report, on the current tables.
    - A table with the columns "Example" and "Keeps (the COLUMNs of TABLE, in order)": each
      row runs select(TABLE, EXAMPLE) on the current tables, which must keep the listed values
      of COLUMN, in order ("none" for no record).
    - A table with the columns "Example" and "Message" or "What raeval says": each row's
      example must end with that message, and with the unit and line of its "File, line" cell
      or of "Unit NNN:" in front of the message, where given. The example is read as: a
      command line `raeval ...` (run where in.txt holds the current tables under the query of
      their first table's name, unless an input marker makes in.txt); "the header `H`" (a file
      of that table alone); "the record `R`", "the records `R` and `S`", or "the header `H`
      right under the last record" (lines added to the first table, or to the one named by
      "in NAME"); a link to a file of the repository (relative to the document; run as it
      is); or a query alone.

Markers
    Markdown: an HTML comment that starts a line,  <!-- doc-test: KIND ARGUMENTS -->
    Manual page: a comment line,                   .\\" doc-test: KIND ARGUMENTS
    The lines of a Markdown comment after its first are its body; in the manual page the body
    is the comment lines right after the marker that begin with .\\"| (the rest of each is a
    line of the body). A marker that shows text takes its body, or when it has none the next
    code block (``` in Markdown, .EX/.EE or .nf/.fi in roff, unescaped); prose may stand
    between them, but no heading or other marker. ARGUMENTS are words split as a shell splits
    them; after " -- " comes a query, a command line or a reason, as the kind says.

    tables NAME                the text is a table section called NAME, which must load; it
                               becomes the current tables
    use NAME                   the current tables become NAME: a tables marker's name, an
                               input file, or a file of the repository (its table section)
    input FILE [on=NAME]       the text is the file FILE, made where commands run; with on=,
                               the text is a query block and the file holds the tables NAME
                               under it. An input file that no command runs is an error.
    same-as PATH               the text is the repository's file PATH, byte for byte
    result [on=NAME] -- QUERY  the text is the result table of QUERY (the output's last table)
    report [on=NAME] -- QUERY  the text is the report that QUERY ends with: its five lines, or
                               its message alone
    result FILE, report FILE   the same for an input file, or a repository file, run as it is
    stdout [OPTIONS] -- COMMAND       the text is what COMMAND writes to standard output
    stderr [OPTIONS] -- COMMAND       ... to standard error
    output FILE [OPTIONS] -- COMMAND  ... to the file FILE
    transcript [OPTIONS]       the text is lines "$ COMMAND", each followed by what it writes
                               to standard error and then to standard output
    not-run -- REASON          the next code block is not run
    not-run "SPAN"... -- REASON  these spans of the next paragraph are not run (a paragraph
                               ends at an empty line; in the manual page at a paragraph macro)
    cases GLOB                 the next paragraph is a table whose first column shows what an
                               input holds and whose other columns what raeval prints for it,
                               as the end-to-end cases GLOB (folders under the repository)
                               hold them whole: each span of a row's first column must be in
                               the input.txt of some case, and each span of its other columns
                               printed by the cases so found (by any case where the first
                               column has no span), run as tests/e2e/run_case.sh runs them.
                               Blanks do not count and "..." in a span stands for any text.

    OPTIONS: exit=N (the exit code; default 0), stdin=FILE, env=NAME=VALUE, mask=REGEX (every
    match, in the shown and in the actual text, counts as the same: times, counts of tries),
    gap=TEXT (a shown line that is exactly TEXT stands for any number of lines).
    COMMAND is raeval and its arguments, without pipes or redirections. It runs in a fresh
    folder holding the document's input files and links to the repository's folders, so
    examples/employees.txt is the repository's file. Shown and actual texts are compared
    without their trailing empty lines.
"""

import argparse
import difflib
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

FORMS = ("select", "project", "rename", "union", "minus", "product")
CONDITIONS = ("AND", "OR", "NOT", "EQ", "NEQ", "LT", "LTE", "GT", "GTE")
KEYWORD = re.compile(r"(?<![A-Za-z0-9.\-])(?:%s)\(" % "|".join(FORMS + CONDITIONS))
QUERY_LIKE = re.compile(r"^(?:%s)\(" % "|".join(FORMS + CONDITIONS))
COMPLAINT = re.compile(r"^(?:raeval: |Usage: )")
SHOWS_TEXT = {"tables", "input", "same-as", "result", "report", "stdout", "stderr", "output",
              "transcript"}
KINDS = SHOWS_TEXT | {"use", "not-run", "cases"}
RUN_TIMEOUT = 120


class DocError(Exception):
    """A fault of a document: its place and what is wrong."""

    def __init__(self, line, message):
        super().__init__(message)
        self.line = line
        self.message = message


# ---------------------------------------------------------------------------------------------
# The documents as a list of events: headings, markers, code blocks and paragraphs.

class Heading:
    def __init__(self, line, text):
        self.line, self.text = line, text


class Marker:
    def __init__(self, line, header, body):
        self.line, self.header, self.body = line, header, body
        self.kind, self.words, self.options, self.rest = parse_marker(line, header)


class Block:
    def __init__(self, line, text):
        self.line, self.text = line, text


class Paragraph:
    """Text lines with their line numbers; spans are (line, text); rows are for tables."""

    def __init__(self, line):
        self.line = line
        self.spans = []
        self.rows = []  # Markdown tables: (line, [cell text])
        self.text = ""


def parse_marker(line, header):
    text, _, rest = header.partition(" -- ")
    if header.rstrip().endswith(" --"):
        text, rest = header.rstrip()[:-3], ""
    try:
        words = shlex.split(text)
    except ValueError as error:
        raise DocError(line, "marker: %s" % error)
    if not words or words[0] not in KINDS:
        raise DocError(line, "marker of unknown kind %r (kinds: %s)"
                       % (words[0] if words else "", ", ".join(sorted(KINDS))))
    options, positional = {}, []
    for word in words[1:]:
        key, equals, value = word.partition("=")
        if equals and re.fullmatch(r"[a-z]+", key):
            options.setdefault(key, []).append(value)
        else:
            positional.append(word)
    return words[0], positional, options, rest.strip()


def code_spans(text):
    """The code spans of Markdown text: (offset, content)."""
    return [(start, content) for start, _, content in code_span_ranges(text)]


def code_span_ranges(text):
    """The code spans of Markdown text: (offset, end offset, content)."""
    spans, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] == "`":
            i += 2
            continue
        if text[i] != "`":
            i += 1
            continue
        run = len(text[i:]) - len(text[i:].lstrip("`"))
        ticks = "`" * run
        j = i + run
        while True:
            k = text.find(ticks, j)
            if k < 0:
                i += run
                break
            if (k + run < len(text) and text[k + run] == "`") or text[k - 1] == "`":
                j = k + run
                while j < len(text) and text[j] == "`":
                    j += 1
                continue
            content = text[i + run:k].replace("\n", " ")
            if content.startswith(" ") and content.endswith(" ") and content.strip():
                content = content[1:-1]
            spans.append((i, k + run, content))
            i = k + run
            break
    return spans


def split_row(line):
    cells, current, i = [], "", 0
    body = line.strip()
    if body.startswith("|"):
        body = body[1:]
    if body.endswith("|") and not body.endswith("\\|"):
        body = body[:-1]
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body) and body[i + 1] == "|":
            current += "|"
            i += 2
            continue
        if body[i] == "|":
            cells.append(current.strip())
            current = ""
        else:
            current += body[i]
        i += 1
    cells.append(current.strip())
    return cells


def read_markdown(lines):
    events, i, paragraph = [], 0, None

    def close():
        nonlocal paragraph
        if paragraph is not None:
            finish_markdown_paragraph(paragraph)
            events.append(paragraph)
            paragraph = None

    while i < len(lines):
        line = lines[i]
        fence = re.match(r"^ {0,3}(`{3,}|~{3,})", line)
        if fence:
            close()
            start, marks = i + 1, fence.group(1)
            i += 1
            body = []
            while i < len(lines) and not lines[i].lstrip().startswith(marks):
                body.append(lines[i])
                i += 1
            if i == len(lines):
                raise DocError(start, "code block not closed")
            events.append(Block(start, "".join(l + "\n" for l in body)))
            i += 1
            continue
        if line.startswith("<!-- doc-test:"):
            close()
            start = i + 1
            header = line[len("<!-- doc-test:"):]
            body = None
            if "-->" in header:
                header = header[:header.index("-->")]
            else:
                body = []
                i += 1
                while i < len(lines) and "-->" not in lines[i]:
                    body.append(lines[i])
                    i += 1
                if i == len(lines):
                    raise DocError(start, "marker comment not closed by -->")
                if lines[i].strip() != "-->":
                    raise DocError(i + 1, "the line that closes a marker holds only -->")
                body = "".join(l + "\n" for l in body)
            events.append(Marker(start, header.strip(), body))
            i += 1
            continue
        if re.match(r"^#{1,6} ", line):
            close()
            events.append(Heading(i + 1, line.lstrip("#").strip()))
        elif not line.strip():
            close()
        else:
            if paragraph is None:
                paragraph = Paragraph(i + 1)
                paragraph.lines = []
            paragraph.lines.append((i + 1, line))
        i += 1
    close()
    return events


def finish_markdown_paragraph(paragraph):
    # A line end inside a code span is a blank; continuation lines lose their indentation.
    joined, starts = "", []
    for number, text in paragraph.lines:
        starts.append((len(joined), number))
        joined += text.strip() + "\n"
    paragraph.text = joined

    def line_of(offset):
        number = starts[0][1]
        for start, n in starts:
            if start <= offset:
                number = n
        return number

    paragraph.line_of = line_of
    paragraph.spans = [(line_of(offset), content) for offset, content in code_spans(joined)]
    if all(text.lstrip().startswith("|") for _, text in paragraph.lines) and \
            len(paragraph.lines) >= 2:
        paragraph.rows = [(number, split_row(text)) for number, text in paragraph.lines
                          if not re.fullmatch(r"\s*\|?[\s:|-]+\|?\s*", text)]


LINK = re.compile(r"!?\[[^\]]*\]\(([^()\s]+)(?:\s+\"[^\"]*\")?\)")
URL = re.compile(r"^[A-Za-z][A-Za-z0-9+.\-]*:")


def links(text):
    """The links of Markdown text outside code spans: (offset, target)."""
    blanked = list(text)
    for start, end, _ in code_span_ranges(text):
        blanked[start:end] = " " * (end - start)
    return [(match.start(), match.group(1)) for match in LINK.finditer("".join(blanked))]


def anchors(events):
    """The anchors of a Markdown document's headings, as GitHub makes them."""
    found, seen = set(), {}
    for event in events:
        if not isinstance(event, Heading):
            continue
        anchor = re.sub(r"[^\w\- ]", "", event.text.strip().lower()).replace(" ", "-")
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        found.add(anchor if count == 0 else "%s-%d" % (anchor, count))
    return found


ROFF_SPECIAL = {"aq": "'", "dq": '"', "ti": "~", "ha": "^", "rs": "\\", "em": "\u2014",
                "en": "\u2013", "lq": "\u201c", "rq": "\u201d", "oq": "\u2018", "cq": "\u2019",
                "bu": "\u2022", "co": "\u00a9", "mu": "\u00d7", "ga": "`", "at": "@", "sh": "#",
                "Do": "$", "ba": "|", "lB": "[", "rB": "]", "lC": "{", "rC": "}"}


def roff_unescape(text, line):
    out, i = "", 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c
            i += 1
            continue
        if i + 1 >= len(text):
            raise DocError(line, "a line ends in a backslash")
        e = text[i + 1]
        if e in "-e\\":
            out += "-" if e == "-" else "\\"
            i += 2
        elif e in "&|^%c":
            i += 2
        elif e in " ~0":
            out += " "
            i += 2
        elif e == "(":
            name = text[i + 2:i + 4]
            if name not in ROFF_SPECIAL:
                raise DocError(line, "unknown roff character \\(%s" % name)
            out += ROFF_SPECIAL[name]
            i += 4
        elif e == "[":
            end = text.find("]", i)
            name = text[i + 2:end]
            if end < 0 or name not in ROFF_SPECIAL:
                raise DocError(line, "unknown roff character \\[%s]" % name)
            out += ROFF_SPECIAL[name]
            i = end + 1
        elif e == "f":
            if text[i + 2:i + 3] == "(":
                i += 5
            elif text[i + 2:i + 3] == "[":
                i = text.find("]", i) + 1
            else:
                i += 3
        else:
            raise DocError(line, "roff escape \\%s is not read by this check" % e)
    return out


def roff_arguments(text):
    words, i = [], 0
    while i < len(text):
        if text[i] == " ":
            i += 1
            continue
        if text[i] == '"':
            word, i = "", i + 1
            while i < len(text):
                if text[i] == '"' and text[i + 1:i + 2] == '"':
                    word += '"'
                    i += 2
                elif text[i] == '"':
                    i += 1
                    break
                else:
                    word += text[i]
                    i += 1
            words.append(word)
        else:
            j = i
            while j < len(text) and text[j] != " ":
                j += 1
            words.append(text[i:j])
            i = j
    return words


def read_roff(lines):
    events, i, paragraph = [], 0, None
    breaks = {"PP", "P", "LP", "TP", "IP", "HP", "RS", "RE", "TH", "SH", "SS", "sp", "TQ"}
    alternating = {"BR", "RB", "BI", "IB", "IR", "RI"}
    plain = {"B", "I", "SM", "SB"}

    def close():
        nonlocal paragraph
        if paragraph is not None:
            finish_roff_paragraph(paragraph)
            events.append(paragraph)
            paragraph = None

    def add(number, text):
        nonlocal paragraph
        if paragraph is None:
            paragraph = Paragraph(number)
            paragraph.lines = []
        paragraph.lines.append((number, text))

    while i < len(lines):
        line, number = lines[i], i + 1
        if line.startswith('.\\" doc-test:'):
            close()
            body = []
            while i + 1 < len(lines) and lines[i + 1].startswith('.\\"|'):
                i += 1
                text = lines[i][4:]
                body.append((text[1:] if text.startswith(" ") else text) + "\n")
            events.append(Marker(number, line[len('.\\" doc-test:'):].strip(),
                                 "".join(body) if body else None))
        elif line.startswith('.\\"') or line.startswith("'\\\""):
            pass
        elif line.startswith(".") or line.startswith("'"):
            words = roff_arguments(line[1:])
            request = words[0] if words else ""
            if request in ("EX", "nf"):
                close()
                end = "EE" if request == "EX" else "fi"
                body, start = [], number
                i += 1
                while i < len(lines) and lines[i].strip() != "." + end:
                    text = lines[i]
                    if text.startswith('.\\"'):
                        i += 1
                        continue
                    if text.startswith(".") or text.startswith("'"):
                        raise DocError(i + 1, "a line of an example starts with a control "
                                       "character; write \\&%s or \\(aq" % text[0])
                    body.append(roff_unescape(text, i + 1) + "\n")
                    i += 1
                if i == len(lines):
                    raise DocError(start, ".%s without .%s" % (request, end))
                events.append(Block(start, "".join(body)))
            elif request in ("SH", "SS"):
                close()
                events.append(Heading(number, roff_unescape(" ".join(words[1:]), number)))
            elif request in breaks:
                close()
                if request == "IP" and len(words) > 1:
                    add(number, roff_unescape(words[1], number))
            elif request in alternating:
                add(number, roff_unescape("".join(words[1:]), number))
            elif request in plain:
                add(number, roff_unescape(" ".join(words[1:]), number))
        elif line.strip():
            add(number, roff_unescape(line, number))
        else:
            close()
        i += 1
    close()
    return events


def balanced_terms(text):
    """Every keyword term of text: a keyword, "(" and what follows up to the matching ")"."""
    terms = []
    for match in KEYWORD.finditer(text):
        depth, j = 0, match.end() - 1
        quote = False
        while j < len(text):
            c = text[j]
            if c == "'":
                quote = not quote
            elif not quote and c == "(":
                depth += 1
            elif not quote and c == ")":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        terms.append(text[match.start():j + 1])
    return terms


def finish_roff_paragraph(paragraph):
    joined, starts = "", []
    for number, text in paragraph.lines:
        starts.append((len(joined), number))
        joined += text + " "
    paragraph.text = joined
    end = 0
    for match in KEYWORD.finditer(joined):
        if match.start() < end:
            continue
        term = balanced_terms(joined[match.start():])[0]
        end = match.start() + len(term)
        number = [n for start, n in starts if start <= match.start()][-1]
        paragraph.spans.append((number, term))


# ---------------------------------------------------------------------------------------------
# Running raeval.

class Run:
    def __init__(self, code, stdout, stderr, files):
        self.code, self.stdout, self.stderr, self.files = code, stdout, stderr, files

    def report(self):
        fields = {}
        for key in ("File", "Line", "Message"):
            found = re.search(r"^%s:\t+(.*)$" % key, self.stderr, re.M)
            fields[key] = found.group(1) if found else None
        return fields


def strip_end(text):
    return re.sub(r"(?:[ \t]*\n)+\Z", "", text).split("\n") if text else []


def differences(shown, actual, masks=(), gap=None):
    """None when the texts agree, else a unified diff of the two."""
    def masked(text):
        for mask in masks:
            text = re.sub(mask, "<...>", text, flags=re.M)
        return strip_end(text)

    expected_lines, actual_lines = masked(shown), masked(actual)
    if gap is None:
        if expected_lines == actual_lines:
            return None
    elif matches_with_gaps(expected_lines, actual_lines, gap):
        return None
    diff = difflib.unified_diff(expected_lines, actual_lines, "shown", "raeval", lineterm="", n=2)
    return "\n".join(diff)


def matches_with_gaps(expected, actual, gap):
    pieces, piece = [], []
    for line in expected:
        if line == gap:
            pieces.append(piece)
            piece = []
        else:
            piece.append(line)
    pieces.append(piece)
    if len(pieces) == 1:
        return expected == actual
    first, last = pieces[0], pieces[-1]
    if actual[:len(first)] != first or len(actual) < len(first) + len(last):
        return False
    if last and actual[len(actual) - len(last):] != last:
        return False
    position, end = len(first), len(actual) - len(last)
    for piece in pieces[1:-1]:
        found = next((p for p in range(position, end - len(piece) + 1)
                      if actual[p:p + len(piece)] == piece), None)
        if found is None:
            return False
        position = found + len(piece)
    return True


# ---------------------------------------------------------------------------------------------
# One document: its checks, what they cover, and the failures.

class Document:
    def __init__(self, checker, name):
        self.checker, self.name = checker, name
        path = os.path.join(checker.root, name)
        with open(path, encoding="utf-8") as stream:
            lines = stream.read().split("\n")
        self.markdown = name.endswith(".md")
        self.failures = []
        self.tables = {}
        self.current = None
        self.inputs = {}
        self.used_inputs = set()
        self.covered = set()
        self.observed = set()
        self.not_run = []   # (line, span, (first line, last line) of its paragraph)
        self.input_lines = {}
        self.required = []  # (line, span, what)
        self.folder = tempfile.mkdtemp(prefix="doc-test.")
        for entry in os.listdir(checker.root):
            if entry.startswith(".") or entry.startswith("build"):
                continue
            if os.path.isdir(os.path.join(checker.root, entry)):
                os.symlink(os.path.join(checker.root, entry), os.path.join(self.folder, entry))
        self.events = []
        try:
            self.events = read_markdown(lines) if self.markdown else read_roff(lines)
        except DocError as error:
            self.fail(error.line, error.message)

    def fail(self, line, message):
        self.failures.append("%s:%d: %s" % (self.name, line, message))

    def repository_path(self, target):
        """The repository's path of a link's target, read relative to the document; None when
        it leaves the repository."""
        path = os.path.normpath(os.path.join(os.path.dirname(self.name), target))
        if os.path.isabs(target) or path == ".." or path.startswith("../"):
            return None
        return path

    # -- running -----------------------------------------------------------------------------

    def run(self, arguments, stdin=None, env=None, outputs=()):
        """Runs raeval with the arguments in the document's folder."""
        environment = dict(os.environ)
        environment.pop("RAEVAL_THREADS", None)
        environment.update(env or {})
        stdin_data = None
        if stdin is not None:
            with open(os.path.join(self.folder, stdin), "rb") as stream:
                stdin_data = stream.read()
        for name in outputs:
            target = os.path.join(self.folder, name)
            if os.path.isfile(target) and not os.path.islink(target) and name not in self.inputs:
                os.remove(target)
        done = subprocess.run(["raeval"] + arguments, executable=self.checker.program,
                              cwd=self.folder, input=stdin_data,
                              stdin=None if stdin_data is not None else subprocess.DEVNULL,
                              capture_output=True, env=environment, timeout=RUN_TIMEOUT)
        files = {}
        for name in outputs:
            target = os.path.join(self.folder, name)
            if os.path.isfile(target):
                with open(target, "rb") as stream:
                    files[name] = stream.read().decode("utf-8", "replace")
        run = Run(done.returncode, done.stdout.decode("utf-8", "replace"),
                  done.stderr.decode("utf-8", "replace"), files)
        for text in (run.stdout, run.stderr):
            for line in text.split("\n"):
                self.observed.add(line.strip())
        message = run.report()["Message"]
        if message:
            self.observed.add(message)
        return run

    def run_query(self, query, tables):
        """Runs a query on a table section; the run and its result table (None on error)."""
        with open(os.path.join(self.folder, ".doc-query.txt"), "w", encoding="utf-8") as stream:
            stream.write(query + "\n\n" + tables)
        self.cover(query)
        return self.run_input(".doc-query.txt", tables)

    def run_input(self, name, tables):
        """Runs an input file whose table section is tables; the run and its result table."""
        run = self.run([name, ".doc-query.out"], outputs=[".doc-query.out"])
        if run.code != 0:
            return run, None
        chunks = run.files.get(".doc-query.out", "").split("\n\n")
        return run, "\n\n".join(chunks[1 + self.table_count(tables):])

    def table_count(self, tables):
        cached = self.checker.counts.get(tables)
        if cached is None:
            first = tables.lstrip().split("(")[0].strip()
            with open(os.path.join(self.folder, ".doc-count.txt"), "w",
                      encoding="utf-8") as stream:
                stream.write(first + "\n\n" + tables)
            subprocess.run(["raeval", ".doc-count.txt", ".doc-count.out"],
                           executable=self.checker.program, cwd=self.folder,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_TIMEOUT)
            with open(os.path.join(self.folder, ".doc-count.out"), encoding="utf-8") as stream:
                cached = len(stream.read().split("\n\n")) - 2
            self.checker.counts[tables] = cached
        return cached

    def cover(self, text):
        for term in balanced_terms(text):
            self.covered.add(term)

    def resolve_tables(self, line, name):
        if name is None:
            if self.current is None:
                raise DocError(line, "no current tables: define them with a tables or use marker")
            name = self.current
        if name in self.tables:
            return self.tables[name]
        if name in self.inputs:
            self.used_inputs.add(name)
            text = self.inputs[name]
        else:
            path = os.path.join(self.checker.root, name)
            if not os.path.isfile(path):
                raise DocError(line, "no tables called %r" % name)
            with open(path, encoding="utf-8") as stream:
                text = stream.read()
        _, _, section = text.partition("\n\n")
        return section

    def command(self, line, text):
        try:
            words = shlex.split(text)
        except ValueError as error:
            raise DocError(line, "command line: %s" % error)
        if not words or words[0] != "raeval":
            raise DocError(line, "a command line starts with raeval: %r" % text)
        for word in words[1:]:
            for candidate in (word, word.partition("=")[2]):
                if candidate in self.inputs:
                    self.used_inputs.add(candidate)
        return words[1:]

    # -- the walk over the events ------------------------------------------------------------

    def check(self):
        try:
            self.walk()
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)

    def walk(self):
        pending = None          # a marker waiting for its code block
        not_run_spans = None    # a not-run marker waiting for its paragraph
        previous = None
        for event in self.events:
            try:
                if isinstance(event, Marker):
                    if pending is not None:
                        self.fail(pending.line, "marker without its code block")
                    if not_run_spans is not None:
                        self.fail(not_run_spans.line, "not-run marker without its paragraph")
                    pending, not_run_spans = None, None
                    pending, not_run_spans = self.marker(event)
                elif isinstance(event, Heading):
                    if pending is not None:
                        self.fail(pending.line, "marker without its code block (a heading "
                                  "follows)")
                        pending = None
                    if not_run_spans is not None:
                        self.fail(not_run_spans.line, "not-run marker without its paragraph")
                        not_run_spans = None
                elif isinstance(event, Block):
                    if pending is not None:
                        marker, pending = pending, None
                        self.shown(marker, event.text, event.line)
                    elif self.markdown and isinstance(previous, Paragraph) and \
                            self.automatic_block(previous, event):
                        pass
                    else:
                        self.fail(event.line, "code block that no check covers: put a marker "
                                  "before it (<!-- doc-test: KIND ... --> or .\\\" doc-test: "
                                  "KIND ...), not-run with a reason if it cannot run")
                elif isinstance(event, Paragraph):
                    if not_run_spans is not None:
                        marker, not_run_spans = not_run_spans, None
                        if marker.kind == "cases":
                            self.case_rows(marker, event)
                        else:
                            self.mark_not_run(marker, event)
                    self.paragraph(event)
            except DocError as error:
                self.fail(error.line, error.message)
            except (OSError, subprocess.SubprocessError) as error:
                self.fail(getattr(event, "line", 0), "running raeval: %s" % error)
            previous = event
        if pending is not None:
            self.fail(pending.line, "marker without its code block")
        if not_run_spans is not None:
            self.fail(not_run_spans.line, "not-run marker without its paragraph")
        for name, line in self.input_lines.items():
            if name not in self.used_inputs:
                self.fail(line, "input %s is run by no command" % name)
        self.coverage()

    def marker(self, marker):
        kind = marker.kind
        if kind == "use":
            if len(marker.words) != 1:
                raise DocError(marker.line, "use takes one name")
            self.resolve_tables(marker.line, marker.words[0])
            self.current = marker.words[0]
            if marker.words[0] in self.inputs:
                self.used_inputs.add(marker.words[0])
            return None, None
        if kind == "not-run":
            if not marker.rest:
                raise DocError(marker.line, "not-run needs a reason after --")
            if marker.words:
                return None, marker
            return marker, None
        if kind == "cases":
            self.expect_words(marker, 1)
            return None, marker
        if marker.body is not None:
            self.shown(marker, marker.body, marker.line)
            return None, None
        return marker, None

    def shown(self, marker, text, line):
        """Checks a text that the document shows, as its marker says."""
        kind, options = marker.kind, marker.options
        if kind == "not-run":
            return
        if kind == "tables":
            self.expect_words(marker, 1)
            name = marker.words[0]
            run, _ = self.run_query(text.lstrip().split("(")[0].strip(), text)
            if run.code != 0:
                raise DocError(line, "tables %s do not load: %s" % (name, run.report()["Message"]))
            self.tables[name] = text
            self.current = name
        elif kind == "input":
            self.expect_words(marker, 1)
            name = marker.words[0]
            if "/" in name or os.path.lexists(os.path.join(self.folder, name)):
                raise DocError(line, "input %s: a plain file name, not yet used" % name)
            if "on" in options:
                text = text.rstrip("\n") + "\n\n" + self.resolve_tables(line, options["on"][0])
            self.inputs[name] = text
            self.input_lines[name] = marker.line
            with open(os.path.join(self.folder, name), "w", encoding="utf-8") as stream:
                stream.write(text)
            query_block = text.partition("\n\n")[0]
            self.cover(query_block.replace("\n", ""))
            self.covered.update(l.strip() for l in query_block.split("\n"))
        elif kind == "same-as":
            self.expect_words(marker, 1)
            path = os.path.join(self.checker.root, marker.words[0])
            if not os.path.isfile(path):
                raise DocError(line, "no file %s" % marker.words[0])
            with open(path, encoding="utf-8") as stream:
                wanted = stream.read()
            if text != wanted:
                self.differ(line, "the text is not %s" % marker.words[0],
                            differences(text, wanted) or "(they differ in trailing lines)")
            self.cover(text)
        elif kind in ("result", "report"):
            if len(marker.words) == 1 and not marker.rest and "on" not in options:
                name = marker.words[0]
                tables = self.resolve_tables(line, name)
                if name not in self.inputs and not os.path.isfile(
                        os.path.join(self.checker.root, name)):
                    raise DocError(marker.line, "no input file %s" % name)
                self.query_shows(line, kind, None, tables, text, name)
                return
            self.expect_words(marker, 0)
            if not marker.rest:
                raise DocError(marker.line, "%s needs an input file, or a query after --" % kind)
            tables = self.resolve_tables(line, options.get("on", [None])[0])
            self.query_shows(line, kind, marker.rest, tables, text)
        elif kind in ("stdout", "stderr", "output"):
            self.expect_words(marker, 1 if kind == "output" else 0)
            arguments = self.command(marker.line, marker.rest)
            outputs = [marker.words[0]] if kind == "output" else []
            run = self.run(arguments, *self.run_options(marker), outputs=outputs)
            self.expect_exit(line, marker, run, marker.rest)
            actual = run.stdout if kind == "stdout" else run.stderr if kind == "stderr" \
                else run.files.get(marker.words[0])
            if actual is None:
                raise DocError(line, "`%s` writes no file %s" % (marker.rest, marker.words[0]))
            self.compare(line, "%s of `%s`" % (kind if kind != "output" else marker.words[0],
                                              marker.rest), marker, text, actual)
        elif kind == "transcript":
            self.expect_words(marker, 0)
            self.transcript(line, marker, text)

    def expect_words(self, marker, count):
        if len(marker.words) != count:
            raise DocError(marker.line, "%s takes %d name%s, not %r" % (
                marker.kind, count, "" if count == 1 else "s", marker.words))

    def run_options(self, marker):
        stdin = marker.options.get("stdin", [None])[0]
        if stdin in self.inputs:
            self.used_inputs.add(stdin)
        env = dict(entry.partition("=")[::2] for entry in marker.options.get("env", []))
        return stdin, env

    def expect_exit(self, line, marker, run, command):
        wanted = int(marker.options.get("exit", ["0"])[0])
        if run.code != wanted:
            raise DocError(line, "`%s` exits with %d, not %d%s" % (
                command, run.code, wanted, "".join("\n    " + l for l in strip_end(run.stderr))))

    def compare(self, line, what, marker, shown, actual):
        diff = differences(shown, actual, marker.options.get("mask", []) if marker else [],
                           marker.options.get("gap", [None])[0] if marker else None)
        if diff is not None:
            self.differ(line, "%s differs from what the document shows" % what, diff)
        self.cover(shown)

    def differ(self, line, what, diff):
        self.fail(line, "%s:\n%s" % (what, "\n".join("    " + l for l in diff.split("\n"))))

    def transcript(self, line, marker, text):
        commands, current = [], None
        for number, shown in enumerate(text.rstrip("\n").split("\n")):
            if shown.startswith("$ "):
                current = [shown[2:], []]
                commands.append(current)
            elif current is None:
                raise DocError(line, "a transcript starts with a line \"$ raeval ...\"")
            else:
                current[1].append(shown)
        for command, lines in commands:
            arguments = self.command(marker.line, command)
            run = self.run(arguments, *self.run_options(marker))
            self.expect_exit(line, marker, run, command)
            self.compare(line, "what `%s` prints" % command, marker,
                         "".join(l + "\n" for l in lines), run.stderr + run.stdout)

    def query_shows(self, line, kind, query, tables, shown, name=None):
        if name is None:
            run, result = self.run_query(query, tables)
        else:
            run, result = self.run_input(name, tables)
            query = name
        if kind == "result":
            if result is None:
                raise DocError(line, "`%s` ends with a report, not the result shown: %s" % (
                    query, run.report()["Message"]))
            self.compare(line, "the result of `%s`" % query, None, shown, result)
            return
        if run.code != 1:
            raise DocError(line, "`%s` ends with exit code %d, not with the report shown" % (
                query, run.code))
        if len(strip_end(shown)) == 1:
            self.compare(line, "the message of `%s`" % query, None, shown,
                         run.report()["Message"] or "")
        else:
            self.compare(line, "the report of `%s`" % query, None, shown, run.stderr)

    # -- what needs no marker ----------------------------------------------------------------

    def automatic_block(self, paragraph, block):
        found = list(re.finditer(r"`([^`]+)`[^`]*?\b(gives|reports)\b", paragraph.text))
        if not found:
            return False
        query, verb = found[-1].group(1), found[-1].group(2)
        tables = self.resolve_tables(block.line, None)
        self.query_shows(block.line, "result" if verb == "gives" else "report", query, tables,
                         block.text)
        return True

    def paragraph(self, paragraph):
        if self.markdown:
            for offset, target in links(paragraph.text):
                self.check_link(paragraph.line_of(offset), target)
        for number, span in paragraph.spans:
            if QUERY_LIKE.match(span):
                self.required.append((number, span, "query"))
            elif self.markdown and (COMPLAINT.match(span) or any(
                    form.fullmatch(span) for form in self.checker.message_forms)):
                self.required.append((number, span, "message"))
        if not paragraph.rows:
            return
        header = paragraph.rows[0][1]
        keeps = [i for i, cell in enumerate(header) if cell.startswith("Keeps (the ")]
        says = [i for i, cell in enumerate(header) if cell in ("Message", "What raeval says")]
        if "Example" in header and keeps:
            self.condition_rows(paragraph, header, keeps[0])
        elif "Example" in header and says:
            self.report_rows(paragraph, header, says[0])

    def check_link(self, number, target):
        if URL.match(target):
            return
        path, _, anchor = target.partition("#")
        path = self.repository_path(path) if path else self.name
        if path is None or not os.path.exists(os.path.join(self.checker.root, path)):
            self.fail(number, "the link %s leads to no file of the repository" % target)
        elif anchor and not path.endswith(".md"):
            self.fail(number, "the link %s names an anchor of a file that is not Markdown"
                      % target)
        elif anchor and anchor not in self.checker.anchors_of(path):
            self.fail(number, "the link %s leads to no heading of %s" % (target, path))

    def condition_rows(self, paragraph, header, keeps):
        found = re.match(r"Keeps \(the (\w+?)s? of (\w+), in order\)", header[keeps])
        if not found:
            raise DocError(paragraph.line, "read as \"Keeps (the COLUMNs of TABLE, in order)\"")
        column, table = found.groups()
        example = header.index("Example")
        tables = self.resolve_tables(paragraph.line, None)
        for number, cells in paragraph.rows[1:]:
            spans = code_spans(cells[example])
            if len(spans) != 1:
                self.fail(number, "the Example cell holds one condition")
                continue
            condition = spans[0][1]
            if self.skipped(number, cells[example]):
                continue
            wanted = [v.strip() for v in cells[keeps].split(",")] \
                if cells[keeps].strip() != "none" else []
            query = "select(%s, %s)" % (table, condition)
            run, result = self.run_query(query, tables)
            self.cover(condition)
            if result is None:
                self.fail(number, "`%s` ends with a report: %s" % (query, run.report()["Message"]))
                continue
            lines = result.split("\n")
            names = [c.strip().split(" ")[0]
                     for c in re.search(r"\(([^()]*(?:\([^()]*\)[^()]*)*)\)$", lines[0])
                     .group(1).split(",")]
            index = names.index(column)
            kept = [fields(record)[index] for record in lines[1:] if record]
            if kept != wanted:
                self.fail(number, "`%s` keeps the %ss %s, not %s" % (
                    query, column, ", ".join(kept) or "none", ", ".join(wanted) or "none"))

    def report_rows(self, paragraph, header, says):
        example = header.index("Example")
        place = header.index("File, line") if "File, line" in header else None
        for number, cells in paragraph.rows[1:]:
            if self.skipped(number, cells[example]):
                self.not_run += [(number, text, (number, number))
                                 for cell in cells for _, text in code_spans(cell)]
                continue
            try:
                self.report_row(number, cells, example, says, place)
            except DocError as error:
                self.fail(error.line, error.message)

    def report_row(self, number, cells, example, says, place):
        message_spans = code_spans(cells[says])
        if not message_spans:
            raise DocError(number, "no message in `backticks` in this row")
        message = message_spans[0][1]
        where = cells[place] if place is not None else cells[says][:message_spans[0][0]]
        unit = re.search(r"([A-Za-z]+) (\d+)", where)
        run = self.run_example(number, cells[example])
        fields_ = run.report()
        if run.code != 1:
            raise DocError(number, "the example exits with %d, not 1" % run.code)
        problems = []
        if fields_["Message"] != message:
            problems.append("the message is %r, not %r" % (fields_["Message"], message))
        if unit and (fields_["File"], fields_["Line"]) != unit.groups():
            problems.append("it is raised at %s %s, not %s %s" % (
                fields_["File"], fields_["Line"], unit.group(1), unit.group(2)))
        if problems:
            raise DocError(number, "; ".join(problems))

    def run_example(self, number, cell):
        spans = [text for _, text in code_spans(cell)]
        lowered = cell.lower()
        tables = None
        command = next((s for s in spans if s.startswith("raeval ")), None)
        link = next((path for path in (self.repository_path(target)
                                       for target in re.findall(r"\]\(([^)\s]+)\)", cell))
                     if path and os.path.isfile(os.path.join(self.checker.root, path))), None)
        if command is not None:
            if "in.txt" not in self.inputs:
                tables = self.resolve_tables(number, None)
                first = tables.lstrip().split("(")[0].strip()
                with open(os.path.join(self.folder, "in.txt"), "w", encoding="utf-8") as stream:
                    stream.write(first + "\n\n" + tables)
            return self.run(self.command(number, command))
        if link is not None:
            for span in spans:
                self.cover(span)
            return self.run([link, ".doc-example.out"])
        if not spans:
            raise DocError(number, "cannot tell how to run this example; mark it not-run")
        if lowered.startswith("the header") and "under the last record" not in lowered:
            header = spans[0]
            return self.run_query(header.split("(")[0].strip(), header + "\n")[0]
        if lowered.startswith("the record") or "under the last record" in lowered:
            tables = self.resolve_tables(number, None)
            target = re.search(r"\b(?:in|of) `?([A-Za-z][A-Za-z0-9.\-]*)`?\s*$", cell)
            records = [s for s in spans if not (target and s == target.group(1))]
            text = add_records(tables, target.group(1) if target else None, records)
            first = text.lstrip().split("(")[0].strip()
            return self.run_query(first, text)[0]
        if QUERY_LIKE.match(spans[0]):
            return self.run_query(spans[0], self.resolve_tables(number, None))[0]
        raise DocError(number, "cannot tell how to run this example; mark it not-run")

    def case_rows(self, marker, paragraph):
        folders = sorted(f for f in glob.glob(os.path.join(self.checker.root, marker.words[0]))
                         if os.path.isdir(f))
        if not folders or not paragraph.rows:
            raise DocError(marker.line, "cases %s: no such case folders, or no table after the "
                           "marker" % marker.words[0])
        for number, cells in paragraph.rows[1:]:
            written = [text for _, text in code_spans(cells[0])]
            shown = [text for cell in cells[1:] for _, text in code_spans(cell)]
            missing = [w for w in written if not any(loose_in(w, self.case_input(f))
                                                     for f in folders)]
            found = [f for f in folders
                     if not written or any(loose_in(w, self.case_input(f)) for w in written)]
            printed = "\n".join(self.case_output(f) for f in found)
            unprinted = [text for text in shown if not loose_in(text, printed)]
            if missing:
                self.fail(number, "no case of %s holds %s" % (
                    marker.words[0], ", ".join("`%s`" % w for w in missing)))
            elif unprinted:
                self.fail(number, "the cases of %s that hold this row's input (%s) do not print "
                          "%s" % (marker.words[0], ", ".join(os.path.basename(f) for f in found)
                                  or "none", ", ".join("`%s`" % t for t in unprinted)))
            else:
                for text in written + shown:
                    self.covered.add(text)
                    self.observed.add(text)

    def case_input(self, folder):
        path = os.path.join(folder, "input.txt")
        if not os.path.isfile(path):
            return ""
        with open(path, encoding="utf-8", errors="replace") as stream:
            return stream.read()

    def case_output(self, folder):
        """What a case prints, standard error then standard output, run as its folder says."""
        cached = self.checker.case_outputs.get(folder)
        if cached is None:
            work = tempfile.mkdtemp(prefix="doc-case.")
            try:
                for name in os.listdir(folder):
                    if not name.endswith(".expected") and name != "filter":
                        shutil.copy(os.path.join(folder, name), work)
                arguments = ["input.txt", "output.txt"]
                if os.path.isfile(os.path.join(folder, "args")):
                    with open(os.path.join(folder, "args"), encoding="utf-8") as stream:
                        arguments = stream.read().split()
                stdin = os.path.join(folder, "stdin")
                with open(stdin if os.path.isfile(stdin) else os.devnull, "rb") as stream:
                    done = subprocess.run(["raeval"] + arguments, executable=self.checker.program,
                                          cwd=work, stdin=stream, capture_output=True,
                                          timeout=RUN_TIMEOUT)
                cached = (done.stderr + done.stdout).decode("utf-8", "replace")
            finally:
                shutil.rmtree(work, ignore_errors=True)
            self.checker.case_outputs[folder] = cached
        return cached

    def skipped(self, number, cell):
        for marker_line, span, found in self.not_run:
            if found is not None and found[0] <= number <= found[1] and span in \
                    [text for _, text in code_spans(cell)]:
                return True
        return False

    def mark_not_run(self, marker, paragraph):
        last = paragraph.lines[-1][0]
        texts = [text for _, text in paragraph.spans]
        for span in marker.words:
            in_rows = any(span in [t for _, t in code_spans(cell)]
                          for _, cells in paragraph.rows for cell in cells)
            if span not in texts and not in_rows:
                self.fail(marker.line, "not-run lists %r, which the next paragraph does not hold"
                          % span)
            self.not_run.append((marker.line, span, (paragraph.line, last)))

    def coverage(self):
        for number, span, what in self.required:
            if any(span == listed and found[0] <= number <= found[1]
                   for _, listed, found in self.not_run):
                continue
            if what == "query" and span in self.covered:
                continue
            if what == "message" and span in self.observed:
                continue
            self.fail(number, "%s `%s` is checked by nothing: run it through a marker or an "
                      "example, or list it in a not-run marker with the reason" % (what, span))


def loose_in(pattern, text):
    """Whether pattern is in text, blanks not counted and "..." standing for any text."""
    squeezed = re.sub(r"\s+", "", text)
    parts = [re.escape(part) for part in re.sub(r"\s+", "", pattern).split("...")]
    return re.search(".*?".join(parts), squeezed, re.S) is not None


def fields(record):
    """The fields of a printed record, quotes kept off texts."""
    values, current, quoted = [], "", False
    for c in record:
        if c == "'":
            quoted = not quoted
        elif c == "," and not quoted:
            values.append(current)
            current = ""
        else:
            current += c
    values.append(current)
    return values


def add_records(tables, name, records):
    """The table section with the record lines added under the named table (or the first)."""
    parts = tables.rstrip("\n").split("\n\n")
    index = 0
    if name is not None:
        names = [part.lstrip().split("(")[0].strip() for part in parts]
        if name not in names:
            raise DocError(0, "no table %s for the record" % name)
        index = names.index(name)
    parts[index] = parts[index].rstrip("\n") + "".join("\n" + r for r in records)
    return "\n\n".join(parts) + "\n"


class Checker:
    def __init__(self, program, root, documents, reports_in=()):
        self.program, self.root = os.path.abspath(program), os.path.abspath(root)
        self.documents = documents
        self.reports_in = [name for name in reports_in if name not in documents]
        self.counts = {}
        self.case_outputs = {}
        self.message_forms = []
        self.anchors = {}

    def read_markdown_file(self, name):
        with open(os.path.join(self.root, name), encoding="utf-8") as stream:
            return read_markdown(stream.read().split("\n"))

    def anchors_of(self, name):
        """The anchors of the headings of a Markdown file of the repository."""
        if name not in self.anchors:
            try:
                self.anchors[name] = anchors(self.read_markdown_file(name))
            except DocError:
                self.anchors[name] = set()
        return self.anchors[name]

    def collect_message_forms(self, event_lists):
        """The forms of the messages in every table of reports: quoted parts stand for any."""
        for events in event_lists:
            for event in events:
                if not isinstance(event, Paragraph) or not event.rows:
                    continue
                header = event.rows[0][1]
                if "Message" not in header:
                    continue
                column = header.index("Message")
                for _, cells in event.rows[1:]:
                    for _, message in code_spans(cells[column])[:1]:
                        pattern = "'.*'".join(re.escape(part)
                                              for part in re.split(r"'[^']*'", message))
                        self.message_forms.append(re.compile(pattern))

    def check(self):
        documents = [Document(self, name) for name in self.documents]
        self.collect_message_forms([document.events for document in documents] +
                                   [self.read_markdown_file(name) for name in self.reports_in
                                    if name.endswith(".md")])
        failures = []
        for document in documents:
            document.check()
            failures += document.failures
        for failure in failures:
            print("FAIL " + failure)
        checked = ", ".join(self.documents)
        if failures:
            print("%d fault%s in %s" % (len(failures), "" if len(failures) == 1 else "s", checked))
            return 1
        print("every example of %s agrees with raeval" % checked)
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--raeval", required=True, help="the program to run")
    parser.add_argument("--root", required=True, help="the repository")
    parser.add_argument("--reports-in", action="append", default=[], metavar="DOCUMENT",
                        help="a document whose tables of reports give forms of messages too")
    parser.add_argument("documents", nargs="+", help="documents, relative to the repository")
    arguments = parser.parse_args()
    return Checker(arguments.raeval, arguments.root, arguments.documents,
                   arguments.reports_in).check()


if __name__ == "__main__":
    sys.exit(main())
