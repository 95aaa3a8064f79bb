#!/usr/bin/env bash
# Grades the class of answers/ against reference.txt in one run, over the tables of tables.txt:
#   check.sh RAEVAL
# The verdicts (expected.txt) and the table of them (expected.csv) must be as recorded, the
# exit codes 2 (some answers cannot be evaluated), and every counterexample written must
# reproduce: the answer's query on it gives a result that the reference's query does not.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$here"/reference.txt "$here"/tables.txt "$here"/answers "$work"/
cd "$work" || exit 1
failed=0
fail() {
    echo "FAIL: $1"
    failed=1
}

# A generous budget: every search ends by itself long before it, so the counts are the same on
# every machine.
"$program" --compare --budget 60 --tables tables.txt --counterexample counterexamples \
    reference.txt answers/*.txt >verdicts.txt 2>errors.txt
status=$?
[ $status -eq 2 ] || fail "the run exited with $status, expected 2"
[ -s errors.txt ] && fail "the run wrote to standard error: $(cat errors.txt)"
cmp -s "$here/expected.txt" verdicts.txt || {
    fail "the verdicts differ from expected.txt"
    diff "$here/expected.txt" verdicts.txt | head -40
}

"$program" --compare --budget 60 --tables tables.txt --result csv reference.txt answers/*.txt \
    >verdicts.csv 2>errors.txt
status=$?
[ $status -eq 2 ] || fail "the CSV run exited with $status, expected 2"
cmp -s "$here/expected.csv" verdicts.csv || {
    fail "the CSV differs from expected.csv"
    diff "$here/expected.csv" verdicts.csv | head -40
}

# The records of the last table of an output file, the result, each once.
records() {
    awk 'BEGIN { RS = ""; ORS = "" } { last = $0 } END { print last "\n" }' "$1" |
        tail -n +2 | sort -u
}
written=0
for counterexample in counterexamples/*.txt; do
    [ -e "$counterexample" ] || break
    written=$((written + 1))
    name=$(basename "$counterexample")
    grep -q "^answers/$name: different: .*; counterexample, written to $counterexample:$" verdicts.txt ||
        fail "$name: written, but its line does not say so"
    "$program" "$counterexample" answer.out >/dev/null 2>&1 || {
        fail "$name: the counterexample does not run"
        continue
    }
    { cat reference.txt; tail -n +2 "$counterexample"; } >reference.in
    "$program" reference.in reference.out >/dev/null 2>&1 || {
        fail "$name: the reference's query does not run on the counterexample"
        continue
    }
    [ "$(records answer.out)" != "$(records reference.out)" ] ||
        fail "$name: both queries give the same records on the counterexample"
done
# Every answer that differs on some tables has its counterexample; the one whose columns do
# not compare has none.
expected_written=$(grep -c "; counterexample, written to " verdicts.txt)
[ "$written" -eq "$expected_written" ] && [ "$written" -ge 10 ] ||
    fail "$written counterexamples written, $expected_written announced"
exit $failed
