#!/usr/bin/env bash
# Runs one end-to-end case: a folder holding the program's input and what it must give.
#   input.txt        the input file (optional: a case may name other files in args)
#   args             optional; the arguments on one line, default "input.txt output.txt"
#   output.before    optional; copied to output.txt before the run
#   stdin            optional; the program's standard input
#   output.expected  output.txt after the run; when absent, output.txt must not exist
#   stdout.expected  optional, default empty
#   stderr.expected  optional, default empty
#   exit.expected    optional, default 0
#   filter           optional; a sed -E script applied to stdout and stderr before they are
#                    compared, for what changes from run to run (times)
#   absent           optional; names of files, one per line, that must not exist after the run
# The case runs in a fresh temporary folder holding a copy of the case's files, with argv[0]
# set to "raeval".
set -u
program=$1
case_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir"/. "$work"/
rm -f "$work"/output.expected "$work"/stdout.expected "$work"/stderr.expected "$work"/exit.expected \
    "$work"/filter "$work"/absent
[ -f "$case_dir/output.before" ] && cp "$case_dir/output.before" "$work/output.txt"
args="input.txt output.txt"
[ -f "$case_dir/args" ] && args=$(cat "$case_dir/args")

[ -f "$case_dir/stdin" ] && exec <"$case_dir/stdin"
# shellcheck disable=SC2086
(cd "$work" && exec -a raeval "$program" $args) >"$work/.stdout" 2>"$work/.stderr"
status=$?
if [ -f "$case_dir/filter" ]; then
    for stream in .stdout .stderr; do
        sed -E -f "$case_dir/filter" "$work/$stream" >"$work/$stream.filtered"
        mv "$work/$stream.filtered" "$work/$stream"
    done
fi

failed=0
expect_file() { # name expected actual
    if ! cmp -s "$2" "$3"; then
        echo "FAIL: $1 differs"
        diff <(cat -A "$2") <(cat -A "$3") | head -40
        failed=1
    fi
}
empty=$work/.empty
: >"$empty"
if [ -f "$case_dir/stdout.expected" ]; then
    expect_file stdout "$case_dir/stdout.expected" "$work/.stdout"
else
    expect_file stdout "$empty" "$work/.stdout"
fi
if [ -f "$case_dir/stderr.expected" ]; then
    expect_file stderr "$case_dir/stderr.expected" "$work/.stderr"
else
    expect_file stderr "$empty" "$work/.stderr"
fi
expected_status=0
[ -f "$case_dir/exit.expected" ] && expected_status=$(tr -d '[:space:]' <"$case_dir/exit.expected")
if [ "$status" != "$expected_status" ]; then
    echo "FAIL: exit code $status, expected $expected_status"
    failed=1
fi
if [ -f "$case_dir/output.expected" ]; then
    if [ -f "$work/output.txt" ]; then
        expect_file output "$case_dir/output.expected" "$work/output.txt"
    else
        echo "FAIL: output.txt was not written"
        failed=1
    fi
elif [ -e "$work/output.txt" ]; then
    echo "FAIL: output.txt exists but should not"
    failed=1
fi
if [ -f "$case_dir/absent" ]; then
    while IFS= read -r name; do
        if [ -n "$name" ] && [ -e "$work/$name" ]; then
            echo "FAIL: $name exists but should not"
            failed=1
        fi
    done <"$case_dir/absent"
fi
exit $failed
