#!/usr/bin/env bash
# Runs raeval on one example and compares what it gives with the files beside the example:
#   <name>.out  the output file it must write
#   <name>.err  the report it must print on stderr; when present the exit code must be 1,
#               otherwise stderr must be empty and the exit code 0
# Usage: run_example.sh <raeval> <examples/name.txt>
set -u
program=$1
input=$2
base=${input%.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" "$input" "$work/output.txt" >"$work/stdout" 2>"$work/stderr"
status=$?

failed=0
compare() { # what expected actual
    if ! cmp -s "$2" "$3"; then
        echo "FAIL: $1 differs from $(basename "$2")"
        diff <(cat -A "$2") <(cat -A "$3") | head -40
        failed=1
    fi
}
: >"$work/empty"
compare stdout "$work/empty" "$work/stdout"
if [ -f "$base.err" ]; then
    expected_status=1
    compare stderr "$base.err" "$work/stderr"
else
    expected_status=0
    compare stderr "$work/empty" "$work/stderr"
fi
if [ "$status" != "$expected_status" ]; then
    echo "FAIL: exit code $status, expected $expected_status"
    failed=1
fi
if [ ! -f "$base.out" ]; then
    echo "FAIL: $(basename "$base").out is missing"
    failed=1
elif [ ! -f "$work/output.txt" ]; then
    echo "FAIL: no output file was written"
    failed=1
else
    compare output "$base.out" "$work/output.txt"
fi
exit $failed
