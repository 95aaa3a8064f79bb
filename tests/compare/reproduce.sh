#!/usr/bin/env bash
# Proves that the counterexamples that --compare writes reproduce when run as input files.
#   reproduce.sh RAEVAL PAIR_FOLDER ...
# Each folder holds reference.txt and answer.txt whose queries agree on their own tables but
# not on all tables, and optionally "options", more arguments on one line (such as --bag). For
# each, --compare must report a counterexample and write it; then
#   - raeval on the written file must give, as its result, the answer's result that --compare
#     showed, byte for byte;
#   - raeval on the same tables with the reference's query must give the reference's result
#     shown, and a different set of records (or, with --bag, a different multiset).
set -u
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
    echo "FAIL ($pair): $1"
    failed=1
}

# The last table of an output file: the result, after the last empty line.
result_of() {
    awk 'BEGIN { RS = ""; ORS = "" } { last = $0 } END { print last "\n" }' "$1"
}

# The block that follows a line in --compare's report, up to the next empty line.
shown_after() {
    awk -v heading="$1" '$0 == heading { on = 1; next } on && $0 == "" { exit } on' "$2"
}

# The records of a printed table as compared: each once, or each copy with --bag.
records() {
    if [ "$bag" = 1 ]; then tail -n +2 | sort; else tail -n +2 | sort -u; fi
}

for pair in "$@"; do
    options=""
    [ -f "$pair/options" ] && options=$(cat "$pair/options")
    bag=0
    case " $options " in *" --bag "*) bag=1 ;; esac
    rm -f "$work"/*
    # shellcheck disable=SC2086
    "$program" --compare $options --counterexample "$work/counterexample.txt" \
        "$pair/reference.txt" "$pair/answer.txt" >"$work/report" 2>"$work/errors"
    status=$?
    if [ $status -ne 1 ] || [ ! -f "$work/counterexample.txt" ]; then
        fail "--compare exited with $status and wrote no counterexample"
        cat "$work/report" "$work/errors"
        continue
    fi
    shown_after "Answer's result:" "$work/report" >"$work/answer.shown"
    shown_after "Reference's result:" "$work/report" >"$work/reference.shown"

    if ! "$program" "$work/counterexample.txt" "$work/answer.out"; then
        fail "the written counterexample does not run"
        continue
    fi
    result_of "$work/answer.out" >"$work/answer.result"
    cmp -s "$work/answer.shown" "$work/answer.result" ||
        fail "the written file gives another answer's result than the one shown"

    { head -n 1 "$pair/reference.txt"; tail -n +2 "$work/counterexample.txt"; } >"$work/reference.in"
    if ! "$program" "$work/reference.in" "$work/reference.out"; then
        fail "the reference's query does not run on the counterexample's tables"
        continue
    fi
    result_of "$work/reference.out" >"$work/reference.result"
    cmp -s "$work/reference.shown" "$work/reference.result" ||
        fail "the reference's query gives another result than the one shown"
    if [ "$(records <"$work/reference.result")" = "$(records <"$work/answer.result")" ]; then
        fail "both queries give the same records on the counterexample"
        cat "$work/counterexample.txt"
    fi
done
exit $failed
